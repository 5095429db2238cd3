// The style engine: the wardrobe document and its validation, colour families and harmony,
// the weather model, outfit suggestion and the naming of looks. Pure logic with no page and
// no network; every result depends only on the arguments (and on the seed for suggestions).
(function (root) {
  'use strict';

  const APP_NAME = 'Vestrolande';
  const REJECTED = 'This is not a Vestrolande wardrobe file.';

  // ---------------------------------------------------------------------------------------
  // Vocabulary tables

  const CATEGORIES = [
    { id: 'top', label: 'Top', plural: 'Tops', hint: 'T-shirts, shirts, blouses' },
    { id: 'knit', label: 'Knit', plural: 'Knits & layers', hint: 'Sweaters, cardigans, vests' },
    { id: 'bottom', label: 'Bottom', plural: 'Bottoms', hint: 'Trousers, jeans, skirts, shorts' },
    { id: 'dress', label: 'Dress', plural: 'Dresses', hint: 'Dresses, jumpsuits' },
    { id: 'outer', label: 'Outerwear', plural: 'Outerwear', hint: 'Coats, jackets, blazers' },
    { id: 'shoes', label: 'Shoes', plural: 'Shoes', hint: 'Boots, loafers, sneakers' },
    { id: 'bag', label: 'Bag', plural: 'Bags', hint: 'Handbags, totes' },
    { id: 'accessory', label: 'Accessory', plural: 'Accessories', hint: 'Scarves, hats, belts, jewellery' },
  ];
  const CATEGORY_IDS = CATEGORIES.map((c) => c.id);

  const LAYOUTS = [
    { id: 'flatlay', label: 'Flat lay', cells: [] },
    { id: 'grid4', label: '2 \u00d7 2', cells: [[0, 0, 3, 3], [3, 0, 3, 3], [0, 3, 3, 3], [3, 3, 3, 3]] },
    {
      id: 'grid6', label: '2 \u00d7 3',
      cells: [[0, 0, 3, 2], [3, 0, 3, 2], [0, 2, 3, 2], [3, 2, 3, 2], [0, 4, 3, 2], [3, 4, 3, 2]],
    },
    {
      id: 'grid9', label: '3 \u00d7 3',
      cells: [[0, 0, 2, 2], [2, 0, 2, 2], [4, 0, 2, 2], [0, 2, 2, 2], [2, 2, 2, 2], [4, 2, 2, 2],
        [0, 4, 2, 2], [2, 4, 2, 2], [4, 4, 2, 2]],
    },
    {
      id: 'feature', label: 'Feature',
      cells: [[0, 0, 4, 4], [4, 0, 2, 2], [4, 2, 2, 2], [0, 4, 2, 2], [2, 4, 2, 2], [4, 4, 2, 2]],
    },
    {
      id: 'mosaic', label: 'Mosaic',
      cells: [[0, 0, 3, 4], [3, 0, 3, 2], [3, 2, 3, 2], [0, 4, 2, 2], [2, 4, 2, 2], [4, 4, 2, 2]],
    },
    { id: 'editorial', label: 'Editorial', cells: [[0, 0, 4, 6], [4, 0, 2, 2], [4, 2, 2, 2], [4, 4, 2, 2]] },
  ];
  const LAYOUT_IDS = LAYOUTS.map((l) => l.id);

  const OCCASIONS = [
    { id: 'everyday', label: 'Everyday' },
    { id: 'office', label: 'Office' },
    { id: 'evening', label: 'Evening' },
    { id: 'weekend', label: 'Weekend' },
    { id: 'travel', label: 'Travel' },
    { id: 'active', label: 'Active' },
  ];
  const OCCASION_IDS = OCCASIONS.map((o) => o.id);

  const FAMILIES = {
    black: { hex: '#141414', label: 'Black', neutral: true },
    charcoal: { hex: '#3b3b3d', label: 'Charcoal', neutral: true },
    grey: { hex: '#9b9a97', label: 'Grey', neutral: true },
    white: { hex: '#f8f7f3', label: 'White', neutral: true },
    ecru: { hex: '#eee5d3', label: 'Ecru', neutral: true },
    beige: { hex: '#d6c2a4', label: 'Beige', neutral: true },
    camel: { hex: '#b98a5c', label: 'Camel', neutral: true },
    brown: { hex: '#6a4a34', label: 'Brown', neutral: true },
    navy: { hex: '#1f2a44', label: 'Navy', neutral: true },
    denim: { hex: '#4d6b8e', label: 'Denim', neutral: true },
    burgundy: { hex: '#6c1f2d', label: 'Burgundy', neutral: false },
    red: { hex: '#c0322b', label: 'Red', neutral: false },
    pink: { hex: '#e6a2b6', label: 'Pink', neutral: false },
    orange: { hex: '#df7a34', label: 'Orange', neutral: false },
    yellow: { hex: '#e7c64a', label: 'Yellow', neutral: false },
    olive: { hex: '#6b6a37', label: 'Olive', neutral: false },
    green: { hex: '#3f8150', label: 'Green', neutral: false },
    teal: { hex: '#2b8686', label: 'Teal', neutral: false },
    blue: { hex: '#3a6cd2', label: 'Blue', neutral: false },
    purple: { hex: '#7a4e9c', label: 'Purple', neutral: false },
    gold: { hex: '#c6a35a', label: 'Gold', neutral: true },
    silver: { hex: '#c3c5c9', label: 'Silver', neutral: true },
  };
  const FAMILY_IDS = Object.keys(FAMILIES);

  const PRESETS = [
    { id: 'hot', label: 'Hot', tmax: 31, tmin: 21, code: 0 },
    { id: 'warm', label: 'Warm', tmax: 25, tmin: 16, code: 1 },
    { id: 'mild', label: 'Mild', tmax: 19, tmin: 11, code: 2 },
    { id: 'cool', label: 'Cool', tmax: 13, tmin: 6, code: 3 },
    { id: 'cold', label: 'Cold', tmax: 6, tmin: 0, code: 3 },
    { id: 'freezing', label: 'Freezing', tmax: -1, tmin: -7, code: 3 },
  ];
  const PRESET_IDS = PRESETS.map((p) => p.id);

  const SLOT_ORDER = ['outer', 'knit', 'top', 'dress', 'bottom', 'shoes', 'bag', 'accessory'];

  const WMO = [
    { codes: [0], icon: 'clear', label: 'Clear' },
    { codes: [1], icon: 'mostly-clear', label: 'Mostly clear' },
    { codes: [2], icon: 'partly', label: 'Partly cloudy' },
    { codes: [3], icon: 'cloudy', label: 'Overcast' },
    { codes: [45, 48], icon: 'fog', label: 'Fog' },
    { codes: [51, 53, 55, 56, 57], icon: 'drizzle', label: 'Drizzle' },
    { codes: [61, 63, 65, 66, 67, 80, 81, 82], icon: 'rain', label: 'Rain' },
    { codes: [71, 73, 75, 77, 85, 86], icon: 'snow', label: 'Snow' },
    { codes: [95, 96, 99], icon: 'storm', label: 'Thunderstorm' },
  ];

  const GREY_HEX = FAMILIES.grey.hex;
  const ESSENTIAL = ['top', 'knit', 'bottom', 'dress', 'shoes'];
  const ID_RE = /^[A-Za-z0-9_-]{1,40}$/;
  const DATE_RE = /^(\d{4})-(\d{2})-(\d{2})$/;
  const HEX_RE = /^#?([0-9a-fA-F]{6})$/;
  const DAY_MS = 86400000;

  const hasOwn = (obj, key) => Object.prototype.hasOwnProperty.call(obj, key);
  // A JSON object: arrays are lists, not objects, wherever the document expects an object.
  const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
  const isFiniteNumber = (v) => typeof v === 'number' && Number.isFinite(v);
  const isCategory = (v) => CATEGORY_IDS.indexOf(v) >= 0;
  const isOccasion = (v) => OCCASION_IDS.indexOf(v) >= 0;
  const isLayout = (v) => LAYOUT_IDS.indexOf(v) >= 0;
  const isId = (v) => typeof v === 'string' && ID_RE.test(v);
  const isDateKey = (v) => typeof v === 'string' && DATE_RE.test(v);
  const isHex = (v) => typeof v === 'string' && HEX_RE.test(v.trim());
  const isFamily = (v) => typeof v === 'string' && hasOwn(FAMILIES, v);

  // ---------------------------------------------------------------------------------------
  // Value rules

  // Cuts text to `max` UTF-16 code units, one shorter when the cut would split a surrogate
  // pair: a lone half of a pair is not a character and would corrupt the stored text.
  function cutText(s, max) {
    if (s.length <= max) return s;
    const last = s.charCodeAt(max - 1);
    const next = s.charCodeAt(max);
    const splitsPair = last >= 0xd800 && last <= 0xdbff && next >= 0xdc00 && next <= 0xdfff;
    return s.slice(0, splitsPair ? max - 1 : max);
  }
  const text = (v, max) => (typeof v === 'string' ? cutText(v, max) : '');
  const number = (v, lo, hi, fallback) => (isFiniteNumber(v) ? Math.min(hi, Math.max(lo, v)) : fallback);
  const flag = (v) => !!v;
  const photoId = (v) => (isId(v) ? v : null);

  // ---------------------------------------------------------------------------------------
  // Wardrobe document

  function emptyState() {
    return {
      app: APP_NAME,
      version: 1,
      settings: {
        unit: 'C', weatherAccess: 'ask', place: null, occasion: 'everyday', layout: 'flatlay', captions: false,
      },
      manual: { preset: 'mild', rain: false, wind: false, snow: false },
      items: [],
      looks: [],
      plans: {},
      forecast: null,
    };
  }

  function cleanPlace(p) {
    return {
      name: text(p.name, 80),
      region: text(p.region, 80),
      country: text(p.country, 80),
      lat: number(p.lat, -90, 90, 0),
      lon: number(p.lon, -180, 180, 0),
    };
  }
  const isPlace = (p) => isObject(p) && isFiniteNumber(p.lat) && isFiniteNumber(p.lon);

  function cleanSettings(raw) {
    const s = isObject(raw) ? raw : {};
    const settings = {
      unit: s.unit === 'F' ? 'F' : 'C',
      weatherAccess: ['off', 'ask', 'always'].indexOf(s.weatherAccess) >= 0 ? s.weatherAccess : 'ask',
      place: isPlace(s.place) ? cleanPlace(s.place) : null,
      occasion: isOccasion(s.occasion) ? s.occasion : 'everyday',
      layout: isLayout(s.layout) ? s.layout : 'flatlay',
      captions: flag(s.captions),
    };
    // Laundry and money settings are absent while they hold their defaults, so older files and
    // older versions see the settings they know.
    const currency = typeof s.currency === 'string' ? cutText(s.currency.trim(), 3) : '';
    if (currency) settings.currency = currency;
    const washDays = cleanWashDays(s.washDays);
    if (washDays) settings.washDays = washDays;
    if (flag(s.washWorn)) settings.washWorn = true;
    // When a backup file was last exported, and when the page last said it was time for one.
    for (const key of ['backupExported', 'backupReminded']) if (isTime(s[key])) settings[key] = s[key];
    return settings;
  }

  /** A moment written as an ISO 8601 date and time, as toISOString writes it. */
  const isTime = (v) => typeof v === 'string' && /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d{1,3})?Z$/.test(v) &&
    Number.isFinite(Date.parse(v));

  // Days a piece of each category stays in the wash, 0 for a category never washed; only the
  // categories given are kept, the others follow the interface's defaults.
  function cleanWashDays(raw) {
    if (!isObject(raw)) return null;
    const days = {};
    for (const id of CATEGORY_IDS) {
      if (hasOwn(raw, id) && isFiniteNumber(raw[id])) days[id] = Math.round(number(raw[id], 0, 14, 0));
    }
    return Object.keys(days).length ? days : null;
  }

  // A price from 0 to 10,000,000 kept to cents (halves up); anything else is unknown.
  function cleanPrice(v) {
    if (!isFiniteNumber(v) || v < 0 || v > 10000000) return null;
    return Math.round(v * 100 * (1 + Number.EPSILON)) / 100;
  }

  function cleanManual(raw) {
    const m = isObject(raw) ? raw : {};
    return {
      preset: PRESET_IDS.indexOf(m.preset) >= 0 ? m.preset : 'mild',
      rain: flag(m.rain),
      wind: flag(m.wind),
      snow: flag(m.snow),
    };
  }

  function cleanColors(raw) {
    const out = [];
    const entries = Array.isArray(raw) ? raw.slice(0, 3) : [];
    for (const e of entries) {
      if (!isObject(e) || !isFamily(e.family)) continue;
      out.push({ family: e.family, hex: isHex(e.hex) ? e.hex.toLowerCase() : FAMILIES[e.family].hex });
    }
    if (!out.length) out.push({ family: 'grey', hex: GREY_HEX });
    return out;
  }

  function cleanPiece(raw) {
    const piece = {
      id: raw.id,
      name: text(raw.name, 80) || 'Untitled piece',
      category: raw.category,
      colors: cleanColors(raw.colors),
      pattern: flag(raw.pattern),
      warmth: Math.round(number(raw.warmth, 1, 5, 3)),
      occasions: Array.isArray(raw.occasions) ? raw.occasions.filter(isOccasion) : [],
      rain: flag(raw.rain),
      fav: flag(raw.fav),
      archived: flag(raw.archived),
      sample: flag(raw.sample),
      notes: text(raw.notes, 1000),
      photo: photoId(raw.photo),
      original: photoId(raw.original),
      cutout: flag(raw.cutout),
    };
    const art = text(raw.art, 30);
    if (art) piece.art = art;
    if (isHex(raw.accent)) piece.accent = raw.accent.toLowerCase();
    piece.created = text(raw.created, 30);
    piece.wornDates = Array.isArray(raw.wornDates) ? raw.wornDates.filter(isDateKey).slice(-400) : [];
    const price = cleanPrice(raw.price);
    if (price !== null) piece.price = price;
    if (isDateKey(raw.acquired)) piece.acquired = raw.acquired;
    if (isDateKey(raw.washUntil)) piece.washUntil = raw.washUntil;
    // The cut-out's small fingerprint, which finds a photo of the same piece added again.
    if (typeof raw.print === 'string' && raw.print.length <= 600 && /^\d{1,3}:[A-Za-z0-9+/]+={0,2}$/.test(raw.print)) {
      piece.print = raw.print;
    }
    return piece;
  }

  function cleanItemIds(raw, ids) {
    const list = Array.isArray(raw) ? raw : [];
    return list.filter((id) => ids.has(id)).slice(0, 12);
  }

  function cleanBoard(raw, ids) {
    if (!isLayout(raw.layout)) return {};
    const board = { layout: raw.layout };
    if (Array.isArray(raw.cells)) board.cells = raw.cells.slice(0, 9).map((id) => (ids.has(id) ? id : null));
    return board;
  }

  function cleanLook(raw, ids) {
    const itemIds = cleanItemIds(raw.itemIds, ids);
    if (!itemIds.length) return null;
    return Object.assign({
      id: raw.id,
      name: text(raw.name, 80) || 'Saved look',
      itemIds,
      occasion: isOccasion(raw.occasion) ? raw.occasion : 'everyday',
      created: text(raw.created, 30),
      note: text(raw.note, 500),
    }, cleanBoard(raw, ids));
  }

  function cleanPlan(raw, ids) {
    const plan = { itemIds: cleanItemIds(raw.itemIds, ids) };
    if (isOccasion(raw.occasion)) plan.occasion = raw.occasion;
    plan.weather = raw.weather ? cleanWeather(raw.weather) : null;
    plan.worn = flag(raw.worn);
    const name = text(raw.name, 80);
    if (name) plan.name = name;
    return Object.assign(plan, cleanBoard(raw, ids));
  }

  function cleanForecast(raw) {
    if (!isObject(raw) || !Array.isArray(raw.days) || !isPlace(raw.place)) return null;
    const days = raw.days
      .filter((d) => isObject(d) && isDateKey(d.date))
      .slice(0, 16)
      .map((d) => {
        const w = cleanWeather(d);
        w.source = 'forecast';
        return Object.assign({ date: d.date }, w);
      });
    return { place: cleanPlace(raw.place), fetched: text(raw.fetched, 30), days };
  }

  function cleanWeather(w) {
    if (!isObject(w)) return null;
    const out = { source: w.source === 'forecast' ? 'forecast' : 'manual' };
    const preset = text(w.preset, 20);
    if (preset) out.preset = preset;
    out.tmax = number(w.tmax, -60, 60, 18);
    out.tmin = number(w.tmin, -60, 60, 10);
    out.amax = number(w.amax, -70, 70, out.tmax);
    out.amin = number(w.amin, -70, 70, out.tmin);
    out.pp = number(w.pp, 0, 100, 0);
    out.precip = number(w.precip, 0, 500, 0);
    out.wind = number(w.wind, 0, 300, 10);
    out.code = number(w.code, 0, 99, 2);
    out.uv = number(w.uv, 0, 20, 3);
    const place = text(w.place, 120);
    if (place) out.place = place;
    return out;
  }

  // A trip: where, its first and last day (1 to 21 days), each day's occasion, hand-set and
  // fetched weather and look, the pieces the user is taking whatever the plan, and the pieces
  // ticked as packed. Only the id and the two days can lose a trip; every other field is
  // cleaned on its own.
  const TRIP_DAYS = 21;
  const isCalendarDay = (v) => isDateKey(v) && keyOfNoon(noonOf(v)) === v;

  function cleanFetchedDay(raw) {
    const w = cleanWeather(raw);
    if (w) w.source = raw.source === 'archive' ? 'archive' : 'forecast';
    return w;
  }

  function cleanTripDay(raw, ids) {
    const day = { date: raw.date };
    if (isOccasion(raw.occasion)) day.occasion = raw.occasion;
    day.weather = raw.weather ? cleanWeather(raw.weather) : null;
    day.forecast = cleanFetchedDay(raw.forecast);
    day.itemIds = cleanItemIds(raw.itemIds, ids);
    return day;
  }

  const distinctIds = (raw, ids) => (Array.isArray(raw) ? [...new Set(raw.filter((id) => ids.has(id)))] : []);

  function cleanTrip(raw, ids) {
    if (!isId(raw.id) || !isCalendarDay(raw.from) || !isCalendarDay(raw.to)) return null;
    const length = daysBetween(raw.to, raw.from) + 1;
    if (length < 1 || length > TRIP_DAYS) return null;
    const trip = {
      id: raw.id,
      name: text(raw.name, 80) || 'Untitled trip',
      place: isPlace(raw.place) ? cleanPlace(raw.place) : null,
      from: raw.from,
      to: raw.to,
    };
    const fetched = text(raw.fetched, 30);
    if (fetched) trip.fetched = fetched;
    const seen = new Set();
    trip.days = [];
    for (const day of Array.isArray(raw.days) ? raw.days.slice(0, 100) : []) {
      if (!isObject(day) || !isCalendarDay(day.date) || day.date < raw.from || day.date > raw.to || seen.has(day.date)) continue;
      seen.add(day.date);
      trip.days.push(cleanTripDay(day, ids));
    }
    trip.locked = distinctIds(raw.locked, ids);
    trip.packed = distinctIds(raw.packed, ids);
    return trip;
  }

  function cleanTrips(raw, ids) {
    const trips = [];
    const taken = new Set();
    for (const entry of Array.isArray(raw) ? raw.slice(0, 500) : []) {
      const trip = isObject(entry) ? cleanTrip(entry, ids) : null;
      if (!trip || taken.has(trip.id)) continue;
      taken.add(trip.id);
      trips.push(trip);
    }
    return trips;
  }

  function validate(data) {
    if (!isObject(data) || data.app !== APP_NAME || data.version !== 1 || !Array.isArray(data.items)) {
      throw new Error(REJECTED);
    }
    const state = emptyState();
    state.settings = cleanSettings(data.settings);
    state.manual = cleanManual(data.manual);

    const ids = new Set();
    for (const raw of data.items.slice(0, 5000)) {
      if (!isObject(raw) || !isId(raw.id) || ids.has(raw.id) || !isCategory(raw.category)) continue;
      ids.add(raw.id);
      state.items.push(cleanPiece(raw));
    }

    const looks = Array.isArray(data.looks) ? data.looks.slice(0, 2000) : [];
    for (const raw of looks) {
      if (!isObject(raw) || !isId(raw.id)) continue;
      const look = cleanLook(raw, ids);
      if (look) state.looks.push(look);
    }

    if (isObject(data.plans)) {
      for (const key of Object.keys(data.plans).slice(0, 3000)) {
        const raw = data.plans[key];
        if (isDateKey(key) && isObject(raw)) state.plans[key] = cleanPlan(raw, ids);
      }
    }

    state.forecast = cleanForecast(data.forecast);
    // Absent rather than empty, so files without trips come back as they were.
    const trips = cleanTrips(data.trips, ids);
    if (trips.length) state.trips = trips;
    return state;
  }

  // ---------------------------------------------------------------------------------------
  // Colour model

  function hexToRgb(hex) {
    if (typeof hex !== 'string') return null;
    const m = HEX_RE.exec(hex.trim());
    if (!m) return null;
    const n = parseInt(m[1], 16);
    return { r: (n >> 16) & 255, g: (n >> 8) & 255, b: n & 255 };
  }

  function rgbToHex(r, g, b) {
    const channel = (v) => {
      const n = Math.min(255, Math.max(0, Math.round(v)));
      return (n < 16 ? '0' : '') + n.toString(16);
    };
    return '#' + channel(r) + channel(g) + channel(b);
  }

  function rgbToHsl(r, g, b) {
    r /= 255;
    g /= 255;
    b /= 255;
    const max = Math.max(r, g, b);
    const min = Math.min(r, g, b);
    const l = (max + min) / 2;
    if (max === min) return { h: 0, s: 0, l };
    const d = max - min;
    const s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
    let h;
    if (r === max) h = (g - b) / d + (g < b ? 6 : 0);
    else if (g === max) h = (b - r) / d + 2;
    else h = (r - g) / d + 4;
    return { h: h * 60, s, l };
  }

  function familyOf(hex) {
    const rgb = hexToRgb(hex);
    if (!rgb) return 'grey';
    const { h, s, l } = rgbToHsl(rgb.r, rgb.g, rgb.b);
    const c = Math.max(rgb.r, rgb.g, rgb.b) - Math.min(rgb.r, rgb.g, rgb.b);
    if (l < 0.13) return 'black';
    if (l > 0.86 && c < 12) return 'white';
    if (s < 0.12 || (s < 0.2 && l < 0.3)) return l < 0.3 ? 'charcoal' : l > 0.86 ? 'white' : 'grey';
    if (l > 0.9) return h >= 20 && h <= 65 ? 'ecru' : 'white';
    if (h >= 18 && h <= 55) {
      if (l > 0.72 && s < 0.6) return 'ecru';
      if (l > 0.6 && s < 0.55) return 'beige';
      if (l < 0.33) return 'brown';
      if (s < 0.7 && l <= 0.6) return h > 42 && s < 0.4 ? 'olive' : 'camel';
    }
    if (h >= 195 && h <= 250) {
      if (l < 0.3) return 'navy';
      if (s < 0.5 && l < 0.65) return 'denim';
    }
    if (h < 12 || h >= 340) return l < 0.3 ? 'burgundy' : l > 0.7 ? 'pink' : 'red';
    if (h < 40) return l < 0.35 ? 'brown' : 'orange';
    if (h < 68) return s < 0.5 && l < 0.45 ? 'olive' : 'yellow';
    if (h < 95) return l < 0.45 ? 'olive' : 'green';
    if (h < 165) return 'green';
    if (h < 195) return 'teal';
    if (h < 255) return 'blue';
    if (h < 290) return 'purple';
    return l < 0.32 ? 'burgundy' : 'pink';
  }

  function isNeutral(family) {
    return isFamily(family) && FAMILIES[family].neutral === true;
  }

  function hslOfHex(hex) {
    const rgb = hexToRgb(hex) || { r: 128, g: 128, b: 128 };
    return rgbToHsl(rgb.r, rgb.g, rgb.b);
  }
  const FAMILY_HUES = {};
  for (const id of FAMILY_IDS) FAMILY_HUES[id] = hslOfHex(FAMILIES[id].hex).h;
  const UNKNOWN_HUE = hslOfHex('#888888').h;

  const hueOf = (family) => (isFamily(family) ? FAMILY_HUES[family] : UNKNOWN_HUE);
  const lightnessOf = (hex) => hslOfHex(hex).l;

  function hueDistance(a, b) {
    const d = Math.abs(a - b) % 360;
    return d > 180 ? 360 - d : d;
  }

  function primaryColor(item) {
    const colors = item && item.colors;
    const first = Array.isArray(colors) ? colors[0] : undefined;
    return first !== null && typeof first === 'object' ? first : null;
  }
  function primaryFamily(item) {
    const c = primaryColor(item);
    return c ? c.family : 'grey';
  }
  function primaryHex(item) {
    const c = primaryColor(item);
    if (!c) return GREY_HEX;
    if (typeof c.hex === 'string' && c.hex !== '') return c.hex;
    return isFamily(c.family) ? FAMILIES[c.family].hex : GREY_HEX;
  }

  // The colour term of two distinct accents, from the distance of their hues.
  function twoAccentTerm(hueA, hueB) {
    const d = hueDistance(hueA, hueB);
    if (d <= 45) return 2;
    if (d >= 150) return 1.2;
    if (d >= 105 && d <= 135) return 0.2;
    return -2;
  }

  function accentTerm(count, hueA, hueB) {
    if (count === 0) return 2.2;
    if (count === 1) return 3;
    if (count === 2) return twoAccentTerm(hueA, hueB);
    return -3.5 * (count - 2);
  }

  // Top against bottom: a clear contrast in lightness, or the same colour worn tonally.
  function contrastTerm(top, bottom) {
    const dl = Math.abs(lightnessOf(primaryHex(top)) - lightnessOf(primaryHex(bottom)));
    if (dl > 0.25) return 0.6;
    if (dl < 0.08 && primaryFamily(top) === primaryFamily(bottom)) return 0.5;
    return 0;
  }

  function harmony(items) {
    const list = Array.isArray(items) ? items : [];
    const accents = [];
    const neutrals = new Set();
    let patterned = 0;
    let top = null;
    let bottom = null;
    for (const item of list) {
      const family = primaryFamily(item);
      if (isNeutral(family)) neutrals.add(family);
      else if (accents.indexOf(family) < 0) accents.push(family);
      if (item && item.pattern) patterned++;
      if (!top && item && (item.category === 'top' || item.category === 'knit')) top = item;
      if (!bottom && item && item.category === 'bottom') bottom = item;
    }
    let score = 0;
    score += accentTerm(accents.length, hueOf(accents[0]), hueOf(accents[1]));
    if (patterned > 1) score -= 3 * (patterned - 1);
    else if (patterned === 1 && accents.length >= 2) score -= 1;
    if (top && bottom) score += contrastTerm(top, bottom);
    const black = neutrals.has('black');
    if (black && (neutrals.has('ecru') || neutrals.has('white'))) score += 0.4;
    if (black && neutrals.has('navy')) score -= 0.4;
    if (neutrals.has('gold') && neutrals.has('silver')) score -= 0.6;
    return score;
  }

  function paletteOf(items) {
    const out = [];
    for (const item of Array.isArray(items) ? items : []) {
      const family = primaryFamily(item);
      if (out.indexOf(family) < 0) out.push(family);
    }
    return out;
  }

  // ---------------------------------------------------------------------------------------
  // Weather model

  function describeCode(code) {
    for (const row of WMO) {
      if (row.codes.indexOf(code) >= 0) return { icon: row.icon, label: row.label };
    }
    return { icon: 'cloudy', label: 'Cloudy' };
  }

  function manualWeather(presetId, flags) {
    const preset = PRESETS.find((p) => p.id === presetId) || PRESETS[2];
    const f = flags || {};
    const wet = !!(f.rain || f.snow);
    let code = preset.code;
    if (f.rain) code = 63;
    if (f.snow) code = 73;
    return {
      source: 'manual',
      preset: preset.id,
      tmax: preset.tmax,
      tmin: preset.tmin,
      amax: f.wind ? preset.tmax - 3 : preset.tmax,
      amin: f.wind ? preset.tmin - 3 : preset.tmin,
      pp: wet ? 80 : 5,
      precip: wet ? 4 : 0,
      wind: f.wind ? 42 : 12,
      code,
      uv: preset.id === 'hot' ? 7 : 3,
    };
  }

  const orZero = (v) => (typeof v === 'number' ? v : 0);

  function analyseWeather(w) {
    const rec = w !== null && typeof w === 'object' ? w : manualWeather('mild');
    const high = isFiniteNumber(rec.amax) ? rec.amax : rec.tmax;
    const low = isFiniteNumber(rec.amin) ? rec.amin : rec.tmin;
    // Kept in exactly this form: the thresholds below are compared against the raw sum.
    const eff = 0.7 * high + 0.3 * low;
    const { icon, label } = describeCode(rec.code);
    const snowy = icon === 'snow';
    const rainy = !snowy && (orZero(rec.pp) >= 50 || orZero(rec.precip) >= 1.5 ||
      icon === 'rain' || icon === 'drizzle' || icon === 'storm');
    let band = 'freezing';
    if (eff >= 27) band = 'hot';
    else if (eff >= 22) band = 'warm';
    else if (eff >= 16) band = 'mild';
    else if (eff >= 10) band = 'cool';
    else if (eff >= 2) band = 'cold';
    let targetWarmth = 13;
    if (eff >= 27) targetWarmth = 2;
    else if (eff >= 22) targetWarmth = 3;
    else if (eff >= 17) targetWarmth = 5;
    else if (eff >= 12) targetWarmth = 7;
    else if (eff >= 6) targetWarmth = 9;
    else if (eff >= 0) targetWarmth = 11;
    return {
      eff,
      band,
      targetWarmth,
      rainy,
      snowy,
      windy: orZero(rec.wind) >= 35,
      swing: rec.tmax - rec.tmin >= 9,
      sunny: (icon === 'clear' || icon === 'mostly-clear') && orZero(rec.uv) >= 6,
      needOuter: eff < 12,
      forbidOuter: eff >= 23,
      icon,
      label,
    };
  }

  function formatTemp(c, unit) {
    if (!isFiniteNumber(c)) return '\u2013';
    if (unit === 'F') return Math.round(c * 9 / 5 + 32) + '\u00b0F';
    return Math.round(c) + '\u00b0';
  }

  // ---------------------------------------------------------------------------------------
  // Small operations around suggestion

  const warmthValue = (item) => item.warmth || 3;

  // How much one piece adds to a look's warmth total.
  function warmthShare(item) {
    const w = warmthValue(item);
    switch (item.category) {
      case 'shoes': return w / 2;
      case 'bag': return 0;
      case 'accessory': return w - 2 < 0 ? 0 : w - 2;
      default: return w;
    }
  }

  function warmthOf(items) {
    let total = 0;
    for (const item of Array.isArray(items) ? items : []) total += warmthShare(item);
    return total;
  }

  function canStyle(items) {
    const has = (cat) => Array.isArray(items) && items.some((i) => i && i.category === cat);
    return ((has('top') || has('knit')) && has('bottom')) || has('dress');
  }

  function sortSlots(items) {
    const rank = (item) => SLOT_ORDER.indexOf(item && item.category);
    return (Array.isArray(items) ? items.slice() : []).sort((a, b) => rank(a) - rank(b));
  }

  function rng(seed) {
    let a = isFiniteNumber(seed) ? seed >>> 0 : 0;
    if (a === 0) a = 1;
    return function next() {
      a = (a + 0x6d2b79f5) >>> 0;
      let t = Math.imul(a ^ (a >>> 15), a | 1);
      t = ((t + Math.imul(t ^ (t >>> 7), t | 61)) >>> 0) ^ t;
      return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
  }

  // Noon UTC of a date key; noon keeps differences whole across daylight-saving changes.
  function noonOf(key) {
    const m = typeof key === 'string' ? DATE_RE.exec(key) : null;
    if (!m) return NaN;
    const d = new Date(0);
    d.setUTCFullYear(Number(m[1]), Number(m[2]) - 1, Number(m[3]));
    return d.setUTCHours(12, 0, 0, 0);
  }

  // The date key of a noon-UTC time.
  function keyOfNoon(ms) {
    if (!Number.isFinite(ms)) return '';
    const d = new Date(ms);
    const pad = (n, width) => String(n).padStart(width, '0');
    return pad(d.getUTCFullYear(), 4) + '-' + pad(d.getUTCMonth() + 1, 2) + '-' + pad(d.getUTCDate(), 2);
  }

  function daysBetween(a, b) {
    return Math.round((noonOf(a) - noonOf(b)) / DAY_MS);
  }

  // ---------------------------------------------------------------------------------------
  // Outfit suggestion

  function latestWorn(item) {
    let latest = null;
    const dates = item.wornDates;
    if (!Array.isArray(dates)) return latest;
    for (const d of dates) if (typeof d === 'string' && (latest === null || d > latest)) latest = d;
    return latest;
  }

  function weekUse(used, id) {
    return used && typeof id === 'string' && hasOwn(used, id) ? used[id] : 0;
  }

  function itemScore(item, ctx) {
    const wx = ctx.wx;
    const cat = item.category;
    const essential = ESSENTIAL.indexOf(cat) >= 0;
    const w = warmthValue(item);
    const wet = wx.rainy || wx.snowy;
    let score = 0;
    if (Array.isArray(item.occasions) && item.occasions.length) {
      if (item.occasions.indexOf(ctx.occasion) >= 0) score += 1.5;
      else score -= essential ? 4 : 1.5;
    }
    if (wx.band === 'hot') {
      if (w >= 4) score -= 4;
      if (w <= 1) score += 0.8;
    }
    if (w <= 1 && (cat === 'bottom' || cat === 'shoes' || cat === 'dress' || cat === 'outer')) {
      if (wx.band === 'freezing' || wx.band === 'cold') score -= 4.5;
      else if (wx.band === 'cool' || wet) score -= 2;
    }
    if (wx.band === 'freezing' && w <= 2 && cat === 'shoes') score -= 1.5;
    if (wet && (cat === 'outer' || cat === 'shoes')) score += item.rain ? 2 : -1;
    if (item.fav) score += 0.5;
    if (ctx.date) {
      const latest = latestWorn(item);
      if (latest !== null) {
        const gap = daysBetween(ctx.date, latest);
        if (gap >= 0 && gap < 3) score -= essential ? 3 : 1;
        else if (gap >= 0 && gap < 7) score -= essential ? 1 : 0.3;
      }
    }
    const n = weekUse(ctx.used, item.id);
    if (n) {
      if (cat === 'top' || cat === 'knit' || cat === 'bottom' || cat === 'dress') score -= 2.2 * n;
      else score -= 0.6 * n;
    }
    const bonus = ctx.bonus && typeof item.id === 'string' && hasOwn(ctx.bonus, item.id) ? ctx.bonus[item.id] : 0;
    if (isFiniteNumber(bonus)) score += bonus;
    return score;
  }

  // What scoring a piece depends on besides the piece, from the options `suggest` takes. `bonus`
  // maps piece ids to points added to their own scores (a trip's planner prefers, through it,
  // the pieces already in the suitcase).
  function scoringContext(opts) {
    return {
      wx: analyseWeather(opts.weather),
      occasion: opts.occasion || 'everyday',
      date: opts.date,
      used: isObject(opts.used) ? opts.used : null,
      bonus: isObject(opts.bonus) ? opts.bonus : null,
    };
  }

  // Bits for the neutral families that the neutral-pair terms of harmony look at.
  const N_BLACK = 1;
  const N_LIGHT = 2;
  const N_NAVY = 4;
  const N_GOLD = 8;
  const N_SILVER = 16;
  const NEUTRAL_BITS = { black: N_BLACK, white: N_LIGHT, ecru: N_LIGHT, navy: N_NAVY, gold: N_GOLD, silver: N_SILVER };

  const lookKey = (pieces) => pieces.map((p) => String(p.id)).sort().join('\u0000');

  // Whether a look may wear this outerwear (or none, when `outer` is null) on a day: none where
  // the weather forbids it, unless held or a light layer on a wet day; some where the weather
  // needs it and the wardrobe has any; and a held one always.
  function outerFits(wx, outer, outerHeld, wardrobeHasOuter) {
    if (outer) return !wx.forbidOuter || outerHeld || (wx.rainy && warmthValue(outer) <= 2);
    return !outerHeld && !(wx.needOuter && wardrobeHasOuter);
  }

  // A knit worn over the base: never over a knit, and only on days no warmer than 15.
  const knitLayerFits = (wx, baseHasKnit) => !baseHasKnit && !(wx.eff > 15);

  /**
   * What keeps a set of pieces from being a look that `suggest` could give for a day; an empty
   * list when nothing does. `pieces` is the wardrobe the look was chosen from (outerwear and
   * shoes are asked for only when it has some), `locked` the held ids.
   */
  function lookFaults(items, options) {
    const opts = isObject(options) ? options : {};
    const list = Array.isArray(items) ? items.filter((i) => isObject(i) && isCategory(i.category)) : [];
    const wardrobe = Array.isArray(opts.pieces) ? opts.pieces : list;
    const locked = new Set(Array.isArray(opts.locked) ? opts.locked : []);
    const wx = analyseWeather(opts.weather);
    const of = (cat) => list.filter((i) => i.category === cat);
    const has = (cat) => wardrobe.some((i) => isObject(i) && i.category === cat && !i.archived);
    const [tops, knits, bottoms, dresses, outers, shoes] = ['top', 'knit', 'bottom', 'dress', 'outer', 'shoes'].map(of);
    const faults = [];
    const dressBase = dresses.length === 1 && !tops.length && !bottoms.length;
    const pairBase = !dresses.length && bottoms.length === 1 && tops.length + knits.length >= 1 && tops.length <= 1;
    if (!(dressBase || pairBase) || knits.length > 1) faults.push('base');
    if (outers.length > 1 || shoes.length > 1 || of('bag').length > 1 || of('accessory').length > 1) faults.push('slots');
    const layered = knits.length === 1 && (tops.length === 1 || dresses.length === 1);
    if (layered && !knitLayerFits(wx, false)) faults.push('knit-layer');
    if (!shoes.length && has('shoes')) faults.push('shoes');
    const outerHeld = outers.some((o) => locked.has(o.id));
    if (outers.length && !outerFits(wx, outers[0], outerHeld, true)) faults.push('outer-forbidden');
    if (!outers.length && !outerFits(wx, null, false, has('outer'))) faults.push('outer-needed');
    return faults;
  }

  /** The score `suggest` gives one piece before any jitter, for the options `suggest` takes. */
  function pieceScore(item, options) {
    return itemScore(item, scoringContext(isObject(options) ? options : {}));
  }

  // The search below evaluates up to a few hundred thousand trial sets per call, so every
  // piece's share of the score, warmth and colour terms is computed once, cores are built up
  // level by level, and the inner loops touch only typed arrays. Every sum is formed in the
  // same order as the plain definition (base, outerwear, knit layer, shoes, bag, accessory),
  // so scores and therefore ties come out exactly as that definition gives them.
  function suggest(options) {
    const opts = options !== null && typeof options === 'object' ? options : {};
    const pieces = [];
    for (const item of Array.isArray(opts.items) ? opts.items : []) {
      if (item !== null && typeof item === 'object' && isCategory(item.category) && !item.archived) pieces.push(item);
    }
    const ctx = scoringContext(opts);
    const { wx, occasion } = ctx;
    const seed = opts.seed === undefined || opts.seed === null ? Date.now() : opts.seed;
    const next = rng(seed);
    const jitter = seed === 0 ? 0 : 1.6;
    const locked = new Set(Array.isArray(opts.locked) ? opts.locked : []);
    const count = opts.count || 3;

    // Per piece: its own score, its jittered candidate score, and what it adds to a look.
    const n = pieces.length;
    const own = new Float64Array(n);
    const ranked = new Float64Array(n);
    const share = new Float64Array(n);
    const accent = new Int32Array(n);
    const patterned = new Uint8Array(n);
    const neutralBits = new Uint8Array(n);
    const accentIds = new Map();
    const accentHues = [];
    const groups = {};
    const held = {};
    for (const cat of CATEGORY_IDS) {
      groups[cat] = [];
      held[cat] = [];
    }
    for (let i = 0; i < n; i++) {
      const item = pieces[i];
      own[i] = itemScore(item, ctx);
      ranked[i] = own[i] + next() * jitter;
      share[i] = warmthShare(item);
      patterned[i] = item.pattern ? 1 : 0;
      const family = primaryFamily(item);
      if (isNeutral(family)) {
        accent[i] = -1;
        neutralBits[i] = NEUTRAL_BITS[family] || 0;
      } else {
        let a = accentIds.get(family);
        if (a === undefined) {
          a = accentHues.length;
          accentIds.set(family, a);
          accentHues.push(hueOf(family));
        }
        accent[i] = a;
      }
      groups[item.category].push(i);
      if (locked.has(item.id)) held[item.category].push(i);
    }
    for (const cat of CATEGORY_IDS) {
      groups[cat].sort((a, b) => (ranked[b] > ranked[a] ? 1 : ranked[b] < ranked[a] ? -1 : 0));
    }
    const hues = Float64Array.from(accentHues);

    // A candidate list: piece indexes (-1 standing for "none") with their candidate scores.
    const list = (index, score) => ({ index: Int32Array.from(index), score: Float64Array.from(score) });
    const fromGroup = (cat, limit) => {
      const index = groups[cat].slice(0, limit);
      return list(index, index.map((i) => ranked[i]));
    };
    const candidates = (cat, limit) => {
      if (!held[cat].length) return fromGroup(cat, limit);
      return list(held[cat], held[cat].map((i) => own[i] + 2));
    };
    const withNone = (c) => list([-1].concat(Array.from(c.index)), [0].concat(Array.from(c.score)));
    const concat = (a, b) => list(Array.from(a.index).concat(Array.from(b.index)),
      Array.from(a.score).concat(Array.from(b.score)));

    let heldTop = -1;
    for (let i = 0; i < n && heldTop < 0; i++) {
      const cat = pieces[i].category;
      if ((cat === 'top' || cat === 'knit') && locked.has(pieces[i].id)) heldTop = i;
    }
    const heldBottom = held.bottom.length > 0;
    const heldDress = held.dress.length > 0;
    const tops = heldTop >= 0 ? list([heldTop], [own[heldTop] + 2]) : concat(fromGroup('top', 7), fromGroup('knit', 4));
    const bottoms = candidates('bottom', 7);

    // Bases: a first piece, a second piece or -1, and their summed candidate score.
    const baseA = [];
    const baseB = [];
    const baseScore = [];
    if (!heldDress) {
      for (let t = 0; t < tops.index.length; t++) {
        for (let b = 0; b < bottoms.index.length; b++) {
          baseA.push(tops.index[t]);
          baseB.push(bottoms.index[b]);
          baseScore.push(tops.score[t] + bottoms.score[b]);
        }
      }
    }
    if (heldTop < 0 && !heldBottom) {
      const dresses = candidates('dress', 6);
      for (let d = 0; d < dresses.index.length; d++) {
        baseA.push(dresses.index[d]);
        baseB.push(-1);
        baseScore.push(dresses.score[d]);
      }
    }
    const baseCount = baseA.length;
    if (!baseCount) return [];

    const outers = withNone(candidates('outer', 6));
    const knits = withNone(fromGroup('knit', 3));
    const shoes = groups.shoes.length ? candidates('shoes', 6) : list([-1], [0]);
    const bags = withNone(candidates('bag', 3));
    const accessories = withNone(candidates('accessory', 4));

    const outerHeld = held.outer.length > 0;
    const outerGroupEmpty = groups.outer.length === 0;
    const rainOuterInWardrobe = groups.outer.some((i) => !!pieces[i].rain);
    const bagWanted = occasion === 'office' || occasion === 'evening' || occasion === 'travel';
    const coldOrWindy = wx.band === 'cold' || wx.band === 'freezing' || wx.windy;
    const target = wx.targetWarmth;

    // Bag and accessory pairs, in trial order, with what each pair adds regardless of core.
    const pairBag = [];
    const pairAcc = [];
    const pairSum = [];
    for (let j = 0; j < bags.index.length; j++) {
      for (let k = 0; k < accessories.index.length; k++) {
        const b = bags.index[j];
        const a = accessories.index[k];
        if ((held.bag.length && b < 0) || (held.accessory.length && a < 0)) continue;
        let sum = 0;
        if (b >= 0) sum += bags.score[j];
        if (a >= 0) sum += accessories.score[k];
        pairBag.push(b);
        pairAcc.push(a);
        pairSum.push(sum);
      }
    }
    const pairCount = pairBag.length;
    const pScore = new Float64Array(pairCount);
    const pBagBonus = new Float64Array(pairCount);
    const pAccBonus = new Float64Array(pairCount);
    const pShare = new Float64Array(pairCount);
    const pHasAcc = new Uint8Array(pairCount);
    const pBagAccent = new Int32Array(pairCount);
    const pAccAccent = new Int32Array(pairCount);
    const pPattern = new Int32Array(pairCount);
    const pNeutral = new Int32Array(pairCount);
    for (let p = 0; p < pairCount; p++) {
      const b = pairBag[p];
      const a = pairAcc[p];
      pScore[p] = 0.6 * pairSum[p];
      pBagBonus[p] = b >= 0 ? (bagWanted ? 1 : 0.2) : 0;
      if (a >= 0) {
        const warm = warmthValue(pieces[a]) >= 3;
        let bonus = -0.4;
        if (warm && coldOrWindy) bonus = 1.4;
        else if (occasion === 'evening' && !warm) bonus = 0.8;
        else if (wx.band === 'hot' && warm) bonus = -3;
        pAccBonus[p] = bonus;
        pShare[p] = share[a];
        pHasAcc[p] = 1;
      }
      pBagAccent[p] = b >= 0 ? accent[b] : -1;
      pAccAccent[p] = a >= 0 ? accent[a] : -1;
      pPattern[p] = (b >= 0 ? patterned[b] : 0) + (a >= 0 ? patterned[a] : 0);
      pNeutral[p] = (b >= 0 ? neutralBits[b] : 0) | (a >= 0 ? neutralBits[a] : 0);
    }

    // No bag and accessory pair adds more than its own points and the most the colour terms can
    // give (one accent, black with a light neutral, the base's contrast); the warmth term only
    // takes away. Shoes whose look cannot beat its group's best even so skip the pairs.
    let pairMost = -Infinity;
    for (let p = 0; p < pairCount; p++) pairMost = Math.max(pairMost, pScore[p] + pBagBonus[p] + pAccBonus[p]);
    const COLOUR_MOST = 3 + 0.4;

    // The best look of each (base, knit option) group: all its looks share one key.
    const groupCount = baseCount * knits.index.length;
    const bestScore = new Float64Array(groupCount).fill(-Infinity);
    const bestSeq = new Int32Array(groupCount).fill(-1);
    const bestOuter = new Int32Array(groupCount);
    const bestShoes = new Int32Array(groupCount);
    const bestPair = new Int32Array(groupCount);
    let seq = 0;

    for (let base = 0; base < baseCount; base++) {
      const first = baseA[base];
      const second = baseB[base];
      const baseHasKnit = pieces[first].category === 'knit';
      let s0 = baseScore[base];
      let w0 = 0 + share[first];
      let pat0 = patterned[first];
      let nb0 = neutralBits[first];
      const a0 = accent[first];
      let a1 = -1;
      let count0 = a0 >= 0 ? 1 : 0;
      let contrast = 0;
      if (second >= 0) {
        w0 += share[second];
        pat0 += patterned[second];
        nb0 |= neutralBits[second];
        a1 = accent[second];
        if (a1 >= 0 && a1 !== a0) count0++;
        else a1 = -1;
        contrast = contrastTerm(pieces[first], pieces[second]);
      }

      for (let o = 0; o < outers.index.length; o++) {
        const oi = outers.index[o];
        if (!outerFits(wx, oi >= 0 ? pieces[oi] : null, outerHeld, !outerGroupEmpty)) continue;
        const s1 = oi >= 0 ? s0 + outers.score[o] : s0;
        const w1 = oi >= 0 ? w0 + share[oi] : w0;
        const pat1 = oi >= 0 ? pat0 + patterned[oi] : pat0;
        const nb1 = oi >= 0 ? nb0 | neutralBits[oi] : nb0;
        const ao = oi >= 0 ? accent[oi] : -1;
        let count1 = count0;
        let f0 = a0 >= 0 ? a0 : a1;
        let f1 = a0 >= 0 ? a1 : -1;
        if (ao >= 0 && ao !== a0 && ao !== a1) {
          count1++;
          if (f0 < 0) f0 = ao;
          else if (f1 < 0) f1 = ao;
        }

        for (let k = 0; k < knits.index.length; k++) {
          const ki = knits.index[k];
          if (ki >= 0 && !knitLayerFits(wx, baseHasKnit)) continue;
          const s2 = ki >= 0 ? s1 + knits.score[k] : s1;
          const w2 = ki >= 0 ? w1 + share[ki] : w1;
          const pat2 = ki >= 0 ? pat1 + patterned[ki] : pat1;
          const nb2 = ki >= 0 ? nb1 | neutralBits[ki] : nb1;
          const ak = ki >= 0 ? accent[ki] : -1;
          let count2 = count1;
          let g0 = f0;
          let g1 = f1;
          if (ak >= 0 && ak !== a0 && ak !== a1 && ak !== ao) {
            count2++;
            if (g0 < 0) g0 = ak;
            else if (g1 < 0) g1 = ak;
          }
          const group = base * knits.index.length + k;

          for (let s = 0; s < shoes.index.length; s++) {
            const si = shoes.index[s];
            const s3 = si >= 0 ? s2 + shoes.score[s] : s2;
            const w3 = si >= 0 ? w2 + share[si] : w2;
            const pat3 = si >= 0 ? pat2 + patterned[si] : pat2;
            const nb3 = si >= 0 ? nb2 | neutralBits[si] : nb2;
            const as = si >= 0 ? accent[si] : -1;
            let count3 = count2;
            let h0 = g0;
            let h1 = g1;
            if (as >= 0 && as !== a0 && as !== a1 && as !== ao && as !== ak) {
              count3++;
              if (h0 < 0) h0 = as;
              else if (h1 < 0) h1 = as;
            }

            if (s3 + pairMost + 1.4 * (COLOUR_MOST + contrast) < bestScore[group] - 1e-9) {
              seq++;
              continue;
            }
            let best = -Infinity;
            let bestP = -1;
            for (let p = 0; p < pairCount; p++) {
              let total = count3;
              let c0 = h0;
              let c1 = h1;
              const xb = pBagAccent[p];
              const bagNew = xb >= 0 && xb !== a0 && xb !== a1 && xb !== ao && xb !== ak && xb !== as;
              if (bagNew) {
                total++;
                if (c0 < 0) c0 = xb;
                else if (c1 < 0) c1 = xb;
              }
              const xa = pAccAccent[p];
              if (xa >= 0 && xa !== a0 && xa !== a1 && xa !== ao && xa !== ak && xa !== as && !(bagNew && xa === xb)) {
                total++;
                if (c0 < 0) c0 = xa;
                else if (c1 < 0) c1 = xa;
              }
              let h = 0;
              if (total === 0) h += 2.2;
              else if (total === 1) h += 3;
              else if (total === 2) h += twoAccentTerm(hues[c0], hues[c1]);
              else h -= 3.5 * (total - 2);
              const pat = pat3 + pPattern[p];
              if (pat > 1) h -= 3 * (pat - 1);
              else if (pat === 1 && total >= 2) h -= 1;
              h += contrast;
              const nb = nb3 | pNeutral[p];
              if ((nb & N_BLACK) && (nb & N_LIGHT)) h += 0.4;
              if ((nb & N_BLACK) && (nb & N_NAVY)) h -= 0.4;
              if ((nb & N_GOLD) && (nb & N_SILVER)) h -= 0.6;
              const warmth = pHasAcc[p] ? w3 + pShare[p] : w3;
              let add = pScore[p] + 1.4 * h - 1.1 * Math.abs(warmth - target);
              add += pBagBonus[p];
              add += pAccBonus[p];
              if (add > best) {
                best = add;
                bestP = p;
              }
            }

            let score = s3 + best;
            if (oi < 0 && wx.rainy && rainOuterInWardrobe) score -= 1.5;
            if (score > bestScore[group]) {
              bestScore[group] = score;
              bestSeq[group] = seq;
              bestOuter[group] = oi;
              bestShoes[group] = si;
              bestPair[group] = bestP;
            }
            seq++;
          }
        }
      }
    }

    // One look per key, best first; equal scores keep the order in which looks were built.
    const byKey = new Map();
    for (let g = 0; g < groupCount; g++) {
      if (bestSeq[g] < 0) continue;
      const base = Math.floor(g / knits.index.length);
      const look = [pieces[baseA[base]]];
      if (baseB[base] >= 0) look.push(pieces[baseB[base]]);
      const knit = knits.index[g % knits.index.length];
      const key = lookKey(knit >= 0 ? look.concat(pieces[knit]) : look);
      const seen = byKey.get(key);
      if (seen === undefined || bestScore[g] > bestScore[seen] ||
        (bestScore[g] === bestScore[seen] && bestSeq[g] < bestSeq[seen])) byKey.set(key, g);
    }
    const winners = Array.from(byKey.values()).sort((x, y) =>
      bestScore[y] > bestScore[x] ? 1 : bestScore[y] < bestScore[x] ? -1 : bestSeq[x] - bestSeq[y]);

    const looks = [];
    for (const g of winners) {
      if (looks.length >= count) break;
      const base = Math.floor(g / knits.index.length);
      const chosen = [baseA[base], baseB[base], bestOuter[g], knits.index[g % knits.index.length],
        bestShoes[g], pairBag[bestPair[g]], pairAcc[bestPair[g]]];
      const list = chosen.filter((i) => i >= 0).map((i) => pieces[i]);
      looks.push(describeLook(sortSlots(list), opts.weather, bestScore[g], opts.unit));
    }
    return looks;
  }

  // ---------------------------------------------------------------------------------------
  // Look naming and stylist notes

  const familyLabel = (family) => (isFamily(family) ? FAMILIES[family].label : String(family));

  function lookName(items) {
    const palette = paletteOf(items);
    const accents = palette.filter((f) => !isNeutral(f));
    const has = (f) => palette.indexOf(f) >= 0;
    const only = (set) => palette.every((f) => set.indexOf(f) >= 0);
    if (!accents.length) {
      const dark = has('black') || has('charcoal');
      const light = has('ecru') || has('white') || has('beige');
      if (dark && light) return has('ecru') ? 'Black & ecru' : 'Black & white';
      if (only(['black', 'charcoal', 'grey'])) return 'Noir, tonal';
      if (only(['white', 'ecru', 'beige', 'grey', 'silver', 'gold'])) return 'Ivory, tonal';
      if (has('camel') || has('brown') || has('beige')) return 'Warm neutrals';
      if (has('navy') || has('denim')) return 'Quiet blues';
      return 'Quiet neutrals';
    }
    if (accents.length === 1) return 'A touch of ' + familyLabel(accents[0]).toLowerCase();
    const d = hueDistance(hueOf(accents[0]), hueOf(accents[1]));
    return familyLabel(accents[0]) + (d >= 150 ? ' meets ' : ' & ') + familyLabel(accents[1]).toLowerCase();
  }

  function weatherPhrase(wx, tempText) {
    if (wx.snowy) return 'for a snowy ' + tempText;
    if (wx.rainy) return 'for a rainy ' + tempText;
    switch (wx.band) {
      case 'hot': return 'for a sunlit ' + tempText;
      case 'warm': return 'for a warm ' + tempText;
      case 'mild': return 'for a soft ' + tempText;
      case 'cool': return 'for a crisp ' + tempText;
      case 'cold': return 'for a cold ' + tempText;
      default: return 'wrapped up for ' + tempText;
    }
  }

  function describeLook(items, weather, score, unit) {
    const list = Array.isArray(items) ? items.slice() : [];
    const hasRecord = weather !== undefined && weather !== null;
    return {
      items: list,
      score: score === undefined || score === null ? 0 : score,
      warmth: warmthOf(list),
      name: lookName(list),
      subtitle: weatherPhrase(analyseWeather(weather), hasRecord ? formatTemp(weather.tmax, unit) : ''),
      palette: paletteOf(list),
    };
  }

  function stylistNotes(items, weather, unit) {
    const list = Array.isArray(items) ? items : [];
    const wx = analyseWeather(weather);
    const rec = weather !== null && typeof weather === 'object' ? weather : manualWeather('mild');
    const outer = list.find((i) => i && i.category === 'outer');
    const shoes = list.find((i) => i && i.category === 'shoes');
    const notes = [];
    if (wx.rainy || wx.snowy) {
      const start = (wx.snowy ? 'Snow' : 'Rain') + ' likely (' + Math.round(orZero(rec.pp)) + '%). ';
      if (outer && outer.rain) {
        notes.push(start + 'Your rain-friendly ' + String(outer.name || '').toLowerCase() + ' is in.');
      } else notes.push(start + 'Take an umbrella.');
      if (shoes && !shoes.rain) notes.push('These shoes are not marked rain-friendly.');
    }
    if (wx.swing) {
      notes.push('From ' + formatTemp(rec.tmin, unit) + ' to ' + formatTemp(rec.tmax, unit) +
        ': layers you can take off.');
    }
    if (wx.windy) {
      const speed = unit === 'F' ? Math.round(rec.wind * 0.621) + ' mph' : Math.round(rec.wind) + ' km/h';
      notes.push('Wind up to ' + speed + '. A scarf helps.');
    }
    if (wx.sunny) notes.push('Strong sun (UV ' + Math.round(rec.uv) + '). Sunglasses and sunscreen.');
    if (wx.needOuter && !outer) notes.push('Cold enough for a coat. Add outerwear to your wardrobe.');
    if (!shoes) notes.push('Add shoes to your wardrobe to complete looks.');
    return notes;
  }

  // ---------------------------------------------------------------------------------------

  const QuenEngine = {
    CATEGORIES,
    CATEGORY_IDS,
    LAYOUTS,
    LAYOUT_IDS,
    OCCASIONS,
    OCCASION_IDS,
    FAMILIES,
    FAMILY_IDS,
    PRESETS,
    SLOT_ORDER,
    hexToRgb,
    rgbToHex,
    rgbToHsl,
    familyOf,
    isNeutral,
    harmony,
    analyseWeather,
    manualWeather,
    describeCode,
    suggest,
    describeLook,
    lookName,
    stylistNotes,
    formatTemp,
    warmthOf,
    canStyle,
    sortSlots,
    paletteOf,
    validate,
    emptyState,
    cleanWeather,
    rng,
    daysBetween,
    isCalendarDay,
    noonOf,
    keyOfNoon,
    TRIP_DAYS,
    lookFaults,
    pieceScore,
  };

  if (typeof module === 'object' && module && module.exports) module.exports = QuenEngine;
  else root.QuenEngine = Object.freeze(QuenEngine);
})(typeof window !== 'undefined' ? window : globalThis);
