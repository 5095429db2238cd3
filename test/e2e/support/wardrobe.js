// Helpers for the wardrobe tests: photo files made in the page, and what the store holds (the
// host's data folder on disk, or the browser's database).
const fs = require('node:fs');
const path = require('node:path');

const sharedPhotos = path.resolve(__dirname, '..', '..', '..', '..', 'shared', 'photos');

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

// Every stored photo id: the files of the host's photo folder, or the keys of the database.
async function storedPhotoIds(page, host) {
  if (host) {
    const found = [];
    const walk = (dir) => {
      for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
        const full = path.join(dir, entry.name);
        if (entry.isDirectory()) walk(full);
        else if (/^[po][A-Za-z0-9_-]+\.(png|jpg|webp)$/.test(entry.name)) found.push(entry.name.replace(/\.\w+$/, ''));
      }
    };
    walk(host.dataDir);
    return found.sort();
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

// The stored document, parsed: the host's wardrobe.json or the database's "state".
async function storedDocument(page, host) {
  if (host) {
    const file = path.join(host.dataDir, 'wardrobe.json');
    return fs.existsSync(file) ? JSON.parse(fs.readFileSync(file, 'utf8')) : null;
  }
  const text = await page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('vestrolande', 1);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const get = open.result.transaction('kv').objectStore('kv').get('state');
      get.onsuccess = () => { open.result.close(); resolve(get.result ?? null); };
      get.onerror = () => reject(get.error);
    };
  }));
  return text ? JSON.parse(text) : null;
}

// Puts a document where the store keeps it, before the app is opened (host) or before a reload (files).
async function seedDocument(page, host, doc) {
  const text = JSON.stringify({ app: 'Vestrolande', version: 1, ...doc });
  if (host) return fs.writeFileSync(path.join(host.dataDir, 'wardrobe.json'), text);
  return page.evaluate((value) => new Promise((resolve, reject) => {
    const open = indexedDB.open('vestrolande', 1);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const tx = open.result.transaction('kv', 'readwrite');
      tx.objectStore('kv').put(value, 'state');
      tx.oncomplete = () => { open.result.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  }), text);
}

// Picks files through the real file chooser that a click on `selector` opens.
async function pickFiles(page, selector, files) {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.locator(selector).click()]);
  await chooser.setFiles(files);
}

// Every text the toast shows from now on, in order.
async function recordToasts(page) {
  await page.evaluate(() => {
    window.__toasts = [];
    const el = document.getElementById('toast');
    new MutationObserver(() => { if (el.textContent) window.__toasts.push(el.textContent); })
      .observe(el, { childList: true, characterData: true, subtree: true });
  });
  return () => page.evaluate(() => window.__toasts.slice());
}

module.exports = {
  sharedPhotos, garmentFiles, storedPhotoIds, photoFile, storedDocument, seedDocument, pickFiles, recordToasts,
};
