'use strict';
// A plain, unoptimised outfit search written straight from the rules, step by step: every
// combination is built as a list of pieces, scored with the published harmony and warmth
// operations, recorded, sorted and de-duplicated. The engine's fast search must agree with
// it look for look and score for score.
const engine = require('../../../ui/engine.js');

const ESSENTIAL = ['top', 'knit', 'bottom', 'dress', 'shoes'];

function warmthOfPiece(item) {
  return item.warmth || 3;
}

function latestWornDate(item) {
  let latest = null;
  for (const d of item.wornDates || []) if (latest === null || d > latest) latest = d;
  return latest;
}

function plainItemScore(item, ctx) {
  const wx = ctx.wx;
  const w = warmthOfPiece(item);
  const essential = ESSENTIAL.includes(item.category);
  let score = 0;
  // 1. occasion
  if (item.occasions && item.occasions.length > 0) {
    if (item.occasions.includes(ctx.occasion)) score += 1.5;
    else if (essential) score -= 4;
    else score -= 1.5;
  }
  // 2. heat
  if (wx.band === 'hot') {
    if (w >= 4) score -= 4;
    if (w <= 1) score += 0.8;
  }
  // 3. thin pieces in the cold
  if (w <= 1 && ['bottom', 'shoes', 'dress', 'outer'].includes(item.category)) {
    if (wx.band === 'freezing' || wx.band === 'cold') score -= 4.5;
    else if (wx.band === 'cool' || wx.rainy || wx.snowy) score -= 2;
  }
  // 4. frost
  if (wx.band === 'freezing' && w <= 2 && item.category === 'shoes') score -= 1.5;
  // 5. wet
  if ((wx.rainy || wx.snowy) && (item.category === 'outer' || item.category === 'shoes')) {
    if (item.rain) score += 2;
    else score -= 1;
  }
  // 6. favourite
  if (item.fav) score += 0.5;
  // 7. rest
  if (ctx.date && item.wornDates && item.wornDates.length > 0) {
    const gap = engine.daysBetween(ctx.date, latestWornDate(item));
    if (gap >= 0 && gap < 3) score -= essential ? 3 : 1;
    else if (gap >= 0 && gap < 7) score -= essential ? 1 : 0.3;
  }
  // 8. week use
  const n = Object.prototype.hasOwnProperty.call(ctx.used, item.id) ? ctx.used[item.id] : 0;
  if (n !== 0) {
    if (['top', 'knit', 'bottom', 'dress'].includes(item.category)) score -= 2.2 * n;
    else score -= 0.6 * n;
  }
  // 9. the caller's own points for the piece (a trip's planner favours what is packed)
  const bonus = ctx.bonus && Object.prototype.hasOwnProperty.call(ctx.bonus, item.id) ? ctx.bonus[item.id] : 0;
  if (Number.isFinite(bonus)) score += bonus;
  return score;
}

