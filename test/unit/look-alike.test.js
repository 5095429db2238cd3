// The look-alike fingerprint: the same photo added again, turned or saved again as JPEG and cut
// out anew is alike; different garments are not; any cut-out gives a fingerprint that survives
// being stored.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');

const alike = require('../../ui/look-alike.js');
const { listPhotos, readPhoto, turn, reencode, cutOut } = require('../support/garment-photos.js');
const { drawnGarment } = require('./support/drawn-garments.js');
const { picture } = require('./support/imaging-pictures.js');

const photos = path.join(__dirname, '..', 'fixtures', 'photos');
const printOf = (pixels) => alike.of(cutOut(pixels).pixels);

test('a photo added again, turned or saved again as JPEG, and cut out anew, looks like itself', () => {
  const cases = [
    'shoes/24535295-abe3-4613-91f6-a7fe87954662.jpg', // two black shoes: their turn matters
    'longsleeve/0354015d-9ed3-4175-9f85-dd5725dce0e1.jpg', // a striped top
    'outwear/0c7412e7-81eb-40b7-be64-ce9782103529.jpg', // a gilet on a hanger
  ];
  const changes = [
    ['turned 90°', (p) => turn(p, 1)],
    ['turned 180°', (p) => turn(p, 2)],
    ['turned 270°', (p) => turn(p, 3)],
    ['saved as JPEG at quality 75', (p) => reencode(p, 75)],
  ];
  for (const file of cases) {
    const photo = readPhoto(path.join(photos, file));
    const print = printOf(photo);
    assert.equal(alike.distance(print, printOf(photo)), 0, `${file} added again`);
    for (const [label, change] of changes) {
      const other = printOf(change(photo));
      assert.ok(alike.alike(print, other), `${file} ${label}: distance ${alike.distance(print, other)}`);
      assert.equal(alike.alike(other, print), true, `${file} ${label}, the other way round`);
    }
  }
});

test('different garments do not look alike, even two pairs of black shoes', () => {
  const prints = listPhotos(photos).map((p) => ({ name: `${p.folder}/${p.name}`, print: printOf(readPhoto(p.file)) }));
  assert.equal(prints.length, 16);
  for (let i = 0; i < prints.length; i++) {
    for (let j = i + 1; j < prints.length; j++) {
      const d = alike.distance(prints[i].print, prints[j].print);
      assert.ok(!alike.alike(prints[i].print, prints[j].print), `${prints[i].name} and ${prints[j].name}: distance ${d}`);
    }
  }
});

test('shape and colour both count: a turned drawing is alike, another colour or shape is not', () => {
  const red = drawnGarment('tshirt', 240, [190, 30, 40]);
  const cases = [
    ['the same drawing turned a quarter', turn(red, 1), true],
    ['the same drawing turned a half', turn(red, 2), true],
    ['the same drawing, larger', drawnGarment('tshirt', 480, [190, 30, 40]), true],
    ['the same shape in blue', drawnGarment('tshirt', 240, [30, 50, 170]), false],
    ['the same shape in a darker red', drawnGarment('tshirt', 240, [110, 15, 25]), false],
    ['a dress of the same red', drawnGarment('dress', 240, [190, 30, 40]), false],
  ];
  const print = alike.of(red);
  for (const [label, pixels, expected] of cases) {
    assert.equal(alike.alike(print, alike.of(pixels)), expected, `${label}: distance ${alike.distance(print, alike.of(pixels))}`);
  }
});

test('any cut-out gives a short fingerprint that survives JSON; nothing is alike to what covers nothing or is no fingerprint', () => {
  const shirt = alike.of(drawnGarment('tshirt', 200, [40, 60, 140]));
  const cases = [
    ['no pixels at all', { width: 0, height: 0, data: new Uint8ClampedArray(0) }],
    ['a single pixel', picture(1, 1, () => [120, 30, 30])],
    ['a transparent floor only', picture(40, 30, () => [200, 200, 200, 0])],
    ['a photo that did not lift', picture(64, 48, (x, y) => [(x * 4) % 255, (y * 5) % 255, 90])],
  ];
  for (const [label, pixels] of cases) {
    const print = alike.of(pixels);
    assert.equal(typeof print, 'string', label);
    assert.ok(print.length < 512, `${label}: ${print.length} characters`);
    assert.equal(JSON.parse(JSON.stringify({ print })).print, print);
    assert.equal(alike.alike(print, shirt), false, `${label} against a shirt`);
  }
  const empty = alike.of(picture(40, 30, () => [200, 200, 200, 0]));
  assert.equal(alike.alike(empty, empty), false, 'two empty cut-outs say nothing of one piece');
  assert.equal(alike.alike(shirt, shirt), true);
  for (const notOne of [undefined, null, 42, '', 'x', '1:', '1:%%%', `9${shirt.slice(1)}`, shirt.slice(0, -4)]) {
    assert.equal(alike.distance(shirt, notOne), Infinity, `${notOne}`);
    assert.equal(alike.alike(notOne, shirt), false, `${notOne}`);
  }
});
