// The fast fill from the border gives exactly what the first, plain one gave: the same
// reference colours and the same background on many synthetic pictures at every tolerance.
// (The cut-out itself is no longer that fill's soft edge; its own properties are tested in
// imaging.test.js and segment.test.js.)
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');

const P = require(path.join(__dirname, '..', '..', 'ui', 'imaging.js'));
const oracle = require('./support/imaging-oracle.js');
const { pictures, garment, opening, random, onTheLimits, onTheRounding } = require('./support/imaging-pictures.js');

const BACKGROUND = 1;
const TOLERANCES = [...Array.from({ length: 81 }, (_, t) => t), undefined, 0.5, 6.25, 29.999999, 30.000001, 120, 255, -3];

const background = (mask) => Uint8Array.from(mask, (bits) => bits & BACKGROUND);

// The first difference between the two fills of one picture, or null.
function difference(pixels, tolerance) {
  const references = oracle.borderClusters(pixels);
  if (JSON.stringify(P.borderClusters(pixels)) !== JSON.stringify(references)) return 'other reference colours';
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

test('small pictures of every kind give the same fill at every tolerance from 0 to 80 and beyond', () => {
  compareAll(pictures(1, 140), TOLERANCES);
});

test('larger garments on lit, noisy floors give the same fill', () => {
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

test('the fill finds the same background whatever part of its queue it first uses as a ring', () => {
  const next = random(11);
  const openings = [[64, 64], [40, 90], [90, 40], [7, 50]].map(([w, h]) => opening(next, w, h));
  const cases = [
    ...pictures(2, 60).map((pixels) => [pixels, oracle.borderClusters(pixels)]),
    ...openings.map((pixels) => [pixels, [[240, 238, 232]]]),
  ];
  const failures = [];
  for (const [pixels, references] of cases) {
    if (references.length === 0) continue;
    for (const tolerance of [6, 30, 80]) {
      const want = oracle.floodBackground(pixels, references, tolerance);
      for (const ring of [1, 2, 3, 4, 16, 64, 1000]) {
        const got = P.floodBackground(pixels, references, tolerance, ring);
        const same = got.count === want.count && got.mask.every((bits, i) => (bits & BACKGROUND) === (want.mask[i] & BACKGROUND));
        if (!same) failures.push(`${pixels.width}×${pixels.height} at tolerance ${tolerance}, ring ${ring}`);
      }
    }
  }
  assert.deepEqual(failures.slice(0, 10), []);
  // The openings do take most of their floor: the front there grew far past the small rings.
  for (const pixels of openings) {
    const fill = P.floodBackground(pixels, [[240, 238, 232]], 30, 4);
    assert.ok(fill.count > (pixels.width - 2) * (pixels.height - 2), `${fill.count}`);
  }
});

// The next double above x ≥ 0.
function nextUp(x) {
  const number = new Float64Array([x]);
  const bits = new BigUint64Array(number.buffer);
  bits[0] += 1n;
  return number[0];
}

test('the limits on the squared scale decide exactly as the distance does, at every tolerance', () => {
  const next = random(17);
  for (const tolerance of TOLERANCES) {
    const tol = tolerance || 30;
    // Near: a 32-bit float distance below the tolerance.
    const near = (squared) => Math.fround(Math.sqrt(squared) / 3) < tol;
    const nearLimit = P.largestHolding(near);
    if (nearLimit < 0) assert.equal(near(0), false);
    else assert.ok(near(nearLimit) && !near(nextUp(nearLimit)), `near limit at ${tol}`);
    // A step: a distance of at most 0.7 of the tolerance, for whole-number sums over 512.
    const limit = 0.7 * tol;
    const step = (scaled) => !(Math.sqrt(scaled / 512) / 3 > limit);
    const stepLimit = P.scaledStepLimit(limit);
    const around = [];
    for (let d = -2000; d <= 2000; d++) around.push(stepLimit + d);
    for (let i = 0; i < 20000; i++) around.push(Math.floor(next() * 3.4e8));
    for (const scaled of around.filter((t) => t >= 0)) {
      if (step(scaled) !== scaled <= stepLimit) assert.fail(`step of ${scaled}/512 at tolerance ${tol}`);
    }
    for (let i = 0; i < 20000; i++) {
      const squared = nearLimit > 0 && i % 2 ? nearLimit * (1 + (next() - 0.5) * 1e-6) : next() * 1e6;
      if (near(squared) !== squared <= nearLimit) assert.fail(`near at ${squared}, tolerance ${tol}`);
    }
  }
});

test('for whole channels the squared distance is exactly a whole number over 512', () => {
  // The three terms of the redmean sum, for every pair of reds and every difference in green
  // and blue. Each is a whole number of 512ths below 2^27, so their sum is exact too.
  const mismatches = [];
  for (let r1 = 0; r1 < 256; r1++) {
    for (let r2 = 0; r2 < 256; r2++) {
      const mean = (r1 + r2) / 2;
      const dr = r1 - r2;
      if ((2 + mean / 256) * dr * dr * 512 !== (1024 + r1 + r2) * dr * dr) mismatches.push(`red ${r1}, ${r2}`);
    }
  }
  for (let sum = 0; sum <= 510; sum++) {
    const mean = sum / 2;
    for (let db = -255; db <= 255; db++) {
      if ((2 + (255 - mean) / 256) * db * db * 512 !== (1534 - sum) * db * db) mismatches.push(`blue ${sum}, ${db}`);
    }
  }
  for (let dg = -255; dg <= 255; dg++) if (4 * dg * dg * 512 !== 2048 * dg * dg) mismatches.push(`green ${dg}`);
  assert.deepEqual(mismatches, []);
  assert.ok((1534 + 2048 + 1534) * 255 * 255 < 2 ** 31);
});
