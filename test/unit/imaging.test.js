// The pure pixel work of photo processing, on synthetic RGBA pictures.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');

const ui = path.join(__dirname, '..', '..', 'ui');
const engine = require(path.join(ui, 'engine.js'));
const P = require(path.join(ui, 'imaging.js'));
const { picture, random } = require('./support/imaging-pictures.js');

// Bits of the fill's mask: background, and found too far from every reference colour.
const BACKGROUND = 1;
const FAR = 2;

const inRect = (x, y, r) => x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1;
const alphaAt = (out, w, x, y) => out[(y * w + x) * 4 + 3];

test('colour distance: 0 for equal colours, about 1 per step in all channels, about 254.94 from black to white', () => {
  assert.equal(P.colourDistance(10, 20, 30, 10, 20, 30), 0);
  assert.ok(Math.abs(P.colourDistance(100, 100, 100, 101, 101, 101) - 1) < 0.01);
  assert.ok(Math.abs(P.colourDistance(0, 0, 0, 255, 255, 255) - 254.94) < 0.005);
  assert.equal(P.colourDistance(200, 10, 10, 10, 10, 200), P.colourDistance(10, 10, 200, 200, 10, 10), 'symmetric');
});

test('border clusters: the plain border colours, none for a transparent border, rare colours dropped', () => {
  const plain = picture(40, 30, (x, y) => (x > 10 && x < 30 && y > 8 && y < 22 ? [200, 0, 0] : [230, 228, 220]));
  assert.deepEqual(P.borderClusters(plain), [[230, 228, 220]], 'identical centres never win a sample');

  // Left half grey, right half blue along the whole border: two references.
  const split = picture(60, 60, (x) => (x < 30 ? [128, 128, 128] : [20, 40, 200]));
  const refs = P.borderClusters(split).map((c) => c.map(Math.round)).sort((a, b) => a[2] - b[2]);
  assert.deepEqual(refs, [[128, 128, 128], [20, 40, 200]]);

  // A border that is red in only 2 of 100 sample positions: below the 12% share, it drops out.
  const speck = picture(100, 100, (x, y) => (y === 0 && x < 2 ? [255, 0, 0] : [240, 240, 240]));
  const kept = P.borderClusters(speck);
  assert.equal(kept.length, 1);
  assert.ok(kept[0][0] > 235 && kept[0][1] > 230);

  const clear = picture(50, 50, (x, y) => (x > 5 && x < 45 && y > 5 && y < 45 ? [0, 0, 0, 255] : [255, 255, 255, 200]));
  assert.deepEqual(P.borderClusters(clear), [], 'alpha 200 is not opaque enough to sample');
  assert.deepEqual(P.borderClusters(picture(1, 1, () => [9, 8, 7])), [[9, 8, 7]]);
});

test('a garment on a plain floor lifts: clear floor, opaque garment, a soft outline, a crop with its 3% margin', () => {
  const w = 200;
  const h = 160;
  const garment = { x0: 50, y0: 30, x1: 149, y1: 129 }; // 100 × 100
  const pixels = picture(w, h, (x, y) => (inRect(x, y, garment) ? [30, 40, 110] : [236, 232, 224]));
  const before = Uint8ClampedArray.from(pixels.data);
  const result = P.liftPixels(pixels, 30);
  assert.equal(result.ok, true);
  assert.deepEqual(pixels.data, before, 'the source is never changed');
  const out = result.data;
  let taken = 0;
  for (let i = 0; i < w * h; i++) if (out[i * 4 + 3] < 128) taken++;
  assert.equal(result.removed, taken / (w * h), 'removed is the share of the picture taken away');
  assert.ok(Math.abs(result.removed - (1 - (100 * 100) / (w * h))) < 0.01, `removed ${result.removed}`);
  assert.equal(alphaAt(out, w, 0, 0), 0);
  assert.equal(alphaAt(out, w, 45, 80), 0, 'floor beside the garment is clear');
  assert.equal(alphaAt(out, w, 53, 80), 255, 'garment inside its outline is opaque');
  assert.deepEqual([...out.subarray(0, 3)], [236, 232, 224], 'the floor keeps its colour under zero alpha');
  // The outline fades over at most a few pixels.
  const row = Array.from({ length: 8 }, (_, k) => alphaAt(out, w, 46 + k, 80));
  assert.ok(row.every((a, k) => k === 0 || a >= row[k - 1]), `${row}`);
  assert.ok(row.filter((a) => a > 0 && a < 255).length <= 3, `${row}`);
  // The crop holds the garment and a margin of about 3% of its side, inside the canvas.
  const { x, y, width, height } = result.crop;
  assert.ok(x >= 44 && x <= 48 && y >= 24 && y <= 28, JSON.stringify(result.crop));
  assert.ok(x + width >= 152 && x + width <= 156 && y + height >= 132 && y + height <= 136, JSON.stringify(result.crop));
});

