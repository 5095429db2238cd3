'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const engine = require('../../ui/engine.js');

const REJECTED = 'This is not a Vestrolande wardrobe file.';
const doc = (extra) => Object.assign({ app: 'Vestrolande', version: 1, items: [] }, extra);
const piece = (extra) => Object.assign({ id: 'p1', category: 'top' }, extra);
const onePiece = (extra) => engine.validate(doc({ items: [piece(extra)] })).items[0];

test('emptyState gives a fresh document in the stored field order', () => {
  const a = engine.emptyState();
  assert.deepEqual(Object.keys(a), ['app', 'version', 'settings', 'manual', 'items', 'looks', 'plans', 'forecast']);
  assert.deepEqual(a.settings, { unit: 'C', weatherAccess: 'ask', place: null, occasion: 'everyday', layout: 'flatlay', captions: false });
  assert.deepEqual(Object.keys(a.settings), ['unit', 'weatherAccess', 'place', 'occasion', 'layout', 'captions']);
  assert.deepEqual(a.manual, { preset: 'mild', rain: false, wind: false, snow: false });
  assert.equal(a.forecast, null);
  const b = engine.emptyState();
  assert.notEqual(a, b);
  assert.notEqual(a.items, b.items);
  assert.deepEqual(engine.validate(a), a);
  assert.deepEqual(engine.validate(doc()), a);
});

test('validate rejects anything without the three markers, and only that', () => {
  const rejected = [null, undefined, 1, 'x', [], doc({ app: 'vestrolande' }), doc({ version: '1' }),
    doc({ version: 2 }), doc({ items: {} }), { app: 'Vestrolande', version: 1 }];
  for (const data of rejected) {
    assert.throws(() => engine.validate(data), { message: REJECTED }, JSON.stringify(data));
  }
  assert.doesNotThrow(() => engine.validate(doc({ settings: 5, manual: [], looks: 'x', plans: [], forecast: 1 })));
});

test('settings and manual weather are rebuilt field by field', () => {
  const cases = [
    [{ unit: 'F' }, { unit: 'F' }],
    [{ unit: 'f' }, { unit: 'C' }],
    [{ weatherAccess: 'always' }, { weatherAccess: 'always' }],
    [{ weatherAccess: 'never' }, { weatherAccess: 'ask' }],
    [{ occasion: 'evening', layout: 'mosaic', captions: 'false' }, { occasion: 'evening', layout: 'mosaic', captions: true }],
    [{ occasion: 'party', layout: 'tiles', captions: 0 }, { occasion: 'everyday', layout: 'flatlay', captions: false }],
    [{ place: { name: 'Oslo', lat: 59.9, lon: 10.7, x: 1 } }, { place: { name: 'Oslo', region: '', country: '', lat: 59.9, lon: 10.7 } }],
    [{ place: { name: 'Pole', lat: 95, lon: -200 } }, { place: { name: 'Pole', region: '', country: '', lat: 90, lon: -180 } }],
    [{ place: { lat: '59', lon: 10 } }, { place: null }],
  ];
  for (const [settings, expected] of cases) {
    const got = engine.validate(doc({ settings })).settings;
    assert.deepEqual(got, Object.assign(engine.emptyState().settings, expected), JSON.stringify(settings));
    assert.deepEqual(Object.keys(got), ['unit', 'weatherAccess', 'place', 'occasion', 'layout', 'captions']);
  }
  assert.deepEqual(engine.validate(doc({ manual: { preset: 'cold', rain: 1, snow: 'yes', extra: 1 } })).manual,
    { preset: 'cold', rain: true, wind: false, snow: true });
  assert.deepEqual(engine.validate(doc({ manual: { preset: 'tropical', wind: NaN } })).manual,
    { preset: 'mild', rain: false, wind: false, snow: false });
});

test('a piece is cleaned to the known fields in order, with defaults', () => {
  const got = onePiece({ name: '', extra: 'dropped', art: '', accent: 'nope' });
  assert.deepEqual(got, {
    id: 'p1', name: 'Untitled piece', category: 'top', colors: [{ family: 'grey', hex: '#9b9a97' }],
    pattern: false, warmth: 3, occasions: [], rain: false, fav: false, archived: false, sample: false,
    notes: '', photo: null, original: null, cutout: false, created: '', wornDates: [],
  });
  const full = onePiece({ art: 'tee', accent: ' #F3EEE2', photo: 'pAbc_1-2', original: 'bad id!', created: 123 });
  assert.deepEqual(Object.keys(full).slice(-4), ['art', 'accent', 'created', 'wornDates']);
  assert.equal(full.accent, ' #f3eee2');
  assert.equal(full.photo, 'pAbc_1-2');
  assert.equal(full.original, null);
  assert.equal(full.created, '');
});

