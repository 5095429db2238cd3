// The fast background lift gives exactly what the first, plain one gave: the same background,
// removed share, output pixels and crop box on many synthetic pictures at every tolerance.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');

const P = require(path.join(__dirname, '..', '..', 'ui', 'imaging.js'));
const oracle = require('./support/imaging-oracle.js');
const { pictures, garment, random, onTheLimits, onTheRounding } = require('./support/imaging-pictures.js');

const BACKGROUND = 1;
const TOLERANCES = [...Array.from({ length: 81 }, (_, t) => t), undefined, 0.5, 6.25, 29.999999, 30.000001, 120, 255, -3];

const copy = (pixels) => ({ width: pixels.width, height: pixels.height, data: Uint8ClampedArray.from(pixels.data) });
const background = (mask) => Uint8Array.from(mask, (bits) => bits & BACKGROUND);

// The first difference between the two lifts of one picture, or null.
function difference(pixels, tolerance) {
  const expected = oracle.liftPixels(pixels, tolerance);
  for (const inPlace of [false, true]) {
    const own = copy(pixels);
    const actual = P.liftPixels(own, tolerance, inPlace);
    if (actual.ok !== expected.ok) return `ok ${actual.ok} instead of ${expected.ok}`;
    if (actual.removed !== expected.removed) return `removed ${actual.removed} instead of ${expected.removed}`;
    if (!expected.ok) continue;
    if (JSON.stringify(actual.crop) !== JSON.stringify(expected.crop)) return `crop ${JSON.stringify(actual.crop)} instead of ${JSON.stringify(expected.crop)}`;
    const at = actual.data.findIndex((v, i) => v !== expected.data[i]);
    if (at >= 0 || actual.data.length !== expected.data.length) return `output byte ${at} is ${actual.data[at]} instead of ${expected.data[at]}`;
    if (!inPlace && !own.data.every((v, i) => v === pixels.data[i])) return 'the source was changed';
  }
  const references = oracle.borderClusters(pixels);
  if (references.length > 0) {
    const tol = tolerance || 30;
    const want = oracle.floodBackground(pixels, references, tol);
    const got = P.floodBackground(pixels, references, tol);
    if (got.count !== want.count) return `fill count ${got.count} instead of ${want.count}`;
    const a = background(got.mask);
    const b = background(want.mask);
    const at = a.findIndex((v, i) => v !== b[i]);
    if (at >= 0) return `pixel ${at} is ${a[at] ? '' : 'not '}background`;
  }
  return null;
}

function compareAll(list, tolerances) {
  const failures = [];
  list.forEach((pixels, i) => {
    for (const tolerance of tolerances) {
      const why = difference(pixels, tolerance);
      if (why) failures.push(`picture ${i} (${pixels.width}×${pixels.height}) at tolerance ${tolerance}: ${why}`);
    }
  });
  assert.deepEqual(failures.slice(0, 10), []);
}

test('small pictures of every kind give the same lift at every tolerance from 0 to 80 and beyond', () => {
  compareAll(pictures(1, 140), TOLERANCES);
});

test('larger garments on lit, noisy floors give the same lift', () => {
  const next = random(5);
  const list = [];
  for (let i = 0; i < 10; i++) list.push(garment(next, 120 + Math.floor(next() * 260), 100 + Math.floor(next() * 200)));
  compareAll(list, [0, 6, 12, 30, 45, 80]);
});

test('colours exactly on the limits of the fill are decided the same way', () => {
  let onLimit = 0;
  for (const tolerance of TOLERANCES) {
    const list = onTheLimits(oracle.colourDistance, tolerance);
    compareAll(list, [tolerance]);
    // The pictures do sit on the limits: their fills take some pixels of the columns beyond
    // the floor and leave others.
    for (const pixels of list) {
      const fill = oracle.floodBackground(pixels, oracle.borderClusters(pixels), tolerance || 30);
      const framed = (pixels.width - 4) * (pixels.height - 4);
      const taken = fill.count - (pixels.width * pixels.height - framed);
      if (taken > 0 && taken < framed) onLimit++;
    }
  }
  assert.ok(onLimit > 150, `${onLimit} pictures on the limits`);
});

test('a colour whose distance rounds up to the tolerance as a 32-bit float is not near, as before', () => {
  for (const { tolerance, floor, colour, pixels } of onTheRounding()) {
    const distance = oracle.colourDistance(...floor, ...colour);
    assert.ok(distance < tolerance && Math.fround(distance) === tolerance, `${tolerance}: ${distance}`);
    compareAll([pixels], [tolerance]);
    const fill = P.floodBackground(pixels, P.borderClusters(pixels), tolerance);
    const at = (x, y) => fill.mask[y * pixels.width + x] & BACKGROUND;
    assert.deepEqual([at(5, 9), at(6, 9), at(7, 9)], [BACKGROUND, 0, BACKGROUND], `${tolerance}: halfway taken, the colour not`);
  }
});
