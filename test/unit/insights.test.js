'use strict';
// Wear insights on a fixed wardrobe and wear history (test/support/wear-history.js).
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');
const insights = require('../../ui/insights.js');
const engine = require('../../ui/engine.js');

const { TODAY, WARDROBE } = require('../support/wear-history');
const colour = (family) => [{ family, hex: engine.FAMILIES[family].hex }];
const entries = insights.index(WARDROBE, TODAY);
const ids = (rows) => rows.map((row) => row.piece.id);

test('periods end today and the one before each has the same length', () => {
  const cases = [
    ['30d', '2025-02-04', { start: '2025-01-05', end: '2025-02-03' }],
    ['90d', '2024-12-06', { start: '2024-09-07', end: '2024-12-05' }],
    ['12m', '2024-03-06', { start: '2023-03-07', end: '2024-03-05' }],
    ['all', '', null],
    ['nonsense', '2025-02-04', { start: '2025-01-05', end: '2025-02-03' }],
  ];
  for (const [id, start, previous] of cases) {
    const period = insights.periodOf(id, TODAY);
    assert.deepEqual([period.start, period.end, period.previous], [start, TODAY, previous], id);
  }
  assert.deepEqual(insights.PERIODS.map((p) => p.label), ['Last 30 days', 'Last 90 days', 'Last 12 months', 'All time']);
});

test('headline figures of every period and of the period before it', () => {
  // [period, wears, pieces worn, owned, share %, previous as the same four or null]
  const cases = [
    ['30d', 9, 3, 7, 43, [3, 2, 6, 33]],
    ['90d', 12, 3, 7, 43, [1, 1, 6, 17]],
    ['12m', 14, 4, 7, 57, [1, 1, 5, 20]],
    ['all', 15, 4, 7, 57, null],
  ];
  const four = (f) => [f.wears, f.worn, f.owned, f.share];
  for (const [id, wears, worn, owned, share, previous] of cases) {
    const got = insights.headline(entries, insights.periodOf(id, TODAY));
    assert.deepEqual(four(got), [wears, worn, owned, share], id);
    assert.deepEqual(got.previous && four(got.previous), previous, `${id}, the period before`);
  }
  assert.deepEqual(four(insights.headline([], insights.periodOf('30d', TODAY))), [0, 0, 0, 0]);
});

test('most worn by wears then latest wear; least worn among the others, never worn and longest unworn first', () => {
  const cases = [
    ['30d', ['B', 'A', 'C'], [5, 2, 2], ['D', 'F', 'G', 'E']],
    ['90d', ['B', 'A', 'C'], [7, 3, 2], ['D', 'F', 'G', 'E']],
    ['12m', ['B', 'A', 'C', 'E'], [7, 4, 2, 1], ['D', 'F', 'G']],
    ['all', ['B', 'A', 'C', 'E'], [7, 5, 2, 1], ['D', 'F', 'G']],
  ];
  for (const [id, most, wears, least] of cases) {
    const got = insights.ranking(entries, insights.periodOf(id, TODAY));
    assert.deepEqual([ids(got.most), got.most.map((r) => r.wears), ids(got.least)], [most, wears, least], id);
  }
  const { most } = insights.ranking(entries, insights.periodOf('30d', TODAY));
  assert.deepEqual(most.map((r) => r.lastWorn), ['2025-03-05', '2025-03-04', '2025-03-04']);
  // Ten at most on each side.
  const many = insights.index(Array.from({ length: 30 }, (_, i) => ({ id: `p${i}`, category: 'top', wornDates: i % 2 ? [TODAY] : [] })), TODAY);
  const capped = insights.ranking(many, insights.periodOf('30d', TODAY));
  assert.deepEqual([capped.most.length, capped.least.length], [10, 10]);
  assert.ok(capped.least.every((r) => r.wears === 0));
});

test('forgotten: unworn for 90 days or never, in the wardrobe for 30 days, oldest first', () => {
  const got = insights.forgotten(entries, TODAY);
  assert.deepEqual(ids(got), ['G', 'D', 'E']);
  assert.deepEqual(got.map((r) => [r.lastWorn, r.since]), [['', ''], ['', '2024-05-01'], ['2024-11-20', '2022-10-01']]);
  // The edges, one piece at a time: [last worn, joined, forgotten?]
  const edges = [
    ['2024-12-05', '2020-01-01', true],
    ['2024-12-06', '2020-01-01', false],
    ['', '2025-02-03', true],
    ['', '2025-02-04', false],
    ['2024-01-01', '2025-02-10', false],
  ];
  for (const [last, joined, expected] of edges) {
    const one = insights.index([{ id: 'x', category: 'top', acquired: joined, wornDates: last ? [last] : [] }], TODAY);
    assert.equal(insights.forgotten(one, TODAY).length === 1, expected, `${last} / ${joined}`);
  }
});

