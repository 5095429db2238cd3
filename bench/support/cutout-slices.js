// The cut-out in slices, for the cut-out benchmark: each real photo, drawn at 1,000 pixels as
// the review grid draws it, lifted by QuenImaging.liftBackgroundSliced with a pause that
// notes the time since the last one, beside the whole liftBackground of the same canvas: the
// longest step per photo, the steps' count, the whole lift's time and whether the two results
// are the same byte for byte.
const fs = require('node:fs');
const { median } = require('./cutout-composites');

async function slicedLifts(page, photos) {
  const rows = [];
  for (const photo of photos) {
    const base64 = fs.readFileSync(photo.file).toString('base64');
    rows.push(await page.evaluate(async (b64) => {
      const canvas = await CutoutBench.decode(b64);
      const bytes = (c) => c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      const steps = [];
      let last = performance.now();
      const pause = async () => {
        steps.push(performance.now() - last);
        await null;
        last = performance.now();
      };
      const t0 = performance.now();
      const sliced = await QuenImaging.liftBackgroundSliced(canvas, pause);
      steps.push(performance.now() - last);
      const slicedMs = performance.now() - t0;
      const t1 = performance.now();
      const whole = QuenImaging.liftBackground(canvas);
      const wholeMs = performance.now() - t1;
      const a = bytes(sliced.canvas);
      const b = bytes(whole.canvas);
      const same = sliced.ok === whole.ok && sliced.removed === whole.removed && sliced.doubtful === whole.doubtful &&
        sliced.canvas.width === whole.canvas.width && sliced.canvas.height === whole.canvas.height && a.every((v, i) => v === b[i]);
      return { longest: Math.max(...steps), steps: steps.length, slicedMs, wholeMs, same };
    }, base64));
  }
  const longest = rows.map((r) => r.longest).sort((a, b) => a - b);
  const at = (q) => longest[Math.min(longest.length - 1, Math.floor(q * longest.length))];
  console.log(`\n== The cut-out in slices: ${photos.length} real photos at 1,000 pixels, liftBackgroundSliced beside liftBackground`);
  console.log(`Longest step per photo: median ${median(longest).toFixed(1)} ms, p90 ${at(0.9).toFixed(1)} ms, the longest of all ${longest[longest.length - 1].toFixed(1)} ms ` +
    `(${rows.filter((r) => r.longest > 50).length} photos with a step over 50 ms); ${median(rows.map((r) => r.steps))} steps a photo (median)`);
  console.log(`Whole lift: median ${Math.round(median(rows.map((r) => r.wholeMs)))} ms; in slices, its steps' time: median ${Math.round(median(rows.map((r) => r.slicedMs)))} ms`);
  console.log(`The same cut-out, ok, removed and doubtful: ${rows.filter((r) => r.same).length} of ${rows.length} photos`);
}

module.exports = { slicedLifts };
