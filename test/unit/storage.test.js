// The store in Node: which back-end is chosen, the desktop client's wire format and texts, the
// native bridge's messages, the memory fallback, and the pure helpers. Each case loads
// storage.js afresh into a page-like context, since the back-end is chosen when it loads.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const source = fs.readFileSync(path.join(__dirname, '..', '..', 'ui', 'storage.js'), 'utf8');
const TOKEN = 'ab'.repeat(32);

function listeners() {
  const byType = {};
  return {
    addEventListener: (type, fn) => (byType[type] = byType[type] || []).push(fn),
    fire: (type, event = {}) => (byType[type] || []).forEach((fn) => fn(event)),
    count: (type) => (byType[type] || []).length,
  };
}

// A page with an optional desktop marker, optional native bridge and a recording fetch.
function loadStore({ token, platform = 'windows', bridge, reply, indexedDB } = {}) {
  const documentEvents = listeners();
  const windowEvents = listeners();
  const page = {
    fetches: [],
    beacons: [],
    intervals: [],
    visibilityState: 'visible',
  };
  const marker = token === undefined ? null : {
    getAttribute: (name) => ({ content: token, 'data-platform': platform })[name] ?? null,
  };
  const context = {
    Blob, atob, TextEncoder, URL, Response,
    Date: globalThis.Date, // mocked in some cases
    document: {
      querySelector: (selector) => (selector === 'meta[name="quen-desktop"]' ? marker : null),
      addEventListener: documentEvents.addEventListener,
      get visibilityState() { return page.visibilityState; },
    },
    navigator: { sendBeacon: (url, body) => { page.beacons.push([url, body]); return true; } },
    setInterval: (fn, ms) => page.intervals.push({ fn, ms }),
    setTimeout,
    fetch: (url, init) => {
      page.fetches.push({ url, init, body: JSON.parse(init.body) });
      return (reply || (() => Promise.resolve(Response.json({ ok: true }))))(JSON.parse(init.body), init);
    },
    addEventListener: windowEvents.addEventListener,
  };
  if (bridge) context.webkit = { messageHandlers: { native: bridge } };
  if (indexedDB !== undefined) context.indexedDB = indexedDB;
  context.window = context;
  vm.createContext(context);
  vm.runInContext(source, context, { filename: 'storage.js' });
  page.store = context.QuenStore;
  page.documentEvents = documentEvents;
  page.windowEvents = windowEvents;
  return page;
}

const answer = (body, status = 200) => () => Promise.resolve(new Response(JSON.stringify(body), { status }));

test('the back-end is chosen by the bridge, then a non-empty desktop marker, else the browser', () => {
  assert.equal(loadStore({ bridge: { postMessage() {} }, token: TOKEN }).store.kind, 'native');
  const desktop = loadStore({ token: TOKEN });
  assert.equal(desktop.store.kind, 'desktop');
  assert.equal(desktop.store.platform, 'windows');
  assert.equal(desktop.store.location, 'the Vestrolande data folder');
  assert.equal(typeof desktop.store.shortcut, 'function');
  const fromFiles = loadStore({ token: '' });
  assert.equal(fromFiles.store.kind, 'browser');
  assert.equal(fromFiles.store.location, 'this browser\u2019s storage for this file');
  assert.equal(fromFiles.store.shortcut, undefined);
  assert.equal(loadStore().store.kind, 'browser');
  assert.ok(Object.isFrozen(desktop.store));
});

test('desktop requests: POST /api, no-store, token header, action first then the extra keys in order', async () => {
  const page = loadStore({ token: TOKEN, reply: answer({ ok: true, value: true }) });
  const s = page.store;
  await s.putPhoto('p1', 'data:image/png;base64,AA==');
  await s.getPhoto('p1');
  await s.deletePhoto('p1');
  await s.listPhotos();
  await s.loadState();
  await s.open('https://example.org/');
  await s.shortcut();
  assert.deepEqual(page.fetches.map((f) => f.init.body), [
    '{"action":"putPhoto","id":"p1","payload":"data:image/png;base64,AA=="}',
    '{"action":"getPhoto","id":"p1"}',
    '{"action":"deletePhoto","id":"p1"}',
    '{"action":"listPhotos"}',
    '{"action":"load"}',
    '{"action":"open","url":"https://example.org/"}',
    '{"action":"shortcut"}',
  ]);
  for (const { url, init } of page.fetches) {
    assert.equal(url, '/api');
    assert.equal(init.method, 'POST');
    assert.equal(init.cache, 'no-store');
    assert.deepEqual({ ...init.headers }, { 'Content-Type': 'application/json', 'X-Quen-Token': TOKEN });
    assert.equal('keepalive' in init, false);
  }
});

