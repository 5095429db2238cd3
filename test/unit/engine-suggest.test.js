'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const engine = require('../../ui/engine.js');
const { samplePieces, byName } = require('./support/engine-samples.js');

const close = (a, b, label) => assert.ok(Math.abs(a - b) < 1e-9, `${label || ''}: ${a} is not ${b}`);
const names = (look) => look.items.map((p) => p.name);
const ids = (look) => look.items.map((p) => p.id);
const weather = (preset, flags) => engine.manualWeather(preset, flags);

// A plain piece of one colour that suits any occasion.
function piece(id, category, extra) {
  return Object.assign({
    id, name: id, category, colors: [{ family: 'grey', hex: '#9b9a97' }], pattern: false, warmth: 3, occasions: [],
    rain: false, fav: false, archived: false, wornDates: [],
  }, extra);
}

test('rng gives the Mulberry32 sequence, zero read as one', () => {
  const first3 = (seed) => {
    const next = engine.rng(seed);
    return [next(), next(), next()];
  };
  const one = [0.6270739405881613, 0.002735721180215478, 0.5274470399599522];
  assert.deepEqual(first3(1), one);
  assert.deepEqual(first3(0), one);
  assert.deepEqual(first3(42), [0.6011037519201636, 0.44829055899754167, 0.8524657934904099]);
  // Negative seeds wrap modulo 2^32; fractions drop toward zero; non-numbers start from zero.
  assert.deepEqual(first3(-1), first3(4294967295));
  assert.deepEqual(first3(-42), first3(4294967254));
  assert.deepEqual(first3(-1.9), first3(-1));
  assert.deepEqual(first3(42.9), first3(42));
  assert.deepEqual(first3(4294967296 + 42), first3(42));
  assert.deepEqual(first3(NaN), one);
  assert.deepEqual(first3(Infinity), one);
  assert.deepEqual(first3('42'), one);
  assert.notDeepEqual(first3(-1), first3(1));
  const next = engine.rng(-123456789);
  for (let i = 0; i < 1000; i++) {
    const x = next();
    assert.ok(x >= 0 && x < 1, String(x));
  }
});

test('daysBetween counts whole days from b to a', () => {
  const cases = [
    ['2024-03-01', '2024-02-28', 2], ['2024-02-28', '2024-03-01', -2], ['2023-03-01', '2023-02-28', 1],
    ['2024-03-31', '2024-03-30', 1], ['2024-10-28', '2024-10-26', 2], ['2025-01-01', '2024-01-01', 366],
    ['2024-02-30', '2024-03-01', 0], ['0099-12-31', '0100-01-01', -1], ['2024-01-01', '2024-01-01', 0],
  ];
  for (const [a, b, days] of cases) assert.equal(engine.daysBetween(a, b), days, `${a} - ${b}`);
  for (const [a, b] of [['2024-1-1', '2024-01-01'], ['2024-01-01', undefined], ['', ''], ['2024-01-01T00:00', '2024-01-01']]) {
    const gap = engine.daysBetween(a, b);
    assert.ok(Number.isNaN(gap), `${a} - ${b}`);
    assert.equal(gap >= 0 || gap < 3, false);
  }
});