test('piece ids: invalid ids skipped, the first of a duplicate kept, a bad category claims nothing', () => {
  const ids = (items) => engine.validate(doc({ items })).items.map((p) => p.id + ':' + p.name);
  assert.deepEqual(ids([{ id: '', category: 'top' }, { id: 'a'.repeat(41), category: 'top' }, { id: 'a b', category: 'top' },
    { id: 7, category: 'top' }, { id: 'a'.repeat(40), category: 'top', name: 'ok' }]), ['a'.repeat(40) + ':ok']);
  assert.deepEqual(ids([piece({ name: 'first' }), piece({ name: 'second' })]), ['p1:first']);
  assert.deepEqual(ids([piece({ category: 'hat', name: 'hat' }), piece({ name: 'top' })]), ['p1:top']);
  // Ids that name properties of plain objects are ordinary ids.
  assert.deepEqual(ids([piece({ id: 'constructor' }), piece({ id: '__proto__' })]),
    ['constructor:Untitled piece', '__proto__:Untitled piece']);
});

test('only the first 5000 entries of items are looked at', () => {
  const items = [{ id: 'bad id' }].concat(Array.from({ length: 5000 }, (_, i) => piece({ id: 'p' + i })));
  const got = engine.validate(doc({ items })).items;
  assert.equal(got.length, 4999);
  assert.equal(got[got.length - 1].id, 'p4998');
});

test('colour entries', () => {
  const cases = [
    [[{ family: 'teal' }], [{ family: 'teal', hex: '#2b8686' }]],
    [[{ hex: '#123456' }, 'navy', null], [{ family: 'grey', hex: '#9b9a97' }]],
    [[{ family: 'navy', hex: '#ABCDEF' }], [{ family: 'navy', hex: '#abcdef' }]],
    [[{ family: 'navy', hex: 0x123456 }], [{ family: 'navy', hex: '#1f2a44' }]],
    [[{ family: 'navy', hex: ' ABCDEF ' }], [{ family: 'navy', hex: ' abcdef ' }]],
    [[{ family: 'navy', hex: '#abc' }], [{ family: 'navy', hex: '#1f2a44' }]],
    [[{ family: 'Navy' }, { family: 'constructor' }, { family: 'red', hex: '#ff0000', x: 1 }], [{ family: 'red', hex: '#ff0000' }]],
    [[{ family: 'red' }, { family: 'red' }], [{ family: 'red', hex: '#c0322b' }, { family: 'red', hex: '#c0322b' }]],
    // The fourth entry is never looked at, even when one of the first three was dropped.
    [[{ family: 'red' }, { family: 'nope' }, 7, { family: 'blue' }], [{ family: 'red', hex: '#c0322b' }]],
    ['red', [{ family: 'grey', hex: '#9b9a97' }]],
  ];
  for (const [colors, expected] of cases) assert.deepEqual(onePiece({ colors }).colors, expected, JSON.stringify(colors));
});

test('numbers and flags follow the value rules', () => {
  const warmth = [[2.5, 3], [2.49, 2], [0, 1], [9, 5], ['4', 3], [null, 3], [Infinity, 3], [4.5, 5], [1.5, 2]];
  for (const [raw, expected] of warmth) assert.equal(onePiece({ warmth: raw }).warmth, expected, String(raw));
  const flags = [[false, false], [0, false], [NaN, false], ['', false], [null, false], [undefined, false],
    ['false', true], [1, true], [[], true], [{}, true], ['0', true]];
  for (const [raw, expected] of flags) assert.equal(onePiece({ fav: raw }).fav, expected, String(raw));
});

