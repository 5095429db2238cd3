// The Insights view and its CSV in headless Chromium, side by side in one run, on a generated
// wardrobe of 1,000 pieces with a price each and two years of wear history (about 15,000 wears;
// no photos: the view draws each piece's placeholder, so decoding pictures plays no part):
//   drawing the view (targets: under 50 ms), from the call to the layout it forces, and to the
//   next paint; a change of period, the same way; and the CSV of the 1,000 pieces, from the
//   document to the file's bytes (target: under 50 ms). Medians of many runs; printed, not judged.
//   node bench/insights.bench.js [pieces] [runs]
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { launchChromium } = require('./support/chromium');
const { exposeShell } = require('../test/e2e/shell-internals');
const { generatedWardrobe } = require('./support/generated-wardrobe');

const root = path.resolve(__dirname, '..');
const count = Number(process.argv[2]) || 1000;
const runs = Number(process.argv[3]) || 31;

const summary = (ms) => {
  const sorted = ms.slice().sort((a, b) => a - b);
  return { runs: sorted.length, median: sorted[Math.floor(sorted.length / 2)], min: sorted[0], p90: sorted[Math.floor(sorted.length * 0.9)] };
};

async function main() {
  const browser = await launchChromium();
  try {
    const page = await browser.newPage({ viewport: { width: 1360, height: 900 } });
    await exposeShell(page);
    await page.goto(pathToFileURL(path.join(root, 'ui', 'index.html')).href);
    await page.evaluate(() => __shell.booted);
    const document = generatedWardrobe({ pieces: count, seed: 11, wearDays: 730, wearsBelow: 31, priced: true });
    const timings = await page.evaluate(({ doc, n }) => {
      const s = __shell;
      s.state.items.push(...doc.items);
      const afterPaint = () => new Promise((resolve) => requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve(performance.now());
        channel.port2.postMessage(null);
      }));
      const timed = async (fn) => {
        await afterPaint();
        const start = performance.now();
        fn();
        void document.getElementById('insights').offsetHeight;
        const laid = performance.now() - start;
        return { laid, painted: (await afterPaint()) - start };
      };
      const out = { draw: [], drawPaint: [], period: [], periodPaint: [], csv: [] };
      return (async () => {
        for (let i = 0; i < n + 3; i++) {
          s.go('settings');
          const draw = await timed(() => s.go('insights'));
          const radios = document.querySelectorAll('#in-periods button');
          const period = await timed(() => radios[i % radios.length].click());
          // The CSV as the export makes it, up to the file's bytes, without the download itself.
          await afterPaint();
          const start = performance.now();
          const today = s.todayStr();
          const text = QuenInsights.csv(QuenInsights.index(s.items(), today), QuenInsights.periodOf('12m', today),
            { category: s.catLabel, family: (id) => QuenEngine.FAMILIES[id].label, currency: '€' });
          const bytes = new Blob([text], { type: 'text/csv;charset=utf-8' }).size;
          const csv = performance.now() - start;
          if (i < 3) continue; // warm-up
          out.draw.push(draw.laid);
          out.drawPaint.push(draw.painted);
          out.period.push(period.laid);
          out.periodPaint.push(period.painted);
          out.csv.push(csv);
          out.bytes = bytes;
        }
        out.wears = s.items().reduce((sum, piece) => sum + piece.wornDates.length, 0);
        out.cells = document.querySelectorAll('#insights [role="gridcell"]').length;
        out.elements = document.querySelectorAll('#insights *').length;
        return out;
      })();
    }, { doc: document, n: runs });

    const ms = (v) => `${v.toFixed(2)} ms`.padStart(10);
    const line = (name, values) => {
      const f = summary(values);
      console.log(`${name.padEnd(44)} median ${ms(f.median)}   min ${ms(f.min)}   p90 ${ms(f.p90)}   (${f.runs} runs)`);
    };
    console.log(`Wardrobe: ${count} pieces, ${timings.wears} wears over two years; the view has ${timings.elements} elements ` +
      `(${timings.cells} calendar days)`);
    line('Insights view drawn, to layout', timings.draw);
    line('Insights view drawn, to next paint', timings.drawPaint);
    line('Change of period, to layout', timings.period);
    line('Change of period, to next paint', timings.periodPaint);
    console.log('  (target: the view drawn in under 50 ms)');
    line(`CSV of ${count} pieces (${(timings.bytes / 1024).toFixed(0)} KB)`, timings.csv);
    console.log('  (target: under 50 ms)');
  } finally {
    await browser.close();
  }
}

main().catch((err) => {
  console.error(err);
  process.exit(1);
});
