// Backups and the look image in headless Chromium:
//   1. exporting a six-piece grid look with photos from the Today view, from the app's files:
//      click on "Export image ↓" to the PNG handed to the download (target under 400 ms);
//   2. under the real host, a wardrobe of 300 pieces with 300 stored photos of about 100 KB:
//      the backup export (click to file handed over) and its restore after Delete everything
//      (file chosen to question shown; Replace to "Backup restored.") (targets under 3 s each).
//   node bench/backup.bench.js [image runs] [backup runs]
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { launchChromium } = require('./support/chromium');
const { startHost } = require('../test/e2e/support/host');
const { requireBuiltHost } = require('./support/built-host');
const { generatedWardrobe } = require('./support/generated-wardrobe');
const { photoBytes } = require('./support/noise-photos');
const { photosDir, photoSource } = require('./support/photo-source');

const root = path.resolve(__dirname, '..');
const imageRuns = Number(process.argv[2]) || 11;
const backupRuns = Number(process.argv[3]) || 3;

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const fixed = (ms) => `${ms.toFixed(0)} ms`;

// Times, in the page, from a click on `buttonId` to the link that hands a file named `ending` to the download.
function timeDownloads([buttonId, ending]) {
  window.__times = [];
  let started = 0;
  document.addEventListener('click', (event) => {
    if (event.target.closest(`#${buttonId}`)) started = performance.now();
  }, true);
  const click = HTMLAnchorElement.prototype.click;
  HTMLAnchorElement.prototype.click = function () {
    if (this.download.endsWith(ending)) window.__times.push(performance.now() - started);
    return click.call(this);
  };
}

const realJpeg = (folder) => {
  const file = fs.readdirSync(path.join(photosDir, folder)).filter((f) => f.endsWith('.jpg')).sort()[0];
  return `data:image/jpeg;base64,${fs.readFileSync(path.join(photosDir, folder, file)).toString('base64')}`;
};

async function imageExport(browser) {
  const page = await browser.newPage({ viewport: { width: 1360, height: 1000 } });
  await page.goto(pathToFileURL(path.join(root, 'ui', 'index.html')).href);
  const today = await page.evaluate(() => new Date().toLocaleDateString('sv'));
  const pieces = [['outer', 'outwear'], ['top', 'shirt'], ['bottom', 'pants'], ['shoes', 'shoes'], ['accessory', 'hat'], ['dress', 'dress']]
    .map(([category, folder], i) => ({ id: `x${i}`, name: `${folder} ${i}`, category, colors: [{ family: 'navy', hex: '#1f2a44' }], photo: `px${i}`, data: realJpeg(folder) }));
  // A planned day holding all six, on the 2 × 3 grid (the dress stands in for a bag, which has no photo folder).
  const doc = {
    app: 'Vestrolande', version: 1, settings: { layout: 'grid6', captions: true },
    items: pieces.map(({ data, ...piece }) => piece),
    plans: { [today]: { itemIds: pieces.map((p) => p.id), layout: 'grid6', weather: null, worn: false } },
  };
  await page.evaluate(async ([list, text]) => {
    for (const p of list) await QuenStore.putPhoto(p.photo, p.data);
    await QuenStore.saveState(text);
  }, [pieces, JSON.stringify(doc)]);
  await page.addInitScript(timeDownloads, ['export-look', '.png']);
  await page.reload();
  await page.locator('#look-host .fl-cell.photo img').first().waitFor();
  const cells = await page.locator('#look-host .fl-cell.photo').count();
  for (let i = 0; i < imageRuns + 2; i++) {
    await page.locator('#export-look').click();
    await page.waitForFunction((n) => window.__times.length >= n, i + 1);
  }
  const times = (await page.evaluate(() => window.__times)).slice(2); // two warm-up runs
  await page.close();
  return { times, cells };
}

