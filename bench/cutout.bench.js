// The garment cut-out against the previous lift and OpenCV's GrabCut, in headless Chromium:
//   composites  garments of real photos (../shared/photos, else the test fixtures) pasted onto
//               generated backgrounds with the true mask known. A photo gives its garment when
//               the previous lift (tolerance 30) and GrabCut on the photo itself (from a
//               rectangle inset 3 %, or from the whole frame less a pixel for garments running
//               off it; the better of the two) agree to IoU ≥ 0.95: the current lift has no
//               say in which photos are taken nor in their masks. The garment is the pixels
//               both keep, specks under 1 % dropped, shrunk by a pixel except along the frame's
//               edge; it stays where it is in the photo, running off the frame where it did.
//               It is pasted, its outline blended over a pixel, onto seven kinds of seeded
//               background: wood, stripes, checks, florals, pale cloth (the garment's mean
//               colour shifted by 3 to 9 levels, with a plain, twill or rib weave of its own
//               and folds), a hard shadow (the garment's silhouette moved aside on a plain
//               floor at 30–50 % of its light) and carpet; each ground is then softened over a
//               pixel, lit unevenly and given sensor noise. Per kind: mean IoU and the share of
//               pictures at IoU ≥ 0.90 for the current lift, the previous one and GrabCut
//               (rectangle inset 3 %, 5 rounds); a contact sheet of one composite per source
//               and kind in build/bench/;
//   photos      the real photos: lift rate, over-lift (more than 88 % removed), stray bits per
//               cut-out (separate specks under 2 % of the garment), for both lifts; contact sheets;
//   speed       the editor: 12-megapixel JPEGs, a new one each pick, from the pick to the lifted
//               preview, the current app and the previous one alternately in one run, and one
//               brush stroke to its preview (--light L: the floor's light drifts by L levels
//               across the photo, 40 unless given; 0 lights it evenly);
//   strokes     the brush strokes alone (with --stroke-baseline REV, alternately with the app of
//               that revision).
// The previous lift is the one at the commit before the segmentation came in (read from git).
// GrabCut runs under Debian's /usr/bin/python3 with python3-opencv (scripts/install.sh bench).
// Prints figures; never passes or fails on them.
//   node bench/cutout.bench.js [composites|photos|speed|strokes ...] [--sources N] [--kinds wood,checks,...] [--stroke-baseline REV] [--light L]
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync, spawnSync } = require('node:child_process');
const { pathToFileURL } = require('node:url');
const { launchChromium } = require('./support/chromium');
const { photosDir, photoSource } = require('./support/photo-source');
const { contactSheet } = require('./support/contact-sheet');
const handChecked = require('./support/cutout-sources');

const root = path.resolve(__dirname, '..');
const outDir = path.join(root, 'build', 'bench');
const args = process.argv.slice(2);
const option = (name) => (args.includes(name) ? args[args.indexOf(name) + 1] : undefined);
const sourceLimit = Number(option('--sources')) || Infinity;
const kindFilter = option('--kinds') ? option('--kinds').split(',') : null;
const parts = args.filter((a, i) => !a.startsWith('--') && !(i > 0 && args[i - 1].startsWith('--')));
const wanted = (part) => parts.length === 0 || parts.includes(part);

const mean = (values) => (values.length ? values.reduce((a, b) => a + b, 0) / values.length : NaN);
const median = (values) => {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
};
const AGREEMENT = 0.95; // IoU between the previous lift and GrabCut for a photo to give a garment
const pct = (v) => `${(100 * v).toFixed(0)} %`.padStart(5);

// The commit before ui/segment.js was added: its ui/imaging.js is the previous lift.
function previousCommit() {
  const added = execFileSync('git', ['log', '--diff-filter=A', '--format=%H', '--', 'ui/segment.js'], { cwd: root, encoding: 'utf8' }).trim().split('\n').pop();
  return added ? `${added}^` : 'HEAD';
}

function realPhotos() {
  const folders = fs.readdirSync(photosDir, { withFileTypes: true }).filter((d) => d.isDirectory()).map((d) => d.name).sort();
  return folders.flatMap((folder) => fs.readdirSync(path.join(photosDir, folder)).filter((n) => /\.jpe?g$/i.test(n)).sort()
    .map((name) => ({ folder, name, file: path.join(photosDir, folder, name) })));
}