test('cost per wear: the price over the wears, the whole price until the first wear, and the total', () => {
  const got = insights.value(entries);
  assert.deepEqual(got.rows.map((r) => [r.piece.id, r.wears, Math.round(r.costPerWear * 100) / 100]),
    [['A', 5, 48], ['B', 7, 2.86], ['D', 0, 180], ['E', 1, 300], ['F', 0, 0]]);
  assert.deepEqual([ids(got.best), ids(got.worst)], [['F', 'B', 'A'], ['E', 'D']]);
  assert.deepEqual({ ...got.total, costPerWear: Math.round(got.total.costPerWear * 100) / 100 },
    { priced: 5, spent: 740, wears: 13, costPerWear: 56.92 });
  const none = insights.value(insights.index([{ id: 'x', category: 'top', price: 99.5, wornDates: [] }], TODAY));
  assert.deepEqual(none.total, { priced: 1, spent: 99.5, wears: 0, costPerWear: null });
  assert.deepEqual(insights.value([]).total, { priced: 0, spent: 0, wears: 0, costPerWear: null });
});

test('the wear calendar: 12 months of days in weeks from Monday, counted and shaded', () => {
  const got = insights.calendar(entries, TODAY);
  const days = got.weeks.flat().filter(Boolean);
  assert.equal(got.weeks.length, 53);
  assert.ok(got.weeks.every((week) => week.length === 7));
  assert.equal(days.length, 365);
  assert.deepEqual([days[0].date, days[days.length - 1].date], ['2024-03-06', TODAY]);
  // Monday 4 March 2024 and Tuesday 5 March fall before the twelve months.
  assert.deepEqual(got.weeks[0].slice(0, 3).map((d) => d && d.date), [null, null, '2024-03-06']);
  assert.deepEqual(got.weeks[52].map((d) => d && [d.date, d.count, d.shade]),
    [['2025-03-03', 0, 0], ['2025-03-04', 3, 4], [TODAY, 1, 2], null, null, null, null]);
  const counted = Object.fromEntries(days.filter((d) => d.count).map((d) => [d.date, d.count]));
  assert.deepEqual(counted, {
    '2024-06-01': 1, '2024-11-20': 1, '2025-01-06': 1, '2025-01-10': 1, '2025-01-20': 1, '2025-02-10': 1,
    '2025-02-15': 1, '2025-02-20': 2, '2025-03-01': 1, '2025-03-04': 3, [TODAY]: 1,
  });
  assert.deepEqual([got.max, got.daysWorn], [3, 11]);
  assert.equal(days.find((d) => d.date === '2025-02-20').shade, 3);
  // Across the change to summer time and a leap day the weekdays stay in their rows.
  const leap = insights.calendar([], '2024-03-31');
  assert.ok(leap.weeks.every((week) => week.every((d, i) => !d || new Date(`${d.date}T12:00:00Z`).getUTCDay() === (i + 1) % 7)));
});

test('category bars and the colour families owned against those worn', () => {
  const period = insights.periodOf('30d', TODAY);
  assert.deepEqual(insights.categories(entries, period, engine.CATEGORY_IDS).map((r) => [r.id, r.owned, r.worn, r.wears]), [
    ['top', 1, 1, 5], ['bottom', 1, 1, 2], ['dress', 1, 0, 0], ['outer', 2, 1, 2], ['shoes', 1, 0, 0], ['accessory', 1, 0, 0],
  ]);
  assert.deepEqual(insights.families(entries, period, engine.FAMILY_IDS).map((r) => [r.family, r.owned, r.wears]), [
    ['black', 1, 2], ['white', 1, 5], ['camel', 1, 0], ['brown', 1, 0], ['navy', 1, 2], ['burgundy', 1, 0], ['red', 1, 0],
  ]);
});

const LABELS = {
  category: (id) => engine.CATEGORIES.find((c) => c.id === id).label,
  family: (id) => engine.FAMILIES[id].label,
  currency: '€',
};

test('CSV: a byte order mark, a header, one row per piece, CR LF line ends', () => {
  const text = insights.csv(entries, insights.periodOf('30d', TODAY), LABELS);
  assert.ok(text.startsWith('\ufeffName,Category,'));
  assert.ok(text.endsWith('\r\n'));
  const lines = text.slice(1).split('\r\n');
  assert.deepEqual(lines, [
    'Name,Category,Colours,Price (€),Acquired,Wears (Last 30 days),Wears (all time),Last worn,Cost per wear (€)',
    'Navy blazer,Outerwear,Navy,240.00,2023-01-10,2,5,2025-03-04,48.00',
    'White tee,Top,White,20.00,,5,7,2025-03-05,2.86',
    'Black jeans,Bottom,Black,,,2,2,2025-03-04,',
    'Silk dress,Dress,Burgundy,180.00,2024-05-01,0,0,,180.00',
    'Wool coat,Outerwear,Camel,300.00,2022-10-01,0,1,2024-11-20,300.00',
    'New scarf,Accessory,Red,0.00,,0,0,,0.00',
    'Old loafers,Shoes,Brown,,,0,0,,',
    '',
  ]);
  const plain = insights.csv(insights.index([{ id: 'x', name: 'Two-tone', category: 'top',
    colors: [...colour('navy'), ...colour('white')], wornDates: [] }], TODAY), insights.periodOf('all', TODAY), { ...LABELS, currency: '' });
  assert.deepEqual(plain.slice(1).split('\r\n').slice(0, 2), [
    'Name,Category,Colours,Price,Acquired,Wears (All time),Wears (all time),Last worn,Cost per wear',
    'Two-tone,Top,Navy / White,,,0,0,,',
  ]);
});

