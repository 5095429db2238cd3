'use strict';
// Seeded random values for property tests and the benchmark. The generator is deliberately
// not the engine's own, so a fault there cannot hide itself here.
const engine = require('../../../ui/engine.js');

// SplitMix32: small, fast and good enough to drive test data.
function makeRandom(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x9e3779b9) >>> 0;
    let z = state;
    z = Math.imul(z ^ (z >>> 16), 0x85ebca6b);
    z = Math.imul(z ^ (z >>> 13), 0xc2b2ae35);
    return ((z ^ (z >>> 16)) >>> 0) / 4294967296;
  };
  const int = (lo, hi) => lo + Math.floor(next() * (hi - lo + 1));
  const chance = (p) => next() < p;
  const oneOf = (list) => list[Math.floor(next() * list.length)];
  const subset = (list, p) => list.filter(() => chance(p));
  return { next, int, chance, oneOf, subset };
}

const ODD_TEXT = ['', ' ', 'x', 'Vestrolande', '18', 'false', '\u00e9t\u00e9', '\ud83d\udc57dress', '\ud83d',
  '__proto__', 'constructor', '2024-02-30', '2024-2-3', '#ABCDEF', ' abcdef ', '#abc', 'grid4', 'tiles', 'top',
  'hat', 'navy', 'everyday', 'F', 'forecast', 'p1', 's1', 'a'.repeat(45)];
const ODD_NUMBERS = [0, -0, 1, 2.5, -1, 9, 1e9, -1e9, 0.1, 75, 1.5, 3, 4, 99.5];

// Sets an own property even for "__proto__", as JSON.parse does.
function ownKey(obj, key, value) {
  Object.defineProperty(obj, key, { value, enumerable: true, writable: true, configurable: true });
}

// A deep copy of a JSON value that keeps own "__proto__" keys and -0, which structuredClone
// and a JSON round trip respectively would lose.
function cloneJson(value) {
  if (Array.isArray(value)) return value.map(cloneJson);
  if (value === null || typeof value !== 'object') return value;
  const out = {};
  for (const key of Object.keys(value)) ownKey(out, key, cloneJson(value[key]));
  return out;
}

// Any JSON value, biased toward the shapes the document uses so that deep paths get reached.
function randomJson(r, depth) {
  const d = depth === undefined ? 4 : depth;
  const k = r.int(0, d > 0 ? 7 : 4);
  if (k === 0) return null;
  if (k === 1) return r.chance(0.5);
  if (k === 2) return r.chance(0.5) ? r.oneOf(ODD_NUMBERS) : (r.next() - 0.5) * 10 ** r.int(0, 6);
  if (k === 3 || k === 4) return r.chance(0.7) ? r.oneOf(ODD_TEXT) : randomText(r, r.int(0, 120));
  if (k === 5) return Array.from({ length: r.int(0, 5) }, () => randomJson(r, d - 1));
  const keys = ['id', 'name', 'category', 'colors', 'family', 'hex', 'warmth', 'occasions', 'itemIds',
    'layout', 'cells', 'weather', 'tmax', 'amax', 'lat', 'lon', 'days', 'date', 'place', 'wornDates',
    'accent', 'art', 'x', '2024-01-01', '__proto__'];
  const out = {};
  for (let i = r.int(0, 5); i > 0; i--) ownKey(out, r.oneOf(keys), randomJson(r, d - 1));
  return out;
}

// Text mixing ASCII, accented letters and surrogate pairs, so cuts can land inside a pair.
function randomText(r, length) {
  let s = '';
  while (s.length < length) {
    const k = r.int(0, 9);
    if (k < 6) s += String.fromCharCode(r.int(32, 126));
    else if (k < 8) s += '\ud83d' + String.fromCharCode(0xdc00 + r.int(0, 0x3ff));
    else s += String.fromCharCode(r.int(0xa0, 0x2ff));
  }
  return s;
}

function randomId(r) {
  return 'p' + r.int(0, 1e6).toString(36) + r.int(0, 999);
}

function randomDate(r) {
  const d = new Date(Date.UTC(2024, 0, 1) + r.int(0, 120) * 86400000);
  return d.toISOString().slice(0, 10);
}

// An object followed by the fields of a random value, when that is an object.
function withFields(first, extra) {
  if (extra !== null && typeof extra === 'object' && !Array.isArray(extra)) {
    for (const key of Object.keys(extra)) ownKey(first, key, extra[key]);
  }
  return first;
}

// A forecast day: a date followed by whatever random fields.
function datedDay(r) {
  return withFields({ date: randomDate(r) }, randomJson(r, 2));
}

