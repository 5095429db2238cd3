// Every action of the API and its texts, over raw HTTP against the real executable.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { startHost, underWine } = require('../support/host-process');
const { request, api } = require('../support/raw-http');

const doc = (extra = {}) => JSON.stringify({ app: 'Vestrolande', version: 1, items: [], ...extra });

describe('the action gate', () => {
  let host;
  before(async () => { host = await startHost(); });
  after(async () => { await host.stop(); });

  it('lets through only POST with the token and a JSON content type', async () => {
    const ping = '{"action":"ping"}';
    const refused = [
      ['GET', [['X-Quen-Token', host.token], ['Content-Type', 'application/json']]],
      ['PUT', [['X-Quen-Token', host.token], ['Content-Type', 'application/json']]],
      ['POST', [['Content-Type', 'application/json']]],
      ['POST', [['X-Quen-Token', host.token.slice(0, 63)], ['Content-Type', 'application/json']]],
      ['POST', [['X-Quen-Token', host.token.toUpperCase()], ['Content-Type', 'application/json']]],
      ['POST', [['X-Quen-Token', 'x'.repeat(64)], ['Content-Type', 'application/json']]],
      ['POST', [['X-Quen-Token', host.token], ['Content-Type', 'text/plain']]],
      ['POST', [['X-Quen-Token', host.token], ['Content-Type', 'application/jso']]],
      ['POST', [['X-Quen-Token', host.token], ['Content-Type', 'Application/JSON']]],
      ['POST', [['X-Quen-Token', host.token]]],
      ['POST', [['X-Quen-Token', 'wrong'], ['X-Quen-Token', host.token], ['Content-Type', 'application/json']]],
    ];
    for (const [method, headers] of refused) {
      const response = await request(host.port, { method, target: '/api', headers, body: ping });
      assert.equal(response.status, 403, `${method} ${JSON.stringify(headers)}`);
      assert.equal(response.text, 'forbidden\n');
      assert.equal(response.header('cache-control'), 'no-store');
    }
    const passed = await request(host.port, {
      method: 'POST', target: '/api', body: ping,
      headers: [['X-Quen-Token', host.token], ['Content-Type', 'application/json; charset=utf-8']],
    });
    assert.equal(passed.status, 200);
    assert.equal(passed.header('content-type'), 'application/json');
    assert.equal(passed.header('x-frame-options'), 'DENY');
    assert.equal(passed.text, '{"ok":true,"value":true}\n');
  });

  it('answers bodies that are not a request with "Invalid request"', async () => {
    const bodies = ['', ' ', '{"action":"ping"', '{"action":', 'nonsense', '[]', '"ping"', '{"action":5}',
      '{"action":"getPhoto","id":7}', '{"action":"save","payload":{}}', '{"action":"open","url":["x"]}'];
    for (const body of bodies) {
      const response = await api(host, body);
      assert.equal(response.status, 200, body);
      assert.deepEqual(response.reply, { ok: false, error: 'Invalid request' }, body);
    }
    // The first JSON value counts; what follows it is ignored.
    assert.deepEqual((await api(host, '{"action":"ping"} trailing {')).reply, { ok: true, value: true });
  });

  it('answers unknown actions with "Unknown request"', async () => {
    for (const action of ['export', 'Ping', 'ping ', '', 'saveImage']) {
      assert.deepEqual((await api(host, { action })).reply, { ok: false, error: 'Unknown request' }, action);
    }
    assert.deepEqual((await api(host, {})).reply, { ok: false, error: 'Unknown request' });
  });
});

