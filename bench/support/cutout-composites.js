// The cut-out benchmark's composites, for one set (Composites.SETS): the garments of real
// photos pasted onto the set's grounds, each cut by the current lift, a baseline revision's
// (when given), the previous lift, GrabCut and the ML peer, measured against the true mask.
//   tune      garments of ../shared/photos (else the test fixtures); the kinds and seeds the
//             cut-out may be tuned on;
//   held-out  garments of the first HELD_OUT_PER_FOLDER photos of each folder of
//             ../shared/photos-train, four kinds of its own, textures of its own and seeds of its
//             own; once tuned on no longer, but its figures were seen while the cut-out was tuned;
//   held-out-2  garments of the last HELD_OUT_PER_FOLDER photos of each folder of
//             ../shared/photos-train, four kinds of its own (a woven mat, printed linoleum,
//             mosaic tiles, a kilim on a wooden floor), textures of its own and seeds of its own;
//             never tuned on.
// A photo gives its garment when the previous lift (tolerance 30) and GrabCut on the photo
// itself agree (see grabcut.py `agree`) or when it is listed as checked by eye: the current
// lift has no say in which photos are taken nor in their masks.
const fs = require('node:fs');
const path = require('node:path');
const crypto = require('node:crypto');
const { photosDir, photoSource } = require('./photo-source');
const { contactSheet } = require('./contact-sheet');
const { grabCut, mlMasks } = require('./cutout-peers');
const { texturesOf } = require('./cutout-textures');
const handChecked = require('./cutout-sources');

const root = path.resolve(__dirname, '..', '..');
const outDir = path.join(root, 'build', 'bench');
const trainDir = path.resolve(root, '..', 'shared', 'photos-train');
const AGREEMENT = 0.95; // IoU between the previous lift and GrabCut for a photo to give a garment
const HELD_OUT_PER_FOLDER = 12;

const mean = (values) => (values.length ? values.reduce((a, b) => a + b, 0) / values.length : NaN);
const median = (values) => {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
};
const pct = (v) => `${(100 * v).toFixed(0)} %`.padStart(5);
const writeDataUrl = (file, url) => fs.writeFileSync(file, Buffer.from(url.split(',')[1], 'base64'));
const readPng = (file) => `data:image/png;base64,${fs.readFileSync(file).toString('base64')}`;

// The photos of each folder of `dir`, by name; `choose` keeps some of each folder's.
function photosIn(dir, choose = (names) => names) {
  const folders = fs.readdirSync(dir, { withFileTypes: true }).filter((d) => d.isDirectory()).map((d) => d.name).sort();
  return folders.flatMap((folder) => choose(fs.readdirSync(path.join(dir, folder)).filter((n) => /\.jpe?g$/i.test(n)).sort())
    .map((name) => ({ folder, name, file: path.join(dir, folder, name) })));
}

// The photos a set's garments come from, and a line saying which.
function setPhotos(set) {
  if (set === 'tune') return { photos: photosIn(photosDir), from: photoSource };
  if (fs.existsSync(trainDir)) {
    const first = set === 'held-out';
    return {
      photos: photosIn(trainDir, (names) => (first ? names.slice(0, HELD_OUT_PER_FOLDER) : names.slice(-HELD_OUT_PER_FOLDER))),
      from: `the ${first ? 'first' : 'last'} ${HELD_OUT_PER_FOLDER} photos of each folder of ${trainDir}`,
    };
  }
  return { photos: photosIn(photosDir), from: `${photoSource} (${trainDir} is not there, so the ${set} set has only its own seeds, kinds and textures)` };
}

