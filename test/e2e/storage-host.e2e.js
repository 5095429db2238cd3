// The store in Chromium with the app served by the real host: the desktop back-end over the
// action API, the keep-alive saves, the pings and the goodbye beacon.
const fs = require('node:fs');
const path = require('node:path');
const { test, expect, openServed, recordingProxy, toHostPath, callInPage: call } = require('./support/fixtures');

const open = (page, host) => openServed(page, host, { withInterface: false });


// A wardrobe document of exactly `length` characters that the host accepts; its note is the
// filler repeated, with plain letters making up the rest.
function documentOf(length, filler = 'a') {
  const head = '{"app":"Vestrolande","version":1,"items":[],"note":"';
  const room = length - head.length - 2;
  const fill = filler.repeat(Math.floor(room / filler.length));
  return head + 'a'.repeat(room - fill.length) + fill + '"}';
}

// Records, in the page, every request the store hands to fetch and whether it asked for keep-alive.
async function recordFetches(page) {
  await page.addInitScript(() => {
    window.fetched = [];
    const send = window.fetch;
    window.fetch = function (url, init = {}) {
      const body = typeof init.body === 'string' ? init.body : '';
      window.fetched.push({ url: String(url), keepalive: init.keepalive === true, action: body.slice(0, 40) });
      return send.call(this, url, init);
    };
  });
}

test('the served page carries the token and the store uses the host', { tag: '@host' }, async ({ page, host }) => {
  await open(page, host);
  const marker = page.locator('meta[name="quen-desktop"]');
  expect(await marker.getAttribute('content')).toMatch(/^[0-9a-f]{64}$/);
  expect(await page.evaluate(() => [QuenStore.kind, QuenStore.platform, QuenStore.location]))
    .toEqual(['desktop', await marker.getAttribute('data-platform'), 'the Vestrolande data folder']);
  expect(['windows', 'linux', 'macos']).toContain(await page.evaluate(() => QuenStore.platform));
  expect(await page.evaluate(() => QuenStore.init())).toBe(true);
  expect(await page.evaluate(() => QuenStore.location)).toBe(toHostPath(host.dataDir));
  expect(await page.evaluate(() => typeof QuenStore.shortcut)).toBe('function');
});

test('load before any save is null; saves round-trip through a reload and keep the previous copy', { tag: '@host' }, async ({ page, host }) => {
  const wardrobe = path.join(host.dataDir, 'wardrobe.json');
  const previous = path.join(host.dataDir, 'wardrobe.previous.json');
  await open(page, host);
  await page.evaluate(() => QuenStore.init());
  expect(await call(page, () => QuenStore.loadState())).toEqual({ value: null });

  const first = '{"app":"Vestrolande","version":1,"items":[],"note":"first"}';
  const second = '{"app":"Vestrolande","version":1,"items":[{"id":"a1"}],"note":"Zoë’s second"}';
  expect(await call(page, (t) => QuenStore.saveState(t), first)).toEqual({ value: true });
  expect(fs.readFileSync(wardrobe, 'utf8')).toBe(first);
  expect(fs.existsSync(previous)).toBe(false);
  await page.evaluate((t) => QuenStore.saveState(t), second);
  expect(fs.readFileSync(previous, 'utf8')).toBe(first);

  await page.reload();
  await page.evaluate(() => QuenStore.init());
  expect(await page.evaluate(() => QuenStore.loadState())).toBe(second);
});

