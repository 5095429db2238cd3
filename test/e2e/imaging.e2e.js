// Photo processing on real canvases in Chromium, with synthetic photos drawn in the page.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test, expect, openFromFiles } = require('./support/fixtures');

test.beforeEach(async ({ page }) => {
  await page.addInitScript({ path: path.join(__dirname, 'pages', 'synthetic-photos.js') });
  await openFromFiles(page, { withInterface: false });
  await page.evaluate(() => QuenImaging.ready());
});

test('a garment on an unevenly lit, noisy floor is lifted, cropped with its margin and read as navy', async ({ page }) => {
  const r = await page.evaluate(async () => {
    const photo = SyntheticPhotos.garmentOnFloor({ width: 800, height: 600, colour: [30, 42, 92], seed: 11 });
    const img = await QuenImaging.loadImage(photo.dataUrl);
    const base = QuenImaging.toCanvas(img, 1000, 0);
    const lift = QuenImaging.liftBackground(base, 30);
    const cut = lift.canvas;
    const px = SyntheticPhotos.pixels(cut);
    const alpha = (x, y) => px[(y * cut.width + x) * 4 + 3];
    // The middle row from the left edge to the garment: how the alpha rises.
    const row = Math.round(cut.height * 0.75);
    const rise = [];
    for (let x = 0; x < cut.width / 2 && rise.length < 6; x++) {
      if (alpha(x, row) > 0 || rise.length) rise.push(alpha(x, row));
    }
    return {
      photo: { width: photo.width, height: photo.height, area: photo.area, box: photo.box },
      base: [base.width, base.height],
      ok: lift.ok,
      doubtful: lift.doubtful,
      removed: lift.removed,
      same: cut === base,
      size: [cut.width, cut.height],
      corners: [alpha(0, 0), alpha(cut.width - 1, 0), alpha(0, cut.height - 1), alpha(cut.width - 1, cut.height - 1)],
      rise,
      colours: QuenImaging.readColours(cut, true),
      png: QuenImaging.encode(cut, true).slice(0, 22),
      baseUntouched: SyntheticPhotos.pixels(base)[3],
    };
  });
  expect(r.base).toEqual([800, 600]);
  expect(r.ok).toBe(true);
  expect(r.doubtful).toBe(false);
  expect(r.same).toBe(false);
  const background = 1 - r.photo.area / (800 * 600);
  expect(Math.abs(r.removed - background)).toBeLessThan(0.01);
  // The garment box plus one ring of soft pixels, plus 3% of its larger side on every side.
  const w = r.photo.box.x1 - r.photo.box.x0 + 2;
  const h = r.photo.box.y1 - r.photo.box.y0 + 2;
  const pad = Math.round(0.03 * Math.max(w, h));
  expect(Math.abs(r.size[0] - (w + 1 + 2 * pad))).toBeLessThanOrEqual(3);
  expect(Math.abs(r.size[1] - (h + 1 + 2 * pad))).toBeLessThanOrEqual(3);
  expect(r.corners).toEqual([0, 0, 0, 0]);
  // The outline fades over about a pixel on each side: from clear to opaque in a few steps.
  expect(r.rise.slice(0, 4).some((a) => a > 0 && a < 255)).toBe(true);
  expect(r.rise.indexOf(255)).toBeGreaterThan(0);
  expect(r.rise.indexOf(255)).toBeLessThanOrEqual(3);
  expect(r.colours[0].family).toBe('navy');
  expect(r.colours.length).toBe(1);
  expect(r.png).toBe('data:image/png;base64,');
  expect(r.baseUntouched).toBe(255);
});

test('the lifted background is fully transparent and the garment opaque', async ({ page }) => {
  const r = await page.evaluate(async () => {
    const photo = SyntheticPhotos.garmentOnFloor({ width: 640, height: 640, colour: [170, 30, 40], floor: [200, 205, 210], seed: 5 });
    const base = QuenImaging.toCanvas(await QuenImaging.loadImage(photo.dataUrl), 1000, 0);
    const lift = QuenImaging.liftBackground(base);
    const px = SyntheticPhotos.pixels(lift.canvas);
    let clear = 0;
    let opaque = 0;
    for (let i = 3; i < px.length; i += 4) {
      if (px[i] === 0) clear++;
      else if (px[i] === 255) opaque++;
    }
    return {
      ok: lift.ok, clear, opaque, total: px.length / 4, garment: photo.area, outline: photo.outline,
      colours: QuenImaging.readColours(lift.canvas, true),
    };
  });
  expect(r.ok).toBe(true);
  // Only the garment and a ring about a pixel wide around its outline keep any opacity.
  expect(r.total - r.clear).toBeLessThanOrEqual(r.garment + 2 * r.outline + 0.002 * r.total);
  expect(r.total - r.clear).toBeGreaterThan(r.garment);
  expect(r.opaque).toBeGreaterThanOrEqual(r.garment - 2 * r.outline);
  expect(r.colours.map((c) => c.family)).toEqual(['red']);
});

