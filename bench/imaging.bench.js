// Photo processing speed in headless Chromium: the garment cut-out and the colour reading on
// a 1000 × 1000 synthetic garment photo, median of many runs. Colour reading target: under
// 3 ms. For scale, the fill from the border as first written (the whole lift before the
// segmentation; kept for the tests in test/unit/support/imaging-oracle.js) runs on the same
// photo, with the same canvas steps. bench/cutout.bench.js measures the cut-out's quality.
//   node bench/imaging.bench.js [lift runs] [colour runs]
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { launchChromium } = require('./support/chromium');

const root = path.resolve(__dirname, '..');
const liftRuns = Number(process.argv[2]) || 41;
const colourRuns = Number(process.argv[3]) || 301;

async function main() {
  const browser = await launchChromium();
  try {
    const page = await browser.newPage();
    // The services alone: the interface's start-up would only add noise.
    await page.route((u) => u.pathname.endsWith('/app.js'), (route) => route.fulfill({ contentType: 'text/javascript', body: '' }));
    await page.addInitScript({ path: path.join(root, 'test', 'e2e', 'pages', 'synthetic-photos.js') });
    const oracle = fs.readFileSync(path.join(root, 'test', 'unit', 'support', 'imaging-oracle.js'), 'utf8');
    await page.addInitScript({ content: `window.ImagingOracle = (function (module) {\n${oracle}\nreturn module.exports;\n})({});` });
    await page.goto(pathToFileURL(path.join(root, 'ui', 'index.html')).href);
    await page.evaluate(() => QuenImaging.ready());
    const figures = await page.evaluate(async ([nLift, nColour]) => {
      const photo = SyntheticPhotos.garmentOnFloor({ width: 1000, height: 1000, seed: 42 });
      const base = QuenImaging.toCanvas(await QuenImaging.loadImage(photo.dataUrl), 1000, 0);
      const time = (runs, fn) => {
        for (let i = 0; i < 5; i++) fn(); // warm-up
        const ms = [];
        for (let i = 0; i < runs; i++) {
          const t0 = performance.now();
          fn();
          ms.push(performance.now() - t0);
        }
        ms.sort((a, b) => a - b);
        return { runs, median: ms[Math.floor(runs / 2)], min: ms[0], p90: ms[Math.floor(runs * 0.9)] };
      };
      let lift;
      const liftTimes = time(nLift, () => { lift = QuenImaging.liftBackground(base, 30); });
      // The first implementation: its pure lift between the same canvas reads and writes.
      let first;
      const firstTimes = time(nLift, () => {
        const pixels = base.getContext('2d', { willReadFrequently: true }).getImageData(0, 0, base.width, base.height);
        const result = ImagingOracle.liftPixels(pixels, 30, true);
        const { x, y, width, height } = result.crop;
        first = document.createElement('canvas');
        first.width = width;
        first.height = height;
        first.getContext('2d', { willReadFrequently: true }).putImageData(pixels, -x, -y, x, y, width, height);
      });
      let colours;
      const photoColours = time(nColour, () => { colours = QuenImaging.readColours(base, false); });
      const cutColours = time(nColour, () => QuenImaging.readColours(lift.canvas, true));
      // What fresh memory costs in this browser on this machine: a lift reads 4 MB of pixels
      // and fills up to 5 MB of working arrays, every page of it new.
      const freshMemory = time(21, () => {
        const bytes = new Uint8Array(4 << 20);
        for (let i = 0; i < bytes.length; i += 4096) bytes[i] = 1;
      });
      return {
        freshMemory,
        size: [base.width, base.height],
        lift: { ...liftTimes, ok: lift.ok, removed: lift.removed, cut: [lift.canvas.width, lift.canvas.height] },
        first: firstTimes,
        photoColours: { ...photoColours, colours },
        cutColours,
      };
    }, [liftRuns, colourRuns]);

    const ms = (v) => `${v.toFixed(2)} ms`;
    const line = (name, f, target) =>
      console.log(`${name.padEnd(34)} median ${ms(f.median).padStart(10)}   min ${ms(f.min).padStart(10)}   p90 ${ms(f.p90).padStart(10)}   ` +
        `(${f.runs} runs; target < ${target} ms: ${f.median < target ? 'met' : 'MISSED'})`);
    console.log(`Chromium ${browser.version()}, photo ${figures.size.join(' × ')}`);
    console.log(`${'liftBackground'.padEnd(34)} median ${ms(figures.lift.median).padStart(10)}   min ${ms(figures.lift.min).padStart(10)}   p90 ${ms(figures.lift.p90).padStart(10)}   (${figures.lift.runs} runs)`);
    console.log(`${''.padEnd(34)} ok ${figures.lift.ok}, removed ${figures.lift.removed.toFixed(3)}, cut-out ${figures.lift.cut.join(' × ')}`);
    const first = figures.first;
    console.log(`${'fill lift as first written'.padEnd(34)} median ${ms(first.median).padStart(10)}   min ${ms(first.min).padStart(10)}   p90 ${ms(first.p90).padStart(10)}   (for scale)`);
    line('readColours (photo, centre)', figures.photoColours, 3);
    console.log(`${''.padEnd(34)} ${JSON.stringify(figures.photoColours.colours)}`);
    line('readColours (cut-out, whole)', figures.cutColours, 3);
    const fresh = figures.freshMemory;
    console.log(`${'touching 4 MB of fresh memory'.padEnd(34)} median ${ms(fresh.median).padStart(10)}   min ${ms(fresh.min).padStart(10)}   p90 ${ms(fresh.p90).padStart(10)}   (for scale)`);
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
