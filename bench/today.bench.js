// The Today view's speed and memory in headless Chromium against the real host: the code before
// photos became files (commit BEFORE, read from git and built once in build/bench-before/) beside
// the code as it is now, in one run, the two taking turns so that other work on the machine
// weighs on both alike.
//   1. Opening the app to the Today board with its pictures painted, for a wardrobe of 12 pieces
//      with 12 photos and one of 1,000 pieces with 300 photos: the parts of the boot, the ratio of
//      the two, and the photo requests made. Photos are 480 × 480 JPEGs of noise of about 100 KB,
//      which compress no better than real ones. The first opening of each warms the host's files
//      (and, now, makes the small versions of the board's photos); the median of the others follows.
//   2. Where the time from navigation to app.js running goes, from a trace of one more opening.
//   3. The page's JS heap (after a garbage collection) and its pictures' decoded size (width ×
//      height × 4 bytes of each distinct picture on the page) after opening the 1,000-piece wardrobe.
//   4. "Style again" on 300 pieces with 300 photos, every small version made beforehand as the
//      editor makes it, a second after the last board (as a person clicks) and a quarter of a
//      second after it (its entrance still playing): click to the new board painted, and to its
//      pictures painted (median).
// Prints figures; never passes or fails on them.
//   node bench/today.bench.js [clicks] [openings] [--before REV]
const fs = require('node:fs');
const path = require('node:path');
const { launchChromium } = require('./support/chromium');
const { launchBareChromium } = require('./support/devtools-pipe');
const { requireBuiltHost } = require('./support/built-host');
const { codeBefore } = require('./support/code-before');
const { startHost } = require('../test/e2e/support/host');
const { generatedWardrobe } = require('./support/generated-wardrobe');
const { photoBytes } = require('./support/noise-photos');

// The last commit before photos became files and pictures were drawn after the board; `--before
// REV` compares with another.
const BEFORE = '9219f1bbfd298cef739757c9f27c6d17bd493e1e';

const root = path.resolve(__dirname, '..');
const args = process.argv.slice(2);
const beforeAt = args.indexOf('--before');
const beforeRev = beforeAt >= 0 ? args.splice(beforeAt, 2)[1] : BEFORE;
const clicks = Number(args[0]) || 41;
const openings = Number(args[1]) || 7;

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const ms = (value) => `${value.toFixed(1)} ms`;
const mib = (bytes) => `${(bytes / 1048576).toFixed(1)} MiB`;

// app.js of a version, with a timestamp when it starts and after each step of the boot (each
// step as one version or another writes it).
const STEPS = [
  [['text = await QuenStore.loadState();', 'text = await loading;'], 'loaded'],
  [['state = QuenEngine.validate(JSON.parse(text));'], 'validated'],
  [["go('style');", 'go(view);'], 'drawn'],
];

function timedApp(uiDir) {
  const source = fs.readFileSync(path.join(uiDir, 'app.js'), 'utf8');
  const bootAt = source.indexOf('async function boot()');
  const boot = STEPS.reduce((text, [lines, mark]) => {
    const line = lines.find((candidate) => text.includes(candidate));
    if (!line) throw new Error(`The boot of ${uiDir} no longer has the step "${lines[0]}".`);
    return text.replace(line, `${line} window.__marks.${mark} = performance.now();`);
  }, source.slice(bootAt));
  return source.slice(0, bootAt).replace("'use strict';", "'use strict';\n  window.__marks = { start: performance.now() };") + boot;
}

// In the page: waits for the next frame painted after the current task, and for a condition.
const PAGE_HELPERS = `
  const painted = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  const until = async (ok, what) => {
    const limit = performance.now() + 60000;
    while (!ok()) {
      if (performance.now() > limit) throw new Error('Still waiting for ' + what + ' after 60 s.');
      await new Promise((resolve) => setTimeout(resolve, 4));
    }
  };
  const boardPictures = () => [...document.querySelectorAll('#look-host img')];
  const picturesIn = () => boardPictures().length > 0 &&
    boardPictures().every((img) => img.complete && img.naturalWidth > 0 && !img.classList.contains('pic-wait'));
`;

/** A host of `version` with `pieces` pieces, the first `photos` of them with a stored photo (and, when asked, its small version). */
async function hostWith(version, { pieces, photos }, jpegs, smalls = null) {
  const host = await startHost({ program: version.program });
  const folder = path.join(host.dataDir, 'photos');
  for (let i = 0; i < photos; i++) {
    fs.writeFileSync(path.join(folder, `p${i}.jpg`), jpegs[i % jpegs.length]);
    if (smalls) fs.writeFileSync(path.join(folder, `p${i}-small.jpg`), smalls[i % smalls.length]);
  }
  const wardrobe = JSON.stringify(generatedWardrobe({ pieces, photos }));
  fs.writeFileSync(path.join(host.dataDir, 'wardrobe.json'), wardrobe);
  return { host, size: wardrobe.length };
}