test('a close-up that fills the frame floods the garment and fails; the source comes back unchanged', async ({ page }) => {
  const r = await page.evaluate(async () => {
    const base = QuenImaging.toCanvas(await QuenImaging.loadImage(SyntheticPhotos.closeUp().dataUrl), 1000, 0);
    const lift = QuenImaging.liftBackground(base, 30);
    return { ok: lift.ok, removed: lift.removed, same: lift.canvas === base, colours: QuenImaging.readColours(base, false) };
  });
  expect(r.ok).toBe(false);
  expect(r.removed).toBeGreaterThan(0.97);
  expect(r.same).toBe(true);
  expect(r.colours.map((c) => c.family)).toEqual(['camel']);
});

test('a transparent border gives no reference colour; stored uncut it becomes an opaque JPEG', async ({ page }) => {
  const r = await page.evaluate(async () => {
    const base = QuenImaging.toCanvas(await QuenImaging.loadImage(SyntheticPhotos.transparentBorder().dataUrl), 1000, 0);
    const lift = QuenImaging.liftBackground(base, 30);
    const jpeg = QuenImaging.encode(base, false);
    const back = QuenImaging.toCanvas(await QuenImaging.loadImage(jpeg), 1000, 0);
    return {
      ok: lift.ok, removed: lift.removed, same: lift.canvas === base,
      sourceCorner: SyntheticPhotos.pixels(base)[3],
      jpeg: jpeg.slice(0, 23),
      corner: SyntheticPhotos.pixels(back)[3],
      colours: QuenImaging.readColours(base, true),
    };
  });
  expect(r).toEqual({
    ok: false, removed: 0, same: true, sourceCorner: 0, jpeg: 'data:image/jpeg;base64,', corner: 255,
    colours: [{ family: 'green', hex: '#2e7d4f' }],
  });
});

test('tolerance: 0 behaves like 30, and raising it takes more background', async ({ page }) => {
  const removed = await page.evaluate(async () => {
    const photo = SyntheticPhotos.garmentOnFloor({ width: 400, height: 300, light: 90, noise: 4, seed: 3 });
    const base = QuenImaging.toCanvas(await QuenImaging.loadImage(photo.dataUrl), 1000, 0);
    return [0, 30, 6, 12, 80].map((t) => QuenImaging.liftBackground(base, t).removed);
  });
  const [zero, thirty, six, twelve, eighty] = removed;
  expect(zero).toBe(thirty);
  expect(six).toBeLessThanOrEqual(twelve);
  expect(twelve).toBeLessThanOrEqual(thirty);
  expect(thirty).toBeLessThanOrEqual(eighty);
  expect(six).toBeLessThan(eighty);
});

test('stripes read as two colours when the smaller covers enough; a 1 × 1 picture never lifts', async ({ page }) => {
  const r = await page.evaluate(async () => {
    const read = async (options) => QuenImaging.readColours(
      QuenImaging.toCanvas(await QuenImaging.loadImage(SyntheticPhotos.stripes(options).dataUrl), 1000, 0), false);
    const tiny = async (fill) => {
      const c = QuenImaging.toCanvas(await QuenImaging.loadImage(SyntheticPhotos.plain({ fill }).dataUrl), 1000, 0);
      const lift = QuenImaging.liftBackground(c, 30);
      return [c.width, c.height, lift.ok, lift.removed, lift.canvas === c];
    };
    return {
      two: await read({ share: 30 }),
      one: await read({ share: 10 }),
      tiny: await tiny('#6a8caf'),
      tinyClear: await tiny('rgba(0, 0, 0, 0)'),
    };
  });
  expect(r.two).toEqual([{ family: 'navy', hex: '#1c2652' }, { family: 'camel', hex: '#c4965c' }]);
  expect(r.one).toEqual([{ family: 'navy', hex: '#1c2652' }]);
  expect(r.tiny).toEqual([1, 1, false, 0, true]);
  expect(r.tinyClear).toEqual([1, 1, false, 0, true]);
});

