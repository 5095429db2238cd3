// The garment cut-out against a baseline revision's, the previous lift, OpenCV's GrabCut and an
// ML cut-out, in headless Chromium:
//   composites  garments of real photos pasted onto generated backgrounds with the true mask
//               known (bench/support/cutout-composites.js), in three sets: `tune`, the kinds and
//               seeds the cut-out may be tuned on (wood, stripes, checks, florals, pale cloth a
//               few levels from the garment's colour, a hard shadow, carpet, planks of varied
//               colours with dark seams, tiles with grout, wide stripes of three strong colours,
//               flowers scattered in several sizes, rugs on a floor, quilted bed covers in folds,
//               real textures from Debian's packages), `held-out`: other garments
//               (../shared/photos-train), other seeds, other textures and four kinds of its own
//               (parquet, terrazzo, patchwork, tartan), whose figures were seen while tuning, and
//               `held-out-2`, never tuned on: yet other garments of ../shared/photos-train, seeds,
//               textures and four kinds of its own (a woven mat, printed linoleum, mosaic tiles, a
//               kilim on a wooden floor). A garment running off the frame
//               stays where it is in the photo; one clear of it is on most pictures made smaller
//               and moved; each ground is softened over a pixel, lit unevenly and given noise. Per kind: mean IoU and the share of
//               pictures at IoU ≥ 0.90 for each cut-out; how well the current lift's `doubtful`
//               marks the cut-outs at IoU < 0.90 and spares those at IoU ≥ 0.95; contact sheets
//               in build/bench/;
//   photos      the real photos: lift rate, over-lift (more than 88 % removed), stray bits per
//               cut-out (separate specks under 2 % of the garment), for both lifts; the photos
//               marked doubtful; where the ML peer and the current lift disagree most; contact
//               sheets;
//   speed       the editor: 12-megapixel JPEGs, a new one each pick, from the pick to the lifted
//               preview, the current app and the previous one (or the baseline) alternately in
//               one run, and one brush stroke to its preview (--light L: the floor's light
//               drifts by L levels across the photo, 40 unless given; 0 lights it evenly);
//   strokes     the brush strokes alone (with --stroke-baseline REV, alternately with the app of
//               that revision);
//   slices      the real photos at 1,000 pixels lifted in slices (liftBackgroundSliced), as the
//               review grid lifts them on the page's thread: the longest step, beside the whole
//               lift, and whether both give the same cut-out.
// The previous lift is the one at the commit before the segmentation came in (read from git);
// --baseline REV runs that revision's cut-out beside the current one. GrabCut runs under
// Debian's /usr/bin/python3 with python3-opencv; the ML peer is the background-removal model
// of bench/ml-peer/ (bench/support/ml-peer.js); `scripts/install.sh bench` installs both and
// the textures. Prints figures; never passes or fails on them.
//   node bench/cutout.bench.js [composites|photos|speed|strokes|slices ...] [--set tune,held-out,held-out-2]
//     [--baseline REV] [--peers grabcut,ml|none] [--sources N] [--kinds wood,checks,...]
//     [--stroke-baseline REV] [--light L]
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { pathToFileURL } = require('node:url');
const { launchChromium } = require('./support/chromium');
const { photosDir, photoSource } = require('./support/photo-source');
const { contactSheet } = require('./support/contact-sheet');
const { composites, photosIn, median, pct } = require('./support/cutout-composites');
const { hasOpenCv, mlMasks } = require('./support/cutout-peers');
const { available: hasMlPeer } = require('./support/ml-peer');
const { slicedLifts } = require('./support/cutout-slices');

const root = path.resolve(__dirname, '..');
const outDir = path.join(root, 'build', 'bench');
const args = process.argv.slice(2);
const option = (name) => (args.includes(name) ? args[args.indexOf(name) + 1] : undefined);
const sourceLimit = Number(option('--sources')) || Infinity;
const kindFilter = option('--kinds') ? option('--kinds').split(',') : null;
const sets = option('--set') ? option('--set').split(',') : ['tune', 'held-out', 'held-out-2'];
const baseline = option('--baseline');
const parts = args.filter((a, i) => !a.startsWith('--') && !(i > 0 && args[i - 1].startsWith('--')));
const wanted = (part) => parts.length === 0 || parts.includes(part);
const git = (...rest) => execFileSync('git', rest, { cwd: root, encoding: 'utf8', maxBuffer: 1 << 26 });

// The peers asked for (all that are installed unless --peers says), and a line for each missing.
function choosePeers() {
  const asked = option('--peers') === 'none' ? [] : option('--peers') ? option('--peers').split(',') : ['grabcut', 'ml'];
  const peers = [];
  if (asked.includes('grabcut')) {
    if (hasOpenCv()) peers.push('grabcut');
    else console.log('GrabCut left out: it needs Debian\'s python3-opencv; `scripts/install.sh bench` installs it.');
  }
  if (asked.includes('ml')) {
    if (hasMlPeer()) peers.push('ml');
    else console.log('The ML peer left out: `scripts/install.sh bench` installs it in bench/ml-peer/.');
  }
  return peers;
}