// Times the restore's two parts in the page: reading and checking the file, and the replacing.
function timeRestore() {
  window.__restore = {};
  document.addEventListener('change', (event) => {
    if (event.target.type === 'file') window.__restore.chosen = performance.now();
  }, true);
  document.addEventListener('click', (event) => {
    if (event.target.id === 'confirm-yes') window.__restore.replace = performance.now();
  }, true);
  document.addEventListener('DOMContentLoaded', () => {
    new MutationObserver(() => {
      const now = performance.now();
      if (document.getElementById('confirm-dialog').open && !window.__restore.asked) window.__restore.asked = now;
      if (document.getElementById('toast').textContent === 'Backup restored.' && !window.__restore.done) window.__restore.done = now;
    }).observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true });
  });
}

async function backupRound(browser, jpegs) {
  const host = await startHost();
  try {
    const folder = path.join(host.dataDir, 'photos');
    fs.mkdirSync(folder, { recursive: true });
    for (let i = 0; i < 300; i++) fs.writeFileSync(path.join(folder, `p${i}.jpg`), jpegs[i % jpegs.length]);
    fs.writeFileSync(path.join(host.dataDir, 'wardrobe.json'), JSON.stringify(generatedWardrobe({ pieces: 300, photos: 300 })));
    const page = await browser.newPage({ viewport: { width: 1360, height: 1000 } });
    await page.addInitScript(timeDownloads, ['export2', '.json']);
    await page.addInitScript(timeRestore);
    await page.goto(host.url);
    await page.locator('#look-host .flatlay').waitFor();
    await page.locator('.nav button[data-view="settings"]').click();
    const started = page.waitForEvent('download');
    await page.locator('#export2').click();
    const file = await started;
    const backupPath = await file.path();
    const exportMs = (await page.evaluate(() => window.__times))[0];
    const size = fs.statSync(backupPath).size;

    await page.locator('#wipe').click();
    await page.locator('#confirm-yes').click();
    await page.locator('#toast', { hasText: 'Everything was deleted.' }).waitFor();
    await page.evaluate(() => { window.__restore = {}; });
    const chooser = page.waitForEvent('filechooser');
    await page.locator('#import2').click();
    await (await chooser).setFiles(backupPath);
    await page.locator('#confirm-dialog[open]').waitFor();
    await page.locator('#confirm-yes').click();
    await page.waitForFunction(() => window.__restore.done, null, { timeout: 120000 });
    const r = await page.evaluate(() => window.__restore);
    const restored = fs.readdirSync(folder).length;
    await page.close();
    return { exportMs, size, read: r.asked - r.chosen, replace: r.done - r.replace, restored };
  } finally {
    await host.stop();
  }
}

async function main() {
  requireBuiltHost();
  const browser = await launchChromium();
  try {
    const { times, cells } = await imageExport(browser);
    console.log(`Image export, six-piece grid look with ${cells} photos from ${photoSource}, click to PNG handed over: median ${fixed(median(times))}, ` +
      `min ${fixed(Math.min(...times))}, max ${fixed(Math.max(...times))} over ${times.length} exports (target under 400 ms)`);

    const jpegs = await photoBytes(browser, 10);
    const rounds = [];
    for (let i = 0; i < backupRuns; i++) rounds.push(await backupRound(browser, jpegs));
    const size = rounds[0].size;
    console.log(`Backup of 300 pieces with 300 photos (${(jpegs.reduce((s, b) => s + b.length, 0) / jpegs.length / 1024).toFixed(0)} KiB each; ` +
      `file ${(size / 1048576).toFixed(1)} MiB) under the host, median of ${rounds.length}:`);
    console.log(`  export           ${fixed(median(rounds.map((r) => r.exportMs)))} (click to file handed over; target under 3 s)`);
    console.log(`  restore, read    ${fixed(median(rounds.map((r) => r.read)))} (file chosen to the question shown: read, parse, validate)`);
    console.log(`  restore, replace ${fixed(median(rounds.map((r) => r.replace)))} (Replace to "Backup restored.": 300 photos stored, document written, Today drawn)`);
    console.log(`  restore, total   ${fixed(median(rounds.map((r) => r.read + r.replace)))} (target under 3 s); photos back: ${rounds.map((r) => r.restored).join(', ')}`);
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error(error.message);
  process.exit(1);
});