function plainSuggest(options) {
  const pieces = (options.items || []).filter((i) => engine.CATEGORY_IDS.includes(i.category) && !i.archived);
  const wx = engine.analyseWeather(options.weather);
  const occasion = options.occasion || 'everyday';
  const ctx = { wx, occasion, date: options.date, used: options.used || {}, bonus: options.bonus || {} };
  const seed = options.seed == null ? Date.now() : options.seed;
  const random = engine.rng(seed);
  const jitter = seed === 0 ? 0 : 1.6;
  const lockedIds = options.locked || [];
  const count = options.count || 3;

  const heldPieces = pieces.filter((p) => lockedIds.includes(p.id));
  const isHeld = (p) => heldPieces.includes(p);

  // Ranking: one draw per piece, in wardrobe order.
  const ranked = pieces.map((piece, order) => ({
    piece, order, own: plainItemScore(piece, ctx), score: 0,
  }));
  for (const c of ranked) c.score = c.own + random() * jitter;
  const group = {};
  for (const cat of engine.CATEGORY_IDS) {
    group[cat] = ranked.filter((c) => c.piece.category === cat)
      .sort((a, b) => (b.score !== a.score ? (b.score > a.score ? 1 : -1) : a.order - b.order));
  }
  const asHeld = (c) => ({ piece: c.piece, score: c.own + 2 });
  const choose = (cat, limit) => {
    const heldHere = ranked.filter((c) => c.piece.category === cat && isHeld(c.piece));
    if (heldHere.length > 0) return heldHere.map(asHeld);
    return group[cat].slice(0, limit);
  };

  const heldTop = ranked.find((c) => (c.piece.category === 'top' || c.piece.category === 'knit') && isHeld(c.piece));
  const heldBottom = heldPieces.find((p) => p.category === 'bottom');
  const heldDress = heldPieces.find((p) => p.category === 'dress');
  const tops = heldTop ? [asHeld(heldTop)] : group.top.slice(0, 7).concat(group.knit.slice(0, 4));
  const bottoms = choose('bottom', 7);

  const bases = [];
  if (!heldDress) for (const t of tops) for (const b of bottoms) bases.push([t, b]);
  if (!heldTop && !heldBottom) for (const d of choose('dress', 6)) bases.push([d]);
  if (bases.length === 0) return [];

  const outerOptions = [null].concat(choose('outer', 6));
  const knitOptions = [null].concat(group.knit.slice(0, 3));
  const shoeOptions = group.shoes.length > 0 ? choose('shoes', 6) : [null];
  const bagOptions = [null].concat(choose('bag', 3));
  const accessoryOptions = [null].concat(choose('accessory', 4));
  const outerHeld = heldPieces.some((p) => p.category === 'outer');
  const bagHeld = heldPieces.some((p) => p.category === 'bag');
  const accessoryHeld = heldPieces.some((p) => p.category === 'accessory');
  const bagWanted = ['office', 'evening', 'travel'].includes(occasion);
  const rainOuter = group.outer.some((c) => c.piece.rain);

  const looks = [];
  for (const base of bases) {
    for (const outer of outerOptions) {
      for (const knit of knitOptions) {
        for (const shoe of shoeOptions) {
          if (outer && wx.forbidOuter && !isHeld(outer.piece) && !(wx.rainy && warmthOfPiece(outer.piece) <= 2)) continue;
          if (!outer && wx.needOuter && group.outer.length > 0 && !outerHeld) continue;
          if (!outer && outerHeld) continue;
          if (knit && (base.some((c) => c.piece.category === 'knit') || wx.eff > 15)) continue;

          const core = base.concat([outer, knit, shoe].filter(Boolean));
          let coreScore = 0;
          for (const c of core) coreScore += c.score;

          let bestAdd = -Infinity;
          let bestExtras = null;
          for (const bag of bagOptions) {
            for (const accessory of accessoryOptions) {
              if (bagHeld && !bag) continue;
              if (accessoryHeld && !accessory) continue;
              const extras = [bag, accessory].filter(Boolean);
              const trial = core.concat(extras).map((c) => c.piece);
              let extraScore = 0;
              for (const c of extras) extraScore += c.score;
              let add = 0.6 * extraScore + 1.4 * engine.harmony(trial) - 1.1 * Math.abs(engine.warmthOf(trial) - wx.targetWarmth);
              if (bag) add += bagWanted ? 1 : 0.2;
              if (accessory) {
                const warm = warmthOfPiece(accessory.piece) >= 3;
                if (warm && (wx.band === 'cold' || wx.band === 'freezing' || wx.windy)) add += 1.4;
                else if (occasion === 'evening' && !warm) add += 0.8;
                else if (wx.band === 'hot' && warm) add -= 3;
                else add -= 0.4;
              }
              if (add > bestAdd) {
                bestAdd = add;
                bestExtras = extras;
              }
            }
          }
          let score = coreScore + bestAdd;
          if (!outer && wx.rainy && rainOuter) score -= 1.5;
          looks.push({ pieces: core.concat(bestExtras).map((c) => c.piece), score });
        }
      }
    }
  }

  const sorted = looks.map((look, order) => ({ look, order }))
    .sort((a, b) => (b.look.score !== a.look.score ? (b.look.score > a.look.score ? 1 : -1) : a.order - b.order))
    .map((x) => x.look);
  const seen = new Set();
  const picked = [];
  for (const look of sorted) {
    const key = look.pieces.filter((p) => ['top', 'knit', 'bottom', 'dress'].includes(p.category))
      .map((p) => String(p.id)).sort().join('\u0000');
    if (seen.has(key)) continue;
    seen.add(key);
    picked.push(engine.describeLook(engine.sortSlots(look.pieces), options.weather, look.score, options.unit));
    if (picked.length >= count) break;
  }
  return picked;
}

module.exports = { plainSuggest, plainItemScore };