test('occasions and worn dates are filtered, keeping order', () => {
  assert.deepEqual(onePiece({ occasions: ['office', 'party', 3, 'office', 'active'] }).occasions, ['office', 'office', 'active']);
  assert.deepEqual(onePiece({ occasions: 'office' }).occasions, []);
  assert.deepEqual(onePiece({ wornDates: ['2024-03-02', '2024-2-3', '2024-02-30', 20240101, '2024-01-01 ', '2024-01-01'] }).wornDates,
    ['2024-03-02', '2024-02-30', '2024-01-01']);
  const dates = Array.from({ length: 500 }, (_, i) => new Date(Date.UTC(2023, 0, 1) + i * 86400000).toISOString().slice(0, 10));
  const kept = onePiece({ wornDates: dates }).wornDates;
  assert.equal(kept.length, 400);
  assert.deepEqual(kept, dates.slice(100));
});

test('text limits count UTF-16 code units and never split a surrogate pair', () => {
  assert.equal(onePiece({ name: 'x'.repeat(200) }).name, 'x'.repeat(80));
  assert.equal(onePiece({ name: 'x'.repeat(80) }).name.length, 80);
  // Each dress emoji is two code units: 40 of them fill the 80 exactly.
  assert.equal(onePiece({ name: '\ud83d\udc57'.repeat(50) }).name, '\ud83d\udc57'.repeat(40));
  // A cut between the halves of a pair drops the whole character instead.
  const odd = 'x' + '\ud83d\udc57'.repeat(50);
  const cut = onePiece({ name: odd }).name;
  assert.equal(cut, 'x' + '\ud83d\udc57'.repeat(39));
  assert.equal(cut.length, 79);
  assert.ok(cut.isWellFormed ? cut.isWellFormed() : !/[\ud800-\udbff]$/.test(cut));
  assert.equal(onePiece({ notes: 'n'.repeat(999) + '\ud83d\udc57' }).notes, 'n'.repeat(999));
  assert.equal(onePiece({ notes: 12 }).notes, '');
  // A lone surrogate already in stored text is left alone: only cuts are made safe.
  assert.equal(onePiece({ name: 'a\ud83db' }).name, 'a\ud83db');
  const fields = [['art', 30], ['created', 30]];
  for (const [field, max] of fields) assert.equal(onePiece({ [field]: 'y'.repeat(max + 5) })[field].length, max);
});

test('looks: ids, item ids, defaults and board fields', () => {
  const items = [piece({ id: 'p1' }), piece({ id: 'p2' })];
  const looks = (list) => engine.validate(doc({ items, looks: list })).looks;
  const got = looks([
    { id: 'l1', itemIds: ['p1', 'p9', 'p1', 'p2'], layout: 'grid4', cells: ['p1', 'p9', null], extra: 1 },
    { id: 'l1', name: 'Twin', itemIds: ['p2'], occasion: 'office', note: 'n'.repeat(600), layout: 'tiles', cells: ['p2'] },
    { id: 'l3', itemIds: ['p9'] },
    { id: 'bad id', itemIds: ['p1'] },
    'not a look',
  ]);
  assert.deepEqual(got, [
    { id: 'l1', name: 'Saved look', itemIds: ['p1', 'p1', 'p2'], occasion: 'everyday', created: '', note: '', layout: 'grid4', cells: ['p1', null, null] },
    { id: 'l1', name: 'Twin', itemIds: ['p2'], occasion: 'office', created: '', note: 'n'.repeat(500) },
  ]);
  const many = Array.from({ length: 20 }, (_, i) => (i % 2 ? 'p1' : 'p2'));
  assert.equal(looks([{ id: 'l', itemIds: many }])[0].itemIds.length, 12);
  assert.deepEqual(looks([{ id: 'l', itemIds: ['p1'], layout: 'grid9', cells: many }])[0].cells, many.slice(0, 9));
  assert.deepEqual(looks([{ id: 'l', itemIds: ['p1'], layout: 'grid9', cells: 'p1' }])[0], {
    id: 'l', name: 'Saved look', itemIds: ['p1'], occasion: 'everyday', created: '', note: '', layout: 'grid9',
  });
  const lotsOfLooks = Array.from({ length: 2100 }, (_, i) => ({ id: 'l' + i, itemIds: ['p1'] }));
  assert.equal(looks(lotsOfLooks).length, 2000);
});

test('looks and plans only keep item ids of pieces that survived', () => {
  const got = engine.validate(doc({
    items: [piece({ id: 'p1', category: 'hat' })],
    looks: [{ id: 'l1', itemIds: ['p1'] }],
    plans: { '2024-03-01': { itemIds: ['p1'] } },
  }));
  assert.deepEqual(got.looks, []);
  assert.deepEqual(got.plans['2024-03-01'].itemIds, []);
});

