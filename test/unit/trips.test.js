'use strict';
// A trip's looks and suitcase, its days and its calendar file.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');
const ICAL = require('ical.js');
const engine = require('../../ui/engine.js');
const trips = require('../../ui/trips.js');
const R = require('./support/engine-random.js');
const { checkPlan } = require('./support/trip-check.js');

function piece(id, category, warmth, extra) {
  return Object.assign({
    id, name: id, category, colors: [{ family: 'grey', hex: '#9b9a97' }], pattern: false, warmth, occasions: [],
    rain: false, fav: false, archived: false, wornDates: [],
  }, extra);
}

const colour = (family) => ({ colors: [{ family, hex: engine.FAMILIES[family].hex }] });
const casual = (family) => ({ occasions: ['everyday', 'weekend', 'travel', 'active'], ...colour(family) });
const WARDROBE = [
  piece('tee', 'top', 1, casual('white')), piece('shirt', 'top', 2, colour('navy')), piece('polo', 'top', 2, casual('ecru')),
  piece('longsleeve', 'top', 3, colour('charcoal')), piece('blouse', 'top', 2, { occasions: ['evening'], ...colour('black') }),
  piece('cardigan', 'knit', 3, colour('camel')), piece('jumper', 'knit', 4, colour('navy')),
  piece('shorts', 'bottom', 1, casual('beige')), piece('chinos', 'bottom', 2, colour('camel')),
  piece('jeans', 'bottom', 3, colour('denim')), piece('wool-trousers', 'bottom', 5, colour('charcoal')),
  piece('sundress', 'dress', 1, casual('ecru')), piece('black-dress', 'dress', 2, { occasions: ['evening'], ...colour('black') }),
  piece('mac', 'outer', 2, { rain: true, ...colour('beige') }), piece('coat', 'outer', 5, colour('camel')),
  piece('sandals', 'shoes', 1, casual('brown')), piece('sneakers', 'shoes', 2, casual('white')),
  piece('boots', 'shoes', 4, { rain: true, ...colour('brown') }), piece('heels', 'shoes', 2, { occasions: ['evening'], ...colour('black') }),
  piece('tote', 'bag', 2, colour('brown')), piece('clutch', 'bag', 1, { occasions: ['evening'], ...colour('black') }),
  piece('scarf', 'accessory', 4, colour('grey')), piece('necklace', 'accessory', 1, { occasions: ['evening'], ...colour('gold') }),
];
const byId = new Map(WARDROBE.map((p) => [p.id, p]));
const category = (id) => byId.get(id).category;

// Days from 2025-06-10 on: each a preset with optional flags and an occasion.
function tripOf(specs) {
  return specs.map(([preset, flags, occasion], i) => ({
    date: new Date(Date.UTC(2025, 5, 10 + i)).toISOString().slice(0, 10),
    weather: engine.manualWeather(preset, flags),
    occasion: occasion || (i === 0 || i === specs.length - 1 ? 'travel' : 'everyday'),
  }));
}

const wears = (result, test) => result.days.map((d) => d.itemIds.some(test));
const hasOuter = (ids) => ids.some((id) => category(id) === 'outer');