test('the crop margin stops at the canvas edge', () => {
  const pixels = picture(120, 100, (x, y) => (x >= 62 && x <= 117 && y >= 10 && y <= 89 ? [180, 20, 20] : [240, 240, 240]));
  const result = P.liftPixels(pixels, 30);
  assert.equal(result.ok, true);
  assert.equal(result.crop.x + result.crop.width, 120);
  assert.deepEqual(P.cropBox({ minX: 0, minY: 0, maxX: 9, maxY: 99 }, 10, 100), { x: 0, y: 0, width: 10, height: 100 });
});

test('lifting fails as it should: close-up, transparent border, too little background, a 1 × 1 picture', () => {
  const next = random(3);
  const closeUp = picture(120, 120, () => {
    const n = next() * 10;
    return [90 + n, 60 + n, 40 + n];
  });
  assert.equal(P.liftPixels(closeUp, 30).ok, false);

  const transparentBorder = picture(60, 60, (x, y) => (x > 3 && x < 56 && y > 3 && y < 56 ? [0, 120, 0] : [255, 255, 255, 200]));
  assert.deepEqual(P.liftPixels(transparentBorder, 30), { ok: false, removed: 0 });

  // Background only in a frame two pixels wide: under 6% of the picture.
  const frame = picture(200, 200, (x, y) => (Math.min(x, y, 199 - x, 199 - y) < 2 ? [250, 250, 250] : [20, 20, 160]));
  const thin = P.liftPixels(frame, 30);
  assert.equal(thin.ok, false);
  assert.ok(thin.removed < 0.06, `${thin.removed}`);

  assert.equal(P.liftPixels(picture(1, 1, () => [10, 200, 10]), 30).ok, false);
  assert.deepEqual(P.liftPixels(picture(1, 1, () => [10, 200, 10, 100]), 30), { ok: false, removed: 0 });
});

test('the warm-up\'s made-up photo lifts, so warming up runs the whole cut-out', () => {
  assert.equal(P.warmUp(), true);
});

test('tolerance: 0 or missing behaves like 30, and a higher tolerance never takes less background', () => {
  // A garment whose lower half is close to the floor's colour: kept at the default, taken
  // for floor at a high tolerance.
  const pixels = picture(200, 120, (x, y) => {
    if (x >= 60 && x < 140 && y >= 20 && y < 60) return [10, 120, 60];
    if (x >= 60 && x < 140 && y >= 60 && y < 100) return [212, 208, 198];
    return [222, 218, 208];
  });
  const at30 = P.liftPixels(pixels, 30);
  assert.deepEqual(P.liftPixels(pixels, 0), at30);
  assert.deepEqual(P.liftPixels(pixels), at30);
  const removed = [6, 30, 60, 80].map((tol) => P.liftPixels(pixels, tol).removed);
  for (let i = 1; i < removed.length; i++) assert.ok(removed[i] >= removed[i - 1], `${removed}`);
  assert.ok(removed[0] < removed[3], `${removed}`);
});

test('the flood needs a chain of close neighbours: a ring of another colour shields what lies inside', () => {
  // A dark ring encloses a patch of the background colour; the patch is not reachable.
  const pixels = picture(100, 100, (x, y) => {
    const d = Math.max(Math.abs(x - 50), Math.abs(y - 50));
    if (d >= 20 && d <= 24) return [20, 20, 20];
    return [235, 235, 235];
  });
  const fill = P.floodBackground(pixels, P.borderClusters(pixels), 30);
  assert.equal(fill.mask[50 * 100 + 50] & BACKGROUND, 0, 'inside the ring stays');
  assert.equal(fill.mask[0] & BACKGROUND, BACKGROUND);
  assert.equal(fill.count, 100 * 100 - 49 * 49);
  assert.equal(fill.mask.filter((bits) => bits & BACKGROUND).length, fill.count, 'each pixel is counted once');
});