test('CSV quoting follows RFC 4180, and a cell that looks like a formula is kept as text', () => {
  const cases = [
    ['Plain shirt', 'Plain shirt'],
    ['Shirt, striped', '"Shirt, striped"'],
    ['The "good" coat', '"The ""good"" coat"'],
    ['Two\nlines', '"Two\nlines"'],
    ['Carriage\rreturn', '"Carriage\rreturn"'],
    ['Jupe à plis, été', '"Jupe à plis, été"'],
    ['=HYPERLINK("x")', '"\'=HYPERLINK(""x"")"'],
    ['+41 blouse', '"\'+41 blouse"'],
    ['-20% skirt', '"\'-20% skirt"'],
    ['@SUM(A1)', '"\'@SUM(A1)"'],
    ['\t=1+1', '"\'\t=1+1"'],
    ['Top = best', 'Top = best'],
  ];
  for (const [name, field] of cases) {
    const text = insights.csv(insights.index([{ id: 'x', name, category: 'top', colors: colour('grey'), wornDates: [] }], TODAY),
      insights.periodOf('30d', TODAY), LABELS);
    const row = text.slice(1).split('\r\n').slice(1).join('\r\n');
    assert.equal(row, `${field},Top,Grey,,,0,0,,\r\n`, JSON.stringify(name));
  }
});

test('amounts follow the locale, with the chosen symbol where the locale puts its currency', () => {
  const cases = [
    [1234.5, '€', 'de-DE', '1.234,50\u00a0€'],
    [1234.5, '$', 'en-US', '$1,234.50'],
    [40, 'CHF', 'de-CH', 'CHF\u00a040'],
    [2.857, '£', 'en-GB', '£2.86'],
    [19.999, '€', 'fr-FR', '20\u00a0€'],
    [3.5, '', 'de-DE', '3,50'],
    [3.5, '', 'en-US', '3.50'],
  ];
  for (const [amount, symbol, locale, expected] of cases) {
    assert.equal(insights.formatAmount(amount, symbol, locale), expected, `${amount} ${symbol} ${locale}`);
  }
  const currencies = [['de-DE', '€'], ['en-US', '$'], ['en-GB', '£'], ['de-CH', 'CHF'], ['en', '$'], ['fr', '€'], ['en-AQ', '']];
  for (const [locale, symbol] of currencies) assert.equal(insights.currencyOf(locale), symbol, locale);
});

test('laundry: days in the wash by category, and which days a piece is out', () => {
  const settings = { washDays: { top: 3, shoes: 2 } };
  const cases = [
    ['top', {}, '2025-03-06'],
    ['bottom', {}, '2025-03-07'],
    ['knit', {}, '2025-03-08'],
    ['dress', {}, '2025-03-07'],
    ['outer', {}, '2025-03-12'],
    ['shoes', {}, ''],
    ['bag', {}, ''],
    ['accessory', {}, ''],
    ['top', settings, '2025-03-08'],
    ['shoes', settings, '2025-03-07'],
    ['bottom', settings, '2025-03-07'],
    ['top', { washDays: { top: 0 } }, ''],
  ];
  for (const [category, given, expected] of cases) {
    assert.equal(insights.washUntil(category, given, TODAY), expected, `${category} ${JSON.stringify(given)}`);
  }
  assert.equal(insights.washUntil('top', null, '2024-12-31'), '2025-01-01');
  const washed = { washUntil: '2025-03-07' };
  const days = [['2025-03-04', false], [TODAY, true], ['2025-03-07', true], ['2025-03-08', false]];
  for (const [day, expected] of days) assert.equal(insights.inWash(washed, day, TODAY), expected, day);
  assert.equal(insights.inWash({}, TODAY, TODAY), false);
});

test('on a page the module is a frozen global; under Node it is exported', () => {
  const page = vm.createContext({});
  page.window = page;
  vm.runInContext(fs.readFileSync(path.join(__dirname, '../../ui/insights.js'), 'utf8'), page);
  assert.ok(Object.isFrozen(page.QuenInsights));
  assert.deepEqual(Object.keys(page.QuenInsights), Object.keys(insights));
  assert.equal(globalThis.QuenInsights, undefined);
});
