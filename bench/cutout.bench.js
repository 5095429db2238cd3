// The garment cut-out against the previous lift and OpenCV's GrabCut, in headless Chromium:
//   composites  garments taken cleanly off real photos of plain floors (../shared/photos, else
//               the test fixtures), pasted onto seeded backgrounds of seven kinds with the true
//               mask known: per kind the mean IoU and the share of pictures at IoU ≥ 0.90, for
//               the current lift, the previous one and GrabCut (rectangle inset 3 %, 5 rounds);
//               a contact sheet of one composite per source and kind in build/bench/;
//   photos      the real photos: lift rate, over-lift (more than 88 % removed), stray bits per
//               cut-out (separate specks under 2 % of the garment), for both lifts; contact sheets;
//   speed       the editor: a 12-megapixel JPEG from the pick to the lifted preview, the current
//               app and the previous one alternately in one run, and one brush stroke to its preview.
// The previous lift is the one at the commit before the segmentation came in (read from git).
// GrabCut runs under Debian's /usr/bin/python3 with python3-opencv (scripts/install.sh bench).
// Prints figures; never passes or fails on them.
//   node bench/cutout.bench.js [composites|photos|speed ...] [--sources N] [--kinds wood,checks,...]
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync, spawnSync } = require('node:child_process');
const { pathToFileURL } = require('node:url');
const { launchChromium } = require('./support/chromium');
const { photosDir, photoSource } = require('./support/photo-source');
const { contactSheet } = require('./support/contact-sheet');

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
  return page;
}

// GrabCut on the written composites; null when OpenCV is not there.
function grabCut(pairs) {
  const probe = spawnSync('/usr/bin/python3', ['-c', 'import cv2'], { encoding: 'utf8' });
  if (probe.status !== 0) return null;
  const run = spawnSync('/usr/bin/python3', [path.join(__dirname, 'support', 'grabcut.py')], {
    input: pairs.map((p) => `${p.picture}\t${p.truth}`).join('\n'), encoding: 'utf8', maxBuffer: 1 << 26,
  });
  if (run.status !== 0) throw new Error(run.stderr);
  const byPicture = new Map(run.stdout.trim().split('\n').map((line) => JSON.parse(line)).map((r) => [r.picture, r]));
  return pairs.map((p) => byPicture.get(p.picture));
}

async function composites(page) {
  const photos = realPhotos();
  const dir = path.join(outDir, 'composites');
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir, { recursive: true });
  const kinds = (await page.evaluate(() => Composites.KINDS)).filter((kind) => !kindFilter || kindFilter.includes(kind));
  const rows = [];
  const sheet = [];
  let sources = 0;
  for (const [index, photo] of photos.entries()) {
    if (sources >= sourceLimit) break;
    const base64 = fs.readFileSync(photo.file).toString('base64');
    const results = await page.evaluate(async ([b64, kindList, seedBase]) => {
      const B = CutoutBench;
      const pixels = B.pixelsOf(await B.decode(b64));
      const garment = B.cleanGarment(pixels);
      if (!garment) return null;
      const out = [];
      for (const kind of kindList) {
        const { picture, truth } = Composites.composite(pixels, garment, kind, seedBase * 31 + Composites.KINDS.indexOf(kind) + 1);
        const canvas = B.canvasOf(picture);
        const current = B.currentMask(canvas);
        const previous = B.previousMask(picture);
        out.push({
          kind,
          current: B.iou(current.mask, truth),
          previous: B.iou(previous.mask, truth),
          ms: current.ms,
          picture: canvas.toDataURL('image/png'),
          truth: B.maskPng(truth, picture.width, picture.height),
          thumb: B.thumb(current.canvas),
          ok: current.ok,
          removed: current.removed,
        });
      }
      return out;
    }, [base64, kinds, index + 1]);
    if (!results) continue;
    sources++;
    const stem = `${photo.folder}-${photo.name.replace(/\.jpe?g$/i, '')}`;
    for (const r of results) {
      const kindDir = path.join(dir, r.kind.replace(/ /g, '-'));
      fs.mkdirSync(kindDir, { recursive: true });
      const picture = path.join(kindDir, `${stem}.png`);
      const truth = path.join(kindDir, `${stem}-mask.png`);
      fs.writeFileSync(picture, Buffer.from(r.picture.split(',')[1], 'base64'));
      fs.writeFileSync(truth, Buffer.from(r.truth.split(',')[1], 'base64'));
      rows.push({ kind: r.kind, current: r.current, previous: r.previous, ms: r.ms, picture, truth });
    }
    sheet.push({ folder: stem.slice(0, 14), items: results.map((r) => ({ thumb: r.thumb, ok: r.ok, removed: r.removed, note: `${r.kind} ${r.current.toFixed(2)}` })) });
  }
  const grab = grabCut(rows);
  if (grab) rows.forEach((r, i) => { r.grabcut = grab[i].iou; });

  console.log(`Composites from ${photoSource}: ${sources} garments taken cleanly off plain floors, ${rows.length} pictures`);
  console.log('IoU: mean, and share of pictures at IoU ≥ 0.90; current lift | previous lift | GrabCut');
  console.log('kind          pictures   current          previous         GrabCut');
  const line = (label, list) => {
    const cell = (key) => (list[0] && list[0][key] !== undefined
      ? `${mean(list.map((r) => r[key])).toFixed(3)} ${pct(mean(list.map((r) => (r[key] >= 0.9 ? 1 : 0))))}`
      : 'not run'.padEnd(10));
    console.log(`${label.padEnd(13)} ${String(list.length).padStart(8)}   ${cell('current').padEnd(16)} ${cell('previous').padEnd(16)} ${cell('grabcut')}`);
  };
  for (const kind of kinds) line(kind, rows.filter((r) => r.kind === kind));
  line('all', rows);
  if (!grab) console.log('GrabCut not run: Debian\'s python3-opencv is missing; `scripts/install.sh bench` installs it.');
  console.log(`Current lift per composite: median ${Math.round(median(rows.map((r) => r.ms)))} ms at the photos' size`);
  console.log(`Composites and their masks: ${dir}`);
  console.log(`Contact sheet: ${await contactSheet(page, sheet, path.join(outDir, 'cutout-composites.png'))}`);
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
    if (wanted('speed')) {
      const { editorSpeed, strokeSpeed, previousApp } = require('./support/cutout-editor');
      const previousUi = previousApp(commit, path.join(outDir, 'previous-ui'));
      const pick = await editorSpeed(browser, previousUi, 5);
      console.log(`Editor, 12-megapixel JPEG (${pick.megabytes} MB) from the pick to the lifted preview, alternating runs in one browser:`);
      console.log(`  current  median ${Math.round(median(pick.current))} ms (runs ${pick.current.map(Math.round).join(', ')}; target 600 ms)`);
      console.log(`  previous median ${Math.round(median(pick.previous))} ms (runs ${pick.previous.map(Math.round).join(', ')})`);
      const stroke = await strokeSpeed(browser, 7);
      console.log(`Editor, one brush stroke on that photo to the updated preview: median ${Math.round(median(stroke))} ms (runs ${stroke.map(Math.round).join(', ')}; target 150 ms)`);
    }
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