// The photos whose garment the previous lift and GrabCut agree on, each with the pixels both
// keep. Kept in build/bench/sources/<set>/ and made again only when the photos or the previous
// lift changed, since GrabCut takes a few seconds a photo.
async function sourcePhotos(page, set, previousCommit) {
  const { photos, from } = setPhotos(set);
  const dir = path.join(outDir, 'sources', set);
  const key = crypto.createHash('sha1').update(previousCommit).update(JSON.stringify(photos.map((p) => [p.file, fs.statSync(p.file).size]))).digest('hex');
  const index = path.join(dir, 'index.json');
  let candidates = fs.existsSync(index) && JSON.parse(fs.readFileSync(index, 'utf8')).key === key ? JSON.parse(fs.readFileSync(index, 'utf8')).candidates : null;
  if (!candidates) {
    fs.rmSync(dir, { recursive: true, force: true });
    fs.mkdirSync(dir, { recursive: true });
    candidates = [];
    for (const [i, photo] of photos.entries()) {
      const base64 = fs.readFileSync(photo.file).toString('base64');
      const r = await page.evaluate(async (b64) => {
        const B = CutoutBench;
        const canvas = await B.decode(b64);
        const previous = B.previousMask(B.pixelsOf(canvas));
        return { photo: canvas.toDataURL('image/png'), previous: B.maskPng(previous.mask, canvas.width, canvas.height) };
      }, base64);
      const stem = path.join(dir, `${photo.folder}-${photo.name.replace(/\.jpe?g$/i, '')}`);
      const c = { ...photo, index: i, picture: `${stem}.png`, previous: `${stem}-previous.png`, agreed: `${stem}-agreed.png` };
      writeDataUrl(c.picture, r.photo);
      writeDataUrl(c.previous, r.previous);
      candidates.push(c);
    }
    const agreement = await grabCut('agree', candidates.map((c) => [c.picture, c.previous, c.agreed]));
    const byHand = new Set(set === 'tune' ? handChecked.map(([photo]) => photo) : []);
    candidates.forEach((c, i) => {
      c.agreement = Math.max(agreement[i].inset, agreement[i].frame);
      c.rule = c.agreement >= AGREEMENT;
      c.byHand = !c.rule && byHand.has(`${c.folder}/${c.name}`);
    });
    fs.writeFileSync(index, JSON.stringify({ key, candidates }));
  }
  return { from, total: candidates.length, sources: candidates.filter((c) => c.rule || c.byHand) };
}

// Each source's garment on every kind of the set: the pictures and true masks written to
// build/bench/composites/<set>/<kind>/, with the cut-outs' IoU and the current lift's marks.
async function drawAndCut(page, set, sources, kinds, baseline) {
  const dir = path.join(outDir, 'composites', set);
  fs.rmSync(dir, { recursive: true, force: true });
  const rows = [];
  const sheet = [];
  const pasted = [];
  for (const source of sources) {
    const results = await page.evaluate(async ([photoUrl, previousUrl, agreedUrl, setName, kindList, sourceNumber, withBaseline]) => {
      const B = CutoutBench;
      const pixels = B.pixelsOf(QuenImaging.toCanvas(await QuenImaging.loadImage(photoUrl), Infinity, 0));
      const garment = B.sourceGarment(await B.maskOf(agreedUrl), await B.maskOf(previousUrl), pixels.width, pixels.height);
      const cut = Uint8ClampedArray.from(pixels.data);
      for (let i = 0; i < garment.length; i++) cut[i * 4 + 3] = garment[i] ? 255 : 0;
      const out = { garment: B.thumb(B.canvasOf({ width: pixels.width, height: pixels.height, data: cut })), kinds: [] };
      for (const kind of kindList) {
        const seed = Composites.SETS[setName].seed(sourceNumber, kind);
        const { picture, truth } = Composites.composite(pixels, garment, kind, seed, window.BenchTextures);
        const canvas = B.canvasOf(picture);
        const current = B.currentMask(canvas);
        out.kinds.push({
          kind,
          current: B.iou(current.mask, truth),
          baseline: withBaseline ? B.iou(B.previousMask(picture, BaselineLift).mask, truth) : NaN,
          previous: B.iou(B.previousMask(picture).mask, truth),
          doubtful: current.doubtful,
          doubt: current.doubt,
          ms: current.ms,
          picture: canvas.toDataURL('image/png'),
          truth: B.maskPng(truth, picture.width, picture.height),
          thumb: B.thumb(current.canvas || canvas),
          ok: current.ok,
          removed: current.removed,
        });
      }
      return out;
    }, [readPng(source.picture), readPng(source.previous), readPng(source.agreed), set, kinds, source.index + 1, Boolean(baseline)]);
    pasted.push({ thumb: results.garment, ok: true, removed: 0, note: `${source.byHand ? 'by hand' : 'rule'} ${source.agreement.toFixed(2)}` });
    const stem = `${source.folder}-${source.name.replace(/\.jpe?g$/i, '')}`;
    for (const r of results.kinds) {
      const kindDir = path.join(dir, r.kind.replace(/ /g, '-'));
      fs.mkdirSync(kindDir, { recursive: true });
      const picture = path.join(kindDir, `${stem}.png`);
      const truth = path.join(kindDir, `${stem}-mask.png`);
      writeDataUrl(picture, r.picture);
      writeDataUrl(truth, r.truth);
      rows.push({ kind: r.kind, stem, current: r.current, baseline: r.baseline, previous: r.previous, doubtful: r.doubtful, doubt: r.doubt, ms: r.ms, picture, truth, thumb: r.thumb, ok: r.ok, removed: r.removed });
    }
    sheet.push({ folder: stem.slice(0, 14), items: results.kinds.map((r) => ({ thumb: r.thumb, ok: r.ok, removed: r.removed, note: `${r.kind} ${r.current.toFixed(2)}${r.doubtful ? ' ?' : ''}` })) });
  }
  return { rows, sheet, pasted };
}

