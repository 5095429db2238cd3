// The smallest suitcase any plan of a trip could have, found exactly by a mixed-integer solver
// (HiGHS, installed beside the benchmark by `scripts/install.sh bench`): each day a look the
// engine accepts (one base, shoes, outerwear when needed and never when forbidden, a knit layer
// only when the weather allows it), its warmth within the slack of the day's target, and tops,
// knits and dresses each on at most `maxWears` days, never on two days running. A day whose own
// best look stands farther from its target than the slack is held only as near as that look
// (such a day is `loose`: a planner is held as near as its best look from the pieces it leaves).
// Looks are not scored: this is how far a planner that gave up every look's quality could go.
const path = require('node:path');
const engine = require('../../ui/engine.js');
const insights = require('../../ui/insights.js');

const ROTATING = ['top', 'knit', 'dress'];

let solver = null;
// The solver, or null when it is not installed.
async function loadSolver() {
  if (solver) return solver;
  let load;
  try {
    load = require(path.join(__dirname, '../least-suitcase/node_modules/highs'));
  } catch {
    return null;
  }
  solver = await load();
  return solver;
}

// What the engine's own check says of a day, asked of small trial looks.
function dayRules(day, pieces) {
  const faults = (look) => engine.lookFaults(look, { weather: day.weather, pieces });
  const knit = pieces.find((p) => p.category === 'knit');
  const top = pieces.find((p) => p.category === 'top');
  return {
    outerNeeded: faults([]).includes('outer-needed'),
    outerAllowed: (p) => !faults([p]).includes('outer-forbidden'),
    knitLayer: knit && top ? !faults([knit, top]).includes('knit-layer') : true,
  };
}

/**
 * The least number of pieces a suitcase for `days` could hold and a plan that packs no more,
 * `{ least, loose: [date], plan: { days: [{ date, itemIds }], pack } }`; `{ least: null, status }` when the
 * solver finds no such plan in time; null when the solver is not installed.
 */
async function leastSuitcase(items, days, { maxWears = 2, slack } = {}) {
  const highs = await loadSolver();
  if (!highs) return null;
  const first = days.length ? days[0].date : '';
  const pieces = items.filter((p) => !p.archived && !insights.inWash(p, first, first));
  const hasShoes = pieces.some((p) => p.category === 'shoes');
  const hasOuter = pieces.some((p) => p.category === 'outer');
  const rows = [];
  const binaries = [];
  const loose = [];
  const x = (i) => `x${i}`;
  const y = (d, i) => `y${d}_${i}`;
  const sum = (terms) => (terms.length ? terms.join(' + ') : '0 x0');
  pieces.forEach((_, i) => binaries.push(x(i)));
  days.forEach((day, d) => {
    const rules = dayRules(day, pieces);
    const of = (cat) => pieces.map((p, i) => (p.category === cat ? i : -1)).filter((i) => i >= 0);
    const wear = (cat) => of(cat).map((i) => y(d, i));
    pieces.forEach((p, i) => {
      binaries.push(y(d, i));
      rows.push(`${y(d, i)} - ${x(i)} <= 0`);
      if (p.category === 'outer' && !rules.outerAllowed(p)) rows.push(`${y(d, i)} = 0`);
    });
    const z = `z${d}`; // the day's base is a dress
    binaries.push(z);
    rows.push(`${sum(wear('dress'))} - ${z} = 0`);
    rows.push(`${sum(wear('bottom'))} + ${z} = 1`);
    rows.push(`${sum(wear('top'))} + ${z} <= 1`);
    rows.push(`${sum(wear('top').concat(wear('knit')))} + ${z} >= 1`);
    rows.push(`${sum(wear('knit'))} <= 1`);
    if (!rules.knitLayer) {
      rows.push(`${sum(wear('knit').concat(wear('top')))} <= 1`);
      rows.push(`${sum(wear('knit').concat(wear('dress')))} <= 1`);
    }
    rows.push(`${sum(wear('shoes'))} ${hasShoes ? '=' : '<='} ${hasShoes ? 1 : 0}`);
    rows.push(`${sum(wear('outer'))} ${rules.outerNeeded && hasOuter ? '=' : '<='} 1`);
    rows.push(`${sum(wear('bag'))} <= 1`, `${sum(wear('accessory'))} <= 1`);
    const target = engine.analyseWeather(day.weather).targetWarmth;
    const own = engine.suggest({ items: pieces, weather: day.weather, occasion: day.occasion, date: day.date, seed: 0, count: 1 })[0];
    if (own) {
      const near = Math.max(slack, Math.abs(engine.warmthOf(own.items) - target));
      if (near > slack) loose.push(day.date);
      const terms = pieces.map((p, i) => [engine.warmthOf([p]), y(d, i)]).filter(([w]) => w > 0).map(([w, v]) => `${w} ${v}`);
      rows.push(`${sum(terms)} >= ${target - near}`, `${sum(terms)} <= ${target + near}`);
    }
  });
  pieces.forEach((p, i) => {
    if (ROTATING.indexOf(p.category) < 0) return;
    rows.push(`${sum(days.map((_, d) => y(d, i)))} <= ${maxWears}`);
    for (let d = 0; d + 1 < days.length; d++) rows.push(`${y(d, i)} + ${y(d + 1, i)} <= 1`);
  });
  const model = ['Minimize', ` obj: ${sum(pieces.map((_, i) => x(i)))}`, 'Subject To']
    .concat(rows.map((row, k) => ` r${k}: ${row}`), ['Binary'], binaries.map((v) => ' ' + v), ['End']).join('\n');
  const result = highs.solve(model, { output_flag: false, time_limit: 60 });
  if (result.Status !== 'Optimal') return { least: null, status: result.Status };
  const on = (v) => result.Columns[v] && result.Columns[v].Primal > 0.5;
  return {
    least: Math.round(result.ObjectiveValue),
    loose,
    plan: {
      days: days.map((day, d) => ({ date: day.date, itemIds: pieces.filter((_, i) => on(y(d, i))).map((p) => p.id) })),
      pack: pieces.filter((_, i) => on(x(i))).map((p) => p.id),
    },
  };
}

module.exports = { leastSuitcase };