const OPENED = `(async () => {
  ${PAGE_HELPERS}
  await until(() => window.__marks && window.__marks.drawn, 'the first draw');
  await painted();
  const drawnPainted = performance.now();
  // Pictures already in when the board was painted were painted with it.
  if (!picturesIn()) {
    await until(picturesIn, 'the board pictures');
    await painted();
  }
  const picturesPainted = performance.now();
  const nav = performance.getEntriesByType('navigation')[0];
  const files = performance.getEntriesByType('resource');
  const arrived = (pattern) => Math.max(...files.filter((f) => pattern.test(new URL(f.name).pathname)).map((f) => f.responseEnd));
  return {
    ...window.__marks, drawnPainted, picturesPainted, pictures: boardPictures().length,
    document: nav.responseEnd, styles: arrived(/\\.css$/), scripts: arrived(/\\.js$/),
    photoFiles: files.filter((f) => f.name.includes('/photos/')).length,
  };
})()`;

// Counts what the page asked the host for while it opened: photo actions of the API.
const COUNT_API = `(() => {
  const sent = window.fetch;
  window.__photoActions = 0;
  window.fetch = function (url, init) {
    if (init && typeof init.body === 'string' && init.body.startsWith('{"action":"getPhoto"')) window.__photoActions += 1;
    return sent.apply(this, arguments);
  };
})();
`;

// One opening of a case's page: the boot's marks and the photo requests; with `memory`, the JS
// heap after a garbage collection and the pictures on the page.
async function openOnce(browser, item, { memory = false } = {}) {
  const page = await browser.open(item.host.url, { replace: item.replace });
  try {
    const marks = await page.evaluate(OPENED);
    marks.photoActions = await page.evaluate('window.__photoActions');
    if (memory) {
      await page.command('HeapProfiler.collectGarbage');
      marks.heap = (await page.command('Runtime.getHeapUsage')).usedSize;
      marks.pictures = await page.evaluate(`(() => {
        const sizes = new Map();
        for (const img of document.images) if (img.complete && img.naturalWidth) sizes.set(img.currentSrc, img.naturalWidth * img.naturalHeight * 4);
        return { count: sizes.size, bytes: [...sizes.values()].reduce((sum, n) => sum + n, 0) };
      })()`);
    }
    return marks;
  } finally {
    await page.close();
  }
}

async function tracedOpening(browser, item) {
  const page = await browser.open(item.host.url, { replace: item.replace, trace: TRACE_CATEGORIES });
  await page.evaluate(OPENED);
  const breakdown = pageToScript(await page.stopTrace());
  await page.close();
  return breakdown;
}

// Every case's host runs from the start, and the versions take turns opening, so that a machine
// busy with other work weighs on both alike.
async function timedOpenings(versions, browser, sizes, jpegs) {
  const cases = [];
  try {
    for (const [size, wardrobe] of Object.entries(sizes)) {
      for (const [name, version] of Object.entries(versions)) {
        const { host, size: bytes } = await hostWith(version, wardrobe, jpegs);
        cases.push({ name, size, host, bytes, replace: { '/app.js': COUNT_API + timedApp(version.uiDir) }, runs: [] });
      }
    }
    for (let i = 0; i < openings + 1; i++) {
      for (const item of cases) item.runs.push(await openOnce(browser, item, { memory: i === openings && item.size === 'large' }));
    }
    const result = {};
    for (const item of cases) {
      result[item.name] = result[item.name] || {};
      result[item.name][item.size] = {
        first: item.runs[0], runs: item.runs.slice(1), bytes: item.bytes, memory: item.runs[openings],
        breakdown: item.size === 'large' ? await tracedOpening(browser, item) : null,
      };
    }
    return result;
  } finally {
    for (const item of cases) await item.host.stop();
  }
}

const TRACE_CATEGORIES = 'devtools.timeline,disabled-by-default-devtools.timeline,blink,loading,navigation,v8.execute,toplevel';