// Per kind: mean IoU and the share of pictures at IoU ≥ 0.90 of each cut-out.
function printTable(rows, kinds, columns) {
  console.log('IoU: mean, and share of pictures at IoU ≥ 0.90');
  console.log(`${'kind'.padEnd(18)} ${'pictures'.padStart(8)}   ${columns.map(([, label]) => label.padEnd(16)).join(' ')}`);
  const line = (label, list) => {
    const cell = (key) => {
      const scored = list.filter((r) => Number.isFinite(r[key]));
      return scored.length ? `${mean(scored.map((r) => r[key])).toFixed(3)} ${pct(mean(scored.map((r) => (r[key] >= 0.9 ? 1 : 0))))}` : '–';
    };
    console.log(`${label.padEnd(18)} ${String(list.length).padStart(8)}   ${columns.map(([key]) => cell(key).padEnd(16)).join(' ')}`);
  };
  for (const kind of kinds) line(kind, rows.filter((r) => r.kind === kind));
  line('all', rows);
}

// How well `doubtful` tells the wrong cut-outs from the right ones (of the pictures lifted: a
// framed photo is no cut-out).
function printDoubt(rows) {
  const lifted = rows.filter((r) => r.ok);
  const wrong = lifted.filter((r) => r.current < 0.9);
  const right = lifted.filter((r) => r.current >= 0.95);
  const marked = (list) => list.filter((r) => r.doubtful).length;
  console.log(`Doubtful: ${marked(wrong)} of the ${wrong.length} cut-outs at IoU < 0.90 (${pct(marked(wrong) / Math.max(1, wrong.length)).trim()}), ` +
    `${marked(right)} of the ${right.length} at IoU ≥ 0.95 (${pct(marked(right) / Math.max(1, right.length)).trim()}), ` +
    `${marked(lifted)} of all ${lifted.length} cut-outs (${rows.length - lifted.length} pictures not lifted)`);
}