test('plan: a table of trips, each day a look the engine accepts, the suitcase its looks together', () => {
  const mild = (n) => Array.from({ length: n }, () => ['mild']);
  // [what, plan options, what else must hold of the result]
  const cases = [
    ['hot to freezing', { days: tripOf([['hot'], ['warm'], ['mild'], ['cool'], ['cold'], ['freezing']]) }, (r) => {
      assert.equal(hasOuter(r.days[0].itemIds), false, 'no outerwear on the hot day');
      assert.ok(r.days.slice(3).every((d) => hasOuter(d.itemIds)), 'outerwear from the cool day on');
      assert.ok(r.days[5].itemIds.includes('coat'), 'the warm coat when freezing');
    }],
    ['a wet day', { days: tripOf([['mild'], ['cool', { rain: true }], ['mild']]) }, (r) => {
      assert.ok(r.days[1].itemIds.includes('mac'), 'the rain-friendly coat on the wet day');
      assert.ok(r.days[1].itemIds.includes('boots'), 'the rain-friendly shoes on the wet day');
    }],
    ['an evening among everyday days', { days: tripOf([['warm'], ['warm'], ['warm', null, 'evening'], ['warm'], ['warm']]) }, (r) => {
      // Bags and accessories may serve other days too; the clothes and shoes are the evening's own.
      const evening = (id) => byId.get(id).occasions.includes('evening') && ['top', 'dress', 'shoes'].includes(category(id));
      assert.deepEqual(wears(r, evening), [false, false, true, false, false]);
      assert.equal(wears(r, (id) => ['sundress', 'tee', 'shorts', 'sandals', 'sneakers'].includes(id))[2], false, 'no casual pieces in the evening');
    }],
    ['locked pieces', { days: tripOf([['hot'], ['hot'], ['hot']]), locked: ['coat', 'polo', 'nothing'] }, (r) => {
      assert.ok(r.pack.includes('coat'), 'a locked coat is packed');
      assert.deepEqual(wears(r, (id) => id === 'coat'), [false, false, false], 'but never worn in the heat');
      assert.ok(wears(r, (id) => id === 'polo').some(Boolean), 'a locked top that suits is worn');
      assert.equal(r.pack.includes('nothing'), false);
    }],
    ['a wardrobe with no outerwear', {
      days: tripOf([['cold'], ['freezing'], ['cold']]), items: WARDROBE.filter((p) => p.category !== 'outer'),
    }, (r) => {
      assert.ok(r.days.every((d) => d.itemIds.length >= 3 && !hasOuter(d.itemIds)));
      assert.ok(r.days.some((d) => d.itemIds.includes('wool-trousers')), 'the warmest bottom instead');
    }],
    ['maxWears 1: a new top every day', { days: tripOf(mild(4)), maxWears: 1 }, (r) => {
      const rotating = r.days.map((d) => d.itemIds.filter((id) => ['top', 'knit', 'dress'].includes(category(id))));
      assert.equal(new Set(rotating.flat()).size, rotating.flat().length);
    }],
    ['travel days wear the boots rather than pack them', {
      days: tripOf([['mild'], ['freezing', { snow: true }], ['mild']]),
      items: [piece('t1', 'top', 3), piece('t2', 'top', 3), piece('b', 'bottom', 3), piece('coat', 'outer', 4),
        piece('boots', 'shoes', 4, { rain: true }), piece('loafers', 'shoes', 2, { fav: true })],
    }, (r) => {
      // Loafers suit the mild days better, but the snowy day needs the boots, and boots worn
      // on the way there and back leave the suitcase with one pair fewer.
      assert.deepEqual(wears(r, (id) => id === 'boots'), [true, true, true]);
      assert.equal(r.pack.includes('loafers'), false);
    }],
    ['shoes worn only on the journeys stay home when the others do nearly as well', {
      days: tripOf([['mild'], ['mild'], ['mild'], ['mild']]),
      items: [piece('t1', 'top', 3), piece('t2', 'top', 3), piece('b', 'bottom', 3),
        piece('loafers', 'shoes', 2, { occasions: ['everyday', 'travel'] }),
        piece('driving-shoes', 'shoes', 2, { occasions: ['travel', 'weekend'], fav: true })],
    }, (r) => {
      // Each journey alone prefers the favourite pair, but the middle days need the loafers,
      // and the loafers on the journeys too lose less than a second pair costs.
      assert.deepEqual(r.pack.filter((id) => id.includes('shoes') || id === 'loafers'), ['loafers']);
    }],
    ['a dress worn on two days stays home when the cardigan and the trousers packed anyway do instead', {
      days: tripOf([['cool'], ['mild'], ['cool', null, 'everyday']]),
      items: [piece('cardigan', 'knit', 3, colour('charcoal')), piece('trousers', 'bottom', 2, colour('silver')),
        piece('vest', 'top', 1, colour('silver')), piece('jacket', 'outer', 3, colour('denim')), piece('dress', 'dress', 2, colour('orange'))],
    }, (r) => {
      // The dress over the cardigan scores a little better on the cool days, by far less than
      // one more piece in the suitcase is worth.
      assert.deepEqual(r.pack, ['jacket', 'cardigan', 'vest', 'trousers']);
      assert.deepEqual(r.days.map((d) => d.itemIds.includes('cardigan')), [true, false, true]);
    }],
  ];
  for (const [name, options, holds] of cases) for (const seed of [1, 2, 3, 4, 5]) {
    const what = `${name}, seed ${seed}`;
    const input = Object.assign({ items: WARDROBE, seed }, options);
    const result = trips.plan(input);
    const check = checkPlan(input, result);
    assert.deepEqual(check.faults, [], what);
    assert.deepEqual(check.repeats, [], what + ': no top repeated');
    try {
      holds(result);
    } catch (error) {
      error.message = `${what}: ${error.message}`;
      throw error;
    }
    assert.deepEqual(trips.plan(input), result, what + ': the same seed gives the same plan');
    // Fewer pieces than the days' own best looks together, each looked for alone.
    const own = new Set(input.days.flatMap((day, i) => engine.suggest({
      items: input.items, weather: day.weather, occasion: day.occasion, date: day.date, seed: 100 + i, count: 1,
    })[0].items.map((p) => p.id)));
    assert.ok(result.pack.length <= own.size, `${what}: ${result.pack.length} packed, ${own.size} in the own looks`);
  }
});