async function servicesPage(browser, commit) {
  const page = await browser.newPage();
  // The services alone: the interface's start-up would only add noise.
  await page.route((u) => u.pathname.endsWith('/app.js'), (route) => route.fulfill({ contentType: 'text/javascript', body: '' }));
  const previous = execFileSync('git', ['show', `${commit}:ui/imaging.js`], { cwd: root, encoding: 'utf8' });
  await page.addInitScript({ content: `window.PreviousLift = (function (module) {\n${previous}\nreturn module.exports;\n})({ exports: {} });` });
  await page.addInitScript({ path: path.join(__dirname, 'support', 'composites.js') });
  await page.addInitScript({ path: path.join(__dirname, 'support', 'cutout-page.js') });
  await page.goto(pathToFileURL(path.join(root, 'ui', 'index.html')).href);
  await page.evaluate(() => QuenImaging.ready());
  return page;
}

const hasOpenCv = () => spawnSync('/usr/bin/python3', ['-c', 'import cv2'], { encoding: 'utf8' }).status === 0;

// grabcut.py in one of its modes over lines of tab-separated file names; its JSON lines back
// in the same order.
function grabCut(mode, lines) {
  const run = spawnSync('/usr/bin/python3', [path.join(__dirname, 'support', 'grabcut.py'), mode], {
    input: lines.map((fields) => fields.join('\t')).join('\n'), encoding: 'utf8', maxBuffer: 1 << 26,
  });
  if (run.status !== 0) throw new Error(run.stderr);
  const byPicture = new Map(run.stdout.trim().split('\n').map((line) => JSON.parse(line)).map((r) => [r.picture, r]));
  return lines.map((fields) => byPicture.get(fields[0]));
}

const writeDataUrl = (file, url) => fs.writeFileSync(file, Buffer.from(url.split(',')[1], 'base64'));

// The photos whose garment the previous lift and GrabCut agree on, each with the pixels both
// keep. Neither the rule nor the mask involves the current lift.
async function sourcePhotos(page) {
  const dir = path.join(outDir, 'sources');
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  const candidates = [];
  for (const [index, photo] of realPhotos().entries()) {
    const base64 = fs.readFileSync(photo.file).toString('base64');
    const r = await page.evaluate(async (b64) => {
      const B = CutoutBench;
      const canvas = await B.decode(b64);
      const previous = B.previousMask(B.pixelsOf(canvas));
      return { photo: canvas.toDataURL('image/png'), previous: B.maskPng(previous.mask, canvas.width, canvas.height) };
    }, base64);
    const stem = path.join(dir, `${photo.folder}-${photo.name.replace(/\.jpe?g$/i, '')}`);
    const c = { ...photo, index, picture: `${stem}.png`, previous: `${stem}-previous.png`, agreed: `${stem}-agreed.png` };
    writeDataUrl(c.picture, r.photo);
    writeDataUrl(c.previous, r.previous);
    candidates.push(c);
  }
  const agreement = grabCut('agree', candidates.map((c) => [c.picture, c.previous, c.agreed]));
  const byHand = new Set(handChecked.map(([photo]) => photo));
  candidates.forEach((c, i) => {
    c.agreement = Math.max(agreement[i].inset, agreement[i].frame);
    c.rule = c.agreement >= AGREEMENT;
    c.byHand = !c.rule && byHand.has(`${c.folder}/${c.name}`);
  });
  return { total: candidates.length, sources: candidates.filter((c) => c.rule || c.byHand) };
}