test('plans: date keys, values, optional fields and weather', () => {
  const items = [piece({ id: 'p1' })];
  const got = engine.validate(doc({
    items,
    plans: {
      '2024-02-30': { itemIds: ['p1'], occasion: 'office', weather: { tmax: 75, code: 63 }, worn: 1, name: 'Date night', layout: 'feature', cells: ['p1', 'x'] },
      '2024-2-3': { itemIds: ['p1'] },
      '2024-03-01': { itemIds: 'p1', occasion: 'party', weather: 'sunny', name: '' },
      '2024-03-02': { weather: 0 },
      '2024-03-03': ['p1'],
      '2024-03-04': 'x',
      ' 2024-03-05': {},
    },
  })).plans;
  assert.deepEqual(Object.keys(got), ['2024-02-30', '2024-03-01', '2024-03-02']);
  assert.deepEqual(got['2024-02-30'], {
    itemIds: ['p1'], occasion: 'office',
    weather: { source: 'manual', tmax: 60, tmin: 10, amax: 60, amin: 10, pp: 0, precip: 0, wind: 10, code: 63, uv: 3 },
    worn: true, name: 'Date night', layout: 'feature', cells: ['p1', null],
  });
  assert.deepEqual(got['2024-03-01'], { itemIds: [], weather: null, worn: false });
  assert.deepEqual(got['2024-03-02'], { itemIds: [], weather: null, worn: false });
  const plans = {};
  for (let i = 0; i < 3100; i++) plans[new Date(Date.UTC(2020, 0, 1) + i * 86400000).toISOString().slice(0, 10)] = {};
  const keys = Object.keys(engine.validate(doc({ plans })).plans);
  assert.equal(keys.length, 3000);
  assert.equal(keys[2999], Object.keys(plans)[2999]);
});

test('cleanWeather: ranges, defaults and optional text', () => {
  assert.equal(engine.cleanWeather(null), null);
  assert.equal(engine.cleanWeather('rain'), null);
  assert.equal(engine.cleanWeather([]), null);
  const def = engine.cleanWeather({});
  assert.deepEqual(def, { source: 'manual', tmax: 18, tmin: 10, amax: 18, amin: 10, pp: 0, precip: 0, wind: 10, code: 2, uv: 3 });
  assert.deepEqual(Object.keys(engine.cleanWeather({ preset: 'cool', place: 'Oslo' })),
    ['source', 'preset', 'tmax', 'tmin', 'amax', 'amin', 'pp', 'precip', 'wind', 'code', 'uv', 'place']);
  const clamped = engine.cleanWeather({
    source: 'forecast', preset: 'p'.repeat(25), tmax: -80, tmin: '5', amin: -75, pp: 101, precip: -1, wind: 301,
    code: 63.5, uv: 21, place: 'q'.repeat(130),
  });
  assert.deepEqual(clamped, {
    source: 'forecast', preset: 'p'.repeat(20), tmax: -60, tmin: 10, amax: -60, amin: -70, pp: 100, precip: 0,
    wind: 300, code: 63.5, uv: 20, place: 'q'.repeat(120),
  });
  assert.equal(engine.cleanWeather({ source: 'Forecast' }).source, 'manual');
});

test('forecast: kept only with days and a usable place; days cleaned and capped', () => {
  const place = { name: 'Oslo', lat: 59.9, lon: 10.7 };
  const day = (i, extra) => Object.assign({ date: '2024-03-' + String(i + 1).padStart(2, '0'), tmax: 5 }, extra);
  const days = Array.from({ length: 20 }, (_, i) => day(i));
  const got = engine.validate(doc({ forecast: { place, fetched: '2024-03-01T06:00:00.000Z', days } })).forecast;
  assert.equal(got.days.length, 16);
  assert.deepEqual(Object.keys(got), ['place', 'fetched', 'days']);
  assert.deepEqual(got.days[0], { date: '2024-03-01', source: 'forecast', tmax: 5, tmin: 10, amax: 5, amin: 10, pp: 0, precip: 0, wind: 10, code: 2, uv: 3 });
  const hot = engine.validate(doc({ forecast: { place, days: [day(0, { tmax: 75, source: 'manual' }), 'x', { tmax: 3 }, day(1, { date: '2024-3-2' })] } })).forecast;
  assert.equal(hot.days.length, 1);
  assert.equal(hot.days[0].tmax, 60);
  assert.equal(hot.days[0].amax, 60);
  assert.equal(hot.days[0].source, 'forecast');
  for (const forecast of [{ place, days: {} }, { place: { lat: 1 }, days: [] }, { place: { lat: '1', lon: 2 }, days: [] }, [], 'x']) {
    assert.equal(engine.validate(doc({ forecast })).forecast, null, JSON.stringify(forecast));
  }
});

