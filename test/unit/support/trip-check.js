'use strict';
// Checks a trip's plan against what every day's look must be, from the outside: the engine's
// own check of a look, the warmth, the rotation of tops, knits and dresses, and the suitcase.
// The tests assert that it finds nothing; the benchmark counts what it finds.
const engine = require('../../../ui/engine.js');
const insights = require('../../../ui/insights.js');
const { WARMTH_SLACK } = require('../../../ui/trips.js');

const ROTATING = ['top', 'knit', 'dress'];

// input: what plan was given; result: what it gave. Returns a list of { date, kind } faults and
// the days whose warmth stays far from the target only because no look from the pieces the
// rotation leaves gets nearer (`far`), and those that repeat a top only because no other look
// was possible (`repeats`).
function checkPlan(input, result) {
  const days = input.days;
  const maxWears = input.maxWears || 2;
  const locked = new Set(input.locked || []);
  const first = days.length ? days[0].date : '';
  const available = input.items.filter((p) => !p.archived && (!insights.inWash(p, first, first) || locked.has(p.id)));
  const byId = new Map(available.map((p) => [p.id, p]));
  const faults = [];
  const far = [];
  const repeats = [];
  const fault = (date, kind) => faults.push({ date, kind });

  if (result.days.length !== days.length || result.days.some((d, i) => d.date !== days[i].date)) fault('', 'dates');
  const looks = result.days.map((d) => d.itemIds.map((id) => byId.get(id)));
  const wornOn = (id) => looks.map((look, i) => (look.some((p) => p && p.id === id) ? i : -1)).filter((i) => i >= 0);

  looks.forEach((look, d) => {
    const date = days[d].date;
    if (look.some((p) => !p)) return fault(date, 'excluded');
    // What the rotation leaves this day, given the other days' looks.
    const left = available.filter((p) => {
      if (!ROTATING.includes(p.category)) return true;
      const others = wornOn(p.id).filter((i) => i !== d);
      return others.length < maxWears && !others.includes(d - 1) && !others.includes(d + 1);
    });
    if (!look.length) {
      if (engine.canStyle(available)) fault(date, 'empty');
      return undefined;
    }
    for (const kind of engine.lookFaults(look, { weather: days[d].weather, pieces: available })) fault(date, kind);
    for (const p of look.filter((q) => ROTATING.includes(q.category))) {
      const all = wornOn(p.id);
      const broken = all.length > maxWears ? 'wears' : all.includes(d - 1) || all.includes(d + 1) ? 'running' : '';
      if (!broken) continue;
      if (engine.canStyle(left)) fault(date, broken);
      else repeats.push(date);
    }
    const target = engine.analyseWeather(days[d].weather).targetWarmth;
    const distance = Math.abs(engine.warmthOf(look) - target);
    if (distance > WARMTH_SLACK) {
      const best = engine.suggest({ items: left, weather: days[d].weather, occasion: days[d].occasion, date, seed: 0, count: 1 })[0];
      const reach = best ? Math.abs(engine.warmthOf(best.items) - target) : Infinity;
      if (distance > reach + 1e-9) fault(date, 'warmth');
      else far.push(date);
    }
    return undefined;
  });

  const worn = new Set(result.days.flatMap((d) => d.itemIds));
  const expected = new Set([...worn, ...available.filter((p) => locked.has(p.id)).map((p) => p.id)]);
  const pack = result.pack;
  if (pack.length !== new Set(pack).size || pack.length !== expected.size || !pack.every((id) => expected.has(id))) fault('', 'pack');
  return { faults, far, repeats };
}

module.exports = { checkPlan };