// A trip of up to three weeks, now and then longer, with random faults in every field.
function randomTrip(r, someIds) {
  const from = randomDate(r);
  const to = r.chance(0.9) ? new Date(Date.parse(from) + r.int(-1, 22) * 86400000).toISOString().slice(0, 10) : randomJson(r, 0);
  const day = () => ({
    date: r.chance(0.8) ? new Date(Date.parse(from) + r.int(-1, 22) * 86400000).toISOString().slice(0, 10) : r.oneOf(ODD_TEXT),
    occasion: r.chance(0.7) ? r.oneOf(engine.OCCASION_IDS) : randomJson(r, 0),
    weather: r.chance(0.5) ? randomJson(r, 2) : null,
    forecast: r.chance(0.5) ? withFields({ source: r.oneOf(['archive', 'forecast', 'manual']) }, randomJson(r, 1)) : randomJson(r, 1),
    itemIds: someIds(),
  });
  return {
    id: r.chance(0.85) ? randomId(r) : randomJson(r, 0),
    name: randomJson(r, 0),
    place: r.chance(0.5) ? { name: randomJson(r, 0), lat: r.int(-100, 100), lon: randomJson(r, 0) } : randomJson(r, 1),
    from: r.chance(0.9) ? from : randomJson(r, 0),
    to,
    fetched: randomJson(r, 0),
    days: r.chance(0.8) ? Array.from({ length: r.int(0, 6) }, () => (r.chance(0.9) ? day() : randomJson(r, 1))) : randomJson(r, 1),
    locked: r.chance(0.7) ? someIds() : randomJson(r, 1),
    packed: r.chance(0.7) ? someIds() : randomJson(r, 1),
  };
}

// A document-shaped value with random faults in every section.
function randomDocument(r) {
  const ids = Array.from({ length: r.int(0, 12) }, () => (r.chance(0.9) ? randomId(r) : randomJson(r, 1)));
  const items = ids.map((id) => (r.chance(0.1) ? randomJson(r, 2) : {
    id: r.chance(0.1) ? r.oneOf(ids) : id,
    name: r.chance(0.8) ? randomText(r, r.int(0, 100)) : randomJson(r, 1),
    category: r.chance(0.85) ? r.oneOf(engine.CATEGORY_IDS) : randomJson(r, 1),
    colors: r.chance(0.8)
      ? Array.from({ length: r.int(0, 5) }, () => ({
        family: r.chance(0.8) ? r.oneOf(engine.FAMILY_IDS) : randomJson(r, 1),
        hex: r.chance(0.5) ? engine.rgbToHex(r.int(0, 255), r.int(0, 255), r.int(0, 255)).toUpperCase() : randomJson(r, 1),
      }))
      : randomJson(r, 2),
    warmth: randomJson(r, 0),
    occasions: r.chance(0.7) ? r.subset(engine.OCCASION_IDS.concat(['party', 3]), 0.3) : randomJson(r, 1),
    accent: randomJson(r, 0),
    art: randomJson(r, 0),
    wornDates: r.chance(0.7) ? Array.from({ length: r.int(0, 6) }, () => (r.chance(0.8) ? randomDate(r) : randomJson(r, 0))) : randomJson(r, 1),
    pattern: randomJson(r, 0),
    photo: randomJson(r, 0),
    extra: randomJson(r, 1),
  }));
  const someIds = () => Array.from({ length: r.int(0, 14) }, () => (r.chance(0.8) ? r.oneOf(ids.concat(['gone'])) : randomJson(r, 0)));
  const board = () => ({ layout: r.chance(0.7) ? r.oneOf(engine.LAYOUT_IDS.concat(['tiles'])) : randomJson(r, 0), cells: r.chance(0.7) ? someIds() : randomJson(r, 1) });
  const plans = {};
  for (let i = r.int(0, 4); i > 0; i--) {
    const key = r.chance(0.8) ? randomDate(r) : r.oneOf(ODD_TEXT);
    const value = r.chance(0.85)
      ? Object.assign({ itemIds: someIds(), occasion: randomJson(r, 0), weather: r.chance(0.5) ? randomJson(r, 2) : { tmax: randomJson(r, 0) }, worn: randomJson(r, 0), name: randomJson(r, 0) }, board())
      : randomJson(r, 2);
    ownKey(plans, key, value);
  }
  const doc = {
    app: 'Vestrolande',
    version: 1,
    settings: r.chance(0.8) ? { unit: randomJson(r, 0), weatherAccess: r.oneOf(['off', 'ask', 'always', 'no']), place: r.chance(0.5) ? { name: randomJson(r, 0), lat: randomJson(r, 0), lon: r.int(-300, 300) } : randomJson(r, 1), occasion: randomJson(r, 0), layout: randomJson(r, 0), captions: randomJson(r, 0) } : randomJson(r, 2),
    manual: r.chance(0.8) ? { preset: r.oneOf(engine.PRESETS.map((p) => p.id).concat(['tropical'])), rain: randomJson(r, 0), wind: randomJson(r, 0), snow: randomJson(r, 0) } : randomJson(r, 1),
    items,
    looks: r.chance(0.8) ? Array.from({ length: r.int(0, 4) }, () => Object.assign({ id: r.chance(0.8) ? randomId(r) : randomJson(r, 0), name: randomJson(r, 0), itemIds: someIds(), note: randomJson(r, 0) }, board())) : randomJson(r, 2),
    plans: r.chance(0.8) ? plans : randomJson(r, 2),
    forecast: r.chance(0.6) ? { place: { lat: r.chance(0.9) ? r.int(-100, 100) : randomJson(r, 0), lon: r.int(-200, 200), name: randomJson(r, 0) }, fetched: randomJson(r, 0), days: Array.from({ length: r.int(0, 20) }, () => (r.chance(0.8) ? datedDay(r) : randomJson(r, 1))) } : randomJson(r, 2),
  };
  if (r.chance(0.5)) doc.trips = r.chance(0.8) ? Array.from({ length: r.int(0, 3) }, () => randomTrip(r, someIds)) : randomJson(r, 2);
  // Break a marker now and then so rejection is exercised too.
  if (r.chance(0.05)) doc[r.oneOf(['app', 'version', 'items'])] = randomJson(r, 1);
  if (r.chance(0.05)) delete doc.items;
  return doc;
}