test('desktop replies: value or null, the host\'s error, the refusal text, network errors unchanged', async () => {
  const cases = [
    [answer({ ok: true, value: 'text' }), { value: 'text' }],
    [answer({ ok: true }), { value: null }],
    [answer({ ok: true, value: [] }), { value: [] }],
    [answer({ ok: false, error: 'Invalid photo' }), { message: 'Invalid photo' }],
    [answer({ ok: false, error: '' }), { message: 'Storage error' }],
    [answer({ ok: false }), { message: 'Storage error' }],
    [answer({ ok: 'true', value: 1 }), { message: 'Storage error' }],
    [() => Promise.resolve(new Response('forbidden\n', { status: 403 })), { message: 'Vestrolande engine refused the request (403).' }],
    [answer({ ok: true }, 500), { message: 'Vestrolande engine refused the request (500).' }],
    [() => Promise.reject(new TypeError('Failed to fetch')), { message: 'Failed to fetch', name: 'TypeError' }],
  ];
  for (const [reply, expected] of cases) {
    const s = loadStore({ token: TOKEN, reply }).store;
    if ('value' in expected) assert.deepEqual(await s.getPhoto('x'), expected.value);
    else await assert.rejects(s.getPhoto('x'), expected);
  }
});

test('snapshots: the desktop client\'s requests and results; no other back-end has them', async () => {
  const record = { id: '2026-01-02T200304', at: '2026-01-02T20:03:04', pieces: 3, looks: 1 };
  const replies = {
    takeSnapshot: { ok: true, value: record },
    listSnapshots: { ok: true, value: [record] },
    restoreSnapshot: { ok: false, error: 'No such snapshot' },
    deleteSnapshots: { ok: true, value: true },
    snapshotLocation: { ok: true, value: 'C:\\Users\\Zoë\\AppData\\Roaming\\Vestrolande\\backups' },
    snapshotFolder: { ok: true, value: 'D:\\Backups\\Vestrolande snapshots' },
    chooseSnapshotFolder: { ok: false, error: 'The folder choice was cancelled.' },
  };
  const page = loadStore({ token: TOKEN, reply: (body) => Promise.resolve(Response.json(replies[body.action])) });
  const s = page.store;
  assert.deepEqual(await s.takeSnapshot(), record);
  assert.deepEqual(await s.listSnapshots(), [record]);
  await assert.rejects(s.restoreSnapshot('../x'), { message: 'No such snapshot' });
  assert.equal(await s.deleteSnapshots(), true);
  assert.equal(await s.snapshotFolder(), 'C:\\Users\\Zoë\\AppData\\Roaming\\Vestrolande\\backups');
  assert.equal(await s.setSnapshotFolder('D:\\Backups'), 'D:\\Backups\\Vestrolande snapshots');
  await assert.rejects(s.chooseSnapshotFolder(), (error) => /cancel/i.test(error.message));
  assert.deepEqual(page.fetches.map((f) => f.init.body), [
    '{"action":"takeSnapshot"}',
    '{"action":"listSnapshots"}',
    '{"action":"restoreSnapshot","id":"../x"}',
    '{"action":"deleteSnapshots"}',
    '{"action":"snapshotLocation"}',
    '{"action":"snapshotFolder","payload":"D:\\\\Backups"}',
    '{"action":"chooseSnapshotFolder"}',
  ]);

  const members = ['takeSnapshot', 'listSnapshots', 'restoreSnapshot', 'deleteSnapshots', 'snapshotFolder',
    'setSnapshotFolder', 'chooseSnapshotFolder'];
  for (const store of [loadStore({ token: '' }).store, loadStore({ bridge: { postMessage() {} } }).store]) {
    assert.deepEqual(members.filter((name) => name in store), [], store.kind);
  }
});

test('a save goes with keep-alive below 60,000 characters, unless its body would exceed the browser\'s keep-alive budget', async () => {
  const page = loadStore({ token: TOKEN });
  const doc = (length, filler = 'a') => {
    const head = '{"app":"Vestrolande","version":1,"items":[],"pad":"';
    return head + filler.repeat(length - head.length - 2) + '"}';
  };
  const cases = [
    [doc(59_999), true],
    [doc(60_000), false],
    ['{}', true],
    // Escaped quotes and letters beyond ASCII make these bodies larger than 64 KiB.
    ['"'.repeat(59_999), false],
    [doc(59_999, '\u00e9'), false],
  ];
  for (const [text, keepalive] of cases) {
    await page.store.saveState(text);
    const sent = page.fetches.at(-1);
    assert.equal(sent.body.payload, text);
    assert.equal(sent.init.keepalive === true, keepalive, `${text.length} characters`);
  }
});

test('desktop init asks for the location once, pings every 20 s and on becoming visible, and says goodbye on pagehide', async () => {
  const page = loadStore({ token: TOKEN, reply: (body) => answer({ ok: true, value: body.action === 'location' ? '/home/me/Vestrolande' : true })() });
  assert.equal(await page.store.init(), true);
  assert.equal(page.store.location, '/home/me/Vestrolande');
  await page.store.init();
  assert.deepEqual(page.intervals.map((i) => i.ms), [20_000], 'one ping timer however often init runs');
  assert.equal(page.windowEvents.count('pagehide'), 1);
  const actions = () => page.fetches.map((f) => f.body.action);
  page.intervals[0].fn();
  page.visibilityState = 'hidden';
  page.documentEvents.fire('visibilitychange');
  page.visibilityState = 'visible';
  page.documentEvents.fire('visibilitychange');
  assert.deepEqual(actions(), ['location', 'ping', 'ping']);
  page.windowEvents.fire('pagehide');
  assert.deepEqual(page.beacons, [['/bye?t=' + TOKEN, '']]);
});

