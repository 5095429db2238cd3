// The category guess on real photos it never learnt from (../shared/photos, else the test
// fixtures): each photo opened in Chromium and cut out as the editor does, and guessed; right at the first guess and
// within the first two, overall and per folder, where each folder's first guesses went, beside
// the model's own cross-validated figures on the photos it learnt from; the time a guess takes,
// on these cut-outs and on some enlarged to 1000 pixels on their longer side, under Node and in
// Chromium; and the learnt table's size.
//   node bench/garment-kind.bench.js [--workers N]
const fs = require('node:fs');
const path = require('node:path');
const kind = require('../ui/garment-kind.js');
const model = require('../ui/garment-kind-model.js');
const { listPhotos } = require('../test/support/garment-photos.js');
const { cutOutEach } = require('../tools/support/cutout-batch.js');
const { scoreGuesses, scoreLines } = require('../tools/support/kind-scores.js');
const { photosDir, photoSource } = require('./support/photo-source');
const { launchChromium } = require('./support/chromium');

const at = process.argv.indexOf('--workers');
const workers = at > 0 ? Number(process.argv[at + 1]) : undefined;
const ROUNDS = 5;
const TIMED = 40; // cut-outs kept for timing the guess

// The cut-out enlarged, each pixel repeated, to `side` pixels on its longer side.
function enlarged(pixels, side) {
  const k = side / Math.max(pixels.width, pixels.height);
  const width = Math.round(pixels.width * k);
  const height = Math.round(pixels.height * k);
  const data = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const o = (Math.min(pixels.height - 1, Math.floor(y / k)) * pixels.width + Math.min(pixels.width - 1, Math.floor(x / k))) * 4;
      data.set(pixels.data.subarray(o, o + 4), (y * width + x) * 4);
    }
  }
  return { width, height, data };
}

function msPerGuess(cutouts, rounds) {
  for (const c of cutouts) kind.guess(c); // the first calls compile the code
  const t0 = process.hrtime.bigint();
  for (let r = 0; r < rounds; r++) for (const c of cutouts) kind.guess(c);
  return Number(process.hrtime.bigint() - t0) / 1e6 / (rounds * cutouts.length);
}

// The same in Chromium, as the page guesses: each cut-out sent to a page with the guess's scripts
// and guessed `rounds` times after a first guess.
async function msPerGuessInBrowser(cutouts, rounds) {
  const browser = await launchChromium();
  try {
    const page = await browser.newPage();
    for (const name of ['engine.js', 'garment-kind-model.js', 'garment-kind.js']) {
      await page.addScriptTag({ path: path.join(__dirname, '..', 'ui', name) });
    }
    let total = 0;
    for (const { width, height, data } of cutouts) {
      const base64 = Buffer.from(data.buffer, data.byteOffset, data.length).toString('base64');
      total += await page.evaluate(({ width, height, base64, rounds }) => {
        const pixels = { width, height, data: Uint8ClampedArray.from(atob(base64), (c) => c.charCodeAt(0)) };
        QuenGarmentKind.guess(pixels);
        const t0 = performance.now();
        for (let r = 0; r < rounds; r++) QuenGarmentKind.guess(pixels);
        return performance.now() - t0;
      }, { width, height, base64, rounds });
    }
    return total / (rounds * cutouts.length);
  } finally {
    await browser.close();
  }
}

async function main() {
  const photos = listPhotos(photosDir);
  console.log(`category guess on ${photoSource}`);
  const guesses = [];
  const pixels = [];
  let lifted = 0;
  await cutOutEach(photos.map((p) => ({ file: p.file })), (i, cut) => {
    guesses.push({ folder: photos[i].folder, ranked: kind.guess(cut.pixels) });
    if (cut.ok) lifted++;
    if (i % Math.ceil(photos.length / TIMED) === 0) pixels.push(cut.pixels);
  }, { workers });
  console.log(`${lifted} of ${photos.length} lifted (a photo that did not lift is guessed from the whole photo, as the editor would)\n`);
  for (const line of scoreLines(scoreGuesses(guesses))) console.log(line);
  const cv = model.crossValidated;
  console.log(`\nthe model's five-fold cross-validation on the ${cv.photos} photos it learnt from: first guess ${(100 * cv.first).toFixed(1)} %, within the first two ${(100 * cv.firstTwo).toFixed(1)} %`);

  const sizes = pixels.map((p) => Math.max(p.width, p.height)).sort((a, b) => a - b);
  console.log(`\ntime per guess: ${msPerGuess(pixels, ROUNDS).toFixed(2)} ms on ${pixels.length} of these cut-outs (median longer side ${sizes[sizes.length >> 1]} px)`);
  const large = pixels.slice(0, 20).map((p) => enlarged(p, 1000));
  console.log(`                ${msPerGuess(large, ROUNDS).toFixed(2)} ms on ${large.length} of them enlarged to 1000 px on the longer side`);
  console.log(`                ${(await msPerGuessInBrowser(large, ROUNDS)).toFixed(2)} ms on the same in Chromium`);
  const table = fs.statSync(require.resolve('../ui/garment-kind-model.js')).size;
  console.log(`the learnt table: ${(table / 1024).toFixed(1)} KB, ${model.features.length} features`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
