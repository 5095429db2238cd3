// The wardrobe and the piece editor in headless Chromium, from the app's files:
//   1. lift quality on real photos (../shared/photos, else the test fixtures): per folder, how many lift, how many
//      lose more than 88 % of the picture to the background, the colour families read and the
//      median time from the file to the editor's preview; a contact sheet of the cut-outs is
//      written to build/bench/wardrobe-contact-sheet.png;
//   2. the wardrobe grid with 1,000 pieces (300 with photos): the first drawing, then one
//      keystroke of search, one filter chip and one sort, each redrawn (targets 100 ms, 30 ms);
//   3. the editor: a 12-megapixel JPEG from the pick to the lifted preview (target 600 ms), and a
//      12,000 × 9,000 picture.
// Prints figures; never passes or fails on time.
//   node bench/wardrobe.bench.js [lift|editor|grid ...]   (all three when none is named)
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { launchChromium } = require('./support/chromium');
const { exposeShell } = require('../test/e2e/shell-internals');
const { plainPng } = require('../test/e2e/support/wardrobe');
const { photosDir, photoSource } = require('./support/photo-source');
const { contactSheet } = require('./support/contact-sheet');

const root = path.resolve(__dirname, '..');
const outDir = path.join(root, 'build', 'bench');
const parts = process.argv.slice(2);
const wanted = (part) => parts.length === 0 || parts.includes(part);

const median = (values) => {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
};

// The editor's processing, as it runs on a picked file: read, decode, reduce, lift, preview, colours.
async function liftQuality(page) {
  const folders = fs.readdirSync(photosDir, { withFileTypes: true }).filter((d) => d.isDirectory()).map((d) => d.name).sort();
  const rows = [];
  const sheet = [];
  for (const folder of folders) {
    const names = fs.readdirSync(path.join(photosDir, folder)).filter((n) => /\.(jpe?g|png)$/i.test(n)).sort();
    const results = [];
    for (const name of names) {
      const base64 = fs.readFileSync(path.join(photosDir, folder, name)).toString('base64');
      results.push(await page.evaluate(async (b64) => {
        const file = new File([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], 'photo.jpg', { type: 'image/jpeg' });
        const t0 = performance.now();
        const base = await QuenImaging.loadPhoto(file, 1000);
        const lift = QuenImaging.liftBackground(base, 30);
        const kept = lift.ok ? lift.canvas : base;
        const preview = kept.toDataURL('image/png');
        const colours = QuenImaging.readColours(kept, lift.ok);
        const ms = performance.now() - t0;
        // A small copy for the contact sheet.
        const k = Math.min(1, 180 / Math.max(kept.width, kept.height));
        const thumb = document.createElement('canvas');
        thumb.width = Math.max(1, Math.round(kept.width * k));
        thumb.height = Math.max(1, Math.round(kept.height * k));
        thumb.getContext('2d').drawImage(kept, 0, 0, thumb.width, thumb.height);
        return { ok: lift.ok, removed: lift.removed, families: colours.map((c) => c.family), ms, thumb: thumb.toDataURL('image/png'), previewChars: preview.length };
      }, base64));
    }
    const families = {};
    for (const r of results) for (const f of r.families) families[f] = (families[f] || 0) + 1;
    rows.push({
      folder,
      photos: results.length,
      lifted: results.filter((r) => r.ok).length,
      over88: results.filter((r) => r.removed > 0.88).length,
      liftedOver88: results.filter((r) => r.ok && r.removed > 0.88).length,
      medianMs: Math.round(median(results.map((r) => r.ms))),
      families: Object.entries(families).sort((a, b) => b[1] - a[1]).map(([f, n]) => `${f} ${n}`).join(', '),
    });
    sheet.push({ folder, items: results.map((r, i) => ({ name: names[i], ok: r.ok, removed: r.removed, thumb: r.thumb })) });
  }
  return { rows, sheet };
}