describe('the wardrobe document', () => {
  let host;
  before(async () => { host = await startHost(); });
  after(async () => { await host.stop(); });
  const file = (name) => path.join(host.dataDir, name);

  it('loads nothing before the first save, then exactly what was saved', async () => {
    assert.equal((await api(host, { action: 'load' })).text, '{"ok":true}\n');
    const first = doc({ settings: { unit: 'C' } });
    assert.deepEqual((await api(host, { action: 'save', payload: first })).reply, { ok: true, value: true });
    assert.equal(fs.readFileSync(file('wardrobe.json'), 'utf8'), first);
    assert.equal(fs.existsSync(file('wardrobe.previous.json')), false);
    assert.deepEqual((await api(host, { action: 'load' })).reply, { ok: true, value: first });

    const second = doc({ items: [{ id: 'a', name: 'Zoë’s coat 🧥' }] });
    await api(host, { action: 'save', payload: second });
    assert.equal(fs.readFileSync(file('wardrobe.json'), 'utf8'), second);
    assert.equal(fs.readFileSync(file('wardrobe.previous.json'), 'utf8'), first);
    assert.deepEqual((await api(host, { action: 'load' })).reply, { ok: true, value: second });
  });

  it('refuses documents that fail the check and keeps the file as it was', async () => {
    const before = fs.readFileSync(file('wardrobe.json'), 'utf8');
    const bad = [
      doc({ app: 'vestrolande' }), doc({ version: 2 }), doc({ version: 1.5 }), doc({ version: '1' }),
      JSON.stringify({ app: 'Vestrolande', version: 1 }), doc({ items: null }), doc({ items: {} }),
      '[]', '', '{"app":"Vestrolande","version":1,"items":[]', 'null',
    ];
    for (const payload of bad) {
      assert.deepEqual((await api(host, { action: 'save', payload })).reply, { ok: false, error: 'Invalid wardrobe data' }, payload);
    }
    assert.equal(fs.readFileSync(file('wardrobe.json'), 'utf8'), before);
  });

  it('keeps a document whose text was cut inside an emoji', async () => {
    // What a browser's JSON.stringify writes for a lone half of a surrogate pair.
    const payload = '{"app":"Vestrolande","version":1,"items":[{"name":"Scarf \\ud83e"}]}';
    assert.deepEqual((await api(host, { action: 'save', payload })).reply, { ok: true, value: true });
    assert.equal(fs.readFileSync(file('wardrobe.json'), 'utf8'), payload);
  });

  it('never lets a damaged file push out the last good previous copy', async () => {
    await api(host, { action: 'save', payload: doc({ looks: [] }) });
    const lastGood = fs.readFileSync(file('wardrobe.previous.json'), 'utf8');
    fs.writeFileSync(file('wardrobe.json'), '{"app":"Vestrolande", cut off');
    const next = doc({ plans: {} });
    assert.deepEqual((await api(host, { action: 'save', payload: next })).reply, { ok: true, value: true });
    assert.equal(fs.readFileSync(file('wardrobe.previous.json'), 'utf8'), lastGood);
    assert.equal(fs.readFileSync(file('wardrobe.json'), 'utf8'), next);
  });

  it('loads a file that is not UTF-8 as valid JSON', async () => {
    fs.writeFileSync(file('wardrobe.json'), Buffer.from([0x7b, 0x22, 0xff, 0xfe, 0x22, 0x7d]));
    const response = await api(host, { action: 'load' });
    assert.equal(response.reply.ok, true);
    assert.equal(response.reply.value, '{"\ufffd\ufffd"}');
  });

  it('refuses a document over 50,000,000 bytes and decodes no body past 90,000,000', async () => {
    const large = doc({ pad: 'x'.repeat(50_000_001 - doc({ pad: '' }).length) });
    assert.equal(large.length, 50_000_001);
    const slow = { idleMs: 180000 };  // large bodies take a while under the sanitizers
    assert.deepEqual((await api(host, { action: 'save', payload: large }, slow)).reply, { ok: false, error: 'Wardrobe data too large' });

    const oversized = Buffer.alloc(95_000_000, 0x61);
    Buffer.from('{"action":"save","payload":"').copy(oversized);
    Buffer.from('"}').copy(oversized, oversized.length - 2);
    assert.deepEqual((await api(host, oversized, slow)).reply, { ok: false, error: 'Invalid request' });

    // A request within the limit followed by more bytes than the limit is still read to its end.
    const padded = Buffer.alloc(91_000_000, 0x20);
    Buffer.from('{"action":"ping"}').copy(padded);
    assert.deepEqual((await api(host, padded, slow)).reply, { ok: true, value: true });
    assert.ok(host.alive());
  });
});