async function composites(page) {
  if (!hasOpenCv()) {
    console.log('Composites not made: they need GrabCut, from Debian\'s python3-opencv; `scripts/install.sh bench` installs it.');
    return;
  }
  const dir = path.join(outDir, 'composites');
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  const { total, sources: agreed } = await sourcePhotos(page);
  const sources = agreed.slice(0, sourceLimit);
  const kinds = (await page.evaluate(() => Composites.KINDS)).filter((kind) => !kindFilter || kindFilter.includes(kind));
  const rows = [];
  const sheet = [];
  const pasted = [];
  for (const source of sources) {
    const read = (file) => `data:image/png;base64,${fs.readFileSync(file).toString('base64')}`;
    const results = await page.evaluate(async ([photoUrl, previousUrl, agreedUrl, kindList, seedBase]) => {
      const B = CutoutBench;
      const pixels = B.pixelsOf(QuenImaging.toCanvas(await QuenImaging.loadImage(photoUrl), Infinity, 0));
      const garment = B.sourceGarment(await B.maskOf(agreedUrl), await B.maskOf(previousUrl), pixels.width, pixels.height);
      const cut = Uint8ClampedArray.from(pixels.data);
      for (let i = 0; i < garment.length; i++) cut[i * 4 + 3] = garment[i] ? 255 : 0;
      const out = { garment: B.thumb(B.canvasOf({ width: pixels.width, height: pixels.height, data: cut })), kinds: [] };
      for (const kind of kindList) {
        const { picture, truth } = Composites.composite(pixels, garment, kind, seedBase * 31 + Composites.KINDS.indexOf(kind) + 1);
        const canvas = B.canvasOf(picture);
        const current = B.currentMask(canvas);
        const previous = B.previousMask(picture);
        out.kinds.push({
          kind,
          current: B.iou(current.mask, truth),
          previous: B.iou(previous.mask, truth),
          ms: current.ms,
          picture: canvas.toDataURL('image/png'),
          truth: B.maskPng(truth, picture.width, picture.height),
          thumb: B.thumb(current.canvas || canvas),
          ok: current.ok,
          removed: current.removed,
        });
      }
      return out;
    }, [read(source.picture), read(source.previous), read(source.agreed), kinds, source.index + 1]);
    pasted.push({ thumb: results.garment, ok: true, removed: 0, note: `${source.byHand ? 'by hand' : 'rule'} ${source.agreement.toFixed(2)}` });
    const stem = `${source.folder}-${source.name.replace(/\.jpe?g$/i, '')}`;
    for (const r of results.kinds) {
      const kindDir = path.join(dir, r.kind.replace(/ /g, '-'));
      fs.mkdirSync(kindDir, { recursive: true });
      const picture = path.join(kindDir, `${stem}.png`);
      const truth = path.join(kindDir, `${stem}-mask.png`);
      writeDataUrl(picture, r.picture);
      writeDataUrl(truth, r.truth);
      rows.push({ kind: r.kind, stem, current: r.current, previous: r.previous, ms: r.ms, picture, truth });
    }
    sheet.push({ folder: stem.slice(0, 14), items: results.kinds.map((r) => ({ thumb: r.thumb, ok: r.ok, removed: r.removed, note: `${r.kind} ${r.current.toFixed(2)}` })) });
  }
  const grab = grabCut('score', rows.map((r) => [r.picture, r.truth]));
  rows.forEach((r, i) => { r.grabcut = grab[i].iou; });

  const byRule = sources.filter((c) => c.rule).length;
  console.log(`Composites from ${photoSource}: garments of ${sources.length} of ${total} photos, ${byRule} whose garment the previous ` +
    `lift and GrabCut agree on (IoU ≥ ${AGREEMENT}) and ${sources.length - byRule} checked by hand (bench/support/cutout-sources.js); ` +
    `${rows.length} pictures`);
  console.log('IoU: mean, and share of pictures at IoU ≥ 0.90; current lift | previous lift | GrabCut');
  console.log('kind          pictures   current          previous         GrabCut');
  const line = (label, list) => {
    const cell = (key) => `${mean(list.map((r) => r[key])).toFixed(3)} ${pct(mean(list.map((r) => (r[key] >= 0.9 ? 1 : 0))))}`;
    console.log(`${label.padEnd(13)} ${String(list.length).padStart(8)}   ${cell('current').padEnd(16)} ${cell('previous').padEnd(16)} ${cell('grabcut')}`);
  };
  for (const kind of kinds) line(kind, rows.filter((r) => r.kind === kind));
  line('all', rows);
  const worst = rows.slice().sort((a, b) => a.current - b.current).slice(0, 8);
  console.log(`Lowest current IoU: ${worst.map((r) => `${r.stem.slice(0, 14)} ${r.kind} ${r.current.toFixed(2)} (GrabCut ${r.grabcut.toFixed(2)})`).join('; ')}`);
  console.log(`Current lift per composite: median ${Math.round(median(rows.map((r) => r.ms)))} ms at the photos' size`);
  console.log(`Sources, their masks and the composites: ${path.join(outDir, 'sources')}, ${dir}`);
  const garments = [];
  for (let i = 0; i < pasted.length; i += 10) garments.push({ folder: `sources ${i + 1}–${Math.min(pasted.length, i + 10)}`, items: pasted.slice(i, i + 10) });
  console.log(`Contact sheets: ${await contactSheet(page, sheet, path.join(outDir, 'cutout-composites.png'))}, ` +
    `the garments pasted: ${await contactSheet(page, garments, path.join(outDir, 'cutout-sources.png'))}`);
}

