// The week and the studio in headless Chromium on a generated 300-piece wardrobe whose pieces
// show real garment photos (../shared/photos, else the test fixtures; cycled, each piece its own photo id):
//   "Plan open days" for a whole open week, from the click to the week painted (target: median
//   under 100 ms), and a tray piece dropped on a studio frame, from the drop to the board redrawn
//   and painted (target: under 16 ms). Each figure is the median of many runs; printed, not judged.
//   node bench/studio-week.bench.js [pieces] [plan runs] [drop runs]
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { launchChromium } = require('./support/chromium');
const { exposeShell } = require('../test/e2e/shell-internals');
const { generatedWardrobe } = require('./support/generated-wardrobe');
const { photosDir: PHOTO_DIR, photoSource } = require('./support/photo-source');

const root = path.resolve(__dirname, '..');
const args = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const count = Number(args[0]) || 300;
const planRuns = Number(args[1]) || 21;
const dropRuns = Number(args[2]) || 101;

// Display photos "p0" to "p<n-1>" as the generated document names them, from the real photos.
function realPhotos(n) {
  const files = fs.readdirSync(PHOTO_DIR, { withFileTypes: true }).filter((d) => d.isDirectory())
    .flatMap((d) => fs.readdirSync(path.join(PHOTO_DIR, d.name)).filter((f) => /\.jpe?g$/i.test(f)).sort()
      .map((f) => path.join(PHOTO_DIR, d.name, f)));
  if (!files.length) throw new Error(`No photos in ${PHOTO_DIR}.`);
  const urls = files.map((f) => `data:image/jpeg;base64,${fs.readFileSync(f).toString('base64')}`);
  return Object.fromEntries(Array.from({ length: n }, (_, i) => [`p${i}`, urls[i % urls.length]]));
}

// Stores the document and photos in the page's browser database, then loads the page on them.
async function openWithWardrobe(page, url, document, photos) {
  await page.goto(url);
  await page.evaluate(([text, pictures]) => new Promise((resolve, reject) => {
    const open = indexedDB.open('vestrolande', 1);
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const tx = open.result.transaction(['kv', 'photos'], 'readwrite');
      tx.objectStore('kv').put(text, 'state');
      for (const [id, data] of Object.entries(pictures)) tx.objectStore('photos').put(data, id);
      tx.oncomplete = () => { open.result.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  }), [JSON.stringify(document), photos]);
  await page.reload();
}

// In the page: the time from an event's dispatch to the frame after it was painted.
function installPaintTimer() {
  window.__afterPaint = () => new Promise((resolve) => {
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve(performance.now());
      channel.port2.postMessage(null);
    });
  });
}

const summary = (ms) => {
  const sorted = ms.slice().sort((a, b) => a - b);
  return { runs: sorted.length, median: sorted[Math.floor(sorted.length / 2)], min: sorted[0], p90: sorted[Math.floor(sorted.length * 0.9)] };
};

async function planOpenDays(page) {
  await page.locator('.nav button[data-view="week"]').click();
  await page.locator('#week-next').click(); // next week: all seven days open, none in the past
  const click = [];
  const work = [];
  for (let i = 0; i < planRuns + 2; i++) {
    await page.evaluate(() => {
      const { state, renderAll } = __shell;
      for (const key of Object.keys(state.plans)) delete state.plans[key];
      renderAll();
    });
    // A real click: from the click's own time stamp, through the app's handler (done when the
    // event bubbles back to the window), to the frame after the week was painted.
    await page.evaluate(() => {
      window.__planTiming = new Promise((resolve) => {
        let start = 0;
        window.addEventListener('click', (event) => { start = event.timeStamp; }, { capture: true, once: true });
        window.addEventListener('click', () => {
          const done = performance.now();
          window.__afterPaint().then((painted) => resolve({ work: done - start, paint: painted - start }));
        }, { once: true });
      });
    });
    await page.locator('#week-plan').click();
    const timing = await page.evaluate(() => window.__planTiming);
    if (i >= 2) { // two warm-up runs
      click.push(timing.paint);
      work.push(timing.work);
    }
  }
  const planned = await page.evaluate(() => Object.values(__shell.state.plans).filter((p) => p.itemIds.length).length);
  return { paint: summary(click), work: summary(work), planned };
}

async function dropOnFrame(page) {
  await page.locator('.nav button[data-view="studio"]').click();
  await page.locator('#st-layouts button', { hasText: '3 × 3' }).click();
  const timings = await page.evaluate(async (runs) => {
    const ids = __shell.items().map((p) => p.id);
    const handler = [];
    const painted = [];
    for (let i = 0; i < runs + 5; i++) {
      const frame = document.querySelectorAll('#st-host .fl-grid > *')[i % 9];
      const data = new DataTransfer();
      data.setData('text/plain', `item:${ids[(i * 7) % ids.length]}`);
      const drop = new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true });
      const start = performance.now();
      frame.dispatchEvent(drop);
      const done = performance.now();
      const shown = await window.__afterPaint();
      if (i >= 5) {
        handler.push(done - start);
        painted.push(shown - start);
      }
    }
    return { handler, painted };
  }, dropRuns);
  const onBoard = await page.evaluate(() => document.querySelectorAll('#st-host .fl-cell:not(.empty-slot)').length);
  return { handler: summary(timings.handler), paint: summary(timings.painted), onBoard };
}

async function main() {
  const browser = await launchChromium();
  try {
    const page = await browser.newPage({ viewport: { width: 1360, height: 900 } });
    await exposeShell(page, { read: ['studio'] });
    await page.addInitScript(installPaintTimer);
    const document = generatedWardrobe({ pieces: count, photos: count });
    const photos = realPhotos(count);
    const t0 = Date.now();
    await openWithWardrobe(page, pathToFileURL(path.join(root, 'ui', 'index.html')).href, document, photos);
    await page.evaluate(() => __shell.booted);
    const boot = Date.now() - t0;

    const plan = await planOpenDays(page);
    const drop = await dropOnFrame(page);

    const ms = (v) => `${v.toFixed(2)} ms`.padStart(10);
    const line = (name, f) => console.log(`${name.padEnd(46)} median ${ms(f.median)}   min ${ms(f.min)}   p90 ${ms(f.p90)}   (${f.runs} runs)`);
    console.log(`Wardrobe: ${count} pieces with photos from ${photoSource}; page loaded and booted in ${boot} ms`);
    line('Plan open days, click to week painted', plan.paint);
    line('Plan open days, handler alone', plan.work);
    console.log(`  (${plan.planned} days planned per run; target: median under 100 ms)`);
    line('Drop on a studio frame, to board redrawn', drop.handler);
    line('Drop on a studio frame, to next paint', drop.paint);
    console.log(`  (3 × 3 board, ${drop.onBoard} frames filled at the end; target: under 16 ms)`);
  } finally {
    await browser.close();
  }
}

main().catch((err) => {
  console.error(err);
  process.exit(1);
});