test('plan: a suitcase kept small repeats bottoms, shoes and bags, and rotates the tops', () => {
  const days = tripOf(Array.from({ length: 8 }, () => ['warm']));
  const result = trips.plan({ items: WARDROBE, days, seed: 11 });
  const packed = (cat) => result.pack.filter((id) => category(id) === cat).length;
  assert.deepEqual([packed('bottom') <= 2, packed('shoes'), packed('bag') <= 1], [true, 1, true], result.pack.join());
  // Eight days of two wears each need four tops or dresses; a top and a knit layer count alike.
  const rotating = new Set(result.days.flatMap((d) => d.itemIds.filter((id) => ['top', 'knit', 'dress'].includes(category(id)))));
  assert.equal(rotating.size, 4, [...rotating].join());
});

test('plan: what a trip cannot avoid, it does without failing', () => {
  const days = tripOf([['mild'], ['mild'], ['mild']]);
  // [what, pieces, locked, expected looks, expected suitcase]
  const cases = [
    ['one top for three days is worn three days running', [piece('t', 'top', 2), piece('b', 'bottom', 2), piece('s', 'shoes', 2)], [],
      [['t', 'b', 's'], ['t', 'b', 's'], ['t', 'b', 's']], ['t', 'b', 's']],
    ['two tops for three days: the first again on the third', [piece('t1', 'top', 2), piece('t2', 'top', 2, { fav: true }), piece('b', 'bottom', 2)], [],
      [['t2', 'b'], ['t1', 'b'], ['t2', 'b']], ['t2', 't1', 'b']],
    ['no look possible: empty days, only the locked pieces packed', [piece('s', 'shoes', 2), piece('bag', 'bag', 2), piece('t', 'top', 2)], ['bag'],
      [[], [], []], ['bag']],
    ['no pieces at all', [], [], [[], [], []], []],
    ['archived pieces are left out, even when locked', [piece('t', 'top', 2), piece('old', 'top', 2, { archived: true, fav: true }), piece('b', 'bottom', 2)], ['old'],
      [['t', 'b'], ['t', 'b'], ['t', 'b']], ['t', 'b']],
    ['a piece in the wash on the first day is left out unless locked',
      [piece('t', 'top', 2), piece('washing', 'top', 2, { fav: true, washUntil: '2025-06-10' }), piece('b', 'bottom', 2, { washUntil: '2025-06-11' })], ['b'],
      [['t', 'b'], ['t', 'b'], ['t', 'b']], ['t', 'b']],
    ['back from the wash the day before: taken', [piece('t', 'top', 2), piece('clean', 'top', 2, { fav: true, washUntil: '2025-06-09' }), piece('b', 'bottom', 2)], [],
      [['clean', 'b'], ['t', 'b'], ['clean', 'b']], ['clean', 't', 'b']],
  ];
  for (const [what, items, locked, looks, pack] of cases) {
    const result = trips.plan({ items, days, locked, seed: 0 });
    assert.deepEqual(result.days.map((d) => d.itemIds), looks, what);
    assert.deepEqual(result.pack, pack, what);
    assert.deepEqual(result.days.map((d) => d.date), days.map((d) => d.date), what);
  }
  // Missing or odd options give an empty plan, never an exception.
  for (const options of [undefined, null, {}, { days: 'x', items: 5 }, { days: [null, 7] }]) {
    const result = trips.plan(options);
    assert.ok(Array.isArray(result.days) && Array.isArray(result.pack), JSON.stringify(options));
  }
  assert.deepEqual(trips.plan({ items: WARDROBE, days: [null] }).days[0].date, '');
});

