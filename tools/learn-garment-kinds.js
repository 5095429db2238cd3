// Learns the model behind the category guess from the 1,000 photos of ../shared/photos-train
// (never from ../shared/photos, which the benchmark checks it on): opens each in Chromium as
// the app does and cuts it out with the app's own lift, and once more after a save as JPEG,
// mirrored, so that the model also sees how a cut-out varies; reads the guess's features,
// picks the regularisation and the share of long-sleeved tops that go to knits by five-fold
// cross-validation, prints the cross-validated figures, and writes the model learnt on all of
// them to ui/garment-kind-model.js. The same photos, code and browser give the same table.
//   node tools/learn-garment-kinds.js [--workers N]
const fs = require('node:fs');
const path = require('node:path');
const kind = require('../ui/garment-kind.js');
const { FOLDER_CATEGORIES, listPhotos, mirror } = require('../test/support/garment-photos.js');
const { cutOutEach } = require('./support/cutout-batch.js');
const { CATEGORY_IDS, scoreGuesses, scoreLines } = require('./support/kind-scores.js');

const root = path.resolve(__dirname, '..');
const trainDir = path.resolve(root, '..', 'shared', 'photos-train');
const modelFile = path.join(root, 'ui', 'garment-kind-model.js');
const FOLDS = 5;
const PENALTIES = [0.01, 0.03, 0.1];
const KNIT_SHARES = [0, 0.3]; // of a long-sleeved top's probability, given to knit
const STEPS = 800;
const RATE = 0.05;
const DIGITS = 4; // significant digits kept in the table
const SECOND_QUALITY = 85; // of the JPEG save (0 to 100) before each photo's second cut-out

// Mean and spread of each feature (a feature that never varies gets a spread of 1).
function standardisation(rows) {
  const d = rows[0].length;
  const mean = new Array(d).fill(0);
  const scale = new Array(d).fill(0);
  for (const row of rows) row.forEach((v, j) => (mean[j] += v / rows.length));
  for (const row of rows) row.forEach((v, j) => (scale[j] += (v - mean[j]) ** 2 / rows.length));
  return { mean, scale: scale.map((v) => (v > 1e-12 ? Math.sqrt(v) : 1)) };
}

// Multinomial logistic regression with an L2 penalty on the weights (not the biases), by a
// fixed number of Adam steps from zero: deterministic. weights[k] = [bias, w1, …].
function fitSoftmax(rows, labels, classes, penalty) {
  const { mean, scale } = standardisation(rows);
  const X = rows.map((row) => row.map((v, j) => (v - mean[j]) / scale[j]));
  const n = X.length;
  const d = X[0].length + 1;
  const W = Array.from({ length: classes }, () => new Float64Array(d));
  const m = Array.from({ length: classes }, () => new Float64Array(d));
  const v = Array.from({ length: classes }, () => new Float64Array(d));
  const grad = Array.from({ length: classes }, () => new Float64Array(d));
  const p = new Float64Array(classes);
  for (let step = 1; step <= STEPS; step++) {
    grad.forEach((g) => g.fill(0));
    for (let i = 0; i < n; i++) {
      const x = X[i];
      let top = -Infinity;
      for (let k = 0; k < classes; k++) {
        let z = W[k][0];
        for (let j = 1; j < d; j++) z += W[k][j] * x[j - 1];
        p[k] = z;
        if (z > top) top = z;
      }
      let total = 0;
      for (let k = 0; k < classes; k++) total += (p[k] = Math.exp(p[k] - top));
      for (let k = 0; k < classes; k++) {
        const e = p[k] / total - (labels[i] === k ? 1 : 0);
        const g = grad[k];
        g[0] += e / n;
        for (let j = 1; j < d; j++) g[j] += (e * x[j - 1]) / n;
      }
    }
    for (let k = 0; k < classes; k++) {
      for (let j = 0; j < d; j++) {
        const g = grad[k][j] + (j > 0 ? penalty * W[k][j] : 0);
        m[k][j] = 0.9 * m[k][j] + 0.1 * g;
        v[k][j] = 0.999 * v[k][j] + 0.001 * g * g;
        const mh = m[k][j] / (1 - 0.9 ** step);
        const vh = v[k][j] / (1 - 0.999 ** step);
        W[k][j] -= (RATE * mh) / (Math.sqrt(vh) + 1e-8);
      }
    }
  }
  return { mean, scale, weights: W.map((row) => Array.from(row)) };
}

// The folders as the model's kinds, each with the categories its probability goes to.
function kindsOf(folders, knitShare) {
  return folders.map((name) => {
    const [first, second] = FOLDER_CATEGORIES[name];
    const categories = second && knitShare > 0 ? { [first]: 1 - knitShare, [second]: knitShare } : { [first]: 1 };
    return { name, categories };
  });
}

// Learnt from both cut-outs of each photo.
const fit = (samples, folders, penalty, knitShare) => ({
  ...fitSoftmax(
    samples.flatMap((s) => [s.features, s.second]),
    samples.flatMap((s) => [folders.indexOf(s.folder), folders.indexOf(s.folder)]),
    folders.length,
    penalty,
  ),
  kinds: kindsOf(folders, knitShare),
});