// Main-thread work from navigation start to app.js starting, by kind; the rest of the time the
// renderer waited (for the page, its files, or the browser).
function pageToScript(events) {
  const start = events.find((e) => e.name === 'NavigationTiming navigationStart');
  const app = events.find((e) => e.name === 'EvaluateScript' && e.ph === 'X' && /\/app\.js/.test((e.args.data || {}).url || ''));
  const onMain = events.filter((e) => e.ph === 'X' && e.pid === app.pid && e.tid === app.tid);
  const inWindow = (e) => e.ts >= start.ts && e.ts < app.ts;
  const total = (names) => onMain.filter((e) => inWindow(e) && names.includes(e.name))
    .reduce((sum, e) => sum + Math.min(e.dur, app.ts - e.ts) / 1000, 0);
  const busy = total(['ThreadControllerImpl::RunTask']);
  const parts = {
    'frame set-up': total(['RenderFrameImpl::Initialize', 'FrameLoader::CommitNavigation']),
    'HTML parsing': total(['ParseHTML']),
    'text decoding': total(['TextResourceDecoder::Decode']),
    'style sheets': total(['ParseAuthorStyleSheet']),
    fonts: total(['DecodeFont', 'BeginRemoteFontLoad']),
    style: total(['UpdateLayoutTree']),
    layout: total(['Layout']),
    paint: total(['PrePaint', 'Paint', 'Layerize']),
    'other scripts': total(['EvaluateScript']),
  };
  return { total: (app.ts - start.ts) / 1000, busy, parts };
}

// The small versions of the benchmark's photos, made in the page by the app's own code.
async function smallVersions(version, browser, jpegs) {
  const { host } = await hostWith(version, { pieces: jpegs.length, photos: jpegs.length }, jpegs);
  try {
    const page = await browser.open(host.url);
    await page.evaluate(`(async () => {
      ${PAGE_HELPERS}
      await until(() => window.QuenPictures, 'the page');
      const pictures = QuenPictures.create(QuenStore, QuenImaging, QuenSamples);
      await Promise.all(Array.from({ length: ${jpegs.length} }, (_, i) => new Promise((resolve, reject) => {
        const img = new Image();
        img.addEventListener('load', () => (img.src.includes('-small') ? resolve() : null));
        pictures.img(img, { photo: 'p' + i, colors: [] }, 'small');
        setTimeout(() => reject(new Error('No small version of p' + i + '.')), 30000);
      })));
    })()`);
    await page.close();
    return jpegs.map((_, i) => fs.readFileSync(path.join(host.dataDir, 'photos', `p${i}-small.jpg`)));
  } finally {
    await host.stop();
  }
}

// "Style again" after a pause before each click: a second, as a person looks at a look before
// asking for another, and a quarter of a second, while the last board's entrance still plays and
// so every frame waits for the display's. In rounds of ten clicks that alternate between the
// versions, on a freshly opened page each round.
const PAUSES_MS = [1000, 250];
const ROUND = 10;

async function styleAgainRound(browser, host, pause) {
  const page = await browser.open(host.url);
  try {
    return await page.evaluate(`(async () => {
      ${PAGE_HELPERS}
      await until(() => document.querySelector('#look-host .flatlay') && picturesIn(), 'the first board');
      const times = [];
      for (let i = 0; i < ${ROUND + 3}; i++) {
        await new Promise((resolve) => setTimeout(resolve, ${pause}));
        const before = document.querySelector('#look-host .flatlay');
        const t0 = performance.now();
        document.getElementById('shuffle').click();
        const script = performance.now() - t0;
        await painted();
        const board = performance.now() - t0;
        if (document.querySelector('#look-host .flatlay') === before) throw new Error('The board was not drawn again.');
        if (!picturesIn()) {
          await until(picturesIn, 'the pictures');
          await painted();
        }
        times.push({ board, pictures: performance.now() - t0, script });
      }
      return times.slice(3);
    })()`);
  } finally {
    await page.close();
  }
}

async function styleAgain(versions, browser, jpegs, smalls) {
  const hosts = {};
  try {
    for (const name of Object.keys(versions)) {
      hosts[name] = (await hostWith(versions[name], { pieces: 300, photos: 300 }, jpegs, name === 'now' ? smalls : null)).host;
    }
    const times = PAUSES_MS.map(() => Object.fromEntries(Object.keys(versions).map((name) => [name, []])));
    for (let round = 0; round < Math.ceil(clicks / ROUND); round++) {
      for (const [i, pause] of PAUSES_MS.entries()) {
        for (const name of Object.keys(versions)) times[i][name].push(...await styleAgainRound(browser, hosts[name], pause));
      }
    }
    return times;
  } finally {
    for (const host of Object.values(hosts)) await host.stop();
  }
}

function side(label, before, now, format = ms) {
  console.log(`  ${label.padEnd(36)} ${format(before).padStart(12)} ${format(now).padStart(12)}`);
}