test('desktop init keeps the generic location when the host fails, and pings fail in silence', async () => {
  const unhandled = [];
  const onUnhandled = (reason) => unhandled.push(reason);
  process.on('unhandledRejection', onUnhandled);
  const page = loadStore({ token: TOKEN, reply: () => Promise.reject(new TypeError('Failed to fetch')) });
  assert.equal(await page.store.init(), true);
  assert.equal(page.store.location, 'the Vestrolande data folder');
  page.intervals[0].fn();
  page.documentEvents.fire('visibilitychange');
  await new Promise((resolve) => setTimeout(resolve, 20));
  process.off('unhandledRejection', onUnhandled);
  assert.deepEqual(unhandled, []);
  assert.equal(page.fetches.length, 3);
});

test('native bridge: one message per operation with the named keys in order, results passed through', async (t) => {
  t.mock.timers.enable({ apis: ['Date'], now: new Date(2025, 0, 5, 23, 59).getTime() });
  const posted = [];
  const bridge = { postMessage: (message) => { posted.push(JSON.stringify(message)); return message.action === 'load' ? 'doc' : undefined; } };
  const s = loadStore({ bridge }).store;
  assert.equal(s.location, '~/Library/Application Support/Vestrolande');
  assert.equal(await s.init(), true);
  assert.equal(await s.loadState(), 'doc');
  await s.saveState('{}');
  await s.putPhoto('a', 'data:x');
  await s.getPhoto('a');
  await s.deletePhoto('a');
  await s.listPhotos();
  await s.exportBackup('{"b":1}');
  await s.importBackup();
  await s.saveImage('data:image/png;base64,', 'look.png');
  await s.open('https://x.org/');
  assert.deepEqual(posted, [
    '{"action":"load"}',
    '{"action":"save","payload":"{}"}',
    '{"action":"putPhoto","id":"a","payload":"data:x"}',
    '{"action":"getPhoto","id":"a"}',
    '{"action":"deletePhoto","id":"a"}',
    '{"action":"listPhotos"}',
    '{"action":"export","payload":"{\\"b\\":1}","filename":"Vestrolande-backup-2025-01-05.json"}',
    '{"action":"import"}',
    '{"action":"saveImage","payload":"data:image/png;base64,","filename":"look.png"}',
    '{"action":"open","url":"https://x.org/"}',
  ]);
  assert.equal(s.shortcut, undefined);
  const failing = loadStore({ bridge: { postMessage: () => { throw new Error('Export cancelled'); } } }).store;
  await assert.rejects(failing.exportBackup('x'), { message: 'Export cancelled' });
});

test('without IndexedDB the browser back-end falls back to memory, keeping the previous copy in the page', async () => {
  const s = loadStore().store;
  assert.equal(await s.init(), false);
  assert.equal(s.kind, 'memory');
  assert.equal(s.location, 'memory only (browser storage unavailable)');
  assert.equal(await s.loadState(), null);
  assert.equal(await s.saveState('one'), true);
  assert.equal(await s.saveState('two'), true);
  assert.equal(await s.loadState(), 'two');
  assert.equal(await s.putPhoto('p1', 'data:a'), true);
  assert.equal(await s.putPhoto('p2', 'data:b'), true);
  assert.equal(await s.getPhoto('p1'), 'data:a');
  assert.equal(await s.getPhoto('nope'), null);
  assert.equal(await s.deletePhoto('p1'), true);
  assert.deepEqual([...await s.listPhotos()], ['p2']);
  assert.equal(await s.init(), false, 'the fallback is for good');
  const throwing = loadStore({ indexedDB: { open() { throw new Error('SecurityError'); } } }).store;
  assert.equal(await throwing.init(), false);
  assert.equal(throwing.kind, 'memory');
});

test('today() is the local calendar date as YYYY-MM-DD', (t) => {
  t.mock.timers.enable({ apis: ['Date'], now: new Date(2024, 1, 9, 0, 0, 1).getTime() });
  assert.equal(loadStore().store.today(), '2024-02-09');
  t.mock.timers.setTime(new Date(2025, 11, 31, 23, 59, 59).getTime());
  assert.equal(loadStore().store.today(), '2025-12-31');
});

test('dataUrlToBlob takes the media type from the head and decodes the body up to any further comma', async () => {
  const s = loadStore().store;
  const png = s.dataUrlToBlob('data:image/png;base64,iVBORw0K');
  assert.equal(png.type, 'image/png');
  assert.deepEqual([...new Uint8Array(await png.arrayBuffer())], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a]);
  const extra = s.dataUrlToBlob('data:text/plain;charset=utf-8;base64,aGk=,bm8=');
  assert.equal(extra.type, 'text/plain');
  assert.equal(await extra.text(), 'hi');
  const empty = s.dataUrlToBlob('data:image/jpeg;base64,');
  assert.equal(empty.type, 'image/jpeg');
  assert.equal(empty.size, 0);
});
