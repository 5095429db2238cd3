'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const engine = require('../../ui/engine.js');
const { samplePieces, byName } = require('./support/engine-samples.js');

let nextId = 0;
const piece = (category, family, extra) => Object.assign({
  id: 'n' + nextId++, name: family + ' ' + category, category,
  colors: [{ family, hex: engine.FAMILIES[family] ? engine.FAMILIES[family].hex : '#888888' }], warmth: 3,
}, extra);
const weather = (preset, flags) => engine.manualWeather(preset, flags);

test('lookName from the palette', () => {
  const cases = [
    [[['top', 'black'], ['bottom', 'ecru'], ['shoes', 'black']], 'Black & ecru'],
    [[['knit', 'charcoal'], ['bottom', 'beige']], 'Black & white'],
    [[['top', 'black'], ['bottom', 'white']], 'Black & white'],
    [[['top', 'black'], ['bottom', 'charcoal'], ['shoes', 'grey']], 'Noir, tonal'],
    [[], 'Noir, tonal'],
    [[['top', 'white'], ['bottom', 'ecru'], ['shoes', 'beige']], 'Ivory, tonal'],
    [[['top', 'grey'], ['accessory', 'gold'], ['bag', 'silver']], 'Ivory, tonal'],
    [[['outer', 'camel'], ['bottom', 'navy']], 'Warm neutrals'],
    [[['top', 'navy'], ['bottom', 'white']], 'Quiet blues'],
    [[['top', 'denim'], ['bottom', 'grey']], 'Quiet blues'],
    [[['top', 'black'], ['accessory', 'silver']], 'Quiet neutrals'],
    [[['top', 'black'], ['bottom', 'burgundy']], 'A touch of burgundy'],
    [[['outer', 'red'], ['top', 'teal']], 'Red meets teal'],
    [[['outer', 'teal'], ['top', 'red']], 'Teal meets red'],
    [[['top', 'red'], ['bottom', 'pink'], ['bag', 'teal']], 'Red & pink'],
    [[['top', 'red'], ['bag', 'red'], ['bottom', 'black']], 'A touch of red'],
    [[['top', 'olive'], ['bottom', 'blue']], 'Olive meets blue'],
    [[['top', 'orange'], ['bottom', 'green']], 'Orange & green'],
  ];
  for (const [pieces, name] of cases) {
    assert.equal(engine.lookName(pieces.map(([c, f]) => piece(c, f))), name, pieces.map((p) => p[1]).join());
  }
});

test('the sample look of ecru blouse, black trousers, white sneakers, black bag and burgundy beret', () => {
  const items = samplePieces();
  const look = ['Silk blouse', 'Wide black trousers', 'White sneakers', 'Black top-handle bag', 'Burgundy beret'].map((n) => byName(items, n));
  assert.equal(engine.lookName(look), 'A touch of burgundy');
  assert.deepEqual(engine.paletteOf(look), ['ecru', 'black', 'white', 'burgundy']);
});

test('describeLook: fields in order, score default and the weather phrase', () => {
  const items = [piece('top', 'black'), piece('bottom', 'ecru'), piece('shoes', 'black')];
  const d = engine.describeLook(items, weather('mild'));
  assert.deepEqual(Object.keys(d), ['items', 'score', 'warmth', 'name', 'subtitle', 'palette']);
  assert.deepEqual(d.items, items);
  assert.equal(d.score, 0);
  assert.equal(d.warmth, 7.5);
  assert.equal(d.name, 'Black & ecru');
  assert.deepEqual(d.palette, ['black', 'ecru']);
  assert.equal(engine.describeLook(items, weather('mild'), 4.25).score, 4.25);
  const subtitles = [
    [weather('mild'), 'C', 'for a soft 19\u00b0'],
    [weather('freezing'), 'C', 'wrapped up for -1\u00b0'],
    [weather('hot'), 'F', 'for a sunlit 88\u00b0F'],
    [weather('warm', { rain: true }), 'C', 'for a rainy 25\u00b0'],
    [weather('cold', { rain: true, snow: true }), 'C', 'for a snowy 6\u00b0'],
    [weather('warm'), 'C', 'for a warm 25\u00b0'],
    [weather('cool'), 'C', 'for a crisp 13\u00b0'],
    [weather('cold'), 'C', 'for a cold 6\u00b0'],
    [weather('warm', { wind: true }), 'C', 'for a soft 25\u00b0'],
    [{ tmax: 21.5, tmin: 21.5 }, 'C', 'for a soft 22\u00b0'],
    [{ tmin: 10 }, 'C', 'wrapped up for \u2013'],
    [undefined, 'C', 'for a soft '],
  ];
  for (const [w, unit, subtitle] of subtitles) assert.equal(engine.describeLook(items, w, 0, unit).subtitle, subtitle, subtitle);
});