// Each photo's first cut-out guessed, as the app guesses, by a model learnt without its fold,
// for each knit share; folds take every FOLDS-th photo of each folder.
function crossValidated(samples, folders, penalty) {
  const guesses = KNIT_SHARES.map(() => []);
  for (let fold = 0; fold < FOLDS; fold++) {
    const model = fit(samples.filter((s) => s.index % FOLDS !== fold), folders, penalty, 0);
    KNIT_SHARES.forEach((knitShare, k) => {
      const shared = { ...model, kinds: kindsOf(folders, knitShare) };
      for (const s of samples.filter((t) => t.index % FOLDS === fold)) {
        guesses[k].push({ folder: s.folder, ranked: kind.rank(shared, s.views, CATEGORY_IDS) });
      }
    });
  }
  return guesses.map(scoreGuesses);
}

const rounded = (x) => Number(x.toPrecision(DIGITS));

function modelSource(model, settings, scores) {
  const list = (values) => `[${values.map(rounded).join(', ')}]`;
  const lines = [
    '// What the category guess learnt, written by tools/learn-garment-kinds.js from the photos of',
    '// ../shared/photos-train: do not edit by hand, run the script again. For each feature (in the',
    '// order of QuenGarmentKind.FEATURE_NAMES) its mean and spread, for each kind of garment the',
    '// categories its probability goes to, and its logistic weights: bias, then one per feature;',
    '// and how it did in five-fold cross-validation on those photos.',
    `// ${settings}`,
    '(function () {',
    "  'use strict';",
    '  const model = {',
    `    features: [${kind.FEATURE_NAMES.map((n) => `'${n}'`).join(', ')}],`,
    `    mean: ${list(model.mean)},`,
    `    scale: ${list(model.scale)},`,
    '    kinds: [',
    ...model.kinds.map((k) => `      { name: '${k.name}', categories: ${JSON.stringify(k.categories).replace(/"/g, "'").replace(/,/g, ', ').replace(/:/g, ': ')} },`),
    '    ],',
    `    crossValidated: { photos: ${scores.n}, first: ${rounded(scores.first / scores.n)}, firstTwo: ${rounded(scores.firstTwo / scores.n)} },`,
    '    weights: [',
    ...model.weights.map((row, k) => `      // ${model.kinds[k].name}\n      ${list(row)},`),
    '    ],',
    '  };',
    '  const frozen = (value) => {',
    "    if (value && typeof value === 'object') Object.values(value).forEach(frozen);",
    '    return Object.freeze(value);',
    '  };',
    "  if (typeof module === 'object' && module && module.exports) module.exports = frozen(model);",
    '  else window.QuenGarmentKindModel = frozen(model);',
    '})();',
    '',
  ];
  return lines.join('\n');
}

async function main() {
  const at = process.argv.indexOf('--workers');
  const workers = at > 0 ? Number(process.argv[at + 1]) : undefined;
  if (!fs.existsSync(trainDir)) throw new Error(`${trainDir} is not there: the learning needs its photos.`);
  const photos = listPhotos(trainDir);
  const folders = [...new Set(photos.map((p) => p.folder))];
  const t0 = Date.now();
  const perFolder = {};
  const samples = photos.map((p) => ({ folder: p.folder, index: (perFolder[p.folder] = (perFolder[p.folder] || 0) + 1) - 1 }));
  let lifted = 0;
  await cutOutEach(photos.map((p) => ({ file: p.file })), (i, cut) => {
    samples[i].views = kind.views(cut.pixels).map((v) => Array.from(v));
    samples[i].features = samples[i].views[0];
    if (cut.ok) lifted++;
  }, { workers });
  await cutOutEach(photos.map((p) => ({ file: p.file, quality: SECOND_QUALITY })), (i, cut) => {
    samples[i].second = Array.from(kind.features(mirror(cut.pixels)));
  }, { workers });
  console.log(`${photos.length} photos of ${trainDir}, ${lifted} lifted, cut out twice and read in ${((Date.now() - t0) / 1000).toFixed(1)} s`);

  let best = null;
  for (const penalty of PENALTIES) {
    const byShare = crossValidated(samples, folders, penalty);
    for (const [k, knitShare] of KNIT_SHARES.entries()) {
      const scores = byShare[k];
      console.log(`  penalty ${penalty}, knit share ${knitShare}: first ${(100 * scores.first / scores.n).toFixed(1)} %, first two ${(100 * scores.firstTwo / scores.n).toFixed(1)} %`);
      const better = !best || scores.first + scores.firstTwo > best.scores.first + best.scores.firstTwo;
      if (better) best = { penalty, knitShare, scores };
    }
  }
  console.log(`\nfive-fold cross-validated, penalty ${best.penalty}, knit share ${best.knitShare}:`);
  for (const line of scoreLines(best.scores)) console.log(`  ${line}`);

  const model = fit(samples, folders, best.penalty, best.knitShare);
  const settings = `${photos.length} photos; penalty ${best.penalty}, knit share ${best.knitShare}; five-fold cross-validated: first guess ${(100 * best.scores.first / best.scores.n).toFixed(1)} %, first two ${(100 * best.scores.firstTwo / best.scores.n).toFixed(1)} %.`;
  fs.writeFileSync(modelFile, modelSource(model, settings, best.scores));
  console.log(`\nwrote ${path.relative(root, modelFile)}`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