test('warmthOf, canStyle and sortSlots', () => {
  const cases = [
    [[piece('a', 'shoes', { warmth: 3 })], 1.5],
    [[piece('a', 'bag', { warmth: 5 })], 0],
    [[piece('a', 'accessory', { warmth: 4 })], 2],
    [[piece('a', 'accessory', { warmth: 3 })], 1],
    [[piece('a', 'accessory', { warmth: 1 })], 0],
    [[piece('a', 'top', { warmth: 0 }), piece('b', 'outer', { warmth: undefined })], 6],
    [[piece('a', 'top', { warmth: 1 }), piece('b', 'bottom', { warmth: 2 }), piece('c', 'knit', { warmth: 4 }), piece('d', 'shoes', { warmth: 2 })], 8],
    [[], 0],
  ];
  for (const [items, total] of cases) assert.equal(engine.warmthOf(items), total, items.map((i) => i.category).join());

  const styles = [
    [['knit', 'bottom'], true], [['dress'], true], [['top', 'shoes'], false], [['top', 'bottom'], true],
    [['bottom', 'shoes', 'outer'], false], [[], false],
  ];
  for (const [cats, expected] of styles) assert.equal(engine.canStyle(cats.map((c, i) => piece('x' + i, c))), expected, cats.join());

  const sorted = engine.sortSlots([piece('bag', 'bag'), piece('top', 'top'), piece('outer', 'outer')]);
  assert.deepEqual(sorted.map((p) => p.id), ['outer', 'top', 'bag']);
  const mixed = [piece('a1', 'accessory'), piece('t1', 'top'), piece('h', 'hat'), piece('t2', 'top'), piece('k', 'knit'), piece('a2', 'accessory')];
  assert.deepEqual(engine.sortSlots(mixed).map((p) => p.id), ['h', 'k', 't1', 't2', 'a1', 'a2']);
  assert.equal(mixed[0].id, 'a1', 'sortSlots returns a new list');
  assert.deepEqual(engine.SLOT_ORDER, ['outer', 'knit', 'top', 'dress', 'bottom', 'shoes', 'bag', 'accessory']);
});

test('the sample wardrobe on a mild everyday with seed 0 gives three looks of 11.7', () => {
  const looks = engine.suggest({ items: samplePieces(), weather: weather('mild'), occasion: 'everyday', seed: 0 });
  assert.equal(looks.length, 3);
  assert.deepEqual(looks.map(names), [
    ['Silk blouse', 'Wide black trousers', 'White sneakers', 'Black top-handle bag', 'Burgundy beret'],
    ['Silk blouse', 'Straight jeans', 'White sneakers', 'Black top-handle bag', 'Burgundy beret'],
    ['Grey cardigan', 'Pleated ecru skirt', 'White sneakers', 'Black top-handle bag', 'Burgundy beret'],
  ]);
  for (const look of looks) close(look.score, 11.7);
  assert.deepEqual(Object.keys(looks[0]), ['items', 'score', 'warmth', 'name', 'subtitle', 'palette']);
  assert.equal(looks[0].name, 'A touch of burgundy');
  assert.equal(looks[0].subtitle, 'for a soft 19\u00b0');
  assert.deepEqual(looks[0].palette, ['ecru', 'black', 'white', 'burgundy']);
  assert.equal(looks[0].warmth, 2 + 3 + 1 + 0 + 1);
});

test('the sample wardrobe on a cool rainy day leads with the trench', () => {
  const looks = engine.suggest({ items: samplePieces(), weather: weather('cool', { rain: true }), seed: 0 });
  assert.deepEqual(names(looks[0]), ['Belted trench', 'White tee', 'Pleated ecru skirt', 'Leather ankle boots', 'Black top-handle bag', 'Burgundy beret']);
  close(looks[0].score, 13.36);
  assert.equal(looks[0].subtitle, 'for a rainy 13\u00b0');
});

test('the sample wardrobe on a hot evening: a tie goes to the look recorded first', () => {
  const looks = engine.suggest({ items: samplePieces(), weather: weather('hot'), occasion: 'evening', seed: 0 });
  assert.deepEqual(names(looks[0]), ['Silk blouse', 'Pleated ecru skirt', 'Black ballet flats', 'Black top-handle bag', 'Pearl necklace']);
  assert.deepEqual(names(looks[1]), ['Little black dress', 'Black ballet flats', 'Black top-handle bag', 'Pearl necklace']);
  assert.equal(looks[0].score, looks[1].score);
});

test('the sample wardrobe with seed 1 leads with the tweed jacket', () => {
  const looks = engine.suggest({ items: samplePieces(), weather: weather('mild'), occasion: 'everyday', seed: 1 });
  assert.deepEqual(names(looks[0]), ['Tweed jacket', 'White tee', 'Straight jeans', 'White sneakers', 'Black top-handle bag', 'Burgundy beret']);
});