test('plan over random wardrobes and trips: valid looks, rotation kept where it can be, the suitcase exact', () => {
  let styled = 0;
  let repeats = 0;
  for (let seed = 1; seed <= 600; seed++) {
    const r = R.makeRandom(seed * 104729);
    const items = R.randomWardrobe(r, r.int(0, 45));
    for (const p of items) if (r.chance(0.05)) p.washUntil = '2025-06-1' + r.int(0, 9);
    const days = Array.from({ length: r.int(1, 12) }, (_, i) => ({
      date: new Date(Date.UTC(2025, 5, 10 + i)).toISOString().slice(0, 10),
      weather: R.randomWeather(r),
      occasion: r.oneOf(engine.OCCASION_IDS),
    }));
    const input = { items, days, locked: r.chance(0.4) ? r.subset(items, 0.1).map((p) => p.id) : [], maxWears: r.int(1, 3), seed: r.int(0, 1e9) };
    const result = trips.plan(input);
    const check = checkPlan(input, result);
    assert.deepEqual(check.faults, [], 'seed ' + seed * 104729);
    styled += result.days.filter((d) => d.itemIds.length).length;
    repeats += check.repeats.length;
  }
  assert.ok(styled > 2000, 'too few days styled: ' + styled);
  assert.ok(repeats > 25, 'too few days that had to repeat a top: ' + repeats);
});

test('restyleDay: one day styled again around the others, the suitcase kept small and the tops rotating', () => {
  const days = tripOf([['mild'], ['mild'], ['mild'], ['mild']]);
  const withLooks = (looks) => days.map((day, i) => ({ ...day, itemIds: looks[i] || [] }));
  // Two bottoms alike but for their ids: only the one packed for other days spares the suitcase.
  const items = [piece('t1', 'top', 2), piece('t2', 'top', 2), piece('t3', 'top', 2),
    piece('b1', 'bottom', 2), piece('b2', 'bottom', 2), piece('s', 'shoes', 2)];
  const topsOf = (looks) => new Set(looks.map((ids) => ids.find((id) => id.startsWith('t'))));
  // [what, the other days' looks, day restyled, options, what the looks given must hold]
  const cases = [
    ['a bottom packed for other days before one left at home', [['t1', 'b2', 's'], [], ['t2', 'b2', 's']], 1, {},
      (looks) => looks[0].includes('b2')],
    ['a locked bottom costs the suitcase nothing either', [], 1, { locked: ['b1'] },
      (looks) => looks[0].includes('b1')],
    ['no top of the day before or after', [['t1', 'b1', 's'], [], ['t2', 'b1', 's']], 1, {},
      (looks) => [...topsOf(looks)].every((id) => id === 't3')],
    ['no top already worn on maxWears other days', [['t1', 'b1'], [], ['t3', 'b1'], ['t1', 'b1']], 1, { maxWears: 2 },
      (looks) => !topsOf(looks).has('t1') && !topsOf(looks).has('t3')],
    ['a top that the rotation rules out everywhere is worn again rather than no look', [['t1', 'b1'], [], ['t1', 'b1']], 1,
      { items: [piece('t1', 'top', 2), piece('b1', 'bottom', 2)] }, (looks) => looks.length === 1 && looks[0].join() === 't1,b1'],
  ];
  for (const [what, looks, index, options, holds] of cases) {
    for (const seed of [1, 2, 3, 4, 5]) {
      const found = trips.restyleDay({ items, days: withLooks(looks), index, seed, ...options });
      assert.ok(found.length > 0, `${what}, seed ${seed}: a look`);
      assert.ok(holds(found), `${what}, seed ${seed}: ${JSON.stringify(found)}`);
      const check = checkPlan({ items: options.items || items, days: [days[index]] }, { days: [{ date: days[index].date, itemIds: found[0] }], pack: found[0] });
      assert.deepEqual(check.faults, [], `${what}, seed ${seed}: the engine accepts the look`);
    }
  }
  assert.equal(trips.restyleDay({ items, days: withLooks([]), index: 1, seed: 1, count: 1 }).length, 1);
  for (const index of [-1, 4, 1.5, undefined]) assert.deepEqual(trips.restyleDay({ items, days: withLooks([]), index }), [], String(index));
  assert.deepEqual(trips.restyleDay(null), []);
});

