// The Today view's speed in headless Chromium against the real host:
//   1. "Style again" with a generated 300-piece wardrobe: click to the new board painted,
//      median of many clicks (target under 50 ms);
//   2. opening the app with 1,000 pieces and 300 stored photos of about 100 KB each, to the
//      Today board painted, with its parts: load, validate, photos, first draw (target under 1 s).
//   node bench/today.bench.js [clicks] [openings]
const fs = require('node:fs');
const path = require('node:path');
const { launchChromium } = require('./support/chromium');
const { launchBareChromium } = require('./support/devtools-pipe');
const { startHost } = require('../test/e2e/support/host');
const { generatedWardrobe } = require('./support/generated-wardrobe');
const { photoBytes } = require('./support/noise-photos');

const root = path.resolve(__dirname, '..');
const clicks = Number(process.argv[2]) || 41;
const openings = Number(process.argv[3]) || 7;

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const fixed = (ms) => `${ms.toFixed(1)} ms`;

// app.js as served, with a timestamp after each step of the boot.
function timedApp() {
  const source = fs.readFileSync(path.join(root, 'ui', 'app.js'), 'utf8');
  const steps = [
    ['text = await QuenStore.loadState();', 'loaded'],
    ['state = QuenEngine.validate(JSON.parse(text));', 'validated'],
    ['await loadPhotos();', 'photos'],
    ["go('style');", 'drawn'],
  ];
  const bootAt = source.indexOf('async function boot()');
  const boot = steps.reduce((text, [line, mark]) => {
    if (!text.includes(line)) throw new Error(`The boot no longer has the step "${line}".`);
    return text.replace(line, `${line} window.__marks.${mark} = performance.now();`);
  }, source.slice(bootAt));
  return source.slice(0, bootAt).replace("'use strict';", "'use strict';\n  window.__marks = { start: performance.now() };") + boot;
}

// Waits for the next frame to be painted after the current task.
const painted = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

async function styleAgain(browser) {
  const host = await startHost();
  try {
    fs.writeFileSync(path.join(host.dataDir, 'wardrobe.json'), JSON.stringify(generatedWardrobe({ pieces: 300 })));
    const page = await browser.newPage({ viewport: { width: 1360, height: 1000 } });
    await page.goto(host.url);
    await page.locator('#look-host .flatlay').waitFor();
    const times = await page.evaluate(async ([n, paintedText]) => {
      const nextPaint = (0, eval)(paintedText);
      const ms = [];
      for (let i = 0; i < n; i++) {
        const before = document.querySelector('#look-host .flatlay');
        const t0 = performance.now();
        document.getElementById('shuffle').click();
        const script = performance.now() - t0;
        await nextPaint();
        if (document.querySelector('#look-host .flatlay') === before) throw new Error('The board was not drawn again.');
        ms.push([performance.now() - t0, script]);
      }
      return ms;
    }, [clicks + 5, painted.toString()]);
    return times.slice(5);
  } finally {
    await host.stop();
  }
}

// Opening is timed in a Chromium that no test driver watches (see devtools-pipe.js): the boot is
// 300 photo requests, and a driver's hold on each would be most of what is measured.
async function opening(jpegs) {
  const host = await startHost();
  const browser = launchBareChromium();
  try {
    const photoFolder = path.join(host.dataDir, 'photos');
    fs.mkdirSync(photoFolder, { recursive: true });
    for (let i = 0; i < 300; i++) fs.writeFileSync(path.join(photoFolder, `p${i}.jpg`), jpegs[i % jpegs.length]);
    const wardrobe = JSON.stringify(generatedWardrobe({ pieces: 1000, photos: 300 }));
    fs.writeFileSync(path.join(host.dataDir, 'wardrobe.json'), wardrobe);
    const replace = { '/app.js': timedApp() };
    const runs = [];
    for (let i = 0; i < openings + 1; i++) {
      const page = await browser.open(host.url, { replace });
      const marks = await page.evaluate(`(async () => {
        const painted = ${painted.toString()};
        while (!document.querySelector('#look-host .flatlay img')) await new Promise((r) => setTimeout(r, 5));
        await painted();
        return { ...window.__marks, painted: performance.now() };
      })()`);
      if (process.env.DEBUG_MARKS) console.log(marks);
      if (i > 0) runs.push(marks); // the first opening warms the host's file cache
      await page.close();
    }
    return { runs, size: wardrobe.length, photoSize: jpegs.reduce((sum, b) => sum + b.length, 0) / jpegs.length };
  } finally {
    await browser.close();
    await host.stop();
  }
}

async function main() {
  const browser = await launchChromium();
  let clicksTimed;
  let jpegs;
  try {
    clicksTimed = await styleAgain(browser);
    jpegs = await photoBytes(browser, 10);
  } finally {
    await browser.close();
  }
  const times = clicksTimed.map(([total]) => total);
  console.log(`Style again, 300 pieces: median ${fixed(median(times))}, min ${fixed(Math.min(...times))}, ` +
    `max ${fixed(Math.max(...times))} over ${times.length} clicks (target under 50 ms); ` +
    `of which the click's script ${fixed(median(clicksTimed.map(([, script]) => script)))}`);

  const { runs, size, photoSize } = await opening(jpegs);
  const part = (from, to) => median(runs.map((m) => m[to] - m[from]));
  console.log(`Opening with 1,000 pieces (${(size / 1024).toFixed(0)} KiB document) and 300 photos ` +
    `(${(photoSize / 1024).toFixed(0)} KiB each), median of ${runs.length}:`);
  console.log(`  page to script   ${fixed(median(runs.map((m) => m.start)))} (navigation start to app.js running)`);
  console.log(`  load             ${fixed(part('start', 'loaded'))} (store start-up and the document's load)`);
  console.log(`  validate         ${fixed(part('loaded', 'validated'))}`);
  console.log(`  photos           ${fixed(part('validated', 'photos'))}`);
  console.log(`  first draw       ${fixed(part('photos', 'painted'))} (Today rendered and painted)`);
  console.log(`  total            ${fixed(median(runs.map((m) => m.painted)))} from navigation start (target under 1 s)`);
}

main().catch((error) => {
  console.error(error.message);
  process.exit(1);
});
