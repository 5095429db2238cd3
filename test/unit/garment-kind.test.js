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
const { picture, random } = require('./support/imaging-pictures.js');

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
  // Filed under dresses: a short patterned dress with wide sheer sleeves, about as long as it is
  // wide, cut like a blouse.
  '475d03c5-3317-4877-b13d-e2142b33bb70.jpg': ['top'],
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

// The named features of a cut-out: { name: value }.
const named = (pixels) => {
  const values = kind.features(pixels);
  return Object.fromEntries(kind.FEATURE_NAMES.map((name, j) => [name, values[j]]));
};
const series = (values, name, count) => Array.from({ length: count }, (_, i) => values[`${name}${i}`]);

test('the shape\'s moments hold when it is turned or scaled, and the last changes sign in a mirror', () => {
  // A lopsided shape: a post, a foot to one side and a ball, so that no moment is near zero.
  const on = (x, y) => (x < 80 && y < 240) || (y > 180 && x < 190) || (x - 120) ** 2 + (y - 60) ** 2 < 900;
  const lopsided = picture(200, 260, (x, y) => (on(x, y) ? [90, 60, 40, 255] : [0, 0, 0, 0]));
  const halved = picture(100, 130, (x, y) => (on(2 * x, 2 * y) ? [90, 60, 40, 255] : [0, 0, 0, 0]));
  const own = series(named(lopsided), 'moment', 7);
  assert.ok(own.every((m) => Math.abs(m) > 0.05), `${own}`);
  const cases = [
    ['a quarter turn', turn(lopsided, 1), own],
    ['half the size', halved, own],
    ['a mirror', mirror(lopsided), [...own.slice(0, 6), -own[6]]],
  ];
  for (const [label, pixels, expected] of cases) {
    const seen = series(named(pixels), 'moment', 7);
    seen.forEach((m, i) => assert.ok(Math.abs(m - expected[i]) < 0.01, `${label}: moment ${i} is ${m}, not ${expected[i]}`));
  }
});

test('thickness: legs, straps and the gap between two shoes read thinner than the body beside them, and solid shapes as geometry says', () => {
  const cases = [
    // shape, the band that is thinner, the band that is thicker
    ['trousers', 'thickRow6', 'thickRow1'], // a leg against the seat
    ['dress', 'thickRow0', 'thickRow6'], // the straps against the skirt
    ['tshirt', 'thickCol0', 'thickCol3'], // a sleeve against the body
    ['shoes', 'thickCol4', 'thickCol1'], // the gap between the shoes against a shoe
  ];
  for (const [shape, thinner, thicker] of cases) {
    const values = named(drawnGarment(shape, 300, [90, 90, 150]));
    assert.ok(values[thinner] < 0.7 * values[thicker], `${shape}: ${thinner} ${values[thinner]}, ${thicker} ${values[thicker]}`);
  }
  // A square and a disc, whose mean and largest distance to their edge against the square root
  // of their area geometry gives: 1/6 and 1/2, 1/(3√π) and 1/√π.
  const solid = [
    ['a square', picture(90, 90, () => [100, 100, 100, 255]), 1 / 6, 1 / 2],
    ['a disc', picture(91, 91, (x, y) => ((x - 45) ** 2 + (y - 45) ** 2 <= 45 ** 2 ? [100, 100, 100, 255] : [0, 0, 0, 0])), 1 / (3 * Math.sqrt(Math.PI)), 1 / Math.sqrt(Math.PI)],
  ];
  for (const [label, pixels, mean, most] of solid) {
    const values = named(pixels);
    assert.ok(Math.abs(values.thickMean - mean) < 0.01, `${label}: mean thickness ${values.thickMean}, not ${mean}`);
    assert.ok(Math.abs(values.thickMost - most) < 0.04, `${label}: largest ${values.thickMost}, not ${most}`);
  }
});

test('colours: a coloured garment goes to its hue, a grey one to its light', () => {
  const cases = [
    [[200, 30, 30], 'hue0'], // red
    [[200, 180, 40], 'hue1'], // yellow
    [[40, 160, 40], 'hue4'], // green
    [[40, 60, 140], 'hue7'], // navy
    [[30, 30, 35], 'grey0'], // black
    [[128, 128, 128], 'grey1'], // mid grey
    [[225, 220, 205], 'grey2'], // cream, all but grey
  ];
  for (const [colour, bin] of cases) {
    const values = named(drawnGarment('tshirt', 300, colour));
    const all = [...series(values, 'hue', 12), ...series(values, 'grey', 3)];
    assert.ok(Math.abs(all.reduce((a, b) => a + b, 0) - 1) < 1e-9, `${colour}: the shares add up to one`);
    assert.ok(values[bin] > 0.95, `${colour} is mostly ${bin}: ${values[bin]}`);
  }
});

test('the weave tells a busy surface from a smooth one, on both grids', () => {
  const next = random(3);
  const busy = picture(240, 300, (x, y) => {
    const v = 120 + (next() - 0.5) * 90;
    return x > 20 && x < 220 && y > 20 && y < 280 ? [v, v * 0.8, v * 0.7, 255] : [0, 0, 0, 0];
  });
  const smooth = drawnGarment('tshirt', 300, [120, 100, 80]);
  for (const grid of ['weave', 'weaveFine']) {
    const [plain, rough] = [smooth, busy].map((p) => series(named(p), grid, 10));
    assert.ok(plain[0] > 0.8, `${grid}: a smooth surface has few lighter neighbours: ${plain}`);
    assert.ok(rough[9] > 0.3 && rough[0] < 0.3, `${grid}: a busy one has many irregular patterns: ${rough}`);
  }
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