test('the same inputs and seed always give the same looks; another seed reorders', () => {
  const options = { items: samplePieces(), weather: weather('cool'), occasion: 'office', date: '2024-03-01', seed: 987654 };
  const a = engine.suggest(options);
  assert.deepEqual(engine.suggest(options), a);
  const seeds = new Set();
  for (let seed = 1; seed <= 20; seed++) seeds.add(ids(engine.suggest(Object.assign({}, options, { seed }))[0]).join());
  assert.ok(seeds.size > 1, 'the seed should move the first look');
  assert.deepEqual(engine.suggest(Object.assign({}, options, { seed: 0 })), engine.suggest(Object.assign({}, options, { seed: 0 })));
});

test('sorted by score, distinct, at most count; count 0 means three', () => {
  const items = samplePieces();
  const counts = [[undefined, 3], [0, 3], [1, 1], [5, 5]];
  for (const [count, expected] of counts) {
    const looks = engine.suggest({ items, weather: weather('mild'), seed: 7, count });
    assert.equal(looks.length, expected, String(count));
    for (let i = 1; i < looks.length; i++) assert.ok(looks[i - 1].score >= looks[i].score);
  }
  assert.deepEqual(engine.suggest({}), []);
  assert.deepEqual(engine.suggest(), []);
  assert.deepEqual(engine.suggest({ items: [piece('t', 'top'), piece('s', 'shoes')] }), []);
});

test('a top and a bottom alone give looks of exactly those two pieces', () => {
  const looks = engine.suggest({ items: [piece('t', 'top'), piece('b', 'bottom')], seed: 3 });
  assert.equal(looks.length, 1);
  assert.deepEqual(ids(looks[0]), ['t', 'b']);
});

test('archived pieces and unknown categories are left out', () => {
  const items = [piece('t', 'top'), piece('t2', 'top', { archived: true }), piece('h', 'hat'), piece('b', 'bottom'), null, 'x'];
  const looks = engine.suggest({ items, seed: 0, count: 5 });
  assert.deepEqual(looks.map(ids), [['t', 'b']]);
});

test('looks that differ only in shoes count once, with the better score', () => {
  const items = [piece('t', 'top'), piece('b', 'bottom'), piece('s1', 'shoes'), piece('s2', 'shoes', { fav: true })];
  const looks = engine.suggest({ items, seed: 0, count: 3 });
  assert.equal(looks.length, 1);
  assert.deepEqual(ids(looks[0]), ['t', 'b', 's2']);
});

test('knit layers only when eff is 15 or less, and never over a knit', () => {
  const items = [piece('t', 'top'), piece('k1', 'knit'), piece('k2', 'knit', { colors: [{ family: 'black', hex: '#141414' }] }), piece('b', 'bottom'), piece('s', 'shoes')];
  const warm = engine.suggest({ items, weather: { tmax: 15.1, tmin: 15.1 }, seed: 0, count: 10 });
  for (const look of warm) assert.ok(look.items.filter((p) => p.category === 'top' || p.category === 'knit').length === 1, ids(look).join());
  const cool = engine.suggest({ items, weather: { tmax: 15, tmin: 15 }, seed: 0, count: 10 });
  assert.ok(cool.some((look) => ids(look).join() === 'k1,t,b,s' || ids(look).join() === 'k2,t,b,s'), 'a knit over the top is offered');
  for (const look of cool) assert.ok(look.items.filter((p) => p.category === 'knit').length <= 1, ids(look).join());
});