test('validate never changes its input', () => {
  const data = doc({
    items: [piece({ name: 'x'.repeat(100), colors: [{ family: 'navy', hex: '#ABCDEF' }], warmth: 2.5 }), piece()],
    looks: [{ id: 'l1', itemIds: ['p1', 'nope'], layout: 'grid4', cells: ['p1', 'p2'] }],
    plans: { '2024-01-01': { weather: { tmax: 99 } } },
  });
  const before = JSON.stringify(data);
  const got = engine.validate(data);
  assert.equal(JSON.stringify(data), before);
  assert.notEqual(got.items, data.items);
  assert.notEqual(got.items[0].colors, data.items[0].colors);
});

test('price, acquired, wash day and fingerprint are optional piece fields, each dropped alone when bad', () => {
  // [stored fields, what survives of the three]; the rest of the piece is always kept.
  const cases = [
    [{}, {}],
    [{ price: 120, acquired: '2023-04-01', washUntil: '2024-12-17' }, { price: 120, acquired: '2023-04-01', washUntil: '2024-12-17' }],
    [{ price: 0 }, { price: 0 }],
    [{ price: 10000000 }, { price: 10000000 }],
    [{ price: 12.344 }, { price: 12.34 }],
    [{ price: 1.005 }, { price: 1.01 }],
    [{ price: 0.1 + 0.2 }, { price: 0.3 }],
    [{ price: 19.999 }, { price: 20 }],
    [{ price: -0.01 }, {}],
    [{ price: 10000000.01 }, {}],
    [{ price: '45' }, {}],
    [{ price: NaN }, {}],
    [{ price: Infinity }, {}],
    [{ price: null }, {}],
    [{ price: 45, acquired: '2023-4-1', washUntil: 20241217 }, { price: 45 }],
    [{ acquired: '2024-02-30', washUntil: '2024-12-17 ' }, { acquired: '2024-02-30' }],
    [{ price: 'x', acquired: null, washUntil: '2024-12-17' }, { washUntil: '2024-12-17' }],
    // The cut-out's fingerprint: its version, a colon and base64, no longer than a fingerprint is.
    [{ print: '1:Zm9vYmFy+/==' }, { print: '1:Zm9vYmFy+/==' }],
    [{ print: '1:<b>x</b>' }, {}],
    [{ print: `1:${'A'.repeat(600)}` }, {}],
    [{ print: 42 }, {}],
  ];
  for (const [fields, expected] of cases) {
    const got = onePiece({ name: 'Coat', warmth: 4, wornDates: ['2024-01-02'], ...fields });
    const kept = {};
    for (const key of ['price', 'acquired', 'washUntil', 'print']) if (key in got) kept[key] = got[key];
    assert.deepEqual(kept, expected, JSON.stringify(fields));
    assert.deepEqual([got.name, got.warmth, got.wornDates], ['Coat', 4, ['2024-01-02']], JSON.stringify(fields));
    const known = Object.keys(onePiece({}));
    assert.deepEqual(Object.keys(got).slice(0, known.length), known, 'the new fields come after the old ones');
  }
  const all = onePiece({ washUntil: '2024-12-17', acquired: '2023-04-01', price: 5, print: '1:AAEC' });
  assert.deepEqual(Object.keys(all).slice(-4), ['price', 'acquired', 'washUntil', 'print']);
});