// Clean pieces as validation leaves them, with enough variety to reach every scoring rule.
function randomPiece(r, id, options) {
  const o = options || {};
  let family = r.chance(o.accentChance === undefined ? 0.35 : o.accentChance)
    ? r.oneOf(engine.FAMILY_IDS.filter((f) => !engine.isNeutral(f)))
    : r.oneOf(engine.FAMILY_IDS.filter((f) => engine.isNeutral(f)));
  let hex = r.chance(0.5) ? engine.FAMILIES[family].hex : engine.rgbToHex(r.int(0, 255), r.int(0, 255), r.int(0, 255));
  // Pieces that never went through validation may name families outside the table.
  if (o.oddChance && r.chance(o.oddChance)) {
    family = r.oneOf(['mauve', 'Navy', 'constructor']);
    hex = r.chance(0.5) ? '' : hex;
  }
  const worn = r.chance(o.wornChance === undefined ? 0.3 : o.wornChance)
    ? Array.from({ length: r.int(1, o.maxWorn || 4) }, () => randomDate(r)) : [];
  return {
    id,
    name: 'Piece ' + id,
    category: o.category || r.oneOf(engine.CATEGORY_IDS),
    colors: [{ family, hex }],
    pattern: r.chance(0.2),
    warmth: r.int(1, 5),
    occasions: r.chance(0.5) ? r.subset(engine.OCCASION_IDS, 0.4) : [],
    rain: r.chance(0.3),
    fav: r.chance(0.15),
    archived: r.chance(o.archivedChance === undefined ? 0.05 : o.archivedChance),
    sample: false,
    notes: '',
    photo: null,
    original: null,
    cutout: false,
    created: '',
    wornDates: worn,
  };
}

function randomWardrobe(r, size, options) {
  return Array.from({ length: size }, (_, i) => randomPiece(r, 'p' + i, options));
}

function randomWeather(r) {
  if (r.chance(0.6)) {
    return engine.manualWeather(r.oneOf(engine.PRESETS).id, { rain: r.chance(0.3), wind: r.chance(0.3), snow: r.chance(0.1) });
  }
  const tmax = r.int(-10, 35);
  return engine.cleanWeather({
    source: 'forecast', tmax, tmin: tmax - r.int(0, 12), pp: r.int(0, 100), precip: r.chance(0.3) ? r.int(0, 10) : 0,
    wind: r.int(0, 60), code: r.oneOf([0, 1, 2, 3, 45, 53, 63, 73, 95, 4]), uv: r.int(0, 10),
  });
}

module.exports = {
  makeRandom, cloneJson, randomJson, randomText, randomDocument, randomPiece, randomWardrobe, randomWeather, randomDate,
};