test('outerwear: needed below 12, forbidden from 23 unless held or a light rain layer', () => {
  const items = [piece('t', 'top'), piece('b', 'bottom'), piece('d', 'dress'), piece('coat', 'outer', { warmth: 4 }),
    piece('mac', 'outer', { warmth: 2 })];
  const hasOuter = (look) => look.items.some((p) => p.category === 'outer');
  const cold = engine.suggest({ items, weather: { tmax: 11.9, tmin: 11.9 }, seed: 5, count: 5 });
  assert.ok(cold.length && cold.every(hasOuter));
  // Without any outerwear in the wardrobe a cold day still gets looks.
  assert.ok(engine.suggest({ items: items.slice(0, 3), weather: { tmax: 0, tmin: 0 }, seed: 5 }).length > 0);
  const hot = engine.suggest({ items, weather: { tmax: 23, tmin: 23, amax: 23.5, amin: 23.5 }, seed: 5, count: 5 });
  assert.ok(hot.length && !hot.some(hasOuter));
  const heldCoat = engine.suggest({ items, weather: weather('hot'), locked: ['coat'], seed: 5, count: 5 });
  assert.ok(heldCoat.length && heldCoat.every((look) => ids(look).includes('coat')));
  // A rain-friendly light mac beats going bare on a hot wet day (bare looks lose 1.5).
  const mac = piece('mac', 'outer', { warmth: 2, rain: true });
  const wetHot = engine.suggest({ items: items.slice(0, 3).concat(mac), weather: weather('hot', { rain: true }), seed: 0, count: 5 });
  assert.ok(wetHot.every((look) => ids(look).includes('mac')));
});

test('a rainy day without outerwear costs 1.5 when a rain-friendly coat exists', () => {
  // A warmth-3 coat is forbidden on a hot day even in rain, yet still counts as rain-friendly.
  const pair = [piece('t', 'top'), piece('b', 'bottom')];
  const withCoat = (coat, w) => engine.suggest({ items: pair.concat(piece('coat', 'outer', coat)), weather: w, seed: 0 })[0];
  const wet = weather('hot', { rain: true });
  const rainCoat = withCoat({ rain: true }, wet);
  const plainCoat = withCoat({ rain: false }, wet);
  assert.deepEqual(ids(rainCoat), ['t', 'b']);
  assert.deepEqual(ids(plainCoat), ['t', 'b']);
  close(rainCoat.score, plainCoat.score - 1.5);
  // Snow alone does not count as rain here.
  const snow = weather('hot', { snow: true });
  close(withCoat({ rain: true }, snow).score, withCoat({ rain: false }, snow).score);
});

test('held pieces are in every look; a held piece gets its own score plus 2, without jitter', () => {
  const items = samplePieces();
  const scarf = byName(items, 'Ecru wool scarf');
  const tote = byName(items, 'Canvas tote');
  const boots = byName(items, 'Leather ankle boots');
  for (const seed of [0, 1, 99, 123456]) {
    const looks = engine.suggest({ items, weather: weather('warm'), locked: [scarf.id, tote.id, boots.id, 'nobody'], seed });
    assert.equal(looks.length, 3);
    for (const look of looks) for (const id of [scarf.id, tote.id, boots.id]) assert.ok(ids(look).includes(id), seed + ' ' + id);
  }
  // One top and one bottom, seed 0 and then a jittering seed: held, the scores agree (+2 each).
  const pair = [piece('t', 'top'), piece('b', 'bottom')];
  const free = engine.suggest({ items: pair, seed: 0 })[0].score;
  const held = engine.suggest({ items: pair, locked: ['t', 'b'], seed: 424242 })[0].score;
  close(held, free + 4);
});

test('holding a knit alone makes it the top; a dress with a bottom gives nothing', () => {
  const items = samplePieces();
  const cardigan = byName(items, 'Grey cardigan');
  const looks = engine.suggest({ items, weather: weather('mild'), locked: [cardigan.id], seed: 11, count: 5 });
  assert.equal(looks.length, 3, 'one look per bottom');
  for (const look of looks) {
    const cats = look.items.map((p) => p.category);
    assert.ok(ids(look).includes(cardigan.id));
    assert.ok(!cats.includes('top') && !cats.includes('dress') && cats.includes('bottom'), cats.join());
  }
  const none = engine.suggest({ items, locked: [byName(items, 'Little black dress').id, byName(items, 'Straight jeans').id], seed: 1 });
  assert.deepEqual(none, []);
  const dressOnly = engine.suggest({ items, locked: [byName(items, 'Little black dress').id], seed: 1, count: 5 });
  assert.ok(dressOnly.length > 0 && dressOnly.every((look) => look.items.some((p) => p.name === 'Little black dress')));
});