test('toCanvas reduces to the longest side, never enlarges, and turns clockwise', async ({ page }) => {
  const r = await page.evaluate(async () => {
    const load = (o) => QuenImaging.loadImage(SyntheticPhotos.quarters(o).dataUrl);
    const colourAt = (c, x, y) => {
      const d = c.getContext('2d').getImageData(x, y, 1, 1).data;
      return [d[0], d[1], d[2]].map((v) => (v > 127 ? 1 : 0)).join('');
    };
    const corners = (c) => [colourAt(c, 2, 2), colourAt(c, c.width - 3, 2), colourAt(c, 2, c.height - 3), colourAt(c, c.width - 3, c.height - 3)];
    const small = await load({ width: 300, height: 200 });
    const big = await load({ width: 2400, height: 1200 });
    const odd = await load({ width: 1001, height: 3 });
    const turns = {};
    for (const rotate of [0, 90, 180, 270, -90, 360, undefined]) {
      const c = QuenImaging.toCanvas(small, 1000, rotate);
      turns[String(rotate)] = { size: [c.width, c.height], corners: corners(c) };
    }
    const a = QuenImaging.toCanvas(small, 1000, -90);
    const b = QuenImaging.toCanvas(small, 1000, 270);
    const pa = SyntheticPhotos.pixels(a);
    const pb = SyntheticPhotos.pixels(b);
    const big90 = QuenImaging.toCanvas(big, 1000, 90);
    const oddC = QuenImaging.toCanvas(odd, 1000, 0);
    return {
      turns,
      identical: pa.length === pb.length && pa.every((v, i) => v === pb[i]),
      big: [big90.width, big90.height],
      odd: [oddC.width, oddC.height],
    };
  });
  // Quarters: red top left, green top right, blue bottom left, yellow bottom right.
  const upright = ['100', '010', '001', '110'];
  expect(r.turns['0']).toEqual({ size: [300, 200], corners: upright });
  expect(r.turns['360']).toEqual(r.turns['0']);
  expect(r.turns.undefined).toEqual(r.turns['0']);
  expect(r.turns['90']).toEqual({ size: [200, 300], corners: ['001', '100', '110', '010'] });
  expect(r.turns['180']).toEqual({ size: [300, 200], corners: ['110', '001', '010', '100'] });
  expect(r.turns['270']).toEqual({ size: [200, 300], corners: ['010', '110', '100', '001'] });
  expect(r.turns['-90']).toEqual(r.turns['270']);
  expect(r.identical).toBe(true);
  expect(r.big).toEqual([500, 1000]);
  expect(r.odd).toEqual([1000, 3]);
});

test('a picked photo comes in reduced to the longest side and turned as the camera recorded, also where the bitmap decoder refuses it', async ({ page }) => {
  const r = await page.evaluate(async () => {
    const colourAt = (c, x, y) => {
      const d = c.getContext('2d').getImageData(x, y, 1, 1).data;
      return [d[0], d[1], d[2]].map((v) => (v > 127 ? 1 : 0)).join('');
    };
    const corners = (c) => [colourAt(c, 4, 4), colourAt(c, c.width - 5, 4), colourAt(c, 4, c.height - 5), colourAt(c, c.width - 5, c.height - 5)];
    // The quarters as a camera's JPEG, 2400 × 1600, with and without an EXIF orientation of 6
    // (turn a quarter clockwise to show).
    const upright = QuenImaging.toCanvas(await QuenImaging.loadImage(SyntheticPhotos.quarters({ width: 2400, height: 1600 }).dataUrl), 2400, 0);
    const jpeg = Uint8Array.from(atob(upright.toDataURL('image/jpeg', 0.9).split(',')[1]), (c) => c.charCodeAt(0));
    const exif = [0xff, 0xe1, 0x00, 0x22, 0x45, 0x78, 0x69, 0x66, 0x00, 0x00, 0x4d, 0x4d, 0x00, 0x2a, 0x00, 0x00, 0x00, 0x08,
      0x00, 0x01, 0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00];
    const turned = new Uint8Array([...jpeg.slice(0, 2), ...exif, ...jpeg.slice(2)]);
    const both = async () => {
      const plain = await QuenImaging.loadPhoto(new File([jpeg], 'a.jpg', { type: 'image/jpeg' }), 1000);
      const fromCamera = await QuenImaging.loadPhoto(new File([turned], 'b.jpg', { type: 'image/jpeg' }), 1000);
      return { plain: [plain.width, plain.height, ...corners(plain)], camera: [fromCamera.width, fromCamera.height, ...corners(fromCamera)] };
    };
    const decoded = await both();
    window.createImageBitmap = () => Promise.reject(new TypeError('The source image could not be decoded.'));
    return [decoded, await both()];
  });
  for (const way of r) {
    expect(way.plain).toEqual([1000, 667, '100', '010', '001', '110']);
    expect(way.camera).toEqual([667, 1000, '001', '100', '110', '010']);
  }
});