async function realPhotoCutouts(page) {
  const photos = realPhotos();
  const rows = [];
  const sheets = { current: new Map(), previous: new Map() };
  for (const photo of photos) {
    const base64 = fs.readFileSync(photo.file).toString('base64');
    const r = await page.evaluate(async (b64) => {
      const B = CutoutBench;
      const canvas = await B.decode(b64);
      const pixels = B.pixelsOf(canvas);
      const measure = (m) => ({
        ok: m.ok, removed: m.removed, ms: m.ms, strays: m.ok ? B.strayBits(m.mask, canvas.width, canvas.height) : 0,
        thumb: B.thumb(m.ok ? m.canvas : canvas),
      });
      return { current: measure(B.currentMask(canvas)), previous: measure(B.previousMask(pixels)) };
    }, base64);
    rows.push({ ...photo, ...r });
    for (const which of ['current', 'previous']) {
      if (!sheets[which].has(photo.folder)) sheets[which].set(photo.folder, []);
      const m = r[which];
      sheets[which].get(photo.folder).push({ thumb: m.thumb, ok: m.ok, removed: m.removed, note: `${m.ok ? 'cut' : 'framed'} ${(m.removed * 100).toFixed(0)} %${m.ok ? `, ${m.strays} bits` : ''}` });
    }
  }
  console.log(`Real photos: ${photoSource}`);
  console.log('                 lifted   removed > 88 % (of them lifted)   3+ stray bits (of cut-outs)   median ms');
  for (const which of ['current', 'previous']) {
    const list = rows.map((r) => r[which]);
    const lifted = list.filter((m) => m.ok);
    console.log(`${which.padEnd(15)} ${pct(lifted.length / list.length)}   ${pct(list.filter((m) => m.removed > 0.88).length / list.length)} (${lifted.filter((m) => m.removed > 0.88).length})` +
      `${' '.repeat(22)}${pct(lifted.filter((m) => m.strays >= 3).length / Math.max(1, lifted.length))}${' '.repeat(24)}${Math.round(median(list.map((m) => m.ms)))}`);
  }
  for (const which of ['current', 'previous']) {
    const groups = [...sheets[which]].map(([folder, items]) => ({ folder, items }));
    console.log(`Contact sheet (${which} lift): ${await contactSheet(page, groups, path.join(outDir, `cutout-photos-${which}.png`))}`);
  }
}

async function main() {
  const commit = previousCommit();
  const browser = await launchChromium();
  try {
    console.log(`Chromium ${browser.version()}; previous lift from ${execFileSync('git', ['rev-parse', '--short', commit], { cwd: root, encoding: 'utf8' }).trim()}`);
    if (wanted('composites') || wanted('photos')) {
      const page = await servicesPage(browser, commit);
      if (wanted('composites')) await composites(page);
      if (wanted('photos')) await realPhotoCutouts(page);
      await page.close();
    }
    const { editorSpeed, strokeSpeed, previousApp, FLOOR_LIGHT } = require('./support/cutout-editor');
    if (wanted('speed')) {
      const previousUi = previousApp(commit, path.join(outDir, 'previous-ui'));
      const light = option('--light') === undefined ? FLOOR_LIGHT : Number(option('--light'));
      const pick = await editorSpeed(browser, previousUi, 9, light);
      console.log(`Editor, 12-megapixel JPEGs (${Math.min(...pick.megabytes).toFixed(1)}–${Math.max(...pick.megabytes).toFixed(1)} MB, a new photo each pick, the floor's light drifting ${light} levels across it) from the pick to the lifted preview, alternating runs in one browser:`);
      console.log(`  current  median ${Math.round(median(pick.current))} ms (runs ${pick.current.map(Math.round).join(', ')}; target 600 ms)`);
      console.log(`  previous median ${Math.round(median(pick.previous))} ms (runs ${pick.previous.map(Math.round).join(', ')})`);
    }
    if (wanted('speed') || wanted('strokes')) {
      const baseline = option('--stroke-baseline');
      const baselineUi = baseline ? previousApp(baseline, path.join(outDir, 'baseline-ui')) : null;
      const stroke = await strokeSpeed(browser, 7, baselineUi);
      const runs = (list) => `median ${Math.round(median(list))} ms (runs ${list.map(Math.round).join(', ')})`;
      console.log(`Editor, one brush stroke on that photo to the updated preview (target 150 ms), alternating runs in one browser:`);
      console.log(`  current  ${runs(stroke.current)}`);
      if (baselineUi) console.log(`  ${baseline} ${runs(stroke.baseline)}`);
    }
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
