// The review grid's speed in headless Chromium: many photos added at once.
//   1. Thirty 12-megapixel photos (a garment on a floor, a new one each) from the pick to every
//      card ready, under the host (the grid's workers) and from the app's files (the page alone),
//      with the page's main-thread tasks over 50 ms while they are read.
//   2. Selecting all of 100 cards and setting their category, to the next paint.
// Prints figures; never passes or fails on them. `--cores N` has the page see N cores, so that it
// starts N workers, as on a machine of N cores (the machine's own are the default).
//   node bench/review.bench.js [photos] [cards] [--cores N]
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { launchChromium } = require('./support/chromium');
const { requireBuiltHost } = require('./support/built-host');
const { startHost } = require('../test/e2e/support/host');
const { keepOnThisMachine } = require('../test/e2e/support/network');

const root = path.resolve(__dirname, '..');
const args = process.argv.slice(2);
const coresAt = args.indexOf('--cores');
const cores = coresAt >= 0 ? Number(args.splice(coresAt, 2)[1]) : null;
const photoCount = Number(args[0]) || 30;
const cardCount = Number(args[1]) || 100;

// The app on its wardrobe, with the main thread's long tasks recorded from the start.
async function openWardrobe(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1360, height: 900 } });
  await keepOnThisMachine(context);
  const page = await context.newPage();
  await page.addInitScript({ path: path.join(root, 'test', 'e2e', 'pages', 'synthetic-photos.js') });
  if (cores) await page.addInitScript((n) => Object.defineProperty(navigator, 'hardwareConcurrency', { get: () => n }), cores);
  await page.addInitScript(() => {
    window.__longTasks = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.__longTasks.push([entry.startTime, entry.duration]);
    }).observe({ type: 'longtask', buffered: true });
  });
  await page.goto(url);
  await page.waitForFunction(() => window.quenActions);
  await page.locator('.nav button[data-view="wardrobe"]').click();
  return { page, close: () => context.close() };
}

async function syntheticPhotos(page, count, width, height, firstSeed) {
  const files = [];
  for (let i = 0; i < count; i++) {
    const base64 = await page.evaluate(([w, hgt, seed]) =>
      SyntheticPhotos.garmentOnFloor({ width: w, height: hgt, seed, light: 30 }).dataUrl.split(',')[1], [width, height, firstSeed + i]);
    files.push({ name: `photo-${String(i + 1).padStart(3, '0')}.jpg`, mimeType: 'image/jpeg', buffer: Buffer.from(base64, 'base64') });
  }
  return files;
}

/** Picks the files and waits for every card: the time from the pick, and the long tasks meanwhile. */
async function readBatch(page, files) {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.evaluate(() => window.quenActions.addPieces())]);
  await page.evaluate(() => {
    document.getElementById('file-input').addEventListener('change', () => { window.__picked = performance.now(); }, { capture: true, once: true });
  });
  await chooser.setFiles(files);
  await page.waitForFunction((n) => document.querySelectorAll('#review-dialog .review-card').length === n &&
    !document.querySelector('#review-dialog .review-card[data-state="working"]'), files.length, { timeout: 600_000, polling: 50 });
  return page.evaluate(() => {
    const done = performance.now();
    const tasks = window.__longTasks.filter(([at]) => at >= window.__picked).map(([, duration]) => duration);
    return {
      seconds: (done - window.__picked) / 1000,
      ready: document.querySelectorAll('#review-dialog .review-card[data-state="ready"]').length,
      tasks: tasks.length, longest: tasks.length ? Math.max(...tasks) : 0,
    };
  });
}

const closeGrid = async (page) => {
  await page.locator('#review-close').click();
  await page.locator('#confirm-yes').click();
  await page.locator('#review-dialog').waitFor({ state: 'hidden' });
};

/** Select all, then a category for all, timed from the first click to the frame painted after the second. */
async function selectAndSet(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const t0 = performance.now();
    document.getElementById('review-all').click();
    const select = document.getElementById('review-set-cat');
    select.value = 'top';
    select.dispatchEvent(new Event('change', { bubbles: true }));
    const script = performance.now() - t0;
    requestAnimationFrame(() => setTimeout(() => resolve({ script, painted: performance.now() - t0 }), 0));
  }));
}

async function main() {
  const program = requireBuiltHost();
  const browser = await launchChromium();
  const host = await startHost({ program });
  try {
    console.log(`This machine: ${os.cpus().length} cores.`);
    const served = await openWardrobe(browser, host.url);
    console.log(`The page sees ${await served.page.evaluate(() => navigator.hardwareConcurrency)} cores: as many workers.`);
    const big = await syntheticPhotos(served.page, photoCount, 4000, 3000, 101);
    const megabytes = big.reduce((sum, f) => sum + f.buffer.length, 0) / big.length / 1e6;
    console.log(`${photoCount} photos of 4000 × 3000 pixels, ${megabytes.toFixed(1)} MB each, from the pick to every card ready:`);
    const underHost = await readBatch(served.page, big);
    console.log(`  under the host (workers)   ${underHost.seconds.toFixed(1)} s, ${underHost.ready} ready; ` +
      `main-thread tasks over 50 ms: ${underHost.tasks} (longest ${underHost.longest.toFixed(0)} ms)`);
    await closeGrid(served.page);

    const files = await openWardrobe(browser, pathToFileURL(path.join(root, 'ui', 'index.html')).href);
    const fromFiles = await readBatch(files.page, big);
    console.log(`  from the app's files (page) ${fromFiles.seconds.toFixed(1)} s, ${fromFiles.ready} ready; ` +
      `main-thread tasks over 50 ms: ${fromFiles.tasks} (longest ${fromFiles.longest.toFixed(0)} ms)`);
    await files.close();

    const small = await syntheticPhotos(served.page, cardCount, 320, 240, 1001);
    await readBatch(served.page, small);
    const runs = [];
    for (let i = 0; i < 5; i++) {
      runs.push(await selectAndSet(served.page));
      await served.page.evaluate(() => document.getElementById('review-all').click());
    }
    const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
    console.log(`Select all of ${cardCount} cards and set their category, median of ${runs.length}: ` +
      `${median(runs.map((r) => r.painted)).toFixed(1)} ms to the next paint (${median(runs.map((r) => r.script)).toFixed(1)} ms of script)`);
    await served.close();
  } finally {
    await host.stop();
    await browser.close();
  }
}

main().catch((error) => {
  console.error(error.stack || error.message);
  process.exit(1);
});
