// Many requests at once: saves never interleave, and a slow save never holds up a ping.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { startHost } = require('../support/host-process');
const { api } = require('../support/raw-http');

describe('concurrent requests', () => {
  let host;
  before(async () => { host = await startHost(); });
  after(async () => { await host.stop(); });

  it('keeps wardrobe.json one whole document that was sent, whatever saves race', async () => {
    const documents = Array.from({ length: 24 }, (_, n) =>
      JSON.stringify({ app: 'Vestrolande', version: 1, items: [{ id: `p${n}`, name: 'x'.repeat(20000 + n * 997) }] }));
    const replies = await Promise.all(documents.map((payload) => api(host, { action: 'save', payload })));
    for (const response of replies) assert.deepEqual(response.reply, { ok: true, value: true });
    const saved = fs.readFileSync(path.join(host.dataDir, 'wardrobe.json'), 'utf8');
    const previous = fs.readFileSync(path.join(host.dataDir, 'wardrobe.previous.json'), 'utf8');
    assert.ok(documents.includes(saved));
    assert.ok(documents.includes(previous));
    assert.notEqual(saved, previous);
    assert.deepEqual(fs.readdirSync(host.dataDir).filter((name) => name.endsWith('.tmp')), []);
  });

  it('answers pings, loads and photo requests while large saves are written', async () => {
    const big = JSON.stringify({ app: 'Vestrolande', version: 1, items: [], pad: 'y'.repeat(20_000_000) });
    const slow = { idleMs: 180000 };
    const saves = [api(host, { action: 'save', payload: big }, slow), api(host, { action: 'save', payload: big }, slow)];
    const others = [];
    for (let i = 0; i < 30; i += 1) {
      others.push(api(host, { action: 'ping' }));
      others.push(api(host, { action: 'putPhoto', id: `c${i}`, payload: 'data:image/png;base64,AAAA' }));
      others.push(api(host, { action: 'load' }));
      others.push(api(host, { action: 'listPhotos' }));
    }
    for (const response of await Promise.all(others)) assert.equal(response.reply.ok, true, response.text);
    for (const response of await Promise.all(saves)) assert.deepEqual(response.reply, { ok: true, value: true });
    assert.ok(host.alive());
  });
});
