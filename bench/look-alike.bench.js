// The look-alike fingerprint on real photos (../shared/photos, else the test fixtures, or the
// folder named): each photo opened in Chromium and cut out as the editor does, and again after
// what a user does before adding it a second time (turned by 90°, 180° or 270° by the app,
// saved as JPEG by the browser at quality 0.7, 0.8 or 0.9),
// each of which should be marked alike; and every pair of two different photos of one folder
// whose cut-outs have the same primary colour family by the app's colour reading, which should
// not. Prints the share of each, the distances' spread, and the time and size of a fingerprint.
//   node bench/look-alike.bench.js [photo folder] [--workers N]
const path = require('node:path');
const engine = require('../ui/engine.js');
const imaging = require('../ui/imaging.js');
const alike = require('../ui/look-alike.js');
const { listPhotos } = require('../test/support/garment-photos.js');
const { cutOutEach } = require('../tools/support/cutout-batch.js');
const { photosDir, photoSource } = require('./support/photo-source');

const args = process.argv.slice(2);
const at = args.indexOf('--workers');
const workers = at >= 0 ? Number(args[at + 1]) : undefined;
const named = args.find((a, i) => !a.startsWith('--') && args[i - 1] !== '--workers');
const dir = named ? path.resolve(named) : photosDir;
const VARIANTS = [
  { label: 'turned 90°', quarters: 1 },
  { label: 'turned 180°', quarters: 2 },
  { label: 'turned 270°', quarters: 3 },
  { label: 'JPEG 0.7', quality: 70 },
  { label: 'JPEG 0.8', quality: 80 },
  { label: 'JPEG 0.9', quality: 90 },
];

const percent = (k, n) => (n ? `${((100 * k) / n).toFixed(1)} %` : '-');
const quantile = (values, q) => {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] : NaN;
};

async function main() {
  const photos = listPhotos(dir);
  console.log(`look-alike fingerprint on ${named ? `the ${photos.length} photos of ${dir}` : photoSource}`);
  const jobs = photos.flatMap((p) => [{ file: p.file }, ...VARIANTS.map((v) => ({ file: p.file, quarters: v.quarters, quality: v.quality }))]);
  const per = VARIANTS.length + 1;
  const prints = new Array(jobs.length);
  const families = new Array(photos.length);
  let ms = 0;
  await cutOutEach(jobs, (i, cut) => {
    const t0 = process.hrtime.bigint();
    prints[i] = alike.of(cut.pixels);
    ms += Number(process.hrtime.bigint() - t0) / 1e6;
    if (i % per === 0) families[i / per] = imaging.colourEntries(cut.pixels, true, engine)[0].family;
  }, { workers });
  const msEach = ms / prints.length;
  const originals = photos.map((p, i) => ({ ...p, print: prints[i * per], family: families[i] }));

  console.log(`\n${prints.length} fingerprints, ${msEach.toFixed(2)} ms each, ${prints[0].length} characters each`);
  console.log('\nthe same photo again, cut out anew: marked alike');
  const again = originals.filter((p) => alike.alike(p.print, p.print)).length;
  console.log(`  ${'added again'.padEnd(12)} ${percent(again, originals.length).padStart(8)}`);
  let sameMarked = again;
  let sameAll = originals.length;
  VARIANTS.forEach((v, k) => {
    const d = photos.map((_, i) => alike.distance(prints[i * per], prints[i * per + 1 + k]));
    const marked = photos.filter((_, i) => alike.alike(prints[i * per], prints[i * per + 1 + k])).length;
    sameMarked += marked;
    sameAll += d.length;
    console.log(`  ${v.label.padEnd(12)} ${percent(marked, d.length).padStart(8)}   distance median ${quantile(d, 0.5).toFixed(3)}, 95th percentile ${quantile(d, 0.95).toFixed(3)}`);
  });
  console.log(`  ${'all'.padEnd(12)} ${percent(sameMarked, sameAll).padStart(8)} of ${sameAll}`);

  const pairs = [];
  for (let i = 0; i < originals.length; i++) {
    for (let j = i + 1; j < originals.length; j++) {
      const a = originals[i];
      const b = originals[j];
      if (a.folder === b.folder && a.family === b.family) pairs.push({ a, b, d: alike.distance(a.print, b.print) });
    }
  }
  const apart = pairs.filter((p) => !alike.alike(p.a.print, p.b.print));
  console.log('\ntwo different photos of one folder with the same primary colour family: not marked alike');
  console.log(`  ${percent(apart.length, pairs.length)} of ${pairs.length} pairs; distance 5th percentile ${quantile(pairs.map((p) => p.d), 0.05).toFixed(3)}, median ${quantile(pairs.map((p) => p.d), 0.5).toFixed(3)}`);
  for (const p of pairs.filter((q) => alike.alike(q.a.print, q.b.print))) {
    console.log(`  marked alike: ${p.a.folder}/${p.a.name} and ${p.b.name} (${p.a.family}), distance ${p.d.toFixed(3)}`);
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