test('tripDays: from the first to the last day, travel on both ends, 1 to 21 days', () => {
  const occasions = (first, last, occasion) => trips.tripDays(first, last, occasion).map((d) => d.date.slice(5) + ' ' + d.occasion);
  assert.deepEqual(occasions('2025-06-10', '2025-06-13', 'office'),
    ['06-10 travel', '06-11 office', '06-12 office', '06-13 travel']);
  assert.deepEqual(occasions('2024-02-28', '2024-03-01', 'party'), ['02-28 travel', '02-29 everyday', '03-01 travel']);
  assert.deepEqual(occasions('2025-12-31', '2026-01-01'), ['12-31 travel', '01-01 travel']);
  assert.deepEqual(occasions('2025-06-10', '2025-06-10'), ['06-10 travel']);
  assert.equal(trips.tripDays('2025-03-29', '2025-04-18').length, 21, 'across a clock change');
  for (const [first, last] of [['2025-06-10', '2025-07-01'], ['2025-06-10', '2025-06-09'], ['2025-02-29', '2025-03-02'],
    ['2025-6-10', '2025-06-12'], ['', ''], [null, undefined]]) {
    assert.deepEqual(trips.tripDays(first, last), [], `${first} to ${last}`);
  }
  assert.equal(trips.MAX_DAYS, 21);
});

// The file read back by a real calendar parser.
function parseCalendar(text) {
  const calendar = new ICAL.Component(ICAL.parse(text));
  return calendar.getAllSubcomponents('vevent').map((v) => {
    const event = new ICAL.Event(v);
    return {
      uid: event.uid, summary: event.summary, location: event.location, description: event.description,
      start: event.startDate.toString(), end: event.endDate.toString(), allDay: event.startDate.isDate,
      stamp: v.getFirstPropertyValue('dtstamp').toString(),
    };
  });
}

test('calendar: one all-day event a day naming the look and its pieces, read back by a calendar parser', () => {
  const items = [
    piece('p1', 'top', 2, { name: 'Silk blouse, ivory; "good"' }), piece('p2', 'bottom', 3, { name: 'Jeans\\wide' }),
    piece('p3', 'shoes', 2, { name: 'Espadrilles été \u{1F461}' }), piece('p4', 'outer', 3, { name: 'Line\nbreak\r\ncoat' }),
  ];
  const trip = {
    id: 't1', name: 'Lisbon, Porto; and back',
    place: { name: 'Lisboa', region: 'Lisboa', country: 'PT', lat: 38.72, lon: -9.14 },
    days: [
      { date: '2025-06-30', itemIds: ['p2', 'p1', 'p3', 'p4'], occasion: 'travel' },
      { date: '2025-07-01', itemIds: [] },
      { date: '2024-02-29', itemIds: ['p1', 'gone', 'p2'] },
      { date: '2025-02-29', itemIds: ['p1'] },
    ],
  };
  const text = trips.calendar(trip, items, Date.UTC(2025, 5, 20, 8, 5, 9, 250));
  assert.deepEqual(parseCalendar(text), [
    {
      uid: 't1-20250630@vestrolande', summary: 'Lisbon, Porto; and back: Noir, tonal', location: 'Lisboa, Lisboa, PT',
      description: 'Travel day\nOuterwear: Line\nbreak\ncoat\nTop: Silk blouse, ivory; "good"\nBottom: Jeans\\wide\nShoes: Espadrilles été \u{1F461}',
      start: '2025-06-30', end: '2025-07-01', allDay: true, stamp: '2025-06-20T08:05:09Z',
    },
    {
      uid: 't1-20250701@vestrolande', summary: 'Lisbon, Porto; and back: no look yet', location: 'Lisboa, Lisboa, PT',
      description: 'No look chosen for this day yet.', start: '2025-07-01', end: '2025-07-02', allDay: true, stamp: '2025-06-20T08:05:09Z',
    },
    {
      uid: 't1-20240229@vestrolande', summary: 'Lisbon, Porto; and back: Noir, tonal', location: 'Lisboa, Lisboa, PT',
      description: 'Top: Silk blouse, ivory; "good"\nBottom: Jeans\\wide', start: '2024-02-29', end: '2024-03-01', allDay: true,
      stamp: '2025-06-20T08:05:09Z',
    },
  ], 'a day that is not on the calendar has no event');
});

