// The exported look image: a 1200 × 1500 PNG decoded in the page and sampled at known pixels
// (paper, frame, palette dots, fillers, a photo covering its frame, a cut-out within 80 % of
// its frame, a photo's mat on the flat lay), the file names, and a picture that fails to load.
const { test, expect } = require('./support/fixtures');
const { start, toastText } = require('./support/backups');

const DATE = '2025-03-03';
const PAPER = [239, 232, 220];
const BLUE = [34, 85, 170];
const RED = [204, 34, 34];

// A frame's rectangle on the card: the grid area starts at 78, 157.5; units 160 × 167.25, gaps 16.8.
const cellRect = ([col, row, colSpan, rowSpan]) => ({
  x: 78 + col * 176.8, y: 157.5 + row * 184.05, w: colSpan * 160 + (colSpan - 1) * 16.8, h: rowSpan * 167.25 + (rowSpan - 1) * 16.8,
});

const hexRgb = (hex) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
const near = (actual, expected, tolerance) => actual.every((v, i) => Math.abs(v - expected[i]) <= tolerance);

/** Puts a photographed top (a blue JPEG, 600 × 900) and a cut-out trouser (a red PNG square) in the wardrobe. */
function addPictures() {
  const picture = (w, h, colour, type) => {
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    const ctx = c.getContext('2d');
    ctx.fillStyle = colour;
    ctx.fillRect(0, 0, w, h);
    return c.toDataURL(type, 0.95);
  };
  const { state } = __shell;
  state.items.push(
    { id: 'ph', name: 'Blue shirt', category: 'top', colors: [{ family: 'blue', hex: '#2255aa' }], photo: 'pph', cutout: false, wornDates: [] },
    { id: 'cu', name: 'Red trousers', category: 'bottom', colors: [{ family: 'red', hex: '#cc2222' }], photo: 'pcu', cutout: true, wornDates: [] },
    { id: 'br', name: 'Broken tee', category: 'top', colors: [{ family: 'white', hex: '#f6f5f1' }], photo: 'pbr', cutout: false, wornDates: [] },
  );
  return Promise.all([
    QuenStore.putPhoto('pph', picture(600, 900, '#2255aa', 'image/jpeg')),
    QuenStore.putPhoto('pcu', picture(400, 400, '#cc2222', 'image/png')),
    QuenStore.putPhoto('pbr', 'data:image/jpeg;base64,AAAA'),
  ]);
}

/** Runs an export in the page and gives back the downloaded file's name and the PNG's bytes. */
async function exportFile(page, ids, name, layout) {
  const started = page.waitForEvent('download');
  await page.evaluate(([list, title, lay, date]) => {
    const lk = __shell.describe(list.map(__shell.byId), date);
    if (title !== null) lk.name = title;
    __shell.exportImage(lk, lay, null, date);
  }, [ids, name, layout, DATE]);
  const file = await started;
  return { name: file.suggestedFilename(), bytes: require('node:fs').readFileSync(await file.path()) };
}

/** Decodes a PNG in the page: its size and the colour at each point. */
function sample(page, bytes, points) {
  return page.evaluate(async ([b64, list]) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.naturalWidth;
    c.height = img.naturalHeight;
    const ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const at = list.map(([x, y]) => Array.from(ctx.getImageData(Math.floor(x), Math.floor(y), 1, 1).data.slice(0, 3)));
    return { size: [c.width, c.height], at };
  }, [bytes.toString('base64'), points]);
}

