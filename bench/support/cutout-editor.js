// The piece editor's speed for the cut-out benchmark: a 12-megapixel JPEG from the pick to the
// lifted preview in the current app and in the previous one (its ui/ taken from git), run
// alternately in one browser, and one brush stroke to its updated preview.
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { pathToFileURL } = require('node:url');

const root = path.resolve(__dirname, '..', '..');

// The previous app's ui/ folder, written out of git into `dir`.
function previousApp(commit, dir) {
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  const tar = execFileSync('git', ['archive', '--format=tar', commit, 'ui'], { cwd: root, maxBuffer: 1 << 28 });
  execFileSync('tar', ['-x', '-C', dir], { input: tar });
  return path.join(dir, 'ui');
}

// The app opened on its wardrobe, where a user adds photos.
async function openEditorPage(browser, uiDir) {
  const page = await browser.newPage({ viewport: { width: 1360, height: 900 } });
  await page.addInitScript({ path: path.join(root, 'test', 'e2e', 'pages', 'synthetic-photos.js') });
  await page.goto(pathToFileURL(path.join(uiDir, 'index.html')).href);
  await page.waitForFunction(() => window.quenActions);
  await page.locator('.nav button[data-view="wardrobe"]').click();
  return page;
}

// One pick of the file through the file chooser, timed to the lifted preview.
async function timePick(page, file) {
  await page.evaluate(() => {
    window.__pick = {};
    document.getElementById('file-input').addEventListener('change', () => { window.__pick.t0 = performance.now(); }, { capture: true, once: true });
    const preview = document.getElementById('photo-preview');
    preview.removeAttribute('src');
    new MutationObserver((_, observer) => {
      if (preview.src.startsWith('data:image/png')) { window.__pick.t1 = performance.now(); observer.disconnect(); }
    }).observe(preview, { attributes: true, attributeFilter: ['src'] });
  });
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.evaluate(() => window.quenActions.addPieces())]);
  await chooser.setFiles(file);
  await page.waitForFunction(() => window.__pick.t1 !== undefined, null, { timeout: 120_000 });
  return page.evaluate(() => window.__pick.t1 - window.__pick.t0);
}

const closeEditor = async (page) => {
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.getElementById('piece-dialog').open);
};

// A 12-megapixel JPEG of a garment on a floor, a different photo for each seed: the browser
// keeps the pictures it has decoded, and each pick of a user's is a photo it has not seen.
// `light`: how many levels brighter one corner of the floor is than the other (0 lights it
// evenly, which the cut-out models more tightly).
const FLOOR_LIGHT = 40;
async function twelveMegapixels(page, seed, light = FLOOR_LIGHT) {
  const jpeg = Buffer.from(await page.evaluate(([s, l]) =>
    SyntheticPhotos.garmentOnFloor({ width: 4000, height: 3000, seed: s, light: l }).dataUrl.split(',')[1], [seed, light]), 'base64');
  return { name: `twelve-megapixels-${seed}.jpg`, mimeType: 'image/jpeg', buffer: jpeg };
}

async function editorSpeed(browser, previousUi, runs, light) {
  const current = await openEditorPage(browser, path.join(root, 'ui'));
  const previous = await openEditorPage(browser, previousUi);
  const times = { current: [], previous: [], megabytes: [] };
  for (let i = 0; i < runs; i++) {
    // Two new photos a round, the apps taking them in turn.
    const pair = [await twelveMegapixels(current, 9 + 2 * i, light), await twelveMegapixels(current, 10 + 2 * i, light)];
    times.megabytes.push(...pair.map((file) => file.buffer.length / 1e6));
    for (const [k, [name, page]] of [['current', current], ['previous', previous]].entries()) {
      times[name].push(await timePick(page, pair[(k + i) % 2]));
      await closeEditor(page);
    }
  }
  await current.close();
  await previous.close();
  return times;
}

// The editor on the 12-megapixel photo's cut-out, with the Keep brush in hand.
async function strokePage(browser, uiDir) {
  const page = await openEditorPage(browser, uiDir);
  await timePick(page, await twelveMegapixels(page, 9));
  await page.locator('#brush-keep').click();
  return page;
}

// One stroke, from the pointer lifting until the page has redrawn the preview and is free to
// show it: a timer set as the pointer lifts runs only once the stroke's handling is over.
async function timeStroke(page, i) {
  await page.evaluate(() => {
    window.__stroke = {};
    document.getElementById('touch-canvas').addEventListener('pointerup', () => {
      window.__stroke.t0 = performance.now();
      setTimeout(() => { window.__stroke.t1 = performance.now(); }, 0);
    }, { capture: true, once: true });
  });
  const box = await page.locator('#touch-canvas').boundingBox();
  const y = box.y + box.height * (0.3 + 0.05 * i);
  await page.mouse.move(box.x + box.width * 0.3, y);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width * 0.6, y, { steps: 6 });
  await page.mouse.up();
  await page.waitForFunction(() => window.__stroke.t1 !== undefined);
  return page.evaluate(() => window.__stroke.t1 - window.__stroke.t0);
}

// Brush strokes on the 12-megapixel photo's cut-out in the current app and, when given, in a
// baseline app (its ui/ folder), alternately in one browser.
async function strokeSpeed(browser, strokes, baselineUi) {
  const pages = [['current', await strokePage(browser, path.join(root, 'ui'))]];
  if (baselineUi) pages.push(['baseline', await strokePage(browser, baselineUi)]);
  const times = { current: [], baseline: [] };
  for (let i = 0; i < strokes; i++) {
    for (const [name, page] of pages) times[name].push(await timeStroke(page, i));
  }
  for (const [, page] of pages) await page.close();
  return times;
}

module.exports = { previousApp, editorSpeed, strokeSpeed, FLOOR_LIGHT };