test('calendar: CRLF line ends, lines folded at 75 octets without splitting a character, escaped text', () => {
  const long = 'Très long nom de pièce, avec des virgules; des points-virgules et des \u{1F457}'.repeat(3);
  const items = [piece('p1', 'dress', 2, { name: long })];
  const text = trips.calendar({ id: 'x', name: 'Été', days: [{ date: '2025-08-01', itemIds: ['p1'] }] }, items, 0);
  assert.ok(text.endsWith('\r\n'));
  assert.equal(text.replace(/\r\n/g, '').includes('\n'), false, 'no bare line feed');
  assert.equal(text.replace(/\r\n/g, '').includes('\r'), false, 'no bare carriage return');
  const lines = text.split('\r\n').slice(0, -1);
  for (const line of lines) {
    assert.ok(Buffer.byteLength(line, 'utf8') <= 75, `${Buffer.byteLength(line)} octets: ${line}`);
    assert.equal(line.includes('\uFFFD'), false);
  }
  assert.ok(lines.some((l) => l.startsWith(' ')), 'the long description is folded');
  assert.deepEqual(lines.slice(0, 5), ['BEGIN:VCALENDAR', 'VERSION:2.0', 'PRODID:-//Vestrolande//Trips//EN', 'CALSCALE:GREGORIAN', 'METHOD:PUBLISH']);
  assert.ok(lines.includes('DTSTART;VALUE=DATE:20250801') && lines.includes('DTEND;VALUE=DATE:20250802'));
  assert.ok(lines.includes('DTSTAMP:19700101T000000Z'));
  // Unfolded, the description is the escaped text exactly.
  const unfolded = text.replace(/\r\n /g, '');
  const escaped = ('Dress: ' + long).replace(/,/g, '\\,').replace(/;/g, '\\;');
  assert.ok(unfolded.includes('DESCRIPTION:' + escaped + '\r\n'));
  assert.deepEqual(parseCalendar(text)[0].description, 'Dress: ' + long);
  // Control characters, which the format does not allow, are left out; a tab stays.
  const odd = trips.calendar({ id: 'x', name: 'A\u0000B\tC\u0007', days: [{ date: '2025-08-01', itemIds: [] }] }, [], 0);
  assert.equal(parseCalendar(odd)[0].summary, 'AB\tC: no look yet');
  const bare = trips.calendar(null, null, 0);
  assert.equal(bare, 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Vestrolande//Trips//EN\r\nCALSCALE:GREGORIAN\r\nMETHOD:PUBLISH\r\nEND:VCALENDAR\r\n');
});

test('on a page the trips module is a frozen global beside the engine and the insights', () => {
  const ui = path.join(__dirname, '..', '..', 'ui');
  const page = vm.createContext({});
  page.window = page;
  for (const name of ['engine.js', 'insights.js', 'trips.js']) vm.runInContext(fs.readFileSync(path.join(ui, name), 'utf8'), page);
  assert.ok(Object.isFrozen(page.QuenTrips));
  assert.deepEqual(Object.keys(page.QuenTrips), ['MAX_DAYS', 'WARMTH_SLACK', 'tripDays', 'plan', 'restyleDay', 'calendar']);
  const days = page.QuenTrips.tripDays('2025-06-10', '2025-06-11');
  assert.equal(page.QuenTrips.plan({ items: WARDROBE, days }).days.length, 2);
});