test('nearly transparent pixels count as background wherever they are; the inside is never looked at', () => {
  const pair = picture(2, 1, (x) => (x === 0 ? [0, 0, 0, 29] : [0, 0, 0, 30]));
  const fill = P.floodBackground(pair, [[255, 255, 255]], 30);
  assert.deepEqual([...fill.mask], [BACKGROUND, FAR]);
  const boxed = picture(9, 9, (x, y) => (x > 1 && x < 7 && y > 1 && y < 7 ? [200, 0, 0] : [250, 250, 250]));
  const inner = P.floodBackground(boxed, P.borderClusters(boxed), 30);
  assert.equal(inner.mask[4 * 9 + 4], 0, 'the middle of the garment was never looked at');
  assert.equal(inner.mask[2 * 9 + 3], 0, 'nor its edge, too big a step from the floor');
  assert.equal(inner.mask[1 * 9 + 3], BACKGROUND);
  // Floor 250, then 232 (a step of about 18 and near the floor), then 214 (a step of about 18
  // again but about 36 from the floor): the fill reaches 214 and finds it too far.
  const shaded = picture(9, 9, (x, y) => (y === 4 && x === 3 ? [232, 232, 232] : y === 4 && x === 4 ? [214, 214, 214] : [250, 250, 250]));
  const steps = P.floodBackground(shaded, P.borderClusters(shaded), 30);
  assert.deepEqual([steps.mask[4 * 9 + 3], steps.mask[4 * 9 + 4]], [BACKGROUND, FAR]);
});

test('colours: one main colour, a second when it is different and large enough', () => {
  const stripes = (w, h, share, a, b) => picture(w, h, (x) => (x % 100 < share ? b : a));
  const navy = [28, 38, 82];
  const camel = [196, 150, 92];
  const two = P.colourEntries(stripes(400, 300, 30, navy, camel), true, engine);
  assert.deepEqual(two.map((c) => c.family), ['navy', 'camel']);
  assert.equal(two[0].hex, '#1c2652');
  const one = P.colourEntries(stripes(400, 300, 15, navy, camel), true, engine);
  assert.deepEqual(one.map((c) => c.family), ['navy'], 'a second colour under 18% is left out');

  // Two reds 45 apart stay two clusters; the second is passed over and black, the third, takes its place.
  const reds = picture(300, 300, (x) => (x < 140 ? [230, 20, 30] : x < 240 ? [150, 10, 20] : [10, 10, 10]));
  assert.deepEqual(P.colourEntries(reds, true, engine), [{ family: 'red', hex: '#e6141e' }, { family: 'black', hex: '#0a0a0a' }]);
  const darker = picture(300, 300, (x) => (x < 140 ? [230, 20, 30] : x < 240 ? [120, 10, 20] : [10, 10, 10]));
  assert.deepEqual(P.colourEntries(darker, true, engine).map((c) => c.family), ['red', 'burgundy']);
});

test('colours: an uncut photo is read in its centre only; nothing opaque reads as grey', () => {
  const framed = picture(300, 300, (x, y) => (x >= 66 && x < 234 && y >= 60 && y < 240 ? [200, 30, 40] : [10, 120, 60]));
  assert.deepEqual(P.colourEntries(framed, false, engine), [{ family: 'red', hex: '#c81e28' }]);
  assert.deepEqual(P.colourEntries(framed, true, engine).map((c) => c.family), ['green', 'red']);
  const clear = picture(50, 50, () => [200, 30, 40, 199]);
  assert.deepEqual(P.colourEntries(clear, true, engine), [{ family: 'grey', hex: '#9b9a97' }]);
  assert.deepEqual(P.colourEntries(picture(1, 1, () => [255, 255, 255]), false, engine), [{ family: 'white', hex: '#ffffff' }]);
});

test('colours: about 6,000 sampling points whatever the size', () => {
  for (const [w, h] of [[1000, 1000], [640, 480], [77, 77], [3000, 200]]) {
    const area = P.colourWindow(w, h, true);
    const points = Math.ceil(w / area.step) * Math.ceil(h / area.step);
    assert.ok(points >= 6000 && points < 9000 || w * h < 6000, `${w}×${h}: ${points}`);
  }
  assert.deepEqual(P.colourWindow(1000, 1000, false), { x0: 220, y0: 200, x1: 780, y1: 800, step: 12 });
});