test('currency and laundry settings are optional, absent at their defaults, and cleaned field by field', () => {
  const optional = (settings) => {
    const got = engine.validate(doc({ settings: { unit: 'F', ...settings } })).settings;
    assert.equal(got.unit, 'F', 'the settings beside them are kept');
    const { currency, washDays, washWorn, backupExported, backupReminded } = got;
    return JSON.parse(JSON.stringify({ currency, washDays, washWorn, backupExported, backupReminded }));
  };
  const cases = [
    [{}, {}],
    [{ currency: '€' }, { currency: '€' }],
    [{ currency: 'CHF' }, { currency: 'CHF' }],
    [{ currency: ' $ ' }, { currency: '$' }],
    [{ currency: 'EURO' }, { currency: 'EUR' }],
    [{ currency: '   ' }, {}],
    [{ currency: 978 }, {}],
    [{ washWorn: true }, { washWorn: true }],
    [{ washWorn: 'false' }, { washWorn: true }],
    [{ washWorn: 0 }, {}],
    [{ washDays: { top: 2, knit: 0, shoes: 1 } }, { washDays: { top: 2, knit: 0, shoes: 1 } }],
    [{ washDays: { bottom: 2.5, outer: 40, dress: -3 } }, { washDays: { bottom: 3, dress: 0, outer: 14 } }],
    [{ washDays: { top: '2', hat: 3, knit: null } }, {}],
    [{ washDays: [1, 2] }, {}],
    [{ backupExported: '2026-12-30T18:04:11.120Z', backupReminded: '2027-01-02T09:00:00Z' },
      { backupExported: '2026-12-30T18:04:11.120Z', backupReminded: '2027-01-02T09:00:00Z' }],
    [{ backupExported: '2026-12-30', backupReminded: 1767225600000 }, {}],
    [{ backupExported: '2026-13-45T18:04:11Z', backupReminded: 'yesterday' }, {}],
  ];
  for (const [settings, expected] of cases) assert.deepEqual(optional(settings), expected, JSON.stringify(settings));
  const order = engine.validate(doc({ settings: { washWorn: 1, washDays: { top: 1 }, currency: '£' } })).settings;
  assert.deepEqual(Object.keys(order), ['unit', 'weatherAccess', 'place', 'occasion', 'layout', 'captions',
    'currency', 'washDays', 'washWorn']);
});

test('trips are optional: absent when none survive, so older files come back as they were', () => {
  for (const trips of [undefined, [], 'x', {}, [null, 'trip', { id: 'bad id', from: '2025-07-01', to: '2025-07-02' }]]) {
    const got = engine.validate(doc({ trips }));
    assert.equal('trips' in got, false, JSON.stringify(trips));
    assert.deepEqual(got, engine.emptyState());
  }
});

test('a trip is cleaned field by field, in order, with defaults', () => {
  const items = [piece({ id: 'p1' }), piece({ id: 'p2', category: 'shoes' })];
  const got = engine.validate(doc({
    items,
    trips: [{
      id: 't1', name: 'n'.repeat(90), place: { name: 'Lisbon', country: 'PT', lat: 38.72, lon: -9.14, extra: 1 },
      from: '2025-07-01', to: '2025-07-03', fetched: '2025-06-20T08:00:00.000Z', extra: 'dropped',
      days: [
        { date: '2025-07-01', occasion: 'travel', weather: { preset: 'hot', tmax: 31, tmin: 21 }, itemIds: ['p1', 'gone', 'p2'] },
        { date: '2025-07-02', occasion: 'party', forecast: { source: 'archive', tmax: 28, tmin: 19, code: 61 }, itemIds: 'p1' },
        { date: '2025-07-03', forecast: { source: 'manual', tmax: 75 }, weather: 'sunny' },
      ],
      locked: ['p2', 'p2', 'gone', 7], packed: ['p1'],
    }],
  })).trips;
  assert.deepEqual(got, [{
    id: 't1', name: 'n'.repeat(80), place: { name: 'Lisbon', region: '', country: 'PT', lat: 38.72, lon: -9.14 },
    from: '2025-07-01', to: '2025-07-03', fetched: '2025-06-20T08:00:00.000Z',
    days: [
      {
        date: '2025-07-01', occasion: 'travel',
        weather: { source: 'manual', preset: 'hot', tmax: 31, tmin: 21, amax: 31, amin: 21, pp: 0, precip: 0, wind: 10, code: 2, uv: 3 },
        forecast: null, itemIds: ['p1', 'p2'],
      },
      {
        date: '2025-07-02', weather: null,
        forecast: { source: 'archive', tmax: 28, tmin: 19, amax: 28, amin: 19, pp: 0, precip: 0, wind: 10, code: 61, uv: 3 },
        itemIds: [],
      },
      {
        date: '2025-07-03', weather: null,
        forecast: { source: 'forecast', tmax: 60, tmin: 10, amax: 60, amin: 10, pp: 0, precip: 0, wind: 10, code: 2, uv: 3 },
        itemIds: [],
      },
    ],
    locked: ['p2'], packed: ['p1'],
  }]);
  const bare = engine.validate(doc({ trips: [{ id: 't2', from: '2025-07-01', to: '2025-07-01', place: { lat: '1', lon: 2 } }] })).trips[0];
  assert.deepEqual(bare, { id: 't2', name: 'Untitled trip', place: null, from: '2025-07-01', to: '2025-07-01', days: [], locked: [], packed: [] });
});

