// Photos as files: GET /photos/<id> behind the photo cookie, over raw HTTP against the real executable.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { startHost } = require('../support/host-process');
const { request, api } = require('../support/raw-http');

const JPEG = Buffer.from([0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0xff, 0xd9]);
const PNG = Buffer.from('89504e470d0a1a0a0000000d49484452', 'hex');
const WEBP = Buffer.from('RIFF\u0000\u0000\u0000\u0000WEBPVP8 ', 'latin1');

describe('photos as files', () => {
  let host;
  let cookie;
  let guard;

  before(async () => {
    host = await startHost();
    const photos = path.join(host.dataDir, 'photos');
    fs.writeFileSync(path.join(photos, 'pa.jpg'), JPEG);
    fs.writeFileSync(path.join(photos, 'p-b_2.png'), PNG);
    fs.writeFileSync(path.join(photos, 'pc.webp'), WEBP);
    fs.writeFileSync(path.join(photos, 'pd.gif'), 'GIF89a');
    fs.writeFileSync(path.join(photos, 'pe.jpg.tmp'), JPEG);
    fs.writeFileSync(path.join(host.dataDir, 'secret.jpg'), JPEG);
    const page = await request(host.port, { target: '/' });
    cookie = page.header('set-cookie');
    const [pair] = cookie.split(';');
    guard = [['Cookie', `other=1; ${pair}`], ['Sec-Fetch-Site', 'same-origin']];
  });
  after(async () => { await host.stop(); });

  it('gives the page a cookie of its own, which only its own requests for photos carry', () => {
    const [pair, ...attributes] = cookie.split(/;\s*/);
    const [name, value] = pair.split('=');
    assert.equal(name, `vestrolande-photos-${host.port}`);
    assert.match(value, /^[0-9a-f]{64}$/);
    assert.notEqual(value, host.token);
    assert.deepEqual(attributes.sort(), ['HttpOnly', 'Path=/photos/', 'SameSite=Strict']);
  });

  it('answers a guarded GET or HEAD with the file and headers fit for an id that never changes', async () => {
    for (const [id, bytes, type] of [['pa', JPEG, 'image/jpeg'], ['p-b_2', PNG, 'image/png'], ['pc', WEBP, 'image/webp']]) {
      for (const method of ['GET', 'HEAD']) {
        const response = await request(host.port, { method, target: `/photos/${id}`, headers: guard });
        assert.equal(response.status, 200, `${method} ${id}`);
        assert.equal(response.header('content-type'), type);
        assert.equal(response.header('content-length'), String(bytes.length));
        if (method === 'GET') assert.deepEqual(response.body, bytes);
        assert.equal(response.header('cache-control'), 'private, max-age=31536000, immutable');
        assert.equal(response.header('cross-origin-resource-policy'), 'same-origin');
        assert.equal(response.header('x-content-type-options'), 'nosniff');
        assert.equal(response.header('x-frame-options'), 'DENY');
        assert.equal(response.header('referrer-policy'), 'no-referrer');
        assert.equal(response.header('set-cookie'), undefined);
      }
    }
    // A query changes nothing; a browser without Sec-Fetch-Site is judged by the cookie alone.
    const plain = await request(host.port, { target: '/photos/pa?v=2', headers: guard.slice(0, 1) });
    assert.equal(plain.status, 200);
    assert.deepEqual(plain.body, JPEG);
  });

  it('refuses a photo request without the guard, telling nothing of the photo', async () => {
    const [name, value] = cookie.split(';')[0].split('=');
    const refused = [
      ['no cookie', [['Sec-Fetch-Site', 'same-origin']]],
      ['another secret', [['Cookie', `${name}=${'0'.repeat(64)}`]]],
      ['the secret cut short', [['Cookie', `${name}=${value.slice(0, 63)}`]]],
      ['the API token', [['Cookie', `${name}=${host.token}`]]],
      ['the token header', [['X-Quen-Token', host.token]]],
      ['another port\'s cookie', [['Cookie', `vestrolande-photos-${host.port + 1}=${value}`]]],
      ['the secret under another name', [['Cookie', `x${name}=${value}`]]],
      ['from another site', [...guard.slice(0, 1), ['Sec-Fetch-Site', 'cross-site']]],
      ['from a sibling site', [...guard.slice(0, 1), ['Sec-Fetch-Site', 'same-site']]],
      ['typed in the address bar', [...guard.slice(0, 1), ['Sec-Fetch-Site', 'none']]],
      ['with two answers about the site', [...guard, ['Sec-Fetch-Site', 'cross-site']]],
    ];
    for (const [what, headers] of refused) {
      for (const id of ['pa', 'missing']) {
        const response = await request(host.port, { target: `/photos/${id}`, headers });
        assert.equal(response.status, 403, `${what}, ${id}`);
        assert.equal(response.text, 'forbidden\n');
        assert.equal(response.header('cache-control'), 'no-store');
        assert.equal(response.header('cross-origin-resource-policy'), 'same-origin');
      }
    }
    const posted = await request(host.port, { method: 'POST', target: '/photos/pa', headers: guard, body: '' });
    assert.equal(posted.status, 405);
  });

  it('finds nothing for an id that breaks the rule or has no photo, and nothing outside the photos', async () => {
    const targets = [
      '/photos/missing', '/photos/pd', '/photos/pe', '/photos/pa.jpg', '/photos/pa.png', '/photos/', '/photos//pa',
      `/photos/${'x'.repeat(41)}`, '/photos/pa/', '/photos/pa%00', '/photos/%70a', '/photos/p%2Fa',
      '/photos/../secret', '/photos/..%2Fsecret', '/photos/%2e%2e%2fsecret', '/photos/..%5csecret', '/photos/..\\secret',
      '/photos/../wardrobe.json', '/photos/../index.html', '/photos/../../../etc/passwd',
      '/x/../photos/pa', '/%70hotos/pa', '/PHOTOS/pa', '/photos', '/secret.jpg', '/photos/pa.jpg.tmp',
    ];
    for (const target of targets) {
      const response = await request(host.port, { target, headers: guard });
      assert.equal(response.status, 404, target);
      assert.equal(response.text, '404 page not found\n', target);
      assert.equal(response.header('cache-control'), 'no-store', target);
    }
  });

  it('keeps the action API for photos as it was', async () => {
    const { reply } = await api(host, { action: 'getPhoto', id: 'pa' });
    assert.deepEqual(reply, { ok: true, value: `data:image/jpeg;base64,${JPEG.toString('base64')}` });
  });
});
