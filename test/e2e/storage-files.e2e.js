// The store in Chromium with the app opened from its files: the browser's own database, the
// memory fallback, and the file chores (download, file pick).
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test, expect, openFromFiles, callInPage: call } = require('./support/fixtures');

const open = (page) => openFromFiles(page, { withInterface: false });

// Reads a whole object store of the app's database straight from IndexedDB.
function readStore(page, name) {
  return page.evaluate((storeName) => new Promise((resolve, reject) => {
    const request = indexedDB.open('vestrolande');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const tx = db.transaction(storeName, 'readonly');
      const store = tx.objectStore(storeName);
      const keys = store.getAllKeys();
      const values = store.getAll();
      tx.oncomplete = () => {
        db.close();
        resolve(Object.fromEntries(keys.result.map((k, i) => [k, values.result[i]])));
      };
    };
  }), name);
}


test('the page from its files has an empty marker and uses the browser database', async ({ page }) => {
  await open(page);
  expect(await page.locator('meta[name="quen-desktop"]').getAttribute('content')).toBe('');
  expect(await page.evaluate(() => [QuenStore.kind, QuenStore.location])).toEqual(['browser', 'this browser\u2019s storage for this file']);
  expect(await page.evaluate(() => QuenStore.init())).toBe(true);
  expect(await page.evaluate(() => [QuenStore.kind, typeof QuenStore.shortcut, typeof QuenStore.platform]))
    .toEqual(['browser', 'undefined', 'undefined']);
});

test('IndexedDB round-trip: the second save keeps the first as the previous copy; photos survive a reload', async ({ page }) => {
  await open(page);
  await page.evaluate(() => QuenStore.init());
  expect(await page.evaluate(() => QuenStore.loadState())).toBeNull();
  expect(await page.evaluate(() => QuenStore.listPhotos())).toEqual([]);

  await page.evaluate(() => QuenStore.saveState('{"first":1}'));
  expect(await readStore(page, 'kv')).toEqual({ state: '{"first":1}' });
  await page.evaluate(() => QuenStore.saveState('{"second":2}'));
  expect(await readStore(page, 'kv')).toEqual({ state: '{"second":2}', 'state-previous': '{"first":1}' });

  const png = 'data:image/png;base64,iVBORw0KGgo=';
  await page.evaluate((data) => Promise.all([QuenStore.putPhoto('pa', data), QuenStore.putPhoto('ob', 'data:image/jpeg;base64,/9j/')]), png);
  await page.evaluate(() => QuenStore.putPhoto('zz', 'data:image/png;base64,'));
  await page.evaluate(() => QuenStore.deletePhoto('zz'));
  await page.evaluate(() => QuenStore.deletePhoto('never-there'));

  await page.reload();
  await page.evaluate(() => QuenStore.init());
  expect(await page.evaluate(() => QuenStore.loadState())).toBe('{"second":2}');
  expect((await page.evaluate(() => QuenStore.listPhotos())).sort()).toEqual(['ob', 'pa']);
  expect(await page.evaluate(() => QuenStore.getPhoto('pa'))).toBe(png);
  expect(await page.evaluate(() => QuenStore.getPhoto('zz'))).toBeNull();
  expect(await readStore(page, 'photos')).toEqual({ ob: 'data:image/jpeg;base64,/9j/', pa: png });
});

test('each operation is one transaction: a failed write rejects and takes nothing with it', async ({ page }) => {
  await open(page);
  await page.evaluate(() => QuenStore.init());
  await page.evaluate(() => QuenStore.saveState('kept'));
  // A value that cannot be stored (a function) fails inside the transaction.
  const failed = await call(page, () => QuenStore.putPhoto('bad', () => 1));
  expect(failed.error).toBeTruthy();
  expect(failed.name).toBe('DataCloneError');
  // The save copies 'kept' to the previous slot, then fails to write the new value: the copy
  // is undone with it.
  const unsaved = await call(page, () => QuenStore.saveState(Symbol('x')));
  expect(unsaved.error).toBeTruthy();
  expect(await readStore(page, 'kv')).toEqual({ state: 'kept' });
  expect(await page.evaluate(() => QuenStore.listPhotos())).toEqual([]);
});

test('without IndexedDB the store falls back to memory, and nothing survives a reload', async ({ page }) => {
  await page.addInitScript(() => Object.defineProperty(window, 'indexedDB', { value: undefined }));
  await open(page);
  expect(await page.evaluate(() => QuenStore.init())).toBe(false);
  expect(await page.evaluate(() => [QuenStore.kind, QuenStore.location]))
    .toEqual(['memory', 'memory only (browser storage unavailable)']);
  expect(await page.evaluate(() => QuenStore.saveState('{"a":1}'))).toBe(true);
  expect(await page.evaluate(() => QuenStore.putPhoto('p1', 'data:image/png;base64,'))).toBe(true);
  expect(await page.evaluate(() => QuenStore.loadState())).toBe('{"a":1}');
  expect(await page.evaluate(() => QuenStore.listPhotos())).toEqual(['p1']);
  await page.reload();
  expect(await page.evaluate(() => QuenStore.init())).toBe(false);
  expect(await page.evaluate(() => QuenStore.loadState())).toBeNull();
  expect(await page.evaluate(() => QuenStore.listPhotos())).toEqual([]);
});