test('only the first held top or knit is honoured', () => {
  const items = [piece('t1', 'top'), piece('t2', 'top'), piece('b', 'bottom')];
  const looks = engine.suggest({ items, locked: ['t2', 't1'], seed: 0, count: 5 });
  assert.deepEqual(looks.map(ids), [['t1', 'b']]);
});

// One top and one bottom scored with seed 0, so the look score moves exactly with one piece.
function lookScore(items, extra) {
  const looks = engine.suggest(Object.assign({ items, weather: weather('mild'), seed: 0 }, extra));
  return looks[0].score;
}

test('rest: a piece worn lately loses by gap and by category', () => {
  const date = '2024-03-10';
  const cases = [
    ['top', ['2024-03-09'], -3], ['top', ['2024-03-10'], -3], ['top', ['2024-03-07'], -1], ['top', ['2024-03-05'], -1],
    ['top', ['2024-03-03'], 0], ['top', ['2024-03-11'], 0], ['top', ['2024-03-05', '2024-03-09', '2024-02-01'], -3],
    ['top', ['2024-03-09', '2024-03-12'], 0], // the latest date is later than the styled day
  ];
  for (const [category, wornDates, change] of cases) {
    const plain = lookScore([piece('t', category), piece('b', 'bottom')], { date });
    const worn = lookScore([piece('t', category, { wornDates }), piece('b', 'bottom')], { date });
    close(worn - plain, change, wornDates.join());
  }
  // Outerwear is optional: 1 within three days, 0.3 within a week (a cold day keeps it in).
  const cold = { weather: weather('cool'), date };
  const coat = (wornDates) => lookScore([piece('t', 'top'), piece('b', 'bottom'), piece('o', 'outer', { wornDates })], cold);
  close(coat(['2024-03-09']) - coat([]), -1);
  close(coat(['2024-03-05']) - coat([]), -0.3);
  // Without a date nothing is rested.
  close(lookScore([piece('t', 'top', { wornDates: ['2024-03-09'] }), piece('b', 'bottom')]), lookScore([piece('t', 'top'), piece('b', 'bottom')]));
});

test('week use: 2.2 per other day for clothes, 0.6 for the rest', () => {
  const items = [piece('t', 'top'), piece('b', 'bottom'), piece('s', 'shoes'), piece('o', 'outer')];
  const cold = { weather: weather('cool') };
  const base = lookScore(items, cold);
  close(lookScore(items, Object.assign({ used: { t: 2 } }, cold)) - base, -4.4);
  close(lookScore(items, Object.assign({ used: { s: 2 } }, cold)) - base, -1.2);
  close(lookScore(items, Object.assign({ used: { o: 1, b: 1 } }, cold)) - base, -2.8);
  // Ids that name properties of plain objects are not counts.
  const odd = [piece('constructor', 'top'), piece('toString', 'bottom')];
  assert.ok(Number.isFinite(lookScore(odd, { used: {} })));
});

test('piece scores: occasion, heat, cold, frost, wet and favourite', () => {
  const pairScore = (topExtra, extra) => lookScore([piece('t', 'top', topExtra), piece('b', 'bottom')], extra);
  const shoeScore = (shoeExtra, extra) => lookScore([piece('t', 'top'), piece('b', 'bottom'), piece('s', 'shoes', shoeExtra)], extra);
  const cases = [
    ['occasion listed', () => pairScore({ occasions: ['office'] }, { occasion: 'office' }) - pairScore({}, { occasion: 'office' }), 1.5],
    ['occasion missing, essential', () => pairScore({ occasions: ['office'] }) - pairScore({}), -4],
    ['favourite', () => pairScore({ fav: true }) - pairScore({}), 0.5],
    ['hot and heavy', () => pairScore({ warmth: 4 }, { weather: weather('hot') }) - pairScore({ warmth: 3 }, { weather: weather('hot') }), -4 - 1.1],
    ['frost on light shoes', () => shoeScore({ warmth: 2 }, { weather: weather('freezing') }) - shoeScore({ warmth: 3 }, { weather: weather('freezing') }), -1.5 + 1.1 * -0.5],
    ['thin shoes in the cold', () => shoeScore({ warmth: 1 }, { weather: weather('cold') }) - shoeScore({ warmth: 2 }, { weather: weather('cold') }), -4.5 + 1.1 * -0.5],
    ['thin shoes on a cool day', () => shoeScore({ warmth: 1 }, { weather: weather('mild', { wind: true }) }) - shoeScore({ warmth: 2 }, { weather: weather('mild', { wind: true }) }), -2 - 1.1 * 0.5],
    ['rain-friendly shoes in rain', () => shoeScore({ rain: true }, { weather: weather('mild', { rain: true }) }) - shoeScore({}, { weather: weather('mild', { rain: true }) }), 3],
  ];
  for (const [label, measure, expected] of cases) close(measure(), expected, label);
});

