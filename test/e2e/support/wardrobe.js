// Helpers for the wardrobe tests: photo files made in the page, and what the store holds (the
// host's data folder on disk, or the browser's database).
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { expect } = require('@playwright/test');
const { seed, storedDocument } = require('./documents');

const { fixturePhotos } = require('./paths');

// JPEG files of a garment on a plain floor, drawn in the page by the synthetic-photos init script.
async function garmentFiles(page, count, { width = 320, height = 240, prefix = 'garment' } = {}) {
  const urls = await page.evaluate(([n, w, hgt]) => {
    const colours = [[32, 44, 92], [150, 30, 40], [40, 110, 60], [20, 20, 20]];
    return Array.from({ length: Math.min(n, colours.length) }, (_, i) =>
      SyntheticPhotos.garmentOnFloor({ width: w, height: hgt, colour: colours[i], seed: i + 1 }).dataUrl);
  }, [count, width, height]);
  return Array.from({ length: count }, (_, i) => ({
    name: `${prefix}-${String(i + 1).padStart(2, '0')}.jpg`,
    mimeType: 'image/jpeg',
    buffer: Buffer.from(urls[i % urls.length].split(',')[1], 'base64'),
  }));
}

// Every stored photo id: the files of the host's photo folder (not the copies its snapshots
// keep in backups/), or the keys of the database.
async function storedPhotoIds(page, host) {
  if (host) {
    return fs.readdirSync(path.join(host.dataDir, 'photos'))
      .filter((name) => /^[po][A-Za-z0-9_-]+\.(png|jpg|webp)$/.test(name))
      .map((name) => name.replace(/\.\w+$/, ''))
      .sort();
  }
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('vestrolande', 1);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const keys = open.result.transaction('photos').objectStore('photos').getAllKeys();
      keys.onsuccess = () => { open.result.close(); resolve(keys.result.map(String).sort()); };
      keys.onerror = () => reject(keys.error);
    };
  }));
}

// The file of a stored photo under the host, found by its id.
function photoFile(host, id) {
  const hit = [];
  const walk = (dir) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(full);
      else if (entry.name.startsWith(`${id}.`)) hit.push(full);
    }
  };
  walk(host.dataDir);
  return hit[0] || null;
}

// Puts a document where the store keeps it, before the app is opened (host) or before a reload (files).
function seedDocument(page, host, doc) {
  return seed(page, host, JSON.stringify({ app: 'Vestrolande', version: 1, ...doc }));
}

// Picks files through the real file chooser that a click on `selector` opens.
async function pickFiles(page, selector, files) {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.locator(selector).click()]);
  await chooser.setFiles(files);
}

// Every text the toast shows from now on, in order. A page is watched once; each call starts
// the list again.
async function recordToasts(page) {
  await page.evaluate(() => {
    window.__toasts = [];
    if (window.__toastsWatched) return;
    window.__toastsWatched = true;
    const el = document.getElementById('toast');
    new MutationObserver(() => { if (el.textContent) window.__toasts.push(el.textContent); })
      .observe(el, { childList: true, characterData: true, subtree: true });
  });
  return () => page.evaluate(() => window.__toasts.slice());
}

// Holds the document's writes until release(): under the host a write waits on its way there;
// in the browser database it fails, as on a full disk, and lands at the next write after release.
// held() resolves once a write is held and all the app asked of the store before it, or on its
// failure, has been carried out: under the host every other call answered; in the database there
// is nothing more to wait for, since it runs transactions begun by then before any later read.
async function holdWrites(page, host) {
  if (host) {
    let release;
    const gate = new Promise((resolve) => { release = resolve; });
    const isCall = (request) => new URL(request.url()).pathname === '/api';
    const open = new Set();
    const waiting = new Set();
    page.on('request', (request) => { if (isCall(request)) open.add(request); });
    for (const event of ['requestfinished', 'requestfailed']) page.on(event, (request) => open.delete(request));
    await page.route('**/api', async (route) => {
      const body = JSON.parse(route.request().postData() || '{}');
      if (body.action === 'save') {
        waiting.add(route.request());
        await gate;
      }
      await route.fallback();
    });
    return {
      held: () => expect.poll(() => waiting.size > 0 && [...open].every((request) => waiting.has(request))).toBe(true),
      release: async () => release(),
    };
  }
  await page.evaluate(() => {
    const put = IDBObjectStore.prototype.put;
    window.__holdWrites = true;
    window.__heldWrites = 0;
    IDBObjectStore.prototype.put = function (value, key) {
      if (key === 'state' && window.__holdWrites) {
        window.__heldWrites += 1;
        throw new DOMException('Held by the test', 'QuotaExceededError');
      }
      return put.call(this, value, key);
    };
  });
  return {
    held: () => expect.poll(() => page.evaluate(() => window.__heldWrites)).toBeGreaterThan(0),
    release: () => page.evaluate(() => { window.__holdWrites = false; }),
  };
}

