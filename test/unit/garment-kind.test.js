// The category guessed from a cut-out: real photos cut out by the app's own lift, drawn
// garments whose shape alone tells their kind, and cut-outs with nothing to read.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');

const kind = require('../../ui/garment-kind.js');
const model = require('../../ui/garment-kind-model.js');
const { CATEGORIES } = require('../../ui/engine.js');
const { FOLDER_CATEGORIES, listPhotos, readPhoto, cutOut, mirror, turn } = require('../support/garment-photos.js');
const { drawnGarment } = require('./support/drawn-garments.js');
const { picture } = require('./support/imaging-pictures.js');

const photos = path.join(__dirname, '..', 'fixtures', 'photos');
const IDS = CATEGORIES.map((c) => c.id);

const isRanking = (ranked) => ranked.length === IDS.length && [...ranked].sort().join() === [...IDS].sort().join();

test('the learnt table reads the features the code computes, in the same order', () => {
  assert.deepEqual(model.features, kind.FEATURE_NAMES, 'the model is stale: run tools/learn-garment-kinds.js');
  assert.equal(new Set(kind.FEATURE_NAMES).size, kind.FEATURE_NAMES.length, 'feature names are unique');
  assert.equal(model.mean.length, kind.FEATURE_NAMES.length);
  assert.equal(model.scale.length, kind.FEATURE_NAMES.length);
  assert.equal(model.weights.length, model.kinds.length);
  for (const row of model.weights) assert.equal(row.length, kind.FEATURE_NAMES.length + 1, 'a bias and a weight per feature');
  for (const k of model.kinds) for (const id of Object.keys(k.categories)) assert.ok(IDS.includes(id), `${k.name} goes to ${id}`);
  const values = kind.features(drawnGarment('dress', 200, [90, 40, 120]));
  assert.equal(values.length, kind.FEATURE_NAMES.length);
  assert.ok(values.every(Number.isFinite));
});

// Photos whose folder in the source collection is not all that they show.
const SHOWS_ALSO = {
  // Filed under dresses: a sleeveless peplum top, as the fixtures' README says.
  '07cddef1-1fc8-47e4-a28a-613e60912590.jpg': ['top'],
};

test('real photos: the category of each fixture\'s folder is within the first two guesses', () => {
  // Each folder is one row of the table: its photos, and the categories that are right for it.
  const fixtures = listPhotos(photos);
  assert.equal(fixtures.length, 16);
  for (const { folder, name, file } of fixtures) {
    const cut = cutOut(readPhoto(file));
    assert.ok(cut.ok, `${folder}/${name} lifts`);
    const ranked = kind.guess(cut.pixels);
    assert.ok(isRanking(ranked), `${folder}/${name}: ${ranked}`);
    const right = [...FOLDER_CATEGORIES[folder], ...(SHOWS_ALSO[name] || [])];
    assert.ok(ranked.slice(0, 2).some((id) => right.includes(id)), `${folder}/${name} is ${right.join(' or ')}, guessed ${ranked.slice(0, 3)}`);
  }
});

test('drawn garments: the shape alone gives the first guess, whatever the colour', () => {
  const cases = [
    ['shoes', 'shoes'], // two soles side by side
    ['dress', 'dress'], // straps, a waist, a wide hem
    ['trousers', 'bottom'], // two legs from a waistband
    ['tshirt', 'top'], // a body and two short sleeves
  ];
  const colours = [[30, 30, 35], [40, 60, 140], [200, 40, 50], [225, 220, 205]];
  for (const [shape, category] of cases) {
    for (const colour of colours) {
      assert.equal(kind.guess(drawnGarment(shape, 300, colour))[0], category, `${shape} in ${colour}`);
    }
  }
});

test('the guess reads a cut-out at any size alike, and its mirror image as itself', () => {
  for (const side of [60, 300, 1000]) assert.equal(kind.guess(drawnGarment('trousers', side, [40, 60, 140]))[0], 'bottom', `${side} px`);
  // A lopsided shape, so that its mirror image reads differently on its own.
  const leaning = turn(drawnGarment('tshirt', 240, [120, 90, 40]), 1);
  const inMirror = kind.features(mirror(leaning));
  const apart = (a, b) => Math.max(...Array.from(a, (v, j) => Math.abs(v - b[j])));
  const [own, seen] = kind.views(leaning);
  assert.ok(apart(own, inMirror) > 0.1, 'the mirror changes the features');
  assert.ok(apart(seen, inMirror) < 0.01, `the second view is the mirror image's, but for sampling: ${apart(seen, inMirror)}`);
  assert.deepEqual(kind.guess(mirror(leaning)), kind.guess(leaning));
});

test('cut-outs with nothing to read still give every category, ranked, and never throw', () => {
  const cases = [
    ['no pixels at all', { width: 0, height: 0, data: new Uint8ClampedArray(0) }],
    ['a single pixel', picture(1, 1, () => [120, 30, 30])],
    ['a transparent floor only', picture(40, 30, () => [200, 200, 200, 0])],
    ['a photo that did not lift, opaque to its frame', picture(64, 48, (x, y) => [(x * 4) % 255, (y * 5) % 255, 90])],
    ['a one-pixel line', picture(50, 50, (x, y) => (x === 25 ? [10, 10, 10, 255] : [0, 0, 0, 0]))],
  ];
  for (const [label, pixels] of cases) {
    const ranked = kind.guess(pixels);
    assert.ok(isRanking(ranked), `${label}: ${ranked}`);
  }
});
