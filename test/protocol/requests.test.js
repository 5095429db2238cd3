// The request gate and the app's files, spoken to over raw HTTP.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { startHost, root } = require('../support/host-process');
const { request, exchange, parseResponses, buildRequest } = require('../support/raw-http');

const PROTECTIVE = {
  'x-content-type-options': 'nosniff',
  'x-frame-options': 'DENY',
  'referrer-policy': 'no-referrer',
  'cache-control': 'no-store',
};

function assertProtected(response) {
  for (const [name, value] of Object.entries(PROTECTIVE)) assert.equal(response.header(name), value, name);
}

function assertPlainError(response, status, message) {
  assert.equal(response.status, status);
  assert.equal(response.header('content-type'), 'text/plain; charset=utf-8');
  assert.equal(response.header('x-content-type-options'), 'nosniff');
  assert.equal(response.text, message + '\n');
}

describe('the request gate and static files', () => {
  let host;
  before(async () => { host = await startHost(); });
  after(async () => { await host.stop(); });

  it('serves only requests addressed to its exact address and port', async () => {
    const refused = [
      ['localhost', `localhost:${host.port}`],
      ['no port', '127.0.0.1'],
      ['another port', `127.0.0.1:${host.port + 1}`],
      ['a trailing dot', `127.0.0.1.:${host.port}`],
      ['a rebinding name', `127.0.0.1.evil.example:${host.port}`],
      ['upper case', `LOCALHOST:${host.port}`],
      ['an empty Host', ''],
      ['missing', null],
    ];
    for (const [what, hostHeader] of refused) {
      const response = await request(host.port, { target: '/', host: hostHeader });
      assertPlainError(response, 403, 'forbidden');
      // Only the error's own two headers: the refusal says nothing about this host.
      for (const name of ['x-frame-options', 'referrer-policy', 'cache-control']) {
        assert.equal(response.header(name), undefined, `${what}: ${name}`);
      }
    }
    const twice = await request(host.port, { target: '/', headers: [['Host', `127.0.0.1:${host.port}`]] });
    assertPlainError(twice, 403, 'forbidden');
    const ok = await request(host.port, { target: '/' });
    assert.equal(ok.status, 200);
  });

  it('serves the page with this instance written into it, and the files as they are', async () => {
    const stored = fs.readFileSync(path.join(root, 'ui', 'index.html'), 'utf8');
    for (const target of ['/', '/index.html', '/../../index.html', '/%2e%2e/index.html', '/index.html?x=1']) {
      const response = await request(host.port, { target });
      assert.equal(response.status, 200, target);
      assertProtected(response);
      assert.equal(response.header('content-type'), 'text/html; charset=utf-8');
      const expected = stored
        .replace('<meta name="quen-desktop" content="">',
          `<meta name="quen-desktop" content="${host.token}" data-platform="${process.env.VESTROLANDE_WRAPPER === 'wine' ? 'windows' : 'linux'}" data-version="1.0.0">`)
        .replace('connect-src ', "connect-src 'self' ");
      assert.equal(response.text, expected, target);
    }

    const engine = await request(host.port, { target: '/engine.js?x=1' });
    if (fs.existsSync(path.join(root, 'ui', 'engine.js'))) {
      assert.equal(engine.status, 200);
      assert.equal(engine.header('content-type'), 'text/javascript; charset=utf-8');
      assert.deepEqual(engine.body, fs.readFileSync(path.join(root, 'ui', 'engine.js')));
    }

    const icon = await request(host.port, { target: '/favicon.ico' });
    const iconFile = path.join(root, 'ui', 'assets', 'vestrolande-icon.png');
    if (fs.existsSync(iconFile)) {
      assert.equal(icon.status, 200);
      assert.equal(icon.header('content-type'), 'image/png');
      assert.deepEqual(icon.body, fs.readFileSync(iconFile));
    }
  });

  it('sends the files gzip-compressed to a client that takes gzip, and the same bytes plain to any other', async () => {
    const files = ['app.js', 'style.css', 'assets/vestrolande-icon.png', 'index.html'];
    for (const name of files.filter((file) => fs.existsSync(path.join(root, 'ui', file)))) {
      const stored = fs.readFileSync(path.join(root, 'ui', name));
      const plainTarget = `/${name}`;
      for (const [accept, compressed] of [[null, false], ['gzip, deflate, br', true], ['gzip;q=0, *', false], ['identity', false], ['*', true]]) {
        const headers = accept === null ? [] : [['Accept-Encoding', accept]];
        const response = await request(host.port, { target: plainTarget, headers });
        assert.equal(response.status, 200, `${name} ${accept}`);
        if (name === 'index.html') {
          // The page is written anew for every request, and goes plain.
          assert.equal(response.header('content-encoding'), undefined);
          continue;
        }
        assert.equal(response.header('vary'), 'Accept-Encoding', name);
        if (compressed && name !== 'assets/vestrolande-icon.png') {
          assert.equal(response.header('content-encoding'), 'gzip', `${name} ${accept}`);
          assert.ok(response.body.length < stored.length, name);
        }
        const body = response.header('content-encoding') === 'gzip' ? zlib.gunzipSync(response.body) : response.body;
        if (!compressed) assert.equal(response.header('content-encoding'), undefined, `${name} ${accept}`);
        assert.deepEqual(body, stored, `${name} ${accept}`);
        const head = await request(host.port, { method: 'HEAD', target: plainTarget, headers });
        assert.equal(head.header('content-length'), String(response.body.length), `HEAD ${name} ${accept}`);
        assert.equal(head.header('content-encoding'), response.header('content-encoding'));
      }
    }
  });

  it('finds no file for folders, traversal or unknown names', async () => {
    for (const target of ['/assets', '/assets/', '/bye', '/nothing.js', '/..\\..\\index.html', '/%5c..%5cindex.html',
      '/index.html%00', '/INDEX.HTML', '/../../etc/passwd', '/%2e%2e/%2e%2e/etc/passwd']) {
      const response = await request(host.port, { target });
      assertPlainError(response, 404, '404 page not found');
      assertProtected(response);
    }
    assertPlainError(await request(host.port, { target: '/%zz' }), 400, 'bad request');
  });

  it('answers HEAD with the headers of GET and no body', async () => {
    const get = await request(host.port, { target: '/' });
    const head = await request(host.port, { method: 'HEAD', target: '/' });
    assert.equal(head.status, 200);
    assert.equal(head.header('content-length'), String(get.body.length));
    assert.equal(head.header('content-type'), get.header('content-type'));
    // Nothing beyond the header arrives, which a second request on the same connection shows.
    const both = await exchange(host.port, Buffer.concat([
      buildRequest({ method: 'HEAD', target: '/', host: `127.0.0.1:${host.port}`, close: false }),
      buildRequest({ method: 'GET', target: '/nothing', host: `127.0.0.1:${host.port}` }),
    ]));
    const [first, second] = parseResponses(both, ['HEAD', 'GET']);
    assert.equal(first.status, 200);
    assert.equal(second.status, 404);
  });

  it('allows only GET and HEAD for files', async () => {
    for (const method of ['PUT', 'POST', 'DELETE', 'OPTIONS', 'PATCH']) {
      const response = await request(host.port, { method, target: '/index.html', body: '' });
      assertPlainError(response, 405, 'method not allowed');
      assertProtected(response);
    }
  });

  it('accepts a goodbye only with the token', async () => {
    const cases = [
      [`/bye?t=${host.token}`, 204],
      [`/bye?x=1&t=${host.token}&t=other`, 204],
      [`/bye?t=${host.token.toUpperCase()}`, 405],
      [`/bye?t=${host.token}0`, 405],
      [`/bye?t=${host.token.slice(1)}`, 405],
      ['/bye?t=', 405],
      ['/bye', 405],
      [`/bye?t=other&t=${host.token}`, 405],  // only the first value counts
    ];
    for (const [target, status] of cases) {
      const response = await request(host.port, { method: 'POST', target, body: 'ignored' });
      assert.equal(response.status, status, target);
      assertProtected(response);
      if (status === 204) assert.equal(response.body.length, 0);
      else assert.equal(response.text, 'method not allowed\n');
    }
    assert.equal((await request(host.port, { target: `/bye?t=${host.token}` })).status, 404);
  });

  it('keeps a connection open for several requests', async () => {
    const hostHeader = `127.0.0.1:${host.port}`;
    const received = await exchange(host.port, Buffer.concat([
      buildRequest({ target: '/', host: hostHeader, close: false }),
      buildRequest({ target: '/missing', host: hostHeader, close: false }),
      buildRequest({ target: '/index.html', host: hostHeader }),
    ]));
    assert.deepEqual(parseResponses(received).map((r) => r.status), [200, 404, 200]);
  });
});
