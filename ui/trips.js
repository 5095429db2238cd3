// Trips: the looks of every day of a trip and the suitcase that dresses them, chosen together;
// the days of a trip; and a trip as a calendar file. Pure: it is given the pieces, the days and
// a seed, and reads neither the page nor the store. Looks come from the engine's own search, so
// every day is dressed by its rules and scores.
(function (root) {
  'use strict';

  const inNode = typeof module === 'object' && module && module.exports;
  const engine = inNode ? require('./engine.js') : root.QuenEngine;
  const insights = inNode ? require('./insights.js') : root.QuenInsights;

  const MAX_DAYS = engine.TRIP_DAYS;
  const DEFAULT_MAX_WEARS = 2;
  // Pieces worn next to the skin: each on at most `maxWears` days, never on two days running.
  const ROTATING = ['top', 'knit', 'dress'];
  // How far a look's warmth may stand from the day's target and still be near it.
  const WARMTH_SLACK = 3;
  // The planner's trades of the looks' scores against the suitcase. `pieceCost`: the points of a
  // day's look score that one more piece in the suitcase must be worth. `packedWeight`: once
  // every day has its look, the suitcase's cost counts this many times over, since a day styled
  // alone pays only `pieceCost` for a new piece, as later days may share it, but once all are
  // dressed a piece the others can stand in for is one the trip does without. `mostLost`: the
  // most any one day's look may lose to that. Chosen on generated trips; any steeper, and looks
  // begin to pair evening heels with shorts, or sneakers with an evening blouse, to save a pair.
  const TRADE = { pieceCost: 2, packedWeight: 3, mostLost: 5 };
  const STEEP_TRADE = { pieceCost: 3, packedWeight: 3, mostLost: 5 };
  // A suitcase should hold at most this share of the pieces that the days' own best looks,
  // each looked for alone, would take together; above it, the steep trade is tried.
  const SUITCASE_SHARE = 0.6;
  // What a bulky piece, packed anyway, earns on a travel day by being worn for the journey.
  const BULK_COST = 3;
  // How many pieces of each category, the day's best first, a day may add to the suitcase.
  const FRESH = { top: 3, knit: 2, bottom: 2, dress: 2, outer: 2, shoes: 2, bag: 1, accessory: 2 };
  // Rounds over all days, each day restyled against the others; fewer when nothing changes.
  const ROUNDS = 4;
  // The days are styled one after another, so the first days' pieces steer the rest; the plan
  // is made again from other seeds while pieces times days stay within this much work (four
  // plans of 14 days from 40 pieces, one from 300), and the best of them is kept. The steep
  // trade is tried within the same work only, from the trip's own seed.
  const SMALL_TRIP_WORK = 2240;
  const MOST_STARTS = 4;
  const START_SEED_STEP = 104729;
  const JITTER = 1.6;
  const DAY_MS = 86400000;

  const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
  // Outerwear but the lightest (a rain shell folds small), and the warmest shoes (there is no
  // boots flag: warmth 4 and 5 stand for boots).
  const isBulky = (item) => (item.category === 'outer' && (item.warmth || 3) >= 3) ||
    (item.category === 'shoes' && (item.warmth || 3) >= 4);
  const bitCount = (mask) => {
    let n = 0;
    for (let m = mask; m; m &= m - 1) n++;
    return n;
  };

  // ---- Days ----

  // Noon UTC of a real calendar day, NaN for anything else (a 30 February too).
  const noonOf = (key) => (engine.isCalendarDay(key) ? engine.noonOf(key) : NaN);
  const keyOf = engine.keyOfNoon;

  /**
   * The days from `first` to `last`, each with its default occasion: travel on the first and the
   * last, `occasion` (the settings' default, else everyday) on the others. An empty list unless
   * both are calendar days and the trip lasts 1 to 21 days.
   */
  function tripDays(first, last, occasion) {
    const start = noonOf(first);
    const end = noonOf(last);
    const count = Math.round((end - start) / DAY_MS) + 1;
    if (!(count >= 1 && count <= MAX_DAYS)) return [];
    const usual = engine.OCCASION_IDS.indexOf(occasion) >= 0 ? occasion : 'everyday';
    return Array.from({ length: count }, (_, i) => ({
      date: keyOf(start + i * DAY_MS),
      occasion: i === 0 || i === count - 1 ? 'travel' : usual,
    }));
  }

  // ---- Looks and suitcase ----

  // The pieces a trip can take: known categories, not archived, not in the wash on the first
  // day unless the user is taking them anyway; the first of two pieces sharing an id.
  function tripPieces(items, firstDay, locked) {
    const seen = new Set();
    const out = [];
    for (const item of Array.isArray(items) ? items : []) {
      if (!isObject(item) || engine.CATEGORY_IDS.indexOf(item.category) < 0 || item.archived) continue;
      if (seen.has(item.id)) continue;
      if (firstDay && insights.inWash(item, firstDay, firstDay) && !locked.has(item.id)) continue;
      seen.add(item.id);
      out.push(item);
    }
    return out;
  }

  function tripDay(raw) {
    const day = isObject(raw) ? raw : {};
    const weather = isObject(day.weather) ? day.weather : engine.manualWeather('mild');
    return {
      date: typeof day.date === 'string' ? day.date : '',
      weather,
      occasion: engine.OCCASION_IDS.indexOf(day.occasion) >= 0 ? day.occasion : 'everyday',
      target: engine.analyseWeather(weather).targetWarmth,
    };
  }

  /**
   * One look a day and the suitcase that holds them. Each day's look is the engine's, from the
   * pieces already packed for other days and a few of the day's own best, with one more piece in
   * the suitcase weighed against what it adds to the look, and a bulky piece packed anyway
   * preferred on the first and last day, when it travels worn; days are restyled against each
   * other until none changes, then shared pieces worn on one or two days are tried out of the
   * suitcase, and at last every packed piece, its days dressed from what stays packed. A small
   * trip is planned from a few seeds and the best plan kept, and once more with a steeper trade
   * when its suitcase holds more than `SUITCASE_SHARE` of the pieces that the days' own best
   * looks would take together. Locked pieces are packed whatever the looks, so they cost nothing
   * and are worn wherever they suit. `pack` is every piece of every day's look, each once, and
   * the locked pieces that no day wears, in category order. A day that no look fits (near its
   * warmth, with what its weather asks, in rain-friendly shoes on a wet day whose best pair is
   * one) gets the best look the engine gives it anyway; a day the rotation of tops leaves
   * without any look wears the least worn ones again; a day with no look at all gets an empty
   * list.
   */
  function plan(options) {
    const opts = isObject(options) ? options : {};
    const days = (Array.isArray(opts.days) ? opts.days.slice(0, MAX_DAYS) : []).map(tripDay);
    const lockedIds = new Set(Array.isArray(opts.locked) ? opts.locked : []);
    const pieces = tripPieces(opts.items, days.length ? days[0].date : '', lockedIds);
    const maxWears = Number.isInteger(opts.maxWears) && opts.maxWears >= 1 ? opts.maxWears : DEFAULT_MAX_WEARS;
    const seed = Number.isFinite(opts.seed) ? opts.seed : 1;
    // Seed 0 keeps the pieces' pure order, which has a single plan.
    const work = Math.max(1, pieces.length * days.length);
    const starts = seed === 0 ? 1 : Math.max(1, Math.min(MOST_STARTS, Math.floor(SMALL_TRIP_WORK / work)));
    // The best of `tries` plans with this trade; its worth is weighed only where plans are compared.
    const planWith = (trade, tries) => {
      let best = null;
      for (let k = 0; k < tries; k++) {
        const planner = makePlanner(pieces, days, lockedIds, maxWears, seed + k * START_SEED_STEP, trade);
        planner.run();
        if (!best || outranks(planner.worth(), best.worth())) best = planner;
      }
      return best;
    };
    const mild = planWith(TRADE, starts);
    const mildResult = mild.result();
    if (work > SMALL_TRIP_WORK || mildResult.pack.length <= SUITCASE_SHARE * ownLooksUnion(pieces, days) + 1e-9) return mildResult;
    // Kept only when its suitcase is smaller and its days fit as well.
    const steep = planWith(STEEP_TRADE, 1);
    const steepResult = steep.result();
    const fitsAsWell = steep.worth().broken <= mild.worth().broken && steep.worth().missed <= mild.worth().missed + 1e-9;
    return fitsAsWell && steepResult.pack.length < mildResult.pack.length ? steepResult : mildResult;
  }

  // How many pieces the days' own best looks, each looked for alone, take together.
  function ownLooksUnion(pieces, days) {
    const own = new Set();
    for (const day of days) {
      const look = engine.suggest({ items: pieces, weather: day.weather, occasion: day.occasion, date: day.date, seed: 0, count: 1 })[0];
      if (look) for (const p of look.items) own.add(p.id);
    }
    return own.size;
  }

  // Plans compared: fewer days breaking the rotation, then fewer days missed, then the looks'
  // scores less the suitcase's cost, counted as in the planner's last trade.
  const outranks = (a, b) => a.broken !== b.broken ? a.broken < b.broken
    : a.missed !== b.missed ? a.missed < b.missed : a.value > b.value + 1e-9;

  function makePlanner(pieces, days, lockedIds, maxWears, seed, trade) {
    const n = pieces.length;
    const count = days.length;
    const indexOf = new Map(pieces.map((p, i) => [p.id, i]));
    const locked = pieces.map((p) => lockedIds.has(p.id));
    const rotating = pieces.map((p) => ROTATING.indexOf(p.category) >= 0);
    const bulky = pieces.map(isBulky);
    const travelMask = count ? (1 | (1 << (count - 1))) : 0;
    const worn = new Int32Array(n); // a bit for each day a piece is worn
    const looks = days.map(() => []); // piece indexes, in slot order

    // Each day's pieces of each category, its best first; the seed moves pieces as it moves
    // the engine's candidates, and seed 0 keeps the pure order.
    const next = engine.rng(seed);
    const jitter = seed === 0 ? 0 : JITTER;
    const ranked = days.map((day) => {
      const score = pieces.map((p) => engine.pieceScore(p, day) + next() * jitter);
      const byCategory = {};
      for (const cat of engine.CATEGORY_IDS) byCategory[cat] = [];
      pieces.forEach((p, i) => byCategory[p.category].push(i));
      for (const cat of engine.CATEGORY_IDS) byCategory[cat].sort((a, b) => score[b] - score[a] || a - b);
      return byCategory;
    });

    const banned = new Uint8Array(n); // left out of the trip to keep the suitcase small
    const dayBit = (d) => 1 << d;
    const neighbours = (d) => (d > 0 ? dayBit(d - 1) : 0) | (d + 1 < count ? dayBit(d + 1) : 0);
    const packedElsewhere = (i, d) => locked[i] || (worn[i] & ~dayBit(d)) !== 0;
    const rotationAllows = (i, d) => !rotating[i] ||
      (bitCount(worn[i] & ~dayBit(d)) < maxWears && (worn[i] & neighbours(d)) === 0);
    // Pieces left out to keep the suitcase small come back only for a day nothing else fits.
    const offered = (i, d) => !banned[i] && rotationAllows(i, d);

    // What a piece adds to or takes from a day's look for the suitcase: a piece not packed for
    // another day costs one more in the suitcase; a bulky piece packed for other days, worn on
    // a travel day, leaves the suitcase for that journey.
    function bonusFor(i, d) {
      if (!packedElsewhere(i, d)) return -trade.pieceCost;
      return bulky[i] && (travelMask & dayBit(d)) !== 0 ? BULK_COST : 0;
    }

    function poolFor(d) {
      const inPool = new Uint8Array(n);
      for (let i = 0; i < n; i++) if (packedElsewhere(i, d) && offered(i, d)) inPool[i] = 1;
      for (const cat of engine.CATEGORY_IDS) {
        let fresh = 0;
        for (const i of ranked[d][cat]) {
          if (fresh >= FRESH[cat]) break;
          if (inPool[i] || !offered(i, d)) continue;
          inPool[i] = 1;
          fresh++;
        }
      }
      // A wet day that should keep its feet dry finds its best rain-friendly pair here, rather
      // than in a search of every piece.
      if (dryFeet[d]) {
        const dry = ranked[d].shoes.find((i) => pieces[i].rain && offered(i, d));
        if (dry !== undefined) inPool[dry] = 1;
      }
      const pool = [];
      for (let i = 0; i < n; i++) if (inPool[i]) pool.push(i);
      return pool;
    }

    const allowedOn = (d) => pieces.map((_, i) => i).filter((i) => rotationAllows(i, d));

    function suggestFrom(pool, d, extra) {
      const day = days[d];
      return engine.suggest(Object.assign({
        items: pool.map((i) => pieces[i]), weather: day.weather, occasion: day.occasion, date: day.date, seed: 0, count: 3,
      }, extra)).map((look) => look.items.map((p) => indexOf.get(p.id)));
    }

    // Shoes that are not rain-friendly on a wet day whose own best pair keeps the rain out: the
    // score weighs them lightly, but nobody wants wet feet to save a pair in the suitcase. A look
    // they spoil does not fit its day, yet any warmth farther from the target misses it more.
    const WET_FEET = 1e-3;
    const shoes = pieces.filter((p) => p.category === 'shoes');
    const dryFeet = days.map((day) => {
      const wx = engine.analyseWeather(day.weather);
      if (!(wx.rainy || wx.snowy) || !shoes.length) return false;
      const scores = shoes.map((p) => engine.pieceScore(p, day));
      return shoes[scores.indexOf(Math.max(...scores))].rain;
    });
    const wetFeet = (items, d) => (dryFeet[d] && items.some((p) => p.category === 'shoes' && !p.rain) ? WET_FEET : 0);

    // How far a look misses its day: the engine's faults first, then the warmth beyond the slack
    // and wet feet.
    const misses = (look, d) => {
      const items = look.map((i) => pieces[i]);
      const faults = look.length ? engine.lookFaults(items, { weather: days[d].weather, pieces }).length : 1;
      return faults * 100 + Math.max(0, Math.abs(engine.warmthOf(items) - days[d].target) - WARMTH_SLACK) + wetFeet(items, d);
    };
    const fits = (look, d) => misses(look, d) === 0;

    // The day's look: the best for look and suitcase together that fits the day; else the
    // best look for the day alone from the same pieces, then from every piece the rotation
    // allows; else, when the rotation leaves no look, the least worn rotating pieces again.
    function styleDay(d) {
      const pool = poolFor(d);
      const bonus = {};
      for (const i of pool) {
        const b = bonusFor(i, d);
        if (b) bonus[pieces[i].id] = b;
      }
      const tries = [() => suggestFrom(pool, d, { bonus }), () => suggestFrom(pool, d), () => suggestFrom(allowedOn(d), d)];
      let fallback = null;
      for (const attempt of tries) {
        const found = attempt();
        const fit = found.find((look) => fits(look, d));
        if (fit) return fit;
        if (found.length) fallback = found[0];
      }
      if (fallback) return fallback;
      const used = {};
      for (let i = 0; i < n; i++) {
        if (!rotating[i]) continue;
        const others = bitCount(worn[i] & ~dayBit(d)) + ((worn[i] & neighbours(d)) ? 2 : 0);
        if (others) used[pieces[i].id] = others;
      }
      const again = suggestFrom(pieces.map((_, i) => i), d, { used });
      return again.length ? again[0] : [];
    }

    function setLook(d, look) {
      for (const i of looks[d]) worn[i] &= ~dayBit(d);
      looks[d] = look;
      for (const i of look) worn[i] |= dayBit(d);
    }

    const sameLook = (a, b) => a.length === b.length && a.every((i, k) => i === b[k]);
    const breaksRotation = (d) => looks[d].some((i) => !rotationAllows(i, d));

    // A look's worth to its day: its score (the engine's best look from its pieces).
    function lookScore(look, d) {
      const day = days[d];
      const best = look.length ? engine.suggest({
        items: look.map((i) => pieces[i]), weather: day.weather, occasion: day.occasion, date: day.date, seed: 0, count: 1,
      })[0] : null;
      return best ? best.score : -100;
    }

    // What the suitcase costs: a piece's worth for each piece packed, and a bulky piece's for
    // each journey it makes in the suitcase instead of being worn.
    function suitcaseCost() {
      const journeys = count > 1 ? [0, count - 1] : [0];
      let cost = 0;
      for (let i = 0; i < n; i++) {
        if (!worn[i] || locked[i]) continue;
        cost += trade.pieceCost;
        if (bulky[i]) for (const d of journeys) if (!(worn[i] & dayBit(d))) cost += BULK_COST;
      }
      return cost;
    }

    // Each candidate is taken out of the suitcase in turn and the days that wore it dressed
    // again by `restyle`; it stays out when every such day fits as well as before, breaks no
    // rotation it kept and loses at most `mostLost` points, and the looks lose less than the
    // suitcase gains, its cost counted `weight` times over.
    function tryLeavingOut(candidates, restyle, weight, mostLost) {
      const scores = looks.map(lookScore);
      let cost = suitcaseCost();
      for (const i of candidates) {
        if (!worn[i]) continue;
        const affected = looks.map((_, d) => d).filter((d) => worn[i] & dayBit(d));
        const before = affected.map((d) => looks[d]);
        const missed = affected.map((d) => misses(looks[d], d));
        const broke = affected.map(breaksRotation);
        banned[i] = 1;
        let dressed = true;
        for (const d of affected) {
          const look = restyle(d);
          if (look) setLook(d, look);
          else dressed = false;
        }
        const fitsAsWell = dressed && affected.every((d, k) => misses(looks[d], d) <= missed[k] && (!breaksRotation(d) || broke[k]));
        const after = fitsAsWell ? affected.map((d) => lookScore(looks[d], d)) : [];
        const stillFit = fitsAsWell && affected.every((d, k) => scores[d] - after[k] <= mostLost);
        const newCost = stillFit ? suitcaseCost() : cost;
        const gain = stillFit ? affected.reduce((sum, d, k) => sum + after[k] - scores[d], 0) + (cost - newCost) * weight : 0;
        if (stillFit && gain > 1e-9) {
          affected.forEach((d, k) => { scores[d] = after[k]; });
          cost = newCost;
        } else {
          affected.forEach((d, k) => setLook(d, before[k]));
          banned[i] = 0;
        }
      }
    }

    // The day's look from the pieces packed for the other days alone, the rotation kept: of the
    // engine's best, the first that misses the day least, or null when there is none.
    function styleFromPacked(d) {
      const pool = [];
      for (let i = 0; i < n; i++) if (packedElsewhere(i, d) && !banned[i] && rotationAllows(i, d)) pool.push(i);
      let best = null;
      let least = Infinity;
      for (const look of suggestFrom(pool, d)) {
        const miss = misses(look, d);
        if (miss < least) { best = look; least = miss; }
      }
      return best;
    }

    const packedPieces = (keep) => pieces.map((_, i) => i).filter((i) => worn[i] && !locked[i] && keep(i))
      .sort((a, b) => bitCount(worn[a]) - bitCount(worn[b]) || a - b);

    function run() {
      for (let round = 0; round < ROUNDS; round++) {
        let changed = false;
        for (let d = 0; d < count; d++) {
          const look = styleDay(d);
          if (!sameLook(look, looks[d])) changed = true;
          setLook(d, look);
        }
        if (!changed) break;
      }
      // A shared piece worn on few days may cost the suitcase more than those days lose without
      // it, even with a new piece in its place; then, the days settled, any packed piece may be
      // one the others can stand in for.
      tryLeavingOut(packedPieces((i) => !rotating[i] && bitCount(worn[i]) <= 2), styleDay, 1, Infinity);
      settle();
      tryLeavingOut(packedPieces(() => true), styleFromPacked, trade.packedWeight, trade.mostLost);
      settle(true);
    }

    // A day that had to repeat a top, or to do with a look that misses it, may do better once
    // the other days have settled; when `onlyBetter`, it changes only for a look that mends its
    // rotation, or one that breaks no rotation it kept and misses the day less.
    function settle(onlyBetter) {
      for (let sweep = 0; sweep < count; sweep++) {
        const stuck = looks.map((_, d) => d).filter((d) => breaksRotation(d) || !fits(looks[d], d));
        let changed = false;
        for (const d of stuck) {
          const was = looks[d];
          const broke = breaksRotation(d);
          const missed = misses(was, d);
          const look = styleDay(d);
          if (sameLook(look, was)) continue;
          setLook(d, look);
          const mended = broke && !breaksRotation(d);
          const better = (broke || !breaksRotation(d)) && (mended || misses(look, d) < missed);
          if (onlyBetter && !better) setLook(d, was);
          else changed = true;
        }
        if (!changed) break;
      }
    }

    function result() {
      const order = engine.SLOT_ORDER;
      const firstDay = (i) => (worn[i] ? Math.log2(worn[i] & -worn[i]) : count);
      const packed = pieces.map((_, i) => i).filter((i) => worn[i] || locked[i]);
      packed.sort((a, b) => order.indexOf(pieces[a].category) - order.indexOf(pieces[b].category) ||
        firstDay(a) - firstDay(b) || a - b);
      return {
        days: days.map((day, d) => ({ date: day.date, itemIds: looks[d].map((i) => pieces[i].id) })),
        pack: packed.map((i) => pieces[i].id),
      };
    }

    // Weighed once, after `run`: the plan no longer changes.
    let weighed = null;
    function worth() {
      if (weighed) return weighed;
      let broken = 0;
      let missed = 0;
      let value = -trade.packedWeight * suitcaseCost();
      for (let d = 0; d < count; d++) {
        if (breaksRotation(d)) broken++;
        missed += misses(looks[d], d);
        value += lookScore(looks[d], d);
      }
      weighed = { broken, missed, value };
      return weighed;
    }

    return { run, result, worth };
  }

  /**
   * Other looks for one day of a trip whose other days keep theirs, best first, each a list of
   * piece ids: the engine's for the day, from the trip's pieces, a piece not yet packed for
   * another day weighed as in plan, and tops, knits and dresses that would break the rotation
   * (worn on `maxWears` other days, or on the day before or after) left out while a look can do
   * without them. `days` carry each day's `itemIds` beside its date, weather and occasion;
   * `index` is the day restyled. An empty list for a day that is not in the trip.
   */
  function restyleDay(options) {
    const opts = isObject(options) ? options : {};
    const raw = Array.isArray(opts.days) ? opts.days.slice(0, MAX_DAYS) : [];
    const index = opts.index;
    if (!Number.isInteger(index) || index < 0 || index >= raw.length) return [];
    const days = raw.map(tripDay);
    const lockedIds = new Set(Array.isArray(opts.locked) ? opts.locked : []);
    const pieces = tripPieces(opts.items, days[0].date, lockedIds);
    const maxWears = Number.isInteger(opts.maxWears) && opts.maxWears >= 1 ? opts.maxWears : DEFAULT_MAX_WEARS;
    const wornOn = new Map(); // piece id → the other days that wear it
    raw.forEach((day, d) => {
      if (d === index || !isObject(day) || !Array.isArray(day.itemIds)) return;
      for (const id of new Set(day.itemIds)) wornOn.set(id, (wornOn.get(id) || []).concat(d));
    });
    const others = (id) => wornOn.get(id) || [];
    const rotationAllows = (p) => ROTATING.indexOf(p.category) < 0 ||
      (others(p.id).length < maxWears && others(p.id).every((d) => Math.abs(d - index) > 1));
    const bonus = {};
    for (const p of pieces) if (!lockedIds.has(p.id) && !wornOn.has(p.id)) bonus[p.id] = -TRADE.pieceCost;
    const day = days[index];
    const ask = (from) => engine.suggest({
      items: from, weather: day.weather, occasion: day.occasion, date: day.date, bonus,
      seed: Number.isFinite(opts.seed) ? opts.seed : 1, count: Number.isInteger(opts.count) && opts.count > 0 ? opts.count : 3,
    });
    const kept = ask(pieces.filter(rotationAllows));
    return (kept.length ? kept : ask(pieces)).map((look) => look.items.map((p) => p.id));
  }

  // ---- Calendar file ----

  const PRODUCT_ID = '-//Vestrolande//Trips//EN';

  // TEXT values: backslashes, semicolons and commas escaped, line breaks as \n, and control
  // characters, which the format does not allow, left out.
  function escapeText(value) {
    return String(value)
      .replace(/\\/g, '\\\\')
      .replace(/;/g, '\\;')
      .replace(/,/g, '\\,')
      .replace(/\r\n|\r|\n/g, '\\n')
      // eslint-disable-next-line no-control-regex
      .replace(/[\u0000-\u0008\u000a-\u001f\u007f]/g, '');
  }

  const utf8Length = (codePoint) => (codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4);

  // Lines of at most 75 octets, each further one starting with a space; a character is never
  // split between two lines.
  function fold(line) {
    const parts = [];
    let part = '';
    let octets = 0;
    for (const ch of line) {
      const size = utf8Length(ch.codePointAt(0));
      const room = parts.length ? 74 : 75;
      if (octets + size > room) {
        parts.push(part);
        part = '';
        octets = 0;
      }
      part += ch;
      octets += size;
    }
    parts.push(part);
    return parts.join('\r\n ');
  }

  const compactDate = (key) => key.replace(/-/g, '');
  const stampOf = (ms) => new Date(ms).toISOString().replace(/[-:]/g, '').replace(/\.\d{3}/, '');

  function placeText(place) {
    if (!isObject(place)) return '';
    return [place.name, place.region, place.country].filter((s) => typeof s === 'string' && s.trim()).join(', ');
  }

  /**
   * The trip as an iCalendar file: one all-day event a day, named after the trip and the day's
   * look, its pieces listed one a line. `trip` holds `id`, `name`, `place` and `days` (each a
   * `date`, its `itemIds` and optionally its `occasion`); `items` are the pieces the looks name;
   * `now` (milliseconds) is the time the file is made.
   */
  function calendar(trip, items, now) {
    const t = isObject(trip) ? trip : {};
    const tripName = typeof t.name === 'string' && t.name.trim() ? t.name.trim() : 'Trip';
    const byId = new Map((Array.isArray(items) ? items : []).filter(isObject).map((p) => [p.id, p]));
    const uidBase = typeof t.id === 'string' && t.id ? t.id : 'trip';
    const stamp = stampOf(Number.isFinite(now) ? now : Date.now());
    const where = placeText(t.place);
    const lines = ['BEGIN:VCALENDAR', 'VERSION:2.0', 'PRODID:' + PRODUCT_ID, 'CALSCALE:GREGORIAN', 'METHOD:PUBLISH'];
    for (const day of Array.isArray(t.days) ? t.days : []) {
      const start = isObject(day) ? noonOf(day.date) : NaN;
      if (!Number.isFinite(start)) continue;
      const look = engine.sortSlots((Array.isArray(day.itemIds) ? day.itemIds : []).map((id) => byId.get(id)).filter(Boolean));
      const occasion = engine.OCCASIONS.find((o) => o.id === day.occasion);
      const labelOf = (cat) => engine.CATEGORIES.find((c) => c.id === cat).label;
      const description = (occasion ? [occasion.label + ' day'] : [])
        .concat(look.length ? look.map((p) => labelOf(p.category) + ': ' + p.name) : ['No look chosen for this day yet.']);
      lines.push(
        'BEGIN:VEVENT',
        'UID:' + uidBase + '-' + compactDate(day.date) + '@vestrolande',
        'DTSTAMP:' + stamp,
        'DTSTART;VALUE=DATE:' + compactDate(day.date),
        'DTEND;VALUE=DATE:' + compactDate(keyOf(start + DAY_MS)),
        'SUMMARY:' + escapeText(tripName + ': ' + (look.length ? engine.lookName(look) : 'no look yet')),
      );
      if (where) lines.push('LOCATION:' + escapeText(where));
      lines.push('DESCRIPTION:' + escapeText(description.join('\n')), 'TRANSP:TRANSPARENT', 'END:VEVENT');
    }
    lines.push('END:VCALENDAR');
    return lines.map(fold).join('\r\n') + '\r\n';
  }

  const QuenTrips = { MAX_DAYS, WARMTH_SLACK, tripDays, plan, restyleDay, calendar };

  if (inNode) module.exports = QuenTrips;
  else root.QuenTrips = Object.freeze(QuenTrips);
})(typeof window !== 'undefined' ? window : globalThis);
