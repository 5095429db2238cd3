// Helpers for the backup, lookbook, settings and image tests: documents and photos put where
// the store keeps them, files picked and downloaded by clicking, and a store made to fail.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { expect } = require('@playwright/test');
const { exposeShell, reloadShell: reload } = require('../shell-internals');
const { seed, stored, storedDocument } = require('./documents');

const { fixturePhotos } = require('./paths');

/** A real garment photo of the project's fixtures as a JPEG data URL. */
function realPhoto(folder, index = 0) {
  const dir = path.join(fixturePhotos, folder);
  const file = fs.readdirSync(dir).filter((name) => name.endsWith('.jpg')).sort()[index];
  return `data:image/jpeg;base64,${fs.readFileSync(path.join(dir, file)).toString('base64')}`;
}

// A 2 × 2 PNG, whole and valid, for photos that only need to travel.
const TINY_PNG = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAABytg0kAAAAEUlEQVR4nGM4IafxH4QZYAwASIgINVKfBLYAAAAASUVORK5CYII=';

const piece = (id, extra) => ({
  id, name: `Piece ${id}`, category: 'top', colors: [{ family: 'navy', hex: '#1f2a44' }], ...extra,
});
const wardrobe = (extra) => ({ app: 'Vestrolande', version: 1, items: [], ...extra });

/** Opens the app with its helpers as window.__shell and waits for the boot. */
async function start(page, openApp, names = {}) {
  await exposeShell(page, { expose: names.expose || [], read: ['locks', 'studio', 'lookDate', ...(names.read || [])] });
  const host = await openApp();
  await page.evaluate(() => __shell.booted);
  return host;
}

/** Stores the document and the photos where the store keeps them, then reloads the app on them. */
async function seedWardrobe(page, host, doc, photos = {}) {
  await seed(page, host, typeof doc === 'string' ? doc : JSON.stringify(doc));
  await page.evaluate(async (entries) => {
    for (const [id, data] of entries) await QuenStore.putPhoto(id, data);
  }, Object.entries(photos));
  await reload(page);
}

/** Every stored photo, id to data URL. */
const storedPhotos = (page) => page.evaluate(async () => {
  const out = {};
  for (const id of (await QuenStore.listPhotos()).sort()) out[id] = await QuenStore.getPhoto(id);
  return out;
});


// Picked files live until the test process ends: the page reads a file after it was chosen.
let pickFolder = null;
let picks = 0;

/** Clicks `target` and picks a file with this text in the chooser it opens. */
async function pickFile(page, target, text, name = 'backup.json') {
  if (!pickFolder) {
    pickFolder = fs.mkdtempSync(path.join(os.tmpdir(), 'vestrolande-pick-'));
    process.on('exit', () => fs.rmSync(pickFolder, { recursive: true, force: true }));
  }
  // Handed over as a file on disk: a large buffer would travel through the browser's protocol.
  picks += 1;
  const file = path.join(pickFolder, String(picks), name);
  fs.mkdirSync(path.dirname(file));
  fs.writeFileSync(file, text);
  const chooser = page.waitForEvent('filechooser');
  await target.click();
  await (await chooser).setFiles(file);
}

/** Clicks `target` and gives back the download it starts: its name and its bytes. */
async function download(page, target) {
  const started = page.waitForEvent('download');
  await target.click();
  const file = await started;
  const bytes = fs.readFileSync(await file.path());
  return { name: file.suggestedFilename(), bytes, text: bytes.toString('utf8') };
}

async function toastText(page, text, timeout) {
  await expect(page.locator('#toast')).toHaveText(text, { timeout });
}

/** Answers the open confirmation dialog with its confirming button or Cancel; gives its texts. */
async function answerConfirm(page, yes) {
  const dialog = page.locator('#confirm-dialog');
  await expect(dialog).toHaveAttribute('open', '');
  const texts = {
    title: await page.locator('#confirm-title').textContent(),
    text: await page.locator('#confirm-text').textContent(),
    yes: await page.locator('#confirm-yes').textContent(),
    danger: await page.locator('#confirm-yes').evaluate((el) => el.classList.contains('danger')),
  };
  await (yes ? page.locator('#confirm-yes') : dialog.getByRole('button', { name: 'Cancel', exact: true })).click();
  await expect(dialog).not.toHaveAttribute('open', '');
  return texts;
}

/**
 * Makes the store refuse chosen steps, under the host (its replies) or in the browser database
 * (its writes). Call before opening the page; then `fail({ photo: id, save: marker })` refuses the
 * photo with that id and any document write whose text holds `marker`; `fail({})` ends it.
 */
async function failingStore(page, opening) {
  const rule = { photo: null, save: null };
  if (opening === 'served') {
    await page.route((url) => url.pathname === '/api', (route) => {
      const body = JSON.parse(route.request().postData() || '{}');
      const refuse = (body.action === 'putPhoto' && body.id === rule.photo) ||
        (body.action === 'save' && rule.save && body.payload.includes(rule.save));
      if (refuse) return route.fulfill({ json: { ok: false, error: 'The disk is full.' } });
      return route.fallback();
    });
    return (next) => Object.assign(rule, { photo: null, save: null }, next);
  }
  await page.addInitScript(() => {
    window.__refuse = { photo: null, save: null };
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (value, key) {
      const refuse = window.__refuse;
      if ((this.name === 'photos' && key === refuse.photo) ||
        (this.name === 'kv' && key === 'state' && refuse.save && String(value).includes(refuse.save))) {
        throw new DOMException('The disk is full.', 'QuotaExceededError');
      }
      return put.call(this, value, key);
    };
  });
  return (next) => page.evaluate((r) => { window.__refuse = { photo: null, save: null, ...r }; }, next);
}

// What Delete everything says when it is done: under the host, that a snapshot of it is kept.
const wipedText = (host) => `Everything was deleted.${host
  ? ' A snapshot of it is kept: restore it, or delete all snapshots, in Settings under Snapshots.' : ''}`;

module.exports = {
  realPhoto, TINY_PNG, piece, wardrobe, start, reload, seedWardrobe, storedPhotos, storedDocument,
  pickFile, download, toastText, answerConfirm, failingStore, seed, stored, wipedText,
};