test('loading and reading failures carry the texts the editor shows', async ({ page }) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vestrolande-photo-'));
  try {
    const file = path.join(folder, 'shirt.png');
    fs.writeFileSync(file, Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGP4z8DwHwAFAAH/iZk9HQAAAABJRU5ErkJggg==', 'base64'));
    await page.evaluate(() => {
      const input = document.createElement('input');
      input.type = 'file';
      input.id = 'photo-under-test';
      document.body.append(input);
    });
    await page.setInputFiles('#photo-under-test', file);
    const read = await page.evaluate(async () => {
      const canvas = await QuenImaging.loadPhoto(document.getElementById('photo-under-test').files[0], 1000);
      return [canvas.width, canvas.height];
    });
    expect(read).toEqual([1, 1]);
    fs.rmSync(file); // the picked file is gone from the disk when it is read again
    const failures = await page.evaluate(async () => {
      const message = (p) => p.then(() => 'resolved', (e) => e.message);
      return [
        await message(QuenImaging.loadPhoto(document.getElementById('photo-under-test').files[0], 1000)),
        await message(QuenImaging.loadPhoto('not a file', 1000)),
        await message(QuenImaging.loadPhoto(new File(['not a picture'], 'shirt.jpg', { type: 'image/jpeg' }), 1000)),
        await message(QuenImaging.loadImage('data:image/png;base64,AAAA')),
        await message(QuenImaging.loadImage('data:text/plain;base64,aGVsbG8=')),
      ];
    });
    expect(failures).toEqual([
      'This file could not be read.',
      'This file could not be read.',
      'This image could not be opened. Try a JPEG or PNG.',
      'This image could not be opened. Try a JPEG or PNG.',
      'This image could not be opened. Try a JPEG or PNG.',
    ]);
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

test('readColours of a canvas with nothing opaque in its window gives grey', async ({ page }) => {
  const r = await page.evaluate(() => {
    const c = document.createElement('canvas');
    c.width = 200;
    c.height = 100;
    const ctx = c.getContext('2d');
    ctx.fillStyle = '#c0392b';
    ctx.fillRect(0, 0, 30, 100); // outside the centre window
    return [QuenImaging.readColours(c, false), QuenImaging.readColours(c, true)];
  });
  expect(r[0]).toEqual([{ family: 'grey', hex: '#9b9a97' }]);
  expect(r[1]).toEqual([{ family: 'red', hex: '#c0392b' }]);
});

test('a photo lifted in slices comes out as the whole lift, pausing between steps, for photos that lift and that do not', async ({ page }) => {
  const results = await page.evaluate(async () => {
    const photos = [
      ['garment on a floor', SyntheticPhotos.garmentOnFloor({ width: 1000, height: 750, colour: [30, 42, 92], seed: 3 })],
      ['red garment on grey', SyntheticPhotos.garmentOnFloor({ width: 640, height: 800, colour: [170, 30, 40], floor: [200, 205, 210], seed: 5 })],
      ['a small green garment', SyntheticPhotos.garmentOnFloor({ width: 320, height: 240, colour: [40, 110, 60], seed: 8 })],
      ['a close-up', SyntheticPhotos.closeUp()],
      ['a transparent border', SyntheticPhotos.transparentBorder()],
    ];
    const out = [];
    for (const [name, photo] of photos) {
      const base = QuenImaging.toCanvas(await QuenImaging.loadImage(photo.dataUrl), 1000, 0);
      let pauses = 0;
      const sliced = await QuenImaging.liftBackgroundSliced(base, () => {
        pauses++;
        return new Promise((resolve) => setTimeout(resolve, 0));
      });
      const whole = QuenImaging.liftBackground(base);
      const summary = ({ canvas, ok, removed, doubtful }) => ({
        ok, removed, doubtful, same: canvas === base, size: [canvas.width, canvas.height], pixels: Array.from(SyntheticPhotos.pixels(canvas)).join(),
      });
      out.push({ name, sliced: summary(sliced), whole: summary(whole), pauses });
    }
    return out;
  });
  expect(results.map(({ name, sliced }) => [name, sliced])).toEqual(results.map(({ name, whole }) => [name, whole]));
  expect(results.map(({ name, whole }) => [name, whole.ok])).toEqual([
    ['garment on a floor', true], ['red garment on grey', true], ['a small green garment', true], ['a close-up', false], ['a transparent border', false],
  ]);
  expect(results.filter(({ whole }) => whole.ok).every(({ pauses }) => pauses >= 10)).toBe(true);
});
