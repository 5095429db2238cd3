'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const engine = require('../../ui/engine.js');

const close = (a, b, label) => assert.ok(Math.abs(a - b) < 1e-9, `${label || ''}: ${a} is not ${b}`);
let nextId = 0;
const piece = (category, family, extra) => Object.assign({
  id: 'c' + nextId++, category, colors: [{ family, hex: engine.FAMILIES[family] ? engine.FAMILIES[family].hex : '' }],
}, extra);

test('hexToRgb follows the hex rule', () => {
  const cases = [
    ['#ff8000', { r: 255, g: 128, b: 0 }], ['FF8000', { r: 255, g: 128, b: 0 }], ['  #0a0B0c\n', { r: 10, g: 11, b: 12 }],
    ['#fff', null], ['#ff80000', null], ['##ff8000', null], ['#ff800g', null], ['', null], [undefined, null], [0xff8000, null],
  ];
  for (const [hex, expected] of cases) assert.deepEqual(engine.hexToRgb(hex), expected, JSON.stringify(hex));
});

test('rgbToHex rounds halves up and clamps each channel', () => {
  const cases = [
    [[12.5, 255.7, -3], '#0dff00'], [[0, 0, 0], '#000000'], [[255, 255, 255], '#ffffff'], [[15.49, 16, 300], '#0f10ff'],
    [[170.5, 0.5, 0.49], '#ab0100'],
  ];
  for (const [rgb, hex] of cases) assert.equal(engine.rgbToHex(...rgb), hex, rgb.join(','));
});

test('rgbToHsl', () => {
  const cases = [
    [[255, 0, 0], 0, 1, 0.5], [[0, 255, 0], 120, 1, 0.5], [[0, 0, 255], 240, 1, 0.5],
    [[128, 128, 128], 0, 0, 128 / 255], [[255, 0, 128], 329.88235294117646, 1, 0.5],
    [[255, 255, 0], 60, 1, 0.5], // red and green tie for the largest: red's formula applies
    [[0, 255, 255], 180, 1, 0.5], // green and blue tie: green's formula applies
    [[255, 192, 203], 349.52380952380952, 1, 0.8764705882352941], [[31, 42, 68], 222.16216216216216, 0.3737373737373737, 0.19411764705882353],
  ];
  for (const [rgb, h, s, l] of cases) {
    const got = engine.rgbToHsl(...rgb);
    assert.deepEqual(Object.keys(got), ['h', 's', 'l']);
    close(got.h, h);
    close(got.s, s);
    close(got.l, l);
  }
});

test('familyOf files each display colour under its own family, with three exceptions', () => {
  const exceptions = { beige: 'ecru', gold: 'camel', silver: 'grey' };
  for (const id of engine.FAMILY_IDS) {
    assert.equal(engine.familyOf(engine.FAMILIES[id].hex), exceptions[id] || id, id);
  }
});

test('familyOf across the rules', () => {
  const cases = [
    ['#ffffff', 'white'], ['#000000', 'black'], ['#808080', 'grey'], ['', 'grey'], ['#abc', 'grey'], [null, 'grey'],
    ['#ff0000', 'red'], ['#ffc0cb', 'pink'], ['#800080', 'burgundy'], ['#808000', 'yellow'], ['#000080', 'navy'],
    ['#008080', 'teal'], ['#f5f5dc', 'ecru'],
    ['#202020', 'black'], // lightness below 0.13
    ['#dfdfe0', 'white'], // light with chroma under 12 but lightness 0.876
    ['#40403a', 'charcoal'], // low saturation and dark
    ['#f4f0ff', 'white'], // lightness above 0.9 outside the ecru hues
    ['#a07040', 'camel'], ['#5a3a1a', 'brown'], ['#e0c8a8', 'ecru'], ['#c9b79a', 'beige'], ['#8a7a50', 'olive'],
    ['#4d6b8e', 'denim'], ['#1f2a44', 'navy'], ['#3a6cd2', 'blue'], ['#e08030', 'orange'], ['#502010', 'brown'],
    ['#e0d040', 'yellow'], ['#505020', 'olive'], ['#70c030', 'green'], ['#405010', 'olive'], ['#20c060', 'green'],
    ['#20c0c0', 'teal'], ['#8040c0', 'purple'], ['#e040a0', 'pink'], ['#501040', 'burgundy'], ['#f0a0a0', 'pink'],
  ];
  for (const [hex, family] of cases) assert.equal(engine.familyOf(hex), family, String(hex));
});

