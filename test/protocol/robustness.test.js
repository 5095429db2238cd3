// Malformed, hostile and slow requests: each gets its 4xx answer or a closed connection, and
// the host serves on.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const net = require('node:net');
const { startHost } = require('../support/host-process');
const { exchange, parseResponses, request, api, buildRequest } = require('../support/raw-http');

// The cases run side by side: a hanging client must not hold up the others anyway.
describe('requests that are not well-formed', { concurrency: true }, () => {
  let host;
  before(async () => { host = await startHost(); });
  after(async () => { await host.stop(); });

  it('answers or drops every malformed request and keeps serving', async () => {
    const h = `Host: 127.0.0.1:${host.port}\r\n`;
    const cases = [
      ['garbage', 'hello there\r\n\r\n'],
      ['binary', Buffer.from([0, 1, 2, 0xff, 0xfe, 13, 10, 13, 10])],
      ['no version', 'GET /\r\n\r\n'],
      ['HTTP/2 preface', 'PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n'],
      ['bad method token', `G(T / HTTP/1.1\r\n${h}\r\n`],
      ['space in target', `GET /a b HTTP/1.1\r\n${h}\r\n`],
      ['header without colon', `GET / HTTP/1.1\r\n${h}Broken header\r\n\r\n`],
      ['bad content length', `POST /api HTTP/1.1\r\n${h}Content-Length: abc\r\n\r\n`],
      ['two content lengths', `POST /api HTTP/1.1\r\n${h}Content-Length: 1\r\nContent-Length: 2\r\n\r\nab`],
      ['negative content length', `POST /api HTTP/1.1\r\n${h}Content-Length: -1\r\n\r\n`],
      ['huge content length, no body', `POST /api HTTP/1.1\r\n${h}Content-Length: 99999999999999999999\r\n\r\n`],
      ['bad chunk size', `POST /api HTTP/1.1\r\n${h}Transfer-Encoding: chunked\r\n\r\nzz\r\n`],
      ['chunk size overflow', `POST /api HTTP/1.1\r\n${h}Transfer-Encoding: chunked\r\n\r\nffffffffffffffffffff\r\n`],
      ['header too large', `GET / HTTP/1.1\r\n${h}X-Big: ${'a'.repeat(200000)}\r\n\r\n`],
      ['bare line feeds', `GET / HTTP/1.1\n${h.trim()}\n\n`],
      ['only CR LF', '\r\n\r\n\r\n'],
      ['cut off header', `GET / HTTP/1.1\r\n${h}X-Half: `],
      ['HTTP/1.0 without Host', 'GET / HTTP/1.0\r\n\r\n'],
      ['absolute target, foreign host', `GET http://evil.example/ HTTP/1.1\r\nHost: evil.example\r\n\r\n`],
    ];
    for (const [what, bytes] of cases) {
      const received = await exchange(host.port, bytes, { idleMs: 2000 });
      if (received.length) {
        const [response] = parseResponses(received);
        assert.ok(response.status >= 400 && response.status < 500, `${what}: ${response.status}`);
      }
      assert.ok(host.alive(), `the host died on: ${what}`);
    }
    assert.deepEqual((await api(host, { action: 'ping' })).reply, { ok: true, value: true });
  });

  it('survives a few hundred randomly damaged requests', async () => {
    let state = 987654321;
    const next = (limit) => {
      state = (state * 1664525 + 1013904223) >>> 0;
      return state % limit;
    };
    const valid = buildRequest({
      method: 'POST', target: `/api?x=1`, host: `127.0.0.1:${host.port}`,
      headers: [['X-Quen-Token', host.token], ['Content-Type', 'application/json'], ['Transfer-Encoding', 'chunked']],
    });
    const body = Buffer.from('11\r\n{"action":"load"}\r\n0\r\n\r\n');
    const original = Buffer.concat([valid.subarray(0, valid.length - 2), Buffer.from('\r\n'), body]);
    const statuses = new Set();
    for (let round = 0; round < 300; round += 1) {
      const bytes = Buffer.from(original);
      const damage = 1 + next(4);
      let mutated = bytes;
      for (let d = 0; d < damage; d += 1) {
        const at = next(mutated.length);
        const kind = next(4);
        if (kind === 0) mutated[at] = next(256);
        else if (kind === 1) mutated = Buffer.concat([mutated.subarray(0, at), Buffer.from([next(256)]), mutated.subarray(at)]);
        else if (kind === 2) mutated = Buffer.concat([mutated.subarray(0, at), mutated.subarray(at + 1)]);
        else mutated = mutated.subarray(0, at);
      }
      const received = await exchange(host.port, mutated, { idleMs: 100 });
      if (received.length) statuses.add(received.toString('latin1', 9, 12));
    }
    assert.ok(host.alive());
    assert.ok([...statuses].every((status) => /^(200|4\d\d)$/.test(status)), [...statuses].join(' '));
    assert.deepEqual((await api(host, { action: 'ping' })).reply, { ok: true, value: true });
  });

  it('reads a chunked body like any other', async () => {
    const body = '{"action":"ping"}';
    const chunked = `POST /api HTTP/1.1\r\nHost: 127.0.0.1:${host.port}\r\nX-Quen-Token: ${host.token}\r\n` +
      `Content-Type: application/json\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n` +
      `5\r\n${body.slice(0, 5)}\r\n${(body.length - 5).toString(16)}\r\n${body.slice(5)}\r\n0\r\n\r\n`;
    const [response] = parseResponses(await exchange(host.port, chunked));
    assert.equal(response.text, '{"ok":true,"value":true}\n');
  });

  it('answers a request whose body is cut off only if it completes, and survives the hang-up', async () => {
    const partial = `POST /api HTTP/1.1\r\nHost: 127.0.0.1:${host.port}\r\nX-Quen-Token: ${host.token}\r\n` +
      'Content-Type: application/json\r\nContent-Length: 100\r\n\r\n{"action":"pi';
    const socket = net.connect(host.port, '127.0.0.1');
    await new Promise((resolve) => socket.once('connect', resolve));
    socket.write(partial);
    await new Promise((resolve) => setTimeout(resolve, 200));
    socket.destroy();
    assert.deepEqual((await api(host, { action: 'ping' })).reply, { ok: true, value: true });
  });

  it('cuts off a header sent slower than 10 seconds, serving others meanwhile', async () => {
    const socket = net.connect(host.port, '127.0.0.1');
    await new Promise((resolve) => socket.once('connect', resolve));
    const closed = new Promise((resolve) => socket.once('close', resolve));
    socket.on('error', () => {});
    const started = Date.now();
    socket.write('GET / HTTP/1.1\r\n');
    let trickle = setInterval(() => socket.writable && socket.write('X-Slow: a\r\n'), 1000);
    // While it hangs, other clients are served at once.
    for (let i = 0; i < 5; i += 1) {
      const before = Date.now();
      assert.equal((await request(host.port, { target: '/' })).status, 200);
      assert.ok(Date.now() - before < 1000);
      await new Promise((resolve) => setTimeout(resolve, 500));
    }
    await closed;
    clearInterval(trickle);
    const lasted = Date.now() - started;
    assert.ok(lasted >= 9500 && lasted < 14000, `the slow header was cut off after ${lasted} ms`);
    assert.ok(host.alive());
  });

  it('lets an idle connection wait without a time limit', async () => {
    const socket = net.connect(host.port, '127.0.0.1');
    await new Promise((resolve) => socket.once('connect', resolve));
    let closed = false;
    socket.once('close', () => { closed = true; });
    await new Promise((resolve) => setTimeout(resolve, 11000));
    assert.equal(closed, false);
    const answer = new Promise((resolve) => socket.once('data', resolve));
    socket.write(`GET / HTTP/1.1\r\nHost: 127.0.0.1:${host.port}\r\nConnection: close\r\n\r\n`);
    assert.match((await answer).toString('latin1'), /^HTTP\/1\.1 200/);
    socket.destroy();
  });
});