async function composites(page, set, { previousCommit, baseline, sourceLimit, kindFilter, peers }) {
  const { missing, found } = texturesOf(set);
  await page.evaluate(async (list) => { window.BenchTextures = await CutoutBench.texturePainter(list); }, found);
  const { from, total, sources: agreed } = await sourcePhotos(page, set, previousCommit);
  const sources = agreed.slice(0, sourceLimit);
  const kinds = (await page.evaluate((s) => Composites.SETS[s].kinds, set)).filter((kind) => !kindFilter || kindFilter.includes(kind));
  const { rows, sheet, pasted } = await drawAndCut(page, set, sources, kinds, baseline);
  if (peers.includes('grabcut')) (await grabCut('score', rows.map((r) => [r.picture, r.truth]))).forEach((g, i) => { rows[i].grabcut = g.iou; });
  if (peers.includes('ml')) {
    const scores = await mlMasks(page, rows.map((r) => ({ file: r.picture, truth: r.truth })), 'mlScore');
    if (scores) scores.forEach((s, i) => { rows[i].ml = s; });
  }

  const byRule = sources.filter((c) => c.rule).length;
  console.log(`\n== Set ${set}: garments of ${sources.length} of ${total} photos from ${from}, ${byRule} whose garment the previous ` +
    `lift and GrabCut agree on (IoU ≥ ${AGREEMENT})${set === 'tune' ? ` and ${sources.length - byRule} checked by hand (bench/support/cutout-sources.js)` : ''}; ` +
    `${kinds.length} kinds, ${rows.length} pictures`);
  if (missing.length) console.log(`Textures missing (scripts/install.sh bench installs them): ${missing.join(', ')}`);
  const columns = [['current', 'current'], ...(baseline ? [['baseline', `at ${baseline}`]] : []), ['previous', 'previous lift'],
    ...(rows.some((r) => r.grabcut !== undefined) ? [['grabcut', 'GrabCut']] : []), ...(rows.some((r) => r.ml !== undefined) ? [['ml', 'ML peer']] : [])];
  printTable(rows, kinds, columns);
  printDoubt(rows);
  fs.writeFileSync(path.join(outDir, `cutout-rows-${set}.json`), JSON.stringify(rows.map(({ kind, stem, current, baseline, ok, removed, doubtful, doubt }) => ({ kind, stem, current, baseline, ok, removed, doubtful, doubt }))));
  const worst = rows.slice().sort((a, b) => a.current - b.current).slice(0, 10);
  const peer = (r) => [r.grabcut !== undefined ? `GrabCut ${r.grabcut.toFixed(2)}` : '', r.ml !== undefined ? `ML ${r.ml.toFixed(2)}` : ''].filter(Boolean).join(', ');
  console.log(`Lowest current IoU: ${worst.map((r) => `${r.stem.slice(0, 14)} ${r.kind} ${r.current.toFixed(2)}${r.doubtful ? ' (doubtful)' : ''}${peer(r) ? ` [${peer(r)}]` : ''}`).join('; ')}`);
  console.log(`Current lift per composite: median ${Math.round(median(rows.map((r) => r.ms)))} ms at the photos' size`);
  console.log(`Sources, their masks and the composites: ${path.join(outDir, 'sources', set)}, ${path.join(outDir, 'composites', set)}`);
  const lowest = rows.slice().sort((a, b) => a.current - b.current).slice(0, 40);
  const lowRows = [];
  for (let i = 0; i < lowest.length; i += 10) {
    lowRows.push({ folder: `lowest ${i + 1}–${i + 10}`, items: lowest.slice(i, i + 10).map((r) => ({ thumb: r.thumb, ok: r.ok, removed: r.removed, note: `${r.kind} ${r.current.toFixed(2)}${r.doubtful ? ' ?' : ''}` })) });
  }
  console.log(`The 40 lowest: ${await contactSheet(page, lowRows, path.join(outDir, `cutout-lowest-${set}.png`))}`);
  const garments = [];
  for (let i = 0; i < pasted.length; i += 10) garments.push({ folder: `sources ${i + 1}–${Math.min(pasted.length, i + 10)}`, items: pasted.slice(i, i + 10) });
  console.log(`Contact sheets (a "?" marks a doubtful cut-out): ${await contactSheet(page, sheet, path.join(outDir, `cutout-composites-${set}.png`))}, ` +
    `the garments pasted: ${await contactSheet(page, garments, path.join(outDir, `cutout-sources-${set}.png`))}`);
  return rows;
}

module.exports = { composites, photosIn, mean, median, pct };