test('isNeutral: twelve neutrals, ten accents, anything else an accent', () => {
  const neutrals = engine.FAMILY_IDS.filter(engine.isNeutral);
  assert.deepEqual(neutrals, ['black', 'charcoal', 'grey', 'white', 'ecru', 'beige', 'camel', 'brown', 'navy', 'denim', 'gold', 'silver']);
  for (const other of ['constructor', 'hasOwnProperty', undefined, 'Navy', '']) assert.equal(engine.isNeutral(other), false, String(other));
});

test('harmony examples', () => {
  const cases = [
    ['black top, ecru bottom', [piece('top', 'black'), piece('bottom', 'ecru')], 3.2],
    ['grey top, grey bottom', [piece('top', 'grey'), piece('bottom', 'grey')], 2.7],
    ['navy top, black bottom, red bag', [piece('top', 'navy'), piece('bottom', 'black'), piece('bag', 'red')], 2.6],
    ['red top, teal bottom', [piece('top', 'red'), piece('bottom', 'teal')], 1.2],
    ['red, teal and yellow', [piece('top', 'red'), piece('bottom', 'teal'), piece('bag', 'yellow')], -3.5],
    ['two patterned black pieces', [piece('top', 'black', { pattern: true }), piece('bottom', 'black', { pattern: true })], -0.3],
    ['two reds are one accent', [piece('top', 'red'), piece('bag', 'red')], 3],
    ['empty', [], 2.2],
    ['the highest score', [piece('top', 'white'), piece('bottom', 'black'), piece('bag', 'red')], 4],
    ['one pattern with two accents', [piece('top', 'red', { pattern: true }), piece('bag', 'orange')], 1],
    ['one pattern with one accent', [piece('top', 'red', { pattern: true })], 3],
    ['gold with silver', [piece('accessory', 'gold'), piece('bag', 'silver')], 1.6],
    ['all three neutral pairs', [piece('top', 'black'), piece('bag', 'white'), piece('shoes', 'navy'), piece('accessory', 'gold'), piece('outer', 'silver')], 1.6],
    ['an unknown family is an accent', [piece('top', 'mauve'), piece('bag', 'red')], 2],
    ['a knit counts as the top', [piece('knit', 'white'), piece('top', 'black'), piece('bottom', 'black')], 2.2 + 0.6 + 0.4],
    ['dark pair of different families', [piece('top', 'black'), piece('bottom', 'charcoal')], 2.2],
    ['a piece without colours reads as grey', [{ category: 'top', colors: [] }, piece('bottom', 'grey')], 2.7],
  ];
  for (const [label, items, expected] of cases) close(engine.harmony(items), expected, label);
  // Lightness is read from the hex itself; a tonal pair needs the same family too.
  close(engine.harmony([
    { category: 'top', colors: [{ family: 'navy', hex: '#808080' }] },
    { category: 'bottom', colors: [{ family: 'denim', hex: '#828282' }] },
  ]), 2.2);
});

test('harmony two-accent table, in both orders', () => {
  const add2 = 'burgundy-red burgundy-pink burgundy-orange red-pink red-orange red-yellow pink-orange orange-yellow orange-olive yellow-olive green-teal teal-blue';
  const add12 = 'burgundy-teal red-teal pink-green pink-teal orange-teal orange-blue yellow-blue olive-blue';
  const add02 = 'burgundy-blue red-green pink-blue orange-green orange-purple yellow-teal yellow-purple olive-teal';
  const table = {};
  for (const [list, value] of [[add2, 2], [add12, 1.2], [add02, 0.2]]) {
    for (const pair of list.split(' ')) table[pair] = value;
  }
  const accents = engine.FAMILY_IDS.filter((f) => !engine.isNeutral(f));
  let counted = 0;
  for (let i = 0; i < accents.length; i++) {
    for (let j = i + 1; j < accents.length; j++) {
      const a = accents[i];
      const b = accents[j];
      const expected = table[a + '-' + b] !== undefined ? table[a + '-' + b] : -2;
      close(engine.harmony([piece('bag', a), piece('accessory', b)]), expected, a + ' with ' + b);
      close(engine.harmony([piece('bag', b), piece('accessory', a)]), expected, b + ' with ' + a);
      counted++;
    }
  }
  assert.equal(counted, 45);
});

test('paletteOf lists distinct primary families in order', () => {
  const items = [piece('top', 'black'), piece('bag', 'red'), piece('shoes', 'black'), piece('bottom', 'ecru'),
    { category: 'accessory', colors: [{ family: 'red' }, { family: 'blue' }] }, { category: 'bag' }];
  assert.deepEqual(engine.paletteOf(items), ['black', 'red', 'ecru', 'grey']);
  assert.deepEqual(engine.paletteOf([]), []);
});