async function main() {
  const program = requireBuiltHost();
  const old = codeBefore(beforeRev);
  const versions = {
    before: { program: old.executable, uiDir: old.uiDir },
    now: { program, uiDir: path.join(root, 'ui') },
  };

  const playwright = await launchChromium();
  let jpegs;
  try {
    jpegs = await photoBytes(playwright, 10);
  } finally {
    await playwright.close();
  }
  const browser = launchBareChromium();
  try {
    const opened = await timedOpenings(versions, browser, {
      small: { pieces: 12, photos: 12 }, large: { pieces: 1000, photos: 300 },
    }, jpegs);
    const photoKiB = jpegs.reduce((sum, b) => sum + b.length, 0) / jpegs.length / 1024;
    console.log(`Opening to the Today board with its pictures painted, before (${old.commit.slice(0, 12)}) and now taking turns, ` +
      `median of ${openings} after a first opening; photos ${photoKiB.toFixed(0)} KiB each:`);
    console.log(`  ${''.padEnd(36)} ${'before'.padStart(12)} ${'now'.padStart(12)}`);
    const part = (runs, from, to) => median(runs.map((m) => m[to] - (from ? m[from] : 0)));
    for (const [size, label] of [['small', '12 pieces, 12 photos'], ['large', `1,000 pieces, 300 photos (${(opened.now.large.bytes / 1024).toFixed(0)} KiB document)`]]) {
      const [b, n] = [opened.before[size].runs, opened.now[size].runs];
      console.log(` ${label}:`);
      side('page to script', part(b, null, 'start'), part(n, null, 'start'));
      side('document loaded', part(b, 'start', 'loaded'), part(n, 'start', 'loaded'));
      side('validated', part(b, 'loaded', 'validated'), part(n, 'loaded', 'validated'));
      side('drawn (before: photos, then drawn)', part(b, 'validated', 'drawn'), part(n, 'validated', 'drawn'));
      side('board painted', part(b, null, 'drawnPainted'), part(n, null, 'drawnPainted'));
      side('board pictures painted', part(b, null, 'picturesPainted'), part(n, null, 'picturesPainted'));
      side('  first opening', opened.before[size].first.picturesPainted, opened.now[size].first.picturesPainted);
      side('photo requests (API, files)', [median(b.map((m) => m.photoActions)), median(b.map((m) => m.photoFiles))],
        [median(n.map((m) => m.photoActions)), median(n.map((m) => m.photoFiles))], ([api, files]) => `${api}, ${files}`);
    }
    const total = (name, size) => part(opened[name][size].runs, null, 'picturesPainted');
    const ratio = (name) => total(name, 'large') / total(name, 'small');
    console.log(` 1,000 against 12 pieces (target ≤ 1.5): before ${ratio('before').toFixed(2)}, now ${ratio('now').toFixed(2)}; ` +
      `the large wardrobe ${(total('before', 'large') / total('now', 'large')).toFixed(1)}× faster (target ≥ 3×)`);

    console.log('Navigation to app.js running, the large wardrobe, one traced opening (main-thread work by kind):');
    const [tb, tn] = [opened.before.large.breakdown, opened.now.large.breakdown];
    side('navigation start to app.js', tb.total, tn.total);
    for (const name of Object.keys(tb.parts)) side(`  ${name}`, tb.parts[name], tn.parts[name]);
    side('  main thread busy, all kinds', tb.busy, tn.busy);
    side('  main thread waiting', tb.total - tb.busy, tn.total - tn.busy);

    console.log('After opening the 1,000-piece wardrobe:');
    const [mb, mn] = [opened.before.large.memory, opened.now.large.memory];
    side('JS heap', mb.heap, mn.heap, mib);
    side('pictures on the page, decoded size', mb.pictures.bytes, mn.pictures.bytes, mib);
    side('  distinct pictures', mb.pictures.count, mn.pictures.count, String);

    const smalls = await smallVersions(versions.now, browser, jpegs);
    const rounds = await styleAgain(versions, browser, jpegs, smalls);
    for (const [i, pause] of PAUSES_MS.entries()) {
      const clicked = rounds[i];
      const of = (name, key) => median(clicked[name].map((t) => t[key]));
      console.log(`Style again, 300 pieces with 300 photos, ${pause} ms before each click, median of ${clicked.now.length} clicks ` +
        'in rounds taking turns (target: board under 16 ms, 2× faster):');
      side('click to board painted', of('before', 'board'), of('now', 'board'));
      side('  of which the click\'s script', of('before', 'script'), of('now', 'script'));
      side('click to its pictures painted', of('before', 'pictures'), of('now', 'pictures'));
      side('slowest click to board painted', Math.max(...clicked.before.map((t) => t.board)),
        Math.max(...clicked.now.map((t) => t.board)));
    }
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error(error.stack || error.message);
  process.exit(1);
});