describe('photos', () => {
  let host;
  before(async () => { host = await startHost(); });
  after(async () => { await host.stop(); });
  const photos = () => fs.readdirSync(path.join(host.dataDir, 'photos')).sort();
  const png = 'data:image/png;base64,iVBORw0KGgo=';
  const jpeg = 'data:image/jpeg;base64,/9j/4AAQ';

  it('stores, replaces, lists, reads back and deletes photos', async () => {
    assert.deepEqual((await api(host, { action: 'listPhotos' })).reply, { ok: true, value: [] });
    assert.deepEqual((await api(host, { action: 'putPhoto', id: 'p1', payload: png })).reply, { ok: true, value: true });
    assert.deepEqual(fs.readFileSync(path.join(host.dataDir, 'photos', 'p1.png')), Buffer.from('iVBORw0KGgo=', 'base64'));
    assert.deepEqual((await api(host, { action: 'getPhoto', id: 'p1' })).reply, { ok: true, value: png });

    await api(host, { action: 'putPhoto', id: 'p1', payload: jpeg });
    assert.deepEqual(photos(), ['p1.jpg']);
    assert.deepEqual((await api(host, { action: 'getPhoto', id: 'p1' })).reply, { ok: true, value: jpeg });

    await api(host, { action: 'putPhoto', id: 'o2', payload: 'data:image/webp;base64,UklG' });
    assert.deepEqual((await api(host, { action: 'listPhotos' })).reply, { ok: true, value: ['o2', 'p1'] });

    assert.deepEqual((await api(host, { action: 'deletePhoto', id: 'p1' })).reply, { ok: true, value: true });
    assert.deepEqual((await api(host, { action: 'deletePhoto', id: 'p1' })).reply, { ok: true, value: true });
    assert.equal((await api(host, { action: 'getPhoto', id: 'p1' })).text, '{"ok":true}\n');
    assert.deepEqual(photos(), ['o2.webp']);
  });

  it('refuses bad photos with their texts and writes nothing', async () => {
    const cases = [
      [{ id: 'a.b', payload: png }, 'Invalid photo'],
      [{ id: 'x'.repeat(41), payload: png }, 'Invalid photo'],
      [{ payload: png }, 'Invalid photo'],
      [{ id: 'ok', payload: 'no comma at all' }, 'Invalid photo'],
      [{ id: 'ok', payload: 'data:image/gif;base64,R0lG' }, 'Unsupported photo format'],
      [{ id: 'ok', payload: 'data:image/png;base64,@@@@' }, 'Invalid photo data'],
      [{ id: 'ok', payload: 'data:image/png;base64,iVB' }, 'Invalid photo data'],
    ];
    const before = photos();
    for (const [fields, error] of cases) {
      assert.deepEqual((await api(host, { action: 'putPhoto', ...fields })).reply, { ok: false, error }, JSON.stringify(fields).slice(0, 80));
    }
    assert.deepEqual(photos(), before);
  });

  it('lists only files named like photos and leaves other names alone', async () => {
    for (const name of ['a.PNG', 'a.b.png', '.png', 'c1.png.tmp', 'notes.txt']) {
      fs.writeFileSync(path.join(host.dataDir, 'photos', name), 'x');
    }
    fs.writeFileSync(path.join(host.dataDir, 'secret.png'), 'x');
    assert.deepEqual((await api(host, { action: 'listPhotos' })).reply, { ok: true, value: ['o2'] });
    for (const id of ['../secret', 'x'.repeat(41), 'a.b', '']) {
      assert.equal((await api(host, { action: 'getPhoto', id })).text, '{"ok":true}\n', id);
      assert.deepEqual((await api(host, { action: 'deletePhoto', id })).reply, { ok: true, value: true }, id);
    }
    assert.ok(fs.existsSync(path.join(host.dataDir, 'secret.png')));
    assert.ok(fs.existsSync(path.join(host.dataDir, 'photos', 'a.b.png')));
  });
});

describe('links, location and the shortcut', () => {
  let host;
  before(async () => { host = await startHost(); });
  after(async () => { await host.stop(); });

  it('refuses links that are not https to the two allowed sites', async () => {
    const refused = ['http://open-meteo.com/', 'https://api.open-meteo.com/', 'https://evil.example/',
      'https://open-meteo.com@evil.example/', 'https://Open-Meteo.com/', 'file:///etc/passwd', 'javascript:alert(1)',
      'not a url', ''];
    for (const url of refused) {
      assert.deepEqual((await api(host, { action: 'open', url })).reply, { ok: false, error: 'Link not allowed' }, url);
    }
  });

  it('tells where the data folder is', async () => {
    const expected = underWine ? 'Z:' + host.dataDir.replace(/\//g, '\\') : host.dataDir;
    assert.deepEqual((await api(host, { action: 'location' })).reply, { ok: true, value: expected });
    assert.equal(host.announcedDataFolder, expected);
  });
});