// The commit before ui/segment.js was added: its ui/imaging.js is the previous lift.
function previousCommit() {
  const added = git('log', '--diff-filter=A', '--format=%H', '--', 'ui/segment.js').trim().split('\n').pop();
  return added ? `${added}^` : 'HEAD';
}

// A revision's cut-out as one script for the page: its maxflow, segmentation and imaging
// modules, each in a closure that sees the `module` and `require` of Node, published as `name`.
function liftScript(name, commit) {
  const source = (file) => git('show', `${commit}:ui/${file}`);
  const wrap = (file) => `(function (module) {\n${source(file)}\nreturn module.exports;\n})({ exports: {} })`;
  const files = ['maxflow.js', 'segment.js'].filter((file) => git('ls-tree', '--name-only', commit, `ui/${file}`).trim());
  return `window.${name} = (function () {\n  const modules = {};\n  const require = (file) => modules[file];\n` +
    files.map((file) => `  modules['./${file}'] = ${wrap(file)};\n`).join('') + `  return ${wrap('imaging.js')};\n})();`;
}

async function servicesPage(browser, commit) {
  const page = await browser.newPage();
  // The services alone: the interface's start-up would only add noise.
  await page.route((u) => u.pathname.endsWith('/app.js'), (route) => route.fulfill({ contentType: 'text/javascript', body: '' }));
  await page.addInitScript({ content: liftScript('PreviousLift', commit) });
  if (baseline) await page.addInitScript({ content: liftScript('BaselineLift', baseline) });
  for (const file of ['grounds.js', 'grounds-floors.js', 'grounds-cloth.js', 'grounds-held-out-2.js', 'composites.js', 'cutout-page.js']) {
    await page.addInitScript({ path: path.join(__dirname, 'support', file) });
  }
  await page.goto(pathToFileURL(path.join(root, 'ui', 'index.html')).href);
  await page.evaluate(() => QuenImaging.ready());
  return page;
}

async function realPhotoCutouts(page, peers) {
  const photos = photosIn(photosDir);
  const rows = [];
  const sheets = { current: new Map(), previous: new Map() };
  for (const photo of photos) {
    const base64 = fs.readFileSync(photo.file).toString('base64');
    const r = await page.evaluate(async (b64) => {
      const B = CutoutBench;
      const canvas = await B.decode(b64);
      const pixels = B.pixelsOf(canvas);
      const measure = (m) => ({
        ok: m.ok, removed: m.removed, ms: m.ms, doubtful: Boolean(m.doubtful), doubt: m.doubt || null, strays: m.ok ? B.strayBits(m.mask, canvas.width, canvas.height) : 0,
        thumb: B.thumb(m.ok ? m.canvas : canvas),
      });
      return { current: measure(B.currentMask(canvas)), previous: measure(B.previousMask(pixels)) };
    }, base64);
    rows.push({ ...photo, ...r });
    for (const which of ['current', 'previous']) {
      if (!sheets[which].has(photo.folder)) sheets[which].set(photo.folder, []);
      const m = r[which];
      sheets[which].get(photo.folder).push({ thumb: m.thumb, ok: m.ok, removed: m.removed, note: `${m.ok ? 'cut' : 'framed'} ${(m.removed * 100).toFixed(0)} %${m.ok ? `, ${m.strays} bits` : ''}${m.doubtful ? ' ?' : ''}` });
    }
  }
  console.log(`\n== Real photos: ${photoSource}`);
  console.log('                 lifted   removed > 88 % (of them lifted)   3+ stray bits (of cut-outs)   median ms');
  for (const which of ['current', 'previous']) {
    const list = rows.map((r) => r[which]);
    const lifted = list.filter((m) => m.ok);
    console.log(`${which.padEnd(15)} ${pct(lifted.length / list.length)}   ${pct(list.filter((m) => m.removed > 0.88).length / list.length)} (${lifted.filter((m) => m.removed > 0.88).length})` +
      `${' '.repeat(22)}${pct(lifted.filter((m) => m.strays >= 3).length / Math.max(1, lifted.length))}${' '.repeat(24)}${Math.round(median(list.map((m) => m.ms)))}`);
  }
  for (const which of ['current', 'previous']) {
    const groups = [...sheets[which]].map(([folder, items]) => ({ folder, items }));
    console.log(`Contact sheet (${which} lift, a "?" marks a doubtful cut-out): ${await contactSheet(page, groups, path.join(outDir, `cutout-photos-${which}.png`))}`);
  }
  const doubtful = rows.filter((r) => r.current.doubtful);
  console.log(`Marked doubtful: ${doubtful.length} of ${rows.length} photos${doubtful.length ? `: ${doubtful.map((r) => `${r.folder}/${r.name.slice(0, 8)}`).join(', ')}` : ''}`);
  if (doubtful.length) {
    const groups = [];
    for (let i = 0; i < doubtful.length; i += 8) groups.push({ folder: `doubtful ${i + 1}–${Math.min(doubtful.length, i + 8)}`, items: doubtful.slice(i, i + 8).map((r) => ({ ...r.current, note: `${r.folder} ${r.name.slice(0, 8)}` })) });
    console.log(`Contact sheet of those: ${await contactSheet(page, groups, path.join(outDir, 'cutout-photos-doubtful.png'))}`);
  }
  const record = (agreement) => fs.writeFileSync(path.join(outDir, 'cutout-rows-photos.json'), JSON.stringify(rows.map((r, i) => ({
    folder: r.folder, name: r.name, ok: r.current.ok, removed: r.current.removed, doubtful: r.current.doubtful, doubt: r.current.doubt, agreement: agreement ? agreement[i].agreement : null,
  }))));
  if (!peers.includes('ml')) return record(null);
  // Where the ML peer and the current lift disagree most: both cut-outs side by side.
  const agreement = await mlMasks(page, photos.map((p) => ({ url: `data:image/jpeg;base64,${fs.readFileSync(p.file).toString('base64')}` })), 'mlPhoto');
  record(agreement);
  const paired = photos.map((p, i) => ({ ...p, ...agreement[i] })).sort((a, b) => a.agreement - b.agreement);
  const below = (t) => paired.filter((p) => p.agreement < t).length;
  console.log(`The ML peer against the current lift: median IoU ${median(paired.map((p) => p.agreement)).toFixed(3)}, ${below(0.9)} photos below 0.90, ${below(0.8)} below 0.80`);
  console.log(`Most apart: ${paired.slice(0, 12).map((p) => `${p.folder}/${p.name.slice(0, 8)} ${p.agreement.toFixed(2)}${p.doubtful ? ' (doubtful)' : ''}`).join(', ')}`);
  const pairs = paired.slice(0, 16).map((p) => [
    { thumb: p.current, ok: p.ok, removed: p.removed, note: `${p.folder} ${p.name.slice(0, 6)} ${p.agreement.toFixed(2)}${p.doubtful ? ' ?' : ''}` },
    { thumb: p.ml, ok: true, removed: 0, note: 'ML peer' },
  ]);
  const groups = [];
  for (let i = 0; i < pairs.length; i += 4) groups.push({ folder: `apart ${i + 1}–${i + 4}`, items: pairs.slice(i, i + 4).flat() });
  console.log(`Contact sheet of the 16 most apart (current, ML peer): ${await contactSheet(page, groups, path.join(outDir, 'cutout-photos-ml.png'))}`);
}