// A thousand pieces, 300 of them with stored photos; times drawing and redrawing the grid (the
// pictures fill in afterwards, as they come out of the store).
async function gridSpeed(page) {
  return page.evaluate(async () => {
    const s = __shell;
    const cats = QuenEngine.CATEGORIES.map((c) => c.id);
    const fams = QuenEngine.FAMILY_IDS;
    const photo = (() => {
      const c = document.createElement('canvas');
      c.width = 320;
      c.height = 320;
      const ctx = c.getContext('2d');
      ctx.fillStyle = '#d9d2c5';
      ctx.fillRect(0, 0, 320, 320);
      ctx.fillStyle = '#1f2a44';
      ctx.fillRect(70, 40, 180, 240);
      return c.toDataURL('image/jpeg', 0.86);
    })();
    const art = QuenSamples.SAMPLE_WARDROBE.map((row) => row[2]);
    for (let i = 0; i < 1000; i++) {
      const withPhoto = i < 300;
      const piece = {
        id: `b${i}`, name: `Piece ${String(i).padStart(4, '0')} ${fams[i % fams.length]}`, category: cats[i % cats.length],
        colors: [{ family: fams[i % fams.length], hex: QuenEngine.FAMILIES[fams[i % fams.length]].hex }],
        warmth: 1 + (i % 5), occasions: [], pattern: false, rain: false, fav: i % 7 === 0, archived: false,
        notes: i % 3 ? '' : 'wool', sample: !withPhoto, photo: withPhoto ? `pb${i}` : null, original: null,
        cutout: withPhoto ? i % 2 === 0 : true, created: new Date(Date.UTC(2026, 0, 1) + i * 60000).toISOString(),
        wornDates: [],
      };
      if (!withPhoto) piece.art = art[i % art.length];
      s.state.items.push(piece);
      if (withPhoto) await QuenStore.putPhoto(piece.photo, photo);
    }
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    // Time of the script and the layout it forces; painting follows in the next frame.
    const timed = async (fn) => {
      await frame();
      const t0 = performance.now();
      fn();
      void document.getElementById('grid').offsetHeight;
      const ms = performance.now() - t0;
      await frame();
      return ms;
    };
    // A cold drawing each time: fresh piece objects have no cards made yet.
    const first = [];
    for (let i = 0; i < 5; i++) {
      s.state.items = s.state.items.map((piece) => structuredClone(piece));
      first.push(await timed(() => s.go('wardrobe')));
    }
    const again = [];
    for (let i = 0; i < 5; i++) again.push(await timed(() => s.go('wardrobe')));
    const search = document.getElementById('search');
    const keystroke = [];
    for (const text of ['w', 'wo', 'woo', 'wool', 'woo', 'wo', 'w', '']) {
      keystroke.push(await timed(() => { search.value = text; search.dispatchEvent(new Event('input')); }));
    }
    const chip = [];
    for (const label of ['Tops', 'Shoes', 'All', 'Bags', 'All']) {
      const button = [...document.querySelectorAll('#cat-filter button')].find((b) => b.firstChild.textContent === label);
      chip.push(await timed(() => button.click()));
    }
    const sort = document.getElementById('sort');
    const sorting = [];
    for (const value of ['name', 'colour', 'worn', 'unworn', 'recent']) {
      sorting.push(await timed(() => { sort.value = value; sort.dispatchEvent(new Event('change')); }));
    }
    return { first, again, keystroke, chip, sorting, cards: document.querySelectorAll('#grid .card').length };
  });
}