// Holds the browser database's answers to chosen photo calls until release(): the call is carried
// out, but the app hears back only then. `call` is 'get' or 'put'; only ids beginning with
// `prefix` are held. held() resolves once such an answer is waiting.
async function holdPhotoAnswers(page, call, prefix) {
  await page.evaluate(([method, start]) => {
    if (!window.__photoHold) {
      window.__photoHold = { rule: null, waiting: [] };
      for (const name of ['get', 'put']) {
        const original = IDBObjectStore.prototype[name];
        IDBObjectStore.prototype[name] = function (...args) {
          const key = name === 'put' ? args[1] : args[0];
          if (this.name === 'photos') (this.transaction.__photoCalls ||= []).push([name, String(key)]);
          return original.apply(this, args);
        };
      }
      const complete = Object.getOwnPropertyDescriptor(IDBTransaction.prototype, 'oncomplete');
      Object.defineProperty(IDBTransaction.prototype, 'oncomplete', {
        configurable: true,
        get() { return complete.get.call(this); },
        set(handler) {
          complete.set.call(this, handler && ((event) => {
            const { rule, waiting } = window.__photoHold;
            const held = rule && (this.__photoCalls || []).some(([m, k]) => m === rule.method && k.startsWith(rule.start));
            if (held) waiting.push(() => handler.call(this, event));
            else handler.call(this, event);
          }));
        },
      });
    }
    window.__photoHold.rule = { method, start };
  }, [call, prefix]);
  return {
    held: () => expect.poll(() => page.evaluate(() => window.__photoHold.waiting.length)).toBeGreaterThan(0),
    release: () => page.evaluate(() => {
      const hold = window.__photoHold;
      hold.rule = null;
      for (const answer of hold.waiting.splice(0)) answer();
    }),
  };
}

// Makes the store refuse photos with "Disk full": the host in its reply, the browser database by
// a put on its photos that throws. Call before the app opens. refuse('photo') refuses every
// photo, refuse('original') only originals (ids starting with o), refuse(null) none; puts()
// counts the photo writes tried.
async function refusingPhotoStore(page, opening) {
  if (opening === 'served') {
    const state = { rule: null, puts: 0 };
    await page.route('**/api', (route) => {
      const body = JSON.parse(route.request().postData() || '{}');
      if (body.action === 'putPhoto') {
        state.puts += 1;
        if (state.rule === 'photo' || (state.rule === 'original' && body.id.startsWith('o'))) {
          return route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify({ ok: false, error: 'Disk full' }) });
        }
      }
      return route.fallback();
    });
    return { refuse: async (rule) => { state.rule = rule; }, puts: async () => state.puts };
  }
  await page.addInitScript(() => {
    window.__photoRefusal = { rule: null, puts: 0 };
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (value, key) {
      if (this.name === 'photos') {
        const { rule } = window.__photoRefusal;
        window.__photoRefusal.puts += 1;
        if (rule === 'photo' || (rule === 'original' && String(key).startsWith('o'))) {
          throw new DOMException('Disk full', 'QuotaExceededError');
        }
      }
      return put.call(this, value, key);
    };
  });
  return {
    refuse: (rule) => page.evaluate((r) => { window.__photoRefusal.rule = r; }, rule),
    puts: () => page.evaluate(() => window.__photoRefusal.puts),
  };
}

// A plain grey PNG of any size, made without a browser: each row after the first repeats the one
// above (filter "up" with nothing to add), so even 12,000 × 9,000 pixels compress to little.
function plainPng(width, height) {
  const rows = Buffer.alloc((1 + width) * height);
  rows.fill(200, 1, 1 + width);
  for (let y = 1; y < height; y++) rows[y * (1 + width)] = 2;
  const table = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const b of bytes) c = table[(c ^ b) & 255] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const head = Buffer.alloc(4);
    head.writeUInt32BE(data.length);
    const tail = Buffer.alloc(4);
    tail.writeUInt32BE(crc(body));
    return Buffer.concat([head, body, tail]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // 8-bit grey
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(rows, { level: 1 })), chunk('IEND', Buffer.alloc(0))]);
}

// A photo whose garment runs off the frame's left and bottom edges: its cut-out keeps the frame's
// edge, which makes it doubtful.
async function offFrameFile(page, name = 'off-frame.png') {
  const url = await page.evaluate(() => {
    const c = document.createElement('canvas');
    c.width = 320;
    c.height = 240;
    const ctx = c.getContext('2d');
    const img = ctx.createImageData(320, 240);
    let s = 7;
    const grain = () => { s = (s * 1103515245 + 12345) >>> 0; return ((s >>> 24) / 255 - 0.5) * 16; };
    for (let y = 0; y < 240; y++) {
      for (let x = 0; x < 320; x++) {
        const n = grain();
        img.data.set(x < 180 && y > 60 ? [32 + n, 48 + n, 92 + n, 255] : [228 + n, 224 + n, 216 + n, 255], (y * 320 + x) * 4);
      }
    }
    ctx.putImageData(img, 0, 0);
    return c.toDataURL('image/png');
  });
  return { name, mimeType: 'image/png', buffer: Buffer.from(url.split(',')[1], 'base64') };
}

module.exports = {
  offFrameFile, holdWrites, holdPhotoAnswers, refusingPhotoStore, plainPng, fixturePhotos, garmentFiles, storedPhotoIds, photoFile, storedDocument,
  seedDocument, pickFiles, recordToasts,
};