test('a save shorter than 60,000 characters goes with keep-alive, one of 60,000 without; both arrive', { tag: '@host' }, async ({ page, host }) => {
  await recordFetches(page);
  await open(page, host);
  const wardrobe = path.join(host.dataDir, 'wardrobe.json');
  const sent = async (text) => {
    await page.evaluate(() => { window.fetched = []; });
    expect(await call(page, (t) => QuenStore.saveState(t), text)).toEqual({ value: true });
    expect(fs.readFileSync(wardrobe, 'utf8')).toBe(text);
    const [request] = await page.evaluate(() => window.fetched);
    expect(request.url).toBe('/api');
    expect(request.action).toMatch(/^\{"action":"save","payload":/);
    return request.keepalive;
  };
  expect(await sent(documentOf(59999))).toBe(true);
  expect(await sent(documentOf(60000))).toBe(false);
  expect(await sent(documentOf(100))).toBe(true);

  // Short, but its request body is over the browser's 64 KiB keep-alive budget once the quotes
  // are escaped: it goes without keep-alive, since the browser would refuse it with.
  const quoted = documentOf(59999, '\\"');
  expect(quoted.length).toBe(59999);
  expect(await sent(quoted)).toBe(false);
  const refused = await call(page, (t) => fetch('/api', {
    method: 'POST', keepalive: true, body: JSON.stringify({ action: 'save', payload: t }),
  }).then((r) => r.status), quoted);
  expect(refused.name).toBe('TypeError');
});

test('photos round-trip, and the host\'s refusals come back as the rejection messages', { tag: '@host' }, async ({ page, host }) => {
  await open(page, host);
  const png = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGP4z8DwHwAFAAH/iZk9HQAAAABJRU5ErkJggg==';
  const jpeg = 'data:image/jpeg;base64,/9j/4AAQSkZJRg==';
  expect(await page.evaluate(() => QuenStore.listPhotos())).toEqual([]);
  expect(await call(page, (d) => QuenStore.putPhoto('pabc123', d), png)).toEqual({ value: true });
  expect(await call(page, (d) => QuenStore.putPhoto('oabc123', d), jpeg)).toEqual({ value: true });
  expect(fs.readdirSync(path.join(host.dataDir, 'photos')).sort()).toEqual(['oabc123.jpg', 'pabc123.png']);
  expect(await page.evaluate(() => QuenStore.listPhotos())).toEqual(['oabc123', 'pabc123']);
  expect(await page.evaluate(() => QuenStore.getPhoto('pabc123'))).toBe(png);
  expect(await page.evaluate(() => QuenStore.getPhoto('oabc123'))).toBe(jpeg);
  expect(await page.evaluate(() => QuenStore.getPhoto('missing'))).toBeNull();
  expect(await call(page, () => QuenStore.deletePhoto('pabc123'))).toEqual({ value: true });
  expect(await page.evaluate(() => QuenStore.listPhotos())).toEqual(['oabc123']);
  expect(await page.evaluate(() => QuenStore.getPhoto('pabc123'))).toBeNull();

  const refusals = [
    [() => QuenStore.putPhoto('a.b', 'data:image/png;base64,AAAA'), 'Invalid photo'],
    [() => QuenStore.putPhoto('ok1', 'data:image/gif;base64,R0lGOD=='), 'Unsupported photo format'],
    [() => QuenStore.putPhoto('ok1', 'data:image/png;base64,@@@'), 'Invalid photo data'],
    [() => QuenStore.saveState('{"app":"vestrolande","version":1,"items":[]}'), 'Invalid wardrobe data'],
    [() => QuenStore.open('http://example.org/'), 'Link not allowed'],
  ];
  for (const [operation, message] of refusals) {
    expect(await call(page, operation)).toEqual({ error: message, name: 'Error' });
  }
  expect(fs.existsSync(path.join(host.dataDir, 'wardrobe.json'))).toBe(false);
});

test('a page with a wrong token is refused by the gate with the status in the message', { tag: '@host' }, async ({ page, host }) => {
  // The page arrives as the host wrote it, except for one changed digit of the token.
  await page.route(host.url, async (route) => {
    const response = await route.fetch();
    const body = (await response.text()).replace(/content="([0-9a-f]{63})([0-9a-f])"/,
      (_, rest, last) => `content="${rest}${last === '0' ? '1' : '0'}"`);
    await route.fulfill({ response, body });
  });
  await open(page, host);
  expect(await call(page, () => QuenStore.loadState()))
    .toEqual({ error: 'Vestrolande engine refused the request (403).', name: 'Error' });
  expect(await page.evaluate(() => QuenStore.init()), 'init still resolves').toBe(true);
  expect(await page.evaluate(() => QuenStore.location)).toBe('the Vestrolande data folder');
});

test('pings every 20 s and on becoming visible; once the host has gone, operations reject and pings stay silent', { tag: '@host' }, async ({ page, host }) => {
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.addInitScript(() => {
    window.addEventListener('unhandledrejection', (event) => {
      console.error('unhandled: ' + (event.reason && event.reason.message));
    });
  });
  page.on('console', (message) => {
    if (message.text().startsWith('unhandled')) problems.push(message.text());
  });
  const pings = [];
  const isPing = (request) => request.url().endsWith('/api') && (request.postData() || '').includes('"ping"');
  page.on('requestfinished', async (request) => {
    if (isPing(request)) pings.push((await request.response()).status());
  });
  page.on('requestfailed', (request) => {
    if (isPing(request)) pings.push('failed');
  });
  const start = Date.now();
  await page.clock.install({ time: start });
  await open(page, host);
  await page.clock.pauseAt(start + 60000); // well after the page has loaded
  await page.evaluate(() => QuenStore.init());
  expect(pings).toEqual([]);
  await page.clock.runFor(20000);
  await expect.poll(() => pings).toEqual([200]);
  await page.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
  await expect.poll(() => pings).toEqual([200, 200]);

  await host.kill();
  const gone = await call(page, () => QuenStore.loadState());
  expect(gone).toEqual({ error: 'Failed to fetch', name: 'TypeError' });
  expect((await call(page, (t) => QuenStore.saveState(t), documentOf(100))).name).toBe('TypeError');
  expect((await call(page, () => QuenStore.listPhotos())).name).toBe('TypeError');
  await page.clock.runFor(40000);
  await page.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
  await expect.poll(() => pings).toEqual([200, 200, 'failed', 'failed', 'failed']);
  await page.waitForTimeout(300);
  expect(problems).toEqual([]);
});

test('the goodbye beacon reaches the host when the page is hidden for good', { tag: '@host' }, async ({ page, host }) => {
  const proxy = await recordingProxy(host);
  try {
    await openServed(page, proxy, { withInterface: false });
    await page.evaluate(() => QuenStore.init());
    const token = await page.locator('meta[name="quen-desktop"]').getAttribute('content');
    expect(proxy.seen.some((r) => r.path.startsWith('/bye'))).toBe(false);
    await page.goto('about:blank');
    const goodbye = await proxy.waitFor((r) => r.path.startsWith('/bye'));
    expect(goodbye).toEqual({ method: 'POST', path: `/bye?t=${token}`, status: 204 });
  } finally {
    await proxy.close();
  }
});