test('a bad trip is dropped on its own; a bad day is dropped from a good trip', () => {
  const trip = (extra) => Object.assign({ id: 't', from: '2025-07-01', to: '2025-07-05' }, extra);
  // [the stored trip, whether it is kept]
  const cases = [
    [trip(), true],
    [trip({ to: '2025-07-21' }), true],
    [trip({ to: '2025-07-22' }), false],
    [trip({ to: '2025-06-30' }), false],
    [trip({ from: '2024-02-29', to: '2024-03-01' }), true],
    [trip({ from: '2025-02-29', to: '2025-03-01' }), false],
    [trip({ from: '2025-7-1' }), false],
    [trip({ to: null }), false],
    [trip({ id: '' }), false],
    [trip({ id: 12 }), false],
    [trip({ name: 5, place: 'Lisbon', days: 'x', locked: {}, packed: 'p1' }), true],
  ];
  for (const [stored, kept] of cases) {
    const got = engine.validate(doc({ trips: [trip({ id: 'before' }), stored, trip({ id: 'after' })] })).trips.map((t) => t.id);
    assert.deepEqual(got, kept ? ['before', 't', 'after'] : ['before', 'after'], JSON.stringify(stored));
  }
  const twice = engine.validate(doc({ trips: [trip({ name: 'first' }), trip({ name: 'second' })] })).trips;
  assert.deepEqual(twice.map((t) => t.name), ['first'], 'a second trip with a taken id is dropped');
  const days = engine.validate(doc({
    trips: [trip({
      days: [{ date: '2025-06-30' }, { date: '2025-07-06' }, { date: '2025-07-02', occasion: 'office' }, { date: '2025-07-02' },
        'x', { date: '2025-07-32' }, { date: '2025-07-05', forecast: 'rain', weather: 0 }],
    })],
  })).trips[0].days;
  assert.deepEqual(days, [
    { date: '2025-07-02', occasion: 'office', weather: null, forecast: null, itemIds: [] },
    { date: '2025-07-05', weather: null, forecast: null, itemIds: [] },
  ]);
});

test('a document with trips comes back the same through validation and JSON', () => {
  const data = doc({
    items: [piece({ id: 'p1' }), piece({ id: 'p2', category: 'bottom' })],
    trips: [{
      id: 't1', name: 'Oslo in March', place: { name: 'Oslo', region: 'Oslo', country: 'NO', lat: 59.91, lon: 10.75 },
      from: '2025-03-10', to: '2025-03-11', fetched: '2025-03-01T10:00:00.000Z',
      days: [
        { date: '2025-03-10', occasion: 'travel', weather: engine.manualWeather('cold', { snow: true }), forecast: null, itemIds: ['p1', 'p2'] },
        { date: '2025-03-11', weather: null, forecast: { source: 'archive', tmax: 3, tmin: -4, amax: 0, amin: -8, pp: 0, precip: 2, wind: 20, code: 73, uv: 0 }, itemIds: ['p2', 'p1'] },
      ],
      locked: ['p2'], packed: ['p2', 'p1'],
    }],
  });
  const once = engine.validate(data);
  assert.deepEqual(engine.validate(JSON.parse(JSON.stringify(once))), once);
  assert.deepEqual(once.trips[0].days[1].itemIds, ['p2', 'p1'], 'the look keeps its order');
  assert.deepEqual(Object.keys(once), ['app', 'version', 'settings', 'manual', 'items', 'looks', 'plans', 'forecast', 'trips']);
  // Pieces that are gone leave the looks, the locked and the packed lists.
  const without = engine.validate(Object.assign({}, once, { items: once.items.slice(1) })).trips[0];
  assert.deepEqual([without.days.map((d) => d.itemIds), without.locked, without.packed], [[['p2'], ['p2']], ['p2'], ['p2']]);
});