test('bags are wanted for the office, evening and travel', () => {
  // A bag worn yesterday scores -1, so only the larger bonus of a wanted bag carries it in.
  const items = [piece('t', 'top'), piece('b', 'bottom'), piece('bag', 'bag', { warmth: 1, wornDates: ['2024-03-09'] })];
  for (const [occasion, bag] of [['office', true], ['evening', true], ['travel', true], ['everyday', false], ['weekend', false], ['active', false]]) {
    const look = engine.suggest({ items, occasion, date: '2024-03-10', seed: 0 })[0];
    assert.equal(ids(look).includes('bag'), bag, occasion);
  }
});

test('accessories: warm ones for cold or wind, light ones for evenings, none of the warm in heat', () => {
  const pair = [piece('t', 'top'), piece('b', 'bottom')];
  // Each accessory leaves the warmth distance unchanged here, so a chosen one adds its bonus alone.
  const cases = [
    ['scarf, windy', { warmth: 4 }, weather('mild', { wind: true }), 'everyday', 1.4],
    ['scarf, still', { warmth: 4 }, weather('mild'), 'everyday', null],
    ['pearls, evening', { warmth: 1 }, weather('mild'), 'evening', 0.8],
    ['pearls, office', { warmth: 1 }, weather('mild'), 'office', null],
    ['beret, hot evening', { warmth: 2 }, weather('hot'), 'evening', 0.8],
    ['warm beret, hot evening', { warmth: 3 }, weather('hot'), 'evening', null],
  ];
  for (const [label, extra, w, occasion, bonus] of cases) {
    const without = engine.suggest({ items: pair, weather: w, occasion, seed: 0 })[0];
    const look = engine.suggest({ items: pair.concat(piece('a', 'accessory', extra)), weather: w, occasion, seed: 0 })[0];
    if (bonus === null) {
      assert.deepEqual(ids(look), ['t', 'b'], label);
    } else {
      assert.deepEqual(ids(look), ['t', 'b', 'a'], label);
      close(look.score - without.score, bonus, label);
    }
  }
});