test('a database upgrade blocked by another window falls back to memory', async ({ context }) => {
  // The first window holds the database open and does not let go.
  const first = await context.newPage();
  await open(first);
  expect(await first.evaluate(() => QuenStore.init())).toBe(true);
  await first.evaluate(() => QuenStore.saveState('from the first window'));

  // The second window asks for a later version of the same database, as a newer copy of the
  // app would; the open connection of the first window blocks that upgrade.
  const second = await context.newPage();
  await second.addInitScript(() => {
    const open = IDBFactory.prototype.open;
    IDBFactory.prototype.open = function (name, version) {
      const request = open.call(this, name, name === 'vestrolande' ? version + 1 : version);
      request.addEventListener('blocked', () => { window.sawBlocked = true; });
      return request;
    };
  });
  await open(second);
  expect(await second.evaluate(() => QuenStore.init())).toBe(false);
  expect(await second.evaluate(() => [window.sawBlocked, QuenStore.kind, QuenStore.location]))
    .toEqual([true, 'memory', 'memory only (browser storage unavailable)']);
  expect(await second.evaluate(() => QuenStore.saveState('in memory'))).toBe(true);
  expect(await second.evaluate(() => QuenStore.loadState())).toBe('in memory');
  expect(await first.evaluate(() => QuenStore.loadState())).toBe('from the first window');
});

test('a backup one byte over 400,000,000 bytes is refused; a small one is read; cancelling gives null', async ({ page }) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vestrolande-backup-'));
  try {
    const huge = path.join(folder, 'huge.json');
    fs.closeSync(fs.openSync(huge, 'w'));
    fs.truncateSync(huge, 400000001); // sparse: no disk or memory is spent on it
    const small = path.join(folder, 'small.json');
    fs.writeFileSync(small, '{"app":"Vestrolande","name":"Zoë"}');
    await open(page);
    const inputs = page.locator('input[type=file]');
    const inputsBefore = await inputs.count();

    const pick = async (file) => {
      const chooser = page.waitForEvent('filechooser');
      const result = call(page, () => QuenStore.importBackup());
      const fileChooser = await chooser;
      expect(await fileChooser.element().getAttribute('accept')).toBe('.json,application/json');
      if (file) await fileChooser.setFiles(file);
      else await fileChooser.element().dispatchEvent('cancel');
      return result;
    };
    expect(await pick(huge)).toEqual({ error: 'That backup is too large.', name: 'Error' });
    expect(await pick(small)).toEqual({ value: '{"app":"Vestrolande","name":"Zoë"}' });
    expect(await pick(null)).toEqual({ value: null });
    expect(await inputs.count(), 'the input is removed every time').toBe(inputsBefore);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

test('backups and images are handed to the download under their names and types', async ({ page }) => {
  await page.addInitScript(() => {
    window.blobTypes = [];
    const make = URL.createObjectURL;
    URL.createObjectURL = (blob) => {
      window.blobTypes.push(blob.type);
      return make(blob);
    };
  });
  await open(page);
  const today = await page.evaluate(() => QuenStore.today());
  expect(today).toBe(await page.evaluate(() => {
    const d = new Date();
    return [d.getFullYear(), d.getMonth() + 1, d.getDate()].map((n) => String(n).padStart(2, '0')).join('-');
  }));

  const backup = page.waitForEvent('download');
  expect(await page.evaluate(() => QuenStore.exportBackup('{"app":"Vestrolande"}'))).toBe(true);
  const saved = await backup;
  expect(saved.suggestedFilename()).toBe(`Vestrolande-backup-${today}.json`);
  expect(fs.readFileSync(await saved.path(), 'utf8')).toBe('{"app":"Vestrolande"}');

  const pixel = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGP4z8DwHwAFAAH/iZk9HQAAAABJRU5ErkJggg==';
  const image = page.waitForEvent('download');
  expect(await page.evaluate((data) => QuenStore.saveImage(data, 'Look.png'), pixel)).toBe(true);
  const picture = await image;
  expect(picture.suggestedFilename()).toBe('Look.png');
  expect(fs.readFileSync(await picture.path())).toEqual(Buffer.from(pixel.split(',')[1], 'base64'));
  expect(await page.evaluate(() => window.blobTypes)).toEqual(['application/json', 'image/png']);
  expect(await page.locator('a[download^="Vestrolande-backup-"], a[download="Look.png"]').count(), 'the links are removed').toBe(0);
});

test('open() resolves true and opens the address in a new browsing context without an opener', async ({ page, context, openMeteo }) => {
  await open(page);
  const popup = context.waitForEvent('page');
  expect(await page.evaluate(() => QuenStore.open('https://open-meteo.com/'))).toBe(true);
  const opened = await popup;
  await expect.poll(() => openMeteo.refused).toContain('https://open-meteo.com/');
  expect(await opened.evaluate(() => window.opener)).toBeNull();
});
