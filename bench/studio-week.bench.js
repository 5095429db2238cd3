// The week and the studio in headless Chromium on a generated 300-piece photographed wardrobe:
//   "Plan open days" for a whole open week, from the click to the week painted (target: median
//   under 100 ms), and a tray piece dropped on a studio frame, from the drop to the board redrawn
//   and painted (target: under 16 ms). Each figure is the median of many runs; printed, not judged.
//   node bench/studio-week.bench.js [pieces] [plan runs] [drop runs] [--drawings]
// With --drawings the pieces show the sample drawings instead of the photos.
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { chromium } = require('@playwright/test');
const { exposeShell } = require('../test/e2e/shell-internals');
const { generatedWardrobe, openWithWardrobe } = require('./support/generated-wardrobe');

const root = path.resolve(__dirname, '..');
const args = process.argv.slice(2).filter((a) => !a.startsWith('--'));
const count = Number(args[0]) || 300;
const planRuns = Number(args[1]) || 21;
const dropRuns = Number(args[2]) || 101;
const drawings = process.argv.includes('--drawings');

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
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []), '--disable-gpu'],
  });
  try {
    const page = await browser.newPage({ viewport: { width: 1360, height: 900 } });
    await exposeShell(page, { read: ['studio'] });
    await page.addInitScript(installPaintTimer);
    const { document, photos } = generatedWardrobe(count, { photos: !drawings });
    const t0 = Date.now();
    await openWithWardrobe(page, pathToFileURL(path.join(root, 'ui', 'index.html')).href, document, photos);
    await page.evaluate(() => __shell.booted);
    const boot = Date.now() - t0;

    const plan = await planOpenDays(page);
    const drop = await dropOnFrame(page);

    const ms = (v) => `${v.toFixed(2)} ms`.padStart(10);
    const line = (name, f) => console.log(`${name.padEnd(46)} median ${ms(f.median)}   min ${ms(f.min)}   p90 ${ms(f.p90)}   (${f.runs} runs)`);
    console.log(`Wardrobe: ${count} pieces, ${drawings ? 'sample drawings' : `${Object.keys(photos).length} photos`}; page loaded and booted in ${boot} ms`);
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