// A 4000 × 3000 garment photo picked through the file chooser, timed to the lifted preview.
async function editorSpeed(page, file, count) {
  const runs = [];
  for (let i = 0; i < count; i++) {
    await page.evaluate(() => {
      window.__pick = {};
      document.getElementById('file-input').addEventListener('change', () => { window.__pick.t0 = performance.now(); }, { capture: true, once: true });
      const preview = document.getElementById('photo-preview');
      preview.removeAttribute('src');
      new MutationObserver((_, observer) => {
        if (preview.src.startsWith('data:image/png')) { window.__pick.t1 = performance.now(); observer.disconnect(); }
      }).observe(preview, { attributes: true, attributeFilter: ['src'] });
    });
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.evaluate(() => window.quenActions.addPieces())]);
    await chooser.setFiles(file);
    await page.waitForFunction(() => window.__pick.t1 !== undefined, null, { timeout: 120_000 });
    runs.push(await page.evaluate(() => window.__pick.t1 - window.__pick.t0));
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.getElementById('piece-dialog').open);
  }
  return runs;
}

async function main() {
  const browser = await launchChromium();
  try {
    const page = await browser.newPage({ viewport: { width: 1360, height: 900 } });
    await page.addInitScript({ path: path.join(root, 'test', 'e2e', 'pages', 'synthetic-photos.js') });
    await exposeShell(page, {});
    await page.goto(pathToFileURL(path.join(root, 'ui', 'index.html')).href);
    await page.evaluate(() => QuenImaging.ready());
    await page.evaluate(() => __shell.booted);

    if (wanted('lift')) {
      const { rows, sheet } = await liftQuality(page);
      console.log(`Lift on ${photoSource} (tolerance 30, longest side 1000):`);
      console.log('folder       photos  lifted  >88% removed (of them lifted)  median ms  colour families read');
      for (const r of rows) {
        console.log(`${r.folder.padEnd(12)} ${String(r.photos).padStart(6)}  ${String(r.lifted).padStart(6)}  ${String(r.over88).padStart(12)} (${r.liftedOver88})${' '.repeat(13)}${String(r.medianMs).padStart(6)}  ${r.families}`);
      }
      const total = rows.reduce((a, r) => ({ photos: a.photos + r.photos, lifted: a.lifted + r.lifted, over88: a.over88 + r.over88 }), { photos: 0, lifted: 0, over88: 0 });
      console.log(`all          ${String(total.photos).padStart(6)}  ${String(total.lifted).padStart(6)}  ${String(total.over88).padStart(12)}`);
      console.log(`Contact sheet: ${await contactSheet(page, sheet, path.join(outDir, 'wardrobe-contact-sheet.png'))}`);
    }

    if (wanted('editor')) {
      const jpeg = Buffer.from(await page.evaluate(() =>
        SyntheticPhotos.garmentOnFloor({ width: 4000, height: 3000, seed: 9 }).dataUrl.split(',')[1]), 'base64');
      const runs = await editorSpeed(page, { name: 'twelve-megapixels.jpg', mimeType: 'image/jpeg', buffer: jpeg }, 5);
      console.log(`Editor, 12-megapixel JPEG (${(jpeg.length / 1e6).toFixed(1)} MB) from the pick to the lifted preview: ` +
        `median ${Math.round(median(runs))} ms (runs ${runs.map(Math.round).join(', ')}; target 600 ms)`);
      const huge = await editorSpeed(page, { name: 'huge.png', mimeType: 'image/png', buffer: plainPng(12000, 9000) }, 2);
      console.log(`Editor, 12,000 × 9,000 PNG from the pick to the preview: runs ${huge.map(Math.round).join(', ')} ms`);
    }
    if (wanted('grid')) {
      const grid = await gridSpeed(page);
      const fmt = (values) => `median ${median(values).toFixed(1)} ms (max ${Math.max(...values).toFixed(1)})`;
      console.log(`Wardrobe grid, 1,000 pieces (300 photos), ${grid.cards} cards: first drawing ${fmt(grid.first)} (target 100 ms); shown again ${fmt(grid.again)}`);
      console.log(`  one keystroke of search ${fmt(grid.keystroke)}; filter chip ${fmt(grid.chip)}; sort ${fmt(grid.sorting)} (target 30 ms)`);
    }
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
