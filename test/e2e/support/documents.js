// The stored wardrobe document, read and written where the store keeps it: the host's
// wardrobe.json when a host is given, else the browser database of the open page.
const fs = require('node:fs');
const path = require('node:path');

// Puts a document text where the store keeps it: the host's wardrobe.json, or the database.
// A change the open page still holds back (its saves wait a moment to gather a burst) is
// written first, and a write under way is waited for: either would land over the seed.
async function seed(page, host, text) {
  await page.evaluate(async () => {
    const shell = window.__shell;
    if (!shell) return;
    if (shell.saveTimer !== null) await shell.flush();
    await shell.saveChain;
  });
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

async function stored(page, host) {
  if (host) {
    const file = path.join(host.dataDir, 'wardrobe.json');
    return fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : null;
  }
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('vestrolande', 1);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const get = open.result.transaction('kv').objectStore('kv').get('state');
      get.onsuccess = () => { open.result.close(); resolve(get.result ?? null); };
      get.onerror = () => reject(get.error);
    };
  }));
}

// The stored document, parsed, or null when nothing is stored.
async function storedDocument(page, host) {
  const text = await stored(page, host);
  return text ? JSON.parse(text) : null;
}

module.exports = { seed, stored, storedDocument };