test('the exported card: size, paper, frame, palette dots, fillers, a covering photo and a cut-out within 80 %', async ({ page, openApp }) => {
  await start(page, openApp, { expose: ['exportImage', 'describe'] });
  await page.evaluate(addPictures);
  const { palette } = await page.evaluate((d) => __shell.describe([__shell.byId('ph'), __shell.byId('cu')], d), DATE);
  const hexes = await page.evaluate((list) => list.map((f) => QuenEngine.FAMILIES[f].hex), palette.slice(0, 5));
  expect(hexes.length).toBeGreaterThanOrEqual(2);

  const file = await exportFile(page, ['ph', 'cu'], 'Black & ecru', 'grid4');
  expect(file.name).toBe(`Vestrolande-${DATE}-black-ecru.png`);
  expect(file.bytes.subarray(0, 8).toString('hex')).toBe('89504e470d0a1a0a');
  await toastText(page, 'Image exported.');

  // grid4: the photo (lead) in frame 0, the cut-out in frame 1, palette and weather in 2 and 3.
  const [photo, cut, bands, weather] = [[0, 0, 3, 3], [3, 0, 3, 3], [0, 3, 3, 3], [3, 3, 3, 3]].map(cellRect);
  const side = 0.8 * Math.min(cut.w, cut.h);
  const across = Array.from({ length: Math.floor(cut.w) }, (_, i) => [cut.x + i, cut.y + cut.h / 2]);
  const down = Array.from({ length: Math.floor(cut.h) }, (_, i) => [cut.x + cut.w / 2, cut.y + i]);
  const dots = hexes.map((_, i) => [1098 - (hexes.length - 1 - i) * 46, 1387.5]);
  const bandCentres = hexes.map((_, i) => [bands.x + (i + 0.5) * (bands.w / hexes.length), bands.y + bands.h / 2]);
  const points = [
    [8, 1492], [1192, 1492], // paper beyond the glow
    [31, 750], [24, 750], [40, 750], [45, 750], // the frame's two lines and the paper beside them
    [photo.x + 1, photo.y + 1], [photo.x + photo.w - 2, photo.y + photo.h - 2], [photo.x + photo.w / 2, photo.y + photo.h / 2],
    [weather.x + 3, weather.y + 3], [weather.x + weather.w - 4, weather.y + 4],
    ...dots, ...bandCentres, ...across, ...down,
  ];
  const { size, at } = await sample(page, file.bytes, points);
  expect(size).toEqual([1200, 1500]);
  const [paperA, paperB, outer, besideOuter, inner, besideInner, ...rest] = at;
  expect([paperA, paperB]).toEqual([PAPER, PAPER]);
  expect(outer.every((v) => v < 110) && besideOuter.every((v) => v > 200)).toBe(true);
  expect(besideInner[0] - inner[0]).toBeGreaterThan(25);
  const photoPixels = rest.splice(0, 3);
  expect(photoPixels.every((p) => near(p, BLUE, 8))).toBe(true);
  expect(rest.splice(0, 2)).toEqual([[21, 21, 21], [21, 21, 21]]);
  const dotPixels = rest.splice(0, hexes.length);
  const bandPixels = rest.splice(0, hexes.length);
  hexes.forEach((hex, i) => {
    expect(near(dotPixels[i], hexRgb(hex), 3)).toBe(true);
    expect(near(bandPixels[i], hexRgb(hex), 1)).toBe(true);
  });
  // The red square spans 80 % of the frame's shorter side, centred, across and down.
  const span = (pixels) => {
    const red = pixels.map((p, i) => (near(p, RED, 12) ? i : -1)).filter((i) => i >= 0);
    return [red[0], red[red.length - 1] + 1];
  };
  const [left, right] = span(rest.splice(0, across.length));
  const [top, bottom] = span(rest);
  for (const [start, end, length] of [[left, right, cut.w], [top, bottom, cut.h]]) {
    expect(Math.abs(end - start - side)).toBeLessThanOrEqual(2);
    expect(Math.abs(start - (length - side) / 2)).toBeLessThanOrEqual(2);
  }
});

test('file names, the flat lay\'s mat and Today\'s button; a picture that does not load stops the export and says which', async ({ page, openApp }) => {
  await start(page, openApp, { expose: ['exportImage', 'describe'] });
  await page.evaluate(addPictures);

  // Flat lay of the photographed top: a mat of #fbf9f4 12 px around the picture, turned -3°.
  const flat = await exportFile(page, ['ph'], '東京の夜', 'flatlay');
  expect(flat.name).toBe(`Vestrolande-${DATE}-.png`);
  // Box 44 × 44 % at 4, 2 of the area (72, 165, 1056 × 1080): centre 346.56, 424.2; picture 316.8 × 475.2.
  const { at } = await sample(page, flat.bytes, [[346.56, 424.2], [346.56 - 158.4 - 6, 424.2], [346.56 + 158.4 + 6, 424.2], [346.56 - 158.4 - 30, 424.2]]);
  expect(near(at[0], BLUE, 8)).toBe(true);
  expect(near(at[1], [251, 249, 244], 3) && near(at[2], [251, 249, 244], 3)).toBe(true);
  expect(near(at[3], [251, 249, 244], 3)).toBe(false);

  const unnamed = await exportFile(page, ['cu'], '', 'grid4');
  expect(unnamed.name).toBe(`Vestrolande-${DATE}-look.png`);

  // A picture that fails to load: no file, and the toast names the piece.
  let downloads = 0;
  page.on('download', () => { downloads += 1; });
  await page.evaluate((d) => __shell.exportImage(__shell.describe([__shell.byId('br'), __shell.byId('cu')], d), 'grid4', null, d), DATE);
  await toastText(page, 'The image was not exported: the picture of “Broken tee” could not be loaded. Replace its photo in the wardrobe and try again.');
  expect(downloads).toBe(0);

  // Today's "Export image ↓" exports the shown look for the selected day.
  await page.evaluate(() => { __shell.state.items = __shell.state.items.filter((p) => p.id !== 'br'); __shell.go('style'); });
  await page.locator('#shuffle').click();
  const today = await page.evaluate(() => __shell.todayStr());
  const shown = await page.locator('#look-host .fl-title').textContent();
  const started = page.waitForEvent('download');
  await page.locator('#export-look').click();
  const file = await started;
  const slug = shown.replace(/[^A-Za-z0-9]+/g, '-').replace(/^-+|-+$/g, '').toLowerCase();
  expect(file.suggestedFilename()).toBe(`Vestrolande-${today}-${slug}.png`);
  await toastText(page, 'Image exported.');
});
