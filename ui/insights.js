// Wear insights and laundry rules: what the wear history says about each piece (periods, most
// and least worn, forgotten pieces, cost per wear, the wear calendar, category and colour
// figures, the CSV export) and how long a piece stays in the wash. Pure: it is given the pieces
// and today's date key and reads neither the page nor the store.
(function (root) {
  'use strict';

  const PERIODS = [
    { id: '30d', label: 'Last 30 days', short: '30 days', before: 'in the 30 days before', days: 30 },
    { id: '90d', label: 'Last 90 days', short: '90 days', before: 'in the 90 days before', days: 90 },
    { id: '12m', label: 'Last 12 months', short: '12 months', before: 'in the 12 months before', days: 365 },
    { id: 'all', label: 'All time', short: 'All time', before: '', days: 0 },
  ];
  const FORGOTTEN_AFTER = 90;   // days without a wear
  const SETTLED_AFTER = 30;     // days in the wardrobe before a piece can be forgotten
  const RANKED = 10;
  const VALUE_ROWS = 3;
  const CALENDAR_DAYS = 365;
  // Days a piece stays in the wash by category; 0 means it never goes.
  const WASH_DAYS = Object.freeze({ top: 1, knit: 3, bottom: 2, dress: 2, outer: 7, shoes: 0, bag: 0, accessory: 0 });

  // Regions and the currency their people pay in; the symbol is the locale's own for it.
  const EURO = 'AD AT BE CY DE EE ES FI FR GR HR IE IT LT LU LV MC ME MT NL PT SI SK SM VA XK';
  const REGION_CURRENCY = Object.assign(Object.fromEntries(EURO.split(' ').map((region) => [region, 'EUR'])), {
    US: 'USD', GB: 'GBP', CH: 'CHF', LI: 'CHF', JP: 'JPY', CN: 'CNY', CA: 'CAD', AU: 'AUD', NZ: 'NZD', SE: 'SEK',
    NO: 'NOK', DK: 'DKK', IS: 'ISK', PL: 'PLN', CZ: 'CZK', HU: 'HUF', RO: 'RON', BG: 'BGN', IN: 'INR', BR: 'BRL',
    MX: 'MXN', ZA: 'ZAR', KR: 'KRW', TR: 'TRY', UA: 'UAH', IL: 'ILS', SG: 'SGD', HK: 'HKD', TW: 'TWD',
  });

  // ---- Days ----

  const DAY_MS = 86400000;
  const DATE_KEY = /^\d{4}-\d{2}-\d{2}$/;
  const pad = (n, width) => String(n).padStart(width, '0');

  /** A date key as a whole number of days, counted at noon UTC so no clock change splits a day. */
  function dayNumber(key) {
    const date = new Date(Date.UTC(2000, 0, 1, 12));
    date.setUTCFullYear(Number(key.slice(0, 4)), Number(key.slice(5, 7)) - 1, Number(key.slice(8, 10)));
    return Math.floor(date.getTime() / DAY_MS);
  }

  function keyOfDay(n) {
    const date = new Date(n * DAY_MS);
    return `${pad(date.getUTCFullYear(), 4)}-${pad(date.getUTCMonth() + 1, 2)}-${pad(date.getUTCDate(), 2)}`;
  }

  const shiftDay = (key, n) => keyOfDay(dayNumber(key) + n);

  /** The local calendar day of an ISO 8601 time, or '' when it does not read as a time. */
  function localDay(text) {
    const date = new Date(text);
    if (!text || Number.isNaN(date.getTime())) return '';
    return `${pad(date.getFullYear(), 4)}-${pad(date.getMonth() + 1, 2)}-${pad(date.getDate(), 2)}`;
  }

  const roundCents = (x) => Math.round(x * 100 * (1 + Number.EPSILON)) / 100;

  // ---- Each piece's wear history, read once ----

  /**
   * One entry per piece, in wardrobe order: its distinct worn days up to today (sorted), the last
   * and first of them, and the day it joined the wardrobe (`acquired`, else the day it was
   * created, else '' when unknown). Days after today are not wears yet.
   */
  function index(pieces, today) {
    return pieces.map((piece, order) => {
      const days = [...new Set((piece.wornDates || []).filter((d) => DATE_KEY.test(d) && d <= today))].sort();
      return {
        piece,
        order,
        days,
        first: days.length ? days[0] : '',
        last: days.length ? days[days.length - 1] : '',
        since: piece.acquired || localDay(piece.created),
      };
    });
  }

  /** The days a period covers and the days of the one before it, each from and to inclusive. */
  function periodOf(id, today) {
    const period = PERIODS.find((p) => p.id === id) || PERIODS[0];
    if (!period.days) return { id: period.id, label: period.label, before: '', start: '', end: today, previous: null };
    const start = shiftDay(today, 1 - period.days);
    return {
      id: period.id,
      label: period.label,
      before: period.before,
      start,
      end: today,
      previous: { start: shiftDay(start, -period.days), end: shiftDay(start, -1) },
    };
  }

  /** The first index of a sorted list whose day is not before `day`. */
  function firstFrom(days, day) {
    let lo = 0;
    let hi = days.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (days[mid] < day) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  }

  // A piece's worn days are sorted, so the wears of a period are found by two searches.
  const wearsIn = (entry, start, end) => firstFrom(entry.days, `${end}\uffff`) - firstFrom(entry.days, start);

  /** In the wardrobe by that day: joined by then, worn by then, or with no known day of joining. */
  const ownedBy = (entry, day) => !entry.since || entry.since <= day || (entry.first !== '' && entry.first <= day);

  function figures(entries, start, end) {
    const owned = entries.filter((entry) => ownedBy(entry, end));
    let wears = 0;
    let worn = 0;
    for (const entry of entries) {
      const n = wearsIn(entry, start, end);
      wears += n;
      if (n) worn += 1;
    }
    return { wears, worn, owned: owned.length, share: owned.length ? Math.floor((100 * worn) / owned.length + 0.5) : 0 };
  }

  /** Wears recorded, pieces worn, the wardrobe's share worn, and the same for the period before. */
  function headline(entries, period) {
    const now = figures(entries, period.start, period.end);
    now.previous = period.previous ? figures(entries, period.previous.start, period.previous.end) : null;
    return now;
  }

  /** The ten most worn pieces of the period, and the ten least worn of the others still owned. */
  function ranking(entries, period) {
    const counted = entries.map((entry) => ({ entry, wears: wearsIn(entry, period.start, period.end) }));
    const row = ({ entry, wears }) => ({ piece: entry.piece, wears, lastWorn: entry.last });
    const most = counted.filter((c) => c.wears > 0)
      .sort((a, b) => b.wears - a.wears || cmp(b.entry.last, a.entry.last) || a.entry.order - b.entry.order)
      .slice(0, RANKED);
    const inMost = new Set(most.map((c) => c.entry));
    const least = counted.filter((c) => !inMost.has(c.entry) && ownedBy(c.entry, period.end))
      .sort((a, b) => a.wears - b.wears || cmp(a.entry.last, b.entry.last) || a.entry.order - b.entry.order)
      .slice(0, RANKED);
    return { most: most.map(row), least: least.map(row) };
  }

  const cmp = (a, b) => (a < b ? -1 : a > b ? 1 : 0);

  /**
   * Pieces not worn for 90 days or more (or never) that have been in the wardrobe for 30 days or
   * more, oldest first: by the last wear, or for a piece never worn by the day it joined.
   */
  function forgotten(entries, today) {
    const wornBefore = shiftDay(today, -FORGOTTEN_AFTER);
    const joinedBefore = shiftDay(today, -SETTLED_AFTER);
    return entries
      .filter((entry) => (!entry.last || entry.last <= wornBefore) && (!entry.since || entry.since <= joinedBefore))
      .map((entry) => ({ entry, key: entry.last || entry.since }))
      .sort((a, b) => cmp(a.key, b.key) || a.entry.order - b.entry.order)
      .map(({ entry }) => ({ piece: entry.piece, lastWorn: entry.last, since: entry.since }));
  }

  /**
   * Cost per wear of each piece with a price: the price over its wears, or the whole price while
   * it has none. The three best and three worst values, and the wardrobe's total.
   */
  function value(entries) {
    const rows = entries.filter((entry) => typeof entry.piece.price === 'number').map((entry) => {
      const wears = entry.days.length;
      return { piece: entry.piece, price: entry.piece.price, wears, costPerWear: wears ? entry.piece.price / wears : entry.piece.price };
    });
    const best = rows.slice().sort((a, b) => a.costPerWear - b.costPerWear || b.wears - a.wears).slice(0, VALUE_ROWS);
    const worst = rows.filter((row) => !best.includes(row))
      .sort((a, b) => b.costPerWear - a.costPerWear || a.wears - b.wears).slice(0, VALUE_ROWS);
    const spent = roundCents(rows.reduce((sum, row) => sum + row.price, 0));
    const wears = rows.reduce((sum, row) => sum + row.wears, 0);
    return { rows, best, worst, total: { priced: rows.length, spent, wears, costPerWear: wears ? spent / wears : null } };
  }

  /**
   * The last 12 months as weeks from Monday, each a column of seven days; days outside the
   * twelve months are null. Each day counts the pieces worn on it, with a shade from 0 to 4.
   */
  function calendar(entries, today) {
    const counts = new Map();
    const first = shiftDay(today, 1 - CALENDAR_DAYS);
    for (const entry of entries) {
      for (const day of entry.days) if (day >= first) counts.set(day, (counts.get(day) || 0) + 1);
    }
    let max = 0;
    for (const n of counts.values()) max = Math.max(max, n);
    const firstNumber = dayNumber(first);
    const todayNumber = dayNumber(today);
    // 3 January 2000 was a Monday: day numbers give the weekday without a local clock.
    const weekday = (n) => (((n - dayNumber('2000-01-03')) % 7) + 7) % 7;
    const startNumber = firstNumber - weekday(firstNumber);
    const weeks = [];
    for (let n = startNumber; n <= todayNumber; n += 7) {
      weeks.push(Array.from({ length: 7 }, (_, i) => {
        const day = n + i;
        if (day < firstNumber || day > todayNumber) return null;
        const date = keyOfDay(day);
        const count = counts.get(date) || 0;
        return { date, count, shade: count && Math.min(4, Math.ceil((4 * count) / max)) };
      }));
    }
    let worn = 0;
    for (const n of counts.values()) if (n) worn += 1;
    return { weeks, max, daysWorn: worn };
  }

  /** Per category in the given order, for those with pieces: pieces owned, pieces worn in the period, wears. */
  function categories(entries, period, order) {
    return order.map((id) => {
      const mine = entries.filter((entry) => entry.piece.category === id);
      const counted = mine.map((entry) => wearsIn(entry, period.start, period.end));
      return { id, owned: mine.length, worn: counted.filter(Boolean).length, wears: counted.reduce((a, b) => a + b, 0) };
    }).filter((row) => row.owned > 0);
  }

  /** Per primary colour family in the given order: pieces owned, and wears in the period. */
  function families(entries, period, order) {
    const rows = new Map(order.map((family) => [family, { family, owned: 0, wears: 0 }]));
    for (const entry of entries) {
      const colour = entry.piece.colors && entry.piece.colors[0];
      const row = colour && rows.get(colour.family);
      if (!row) continue;
      row.owned += 1;
      row.wears += wearsIn(entry, period.start, period.end);
    }
    return [...rows.values()].filter((row) => row.owned > 0);
  }

  // ---- CSV ----

  const FORMULA_START = /^[=+\-@\t\r]/;

  /**
   * One CSV field (RFC 4180): quoted when it holds a comma, a quote or a line break. A field that
   * a spreadsheet would read as a formula is made text with a leading apostrophe, and quoted.
   */
  function csvField(value) {
    const text = value === null || value === undefined ? '' : String(value);
    if (FORMULA_START.test(text)) return `"'${text.replace(/"/g, '""')}"`;
    return /[",\r\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
  }

  const csvRow = (fields) => fields.map(csvField).join(',');
  const amountText = (x) => (typeof x === 'number' ? roundCents(x).toFixed(2) : '');

  /**
   * The wardrobe as CSV text: a byte order mark, a header and one row per piece, lines ending in
   * CR LF. `labels` gives the category and colour words and the currency for the price header.
   */
  function csv(entries, period, labels) {
    const money = labels.currency ? ` (${labels.currency})` : '';
    const lines = [csvRow(['Name', 'Category', 'Colours', `Price${money}`, 'Acquired', `Wears (${period.label})`,
      'Wears (all time)', 'Last worn', `Cost per wear${money}`])];
    for (const entry of entries) {
      const { piece } = entry;
      const priced = typeof piece.price === 'number';
      lines.push(csvRow([
        piece.name,
        labels.category(piece.category),
        (piece.colors || []).map((c) => labels.family(c.family)).join(' / '),
        priced ? amountText(piece.price) : '',
        piece.acquired || '',
        wearsIn(entry, period.start, period.end),
        entry.days.length,
        entry.last,
        priced ? amountText(entry.days.length ? piece.price / entry.days.length : piece.price) : '',
      ]));
    }
    return `\ufeff${lines.join('\r\n')}\r\n`;
  }

  // ---- Money ----

  // Number formats take a while to make, and a view writes many amounts: each is made once.
  const made = new Map();
  function once(key, make) {
    if (!made.has(key)) made.set(key, make());
    return made.get(key);
  }

  /** The currency symbol of a locale's region ("€" for de-DE, "CHF" for de-CH), or '' when unknown. */
  function currencyOf(locale) {
    return once(`currency ${locale}`, () => localCurrency(locale));
  }

  function localCurrency(locale) {
    try {
      const region = new Intl.Locale(locale).maximize().region;
      const code = REGION_CURRENCY[region];
      if (!code) return '';
      const part = new Intl.NumberFormat(locale, { style: 'currency', currency: code, currencyDisplay: 'narrowSymbol' })
        .formatToParts(1).find((p) => p.type === 'currency');
      return part ? part.value.slice(0, 3) : '';
    } catch {
      return '';
    }
  }

  /**
   * An amount written as the locale writes money, with `symbol` where the locale puts its
   * currency (before or after); cents only when there are any. No symbol leaves the number bare.
   */
  function formatAmount(amount, symbol, locale) {
    const cents = roundCents(amount);
    const digits = Number.isInteger(cents) ? 0 : 2;
    let parts;
    try {
      parts = once(`amount ${locale} ${digits}`, () => new Intl.NumberFormat(locale, {
        style: 'currency', currency: 'EUR', minimumFractionDigits: digits, maximumFractionDigits: digits,
      })).formatToParts(cents);
    } catch {
      return symbol ? `${symbol} ${cents.toFixed(digits)}` : cents.toFixed(digits);
    }
    const at = parts.findIndex((p) => p.type === 'currency');
    if (symbol) return parts.map((p, i) => (i === at ? symbol : p.value)).join('');
    return parts.filter((p, i) => i !== at && !(p.type === 'literal' && Math.abs(i - at) === 1 && !p.value.trim()))
      .map((p) => p.value).join('');
  }

  // ---- Laundry ----

  /** Days in the wash for each category: the user's settings over the defaults. */
  function washDays(settings) {
    return Object.assign({}, WASH_DAYS, (settings && settings.washDays) || {});
  }

  /** The last day in the wash for a piece of `category` washed on `day`, or '' for a category never washed. */
  function washUntil(category, settings, day) {
    const days = washDays(settings)[category] || 0;
    return days > 0 ? shiftDay(day, days) : '';
  }

  /**
   * Whether a piece is in the wash on `day`: from today up to and including its last day in the
   * wash. Days before today are left as they were: what was worn then is history.
   */
  function inWash(piece, day, today) {
    return Boolean(piece.washUntil) && day >= today && day <= piece.washUntil;
  }

  const QuenInsights = {
    PERIODS,
    WASH_DAYS,
    index,
    periodOf,
    headline,
    ranking,
    forgotten,
    value,
    calendar,
    categories,
    families,
    csv,
    currencyOf,
    formatAmount,
    washDays,
    washUntil,
    inWash,
    roundCents,
  };

  if (typeof module === 'object' && module && module.exports) module.exports = QuenInsights;
  else root.QuenInsights = Object.freeze(QuenInsights);
})(typeof window !== 'undefined' ? window : globalThis);