test('lookFaults names what keeps a set of pieces from being a look for the day', () => {
  const wardrobe = [piece('t', 'top'), piece('t2', 'top'), piece('k', 'knit'), piece('b', 'bottom'), piece('b2', 'bottom'),
    piece('d', 'dress'), piece('coat', 'outer', { warmth: 4 }), piece('mac', 'outer', { warmth: 2 }), piece('s', 'shoes'),
    piece('s2', 'shoes'), piece('bag', 'bag'), piece('bag2', 'bag'), piece('a', 'accessory')];
  const pick = (list) => list.split(' ').map((id) => wardrobe.find((p) => p.id === id));
  const steady = (t) => ({ tmax: t, tmin: t });
  // [pieces, weather, expected faults, other options]
  const cases = [
    ['t b s', steady(18), []],
    ['k b s', steady(18), []],
    ['d s bag a', steady(18), []],
    ['k t b s', steady(15), []],
    ['k d s', steady(15), []],
    ['k t b s', steady(15.1), ['knit-layer']],
    ['k d s', steady(16), ['knit-layer']],
    ['t s', steady(18), ['base']],
    ['b s', steady(18), ['base']],
    ['t t2 b s', steady(18), ['base']],
    ['t b b2 s', steady(18), ['base']],
    ['d b s', steady(18), ['base']],
    ['d t s', steady(18), ['base']],
    ['t b s s2', steady(18), ['slots']],
    ['t b s bag bag2', steady(18), ['slots']],
    ['t b', steady(18), ['shoes']],
    ['t b s', steady(11.9), ['outer-needed']],
    ['coat t b s', steady(11.9), []],
    ['coat mac t b s', steady(5), ['slots']],
    ['coat t b s', steady(23), []], // a steady 23 is just below the line
    ['coat t b s', steady(24), ['outer-forbidden']],
    ['coat t b s', steady(24), [], { locked: ['coat'] }],
    ['mac t b s', Object.assign(steady(25), { code: 63 }), []],
    ['coat t b s', Object.assign(steady(25), { code: 63 }), ['outer-forbidden']],
    ['t b s', steady(22.9), []],
    ['', steady(18), ['base', 'shoes']],
  ];
  for (const [list, weather, expected, extra] of cases) {
    const items = list ? pick(list) : [];
    assert.deepEqual(engine.lookFaults(items, Object.assign({ weather, pieces: wardrobe }, extra)), expected, list + ' at ' + weather.tmax);
  }
  // Shoes and outerwear are asked for only when the wardrobe has some.
  const bare = pick('t b');
  assert.deepEqual(engine.lookFaults(bare, { weather: steady(0), pieces: bare }), []);
  assert.deepEqual(engine.lookFaults(bare, { weather: steady(0) }), [], 'the look itself is the wardrobe by default');
  const archivedShoes = bare.concat(piece('old', 'shoes', { archived: true }));
  assert.deepEqual(engine.lookFaults(bare, { weather: steady(18), pieces: archivedShoes }), []);
  assert.deepEqual(engine.lookFaults(null), ['base']);
});

test('pieceScore is the score a piece gets before the jitter', () => {
  const { plainItemScore } = require('./support/engine-oracle.js');
  const R = require('./support/engine-random.js');
  for (let seed = 1; seed <= 300; seed++) {
    const r = R.makeRandom(seed);
    const item = R.randomPiece(r, 'p' + seed);
    const options = { weather: R.randomWeather(r), occasion: r.oneOf(engine.OCCASION_IDS), date: R.randomDate(r),
      used: r.chance(0.5) ? { ['p' + seed]: r.int(1, 3) } : undefined };
    const wx = engine.analyseWeather(options.weather);
    close(engine.pieceScore(item, options), plainItemScore(item, { wx, occasion: options.occasion, date: options.date, used: options.used || {} }), 'seed ' + seed);
  }
  // Missing options mean a mild everyday day without a date.
  close(engine.pieceScore(piece('x', 'top', { occasions: ['everyday'], wornDates: ['2024-01-01'] })), 1.5);
});

test('a bonus adds its points to a piece\'s own score, and so to every look holding it', () => {
  const items = [piece('t1', 'top'), piece('t2', 'top', { fav: true }), piece('b', 'bottom')];
  const first = (bonus) => engine.suggest({ items, seed: 0, count: 1, bonus })[0];
  const plain = first(undefined);
  assert.deepEqual(ids(plain), ['t2', 'b'], 'the favourite wins without a bonus');
  // [bonus, the winning look, its score against the plain one]
  const cases = [
    [{ t1: 1 }, ['t1', 'b'], 0.5],
    [{ t1: 0.4 }, ['t2', 'b'], 0],
    [{ t2: -3 }, ['t1', 'b'], -0.5],
    [{ b: 2.5 }, ['t2', 'b'], 2.5],
    [{ t1: NaN, t2: 'x', b: Infinity }, ['t2', 'b'], 0],
    [{ constructor: 5 }, ['t2', 'b'], 0],
  ];
  for (const [bonus, look, gain] of cases) {
    const got = first(bonus);
    assert.deepEqual(ids(got), look, JSON.stringify(bonus));
    close(got.score - plain.score, gain, JSON.stringify(bonus));
  }
  close(engine.pieceScore(items[0], { bonus: { t1: -2 } }) - engine.pieceScore(items[0]), -2);
});