async function main() {
  const commit = previousCommit();
  const browser = await launchChromium();
  try {
    console.log(`Chromium ${browser.version()}; previous lift from ${git('rev-parse', '--short', commit).trim()}${baseline ? `; baseline ${baseline}` : ''}`);
    if (wanted('composites') || wanted('photos') || wanted('slices')) {
      const peers = choosePeers();
      const page = await servicesPage(browser, commit);
      if (wanted('composites')) {
        if (!peers.includes('grabcut') && !hasOpenCv()) console.log('Composites not made: their garments are chosen with GrabCut, from Debian\'s python3-opencv.');
        else for (const set of sets) await composites(page, set, { previousCommit: commit, baseline, sourceLimit, kindFilter, peers });
      }
      if (wanted('photos')) await realPhotoCutouts(page, peers);
      if (wanted('slices')) await slicedLifts(page, photosIn(photosDir));
      await page.close();
    }
    const { editorSpeed, strokeSpeed, previousApp, FLOOR_LIGHT } = require('./support/cutout-editor');
    if (wanted('speed')) {
      const against = baseline || commit;
      const previousUi = previousApp(against, path.join(outDir, 'previous-ui'));
      const light = option('--light') === undefined ? FLOOR_LIGHT : Number(option('--light'));
      const pick = await editorSpeed(browser, previousUi, 9, light);
      console.log(`Editor, 12-megapixel JPEGs (${Math.min(...pick.megabytes).toFixed(1)}–${Math.max(...pick.megabytes).toFixed(1)} MB, a new photo each pick, the floor's light drifting ${light} levels across it) from the pick to the lifted preview, alternating runs in one browser:`);
      console.log(`  current  median ${Math.round(median(pick.current))} ms (runs ${pick.current.map(Math.round).join(', ')}; target 600 ms)`);
      console.log(`  ${(baseline || 'previous').padEnd(8)} median ${Math.round(median(pick.previous))} ms (runs ${pick.previous.map(Math.round).join(', ')})`);
    }
    if (wanted('speed') || wanted('strokes')) {
      const strokeBaseline = option('--stroke-baseline');
      const baselineUi = strokeBaseline ? previousApp(strokeBaseline, path.join(outDir, 'baseline-ui')) : null;
      const stroke = await strokeSpeed(browser, 7, baselineUi);
      const runs = (list) => `median ${Math.round(median(list))} ms (runs ${list.map(Math.round).join(', ')})`;
      console.log(`Editor, one brush stroke on that photo to the updated preview (target 150 ms), alternating runs in one browser:`);
      console.log(`  current  ${runs(stroke.current)}`);
      if (baselineUi) console.log(`  ${strokeBaseline} ${runs(stroke.baseline)}`);
    }
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