test('stylistNotes in order, each only when it applies', () => {
  const trench = piece('outer', 'beige', { name: 'Belted trench', rain: true });
  const coat = piece('outer', 'charcoal', { name: 'Wool coat', rain: false });
  const flats = piece('shoes', 'black', { rain: false });
  const boots = piece('shoes', 'charcoal', { rain: true });
  const top = piece('top', 'white');
  const bottom = piece('bottom', 'black');
  const cases = [
    ['mild, rain and wind, trench, flats', [trench, top, bottom, flats], weather('mild', { rain: true, wind: true }), 'C', [
      'Rain likely (80%). Your rain-friendly belted trench is in.', 'These shoes are not marked rain-friendly.', 'Wind up to 42 km/h. A scarf helps.']],
    ['cold, wind, Fahrenheit', [coat, top, bottom, boots], weather('cold', { wind: true }), 'F', ['Wind up to 26 mph. A scarf helps.']],
    ['hot', [top, bottom, flats], weather('hot'), 'C', ['From 21\u00b0 to 31\u00b0: layers you can take off.', 'Strong sun (UV 7). Sunglasses and sunscreen.']],
    ['hot with rain', [top, bottom, boots], weather('hot', { rain: true }), 'C', ['Rain likely (80%). Take an umbrella.', 'From 21\u00b0 to 31\u00b0: layers you can take off.']],
    ['hot in Fahrenheit', [top, bottom, boots], weather('hot'), 'F', ['From 70\u00b0F to 88\u00b0F: layers you can take off.', 'Strong sun (UV 7). Sunglasses and sunscreen.']],
    ['snow with a plain coat', [coat, top, bottom, boots], weather('cold', { snow: true }), 'C', ['Snow likely (80%). Take an umbrella.']],
    ['cool, no shoes, no outerwear', [top, bottom], weather('cool'), 'C', ['Cold enough for a coat. Add outerwear to your wardrobe.', 'Add shoes to your wardrobe to complete looks.']],
    ['rain without shoes', [top, bottom], weather('mild', { rain: true }), 'C', ['Rain likely (80%). Take an umbrella.', 'Add shoes to your wardrobe to complete looks.']],
    ['mild and complete', [top, bottom, flats], weather('mild'), 'C', []],
    ['rounded numbers', [top, bottom, boots], { tmax: 20, tmin: 15, pp: 62.5, wind: 40.5, code: 0, uv: 6.5 }, 'C', [
      'Rain likely (63%). Take an umbrella.', 'Wind up to 41 km/h. A scarf helps.', 'Strong sun (UV 7). Sunglasses and sunscreen.']],
    ['all six at once', [top, bottom], { tmax: 10, tmin: 0, pp: 90, wind: 50, code: 0, uv: 8 }, 'C', [
      'Rain likely (90%). Take an umbrella.', 'From 0\u00b0 to 10\u00b0: layers you can take off.', 'Wind up to 50 km/h. A scarf helps.',
      'Strong sun (UV 8). Sunglasses and sunscreen.', 'Cold enough for a coat. Add outerwear to your wardrobe.', 'Add shoes to your wardrobe to complete looks.']],
  ];
  for (const [label, items, w, unit, notes] of cases) assert.deepEqual(engine.stylistNotes(items, w, unit), notes, label);
  assert.deepEqual(engine.stylistNotes([top, bottom, flats]), [], 'a missing weather counts as mild');
});
