// The category guessed from a cut-out: real photos cut out by the app's own lift, drawn
// garments whose shape alone tells their kind, and cut-outs with nothing to read.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');

const kind = require('../../ui/garment-kind.js');
const model = require('../../ui/garment-kind-model.js');
const { CATEGORIES } = require('../../ui/engine.js');
const { readPhoto, cutOut } = require('../support/garment-photos.js');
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

test('real photos: the category the garment shows is within the first two guesses', () => {
  // file, what the photo shows
  const cases = [
    ['dress/475d03c5-3317-4877-b13d-e2142b33bb70.jpg', 'dress'],
    // Filed under dresses in the source collection, but the photo shows a top.
    ['dress/07cddef1-1fc8-47e4-a28a-613e60912590.jpg', 'top'],
    ['hat/014b2a1b-c5a0-469b-b115-bc02b2001db5.jpg', 'accessory'],
    ['hat/d7c07f9f-8362-4abc-92aa-193221a7db5b.jpg', 'accessory'],
    ['longsleeve/0354015d-9ed3-4175-9f85-dd5725dce0e1.jpg', 'top'],
    ['longsleeve/20e44d00-fc8c-46d9-9349-c931850ec57a.jpg', 'top'],
    ['outwear/0ad8629f-2e9f-4591-a661-7489d6d49737.jpg', 'outer'],
    ['outwear/0c7412e7-81eb-40b7-be64-ce9782103529.jpg', 'outer'],
    ['pants/012d1ca9-baaf-4b01-8b60-955f3408b1b7.jpg', 'bottom'],
    ['pants/0257eb81-f3d3-4704-8299-8b6ab20f1ed4.jpg', 'bottom'],
    ['shirt/00143901-a14c-4600-960f-7747b4a3a8cd.jpg', 'top'],
    ['shirt/0e7453e0-023c-4c34-b837-e6349846b112.jpg', 'top'],
    ['shoes/24535295-abe3-4613-91f6-a7fe87954662.jpg', 'shoes'],
    ['shoes/6cb6102f-cf2a-4b60-8b44-97e8b8e1e4f2.jpg', 'shoes'],
    ['skirt/2ac96388-4353-44b6-a174-de2f2523afd1.jpg', 'bottom'],
    ['t-shirt/06de9ebd-be39-4cc6-aea7-1d047ccf1a52.jpg', 'top'],
  ];
  for (const [file, shows] of cases) {
    const cut = cutOut(readPhoto(path.join(photos, file)));
    assert.ok(cut.ok, `${file} lifts`);
    const ranked = kind.guess(cut.pixels);
    assert.ok(isRanking(ranked), `${file}: ${ranked}`);
    assert.ok(ranked.slice(0, 2).includes(shows), `${file} shows ${shows}, guessed ${ranked.slice(0, 3)}`);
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

test('the guess reads the cut-out at any size alike', () => {
  for (const side of [60, 300, 1000]) assert.equal(kind.guess(drawnGarment('trousers', side, [40, 60, 140]))[0], 'bottom', `${side} px`);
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
