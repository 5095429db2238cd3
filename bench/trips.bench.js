'use strict';
// A trip's looks and suitcase planned together, beside each day's own best look, in one run, on
// generated wardrobes of 40 to 300 pieces and generated trips of 3 to 14 days in mixed weather
// (bench/support/generated-wardrobe.js, bench/support/generated-trip.js):
//   the suitcase (`pack`) against the pieces that the days' own best looks use together
//   (`suggest`, count 1, each day alone, with a fresh seed each day as the week planner draws
//   one; and, harder to beat, with the trip's one seed on every day), target at most 60 %;
//   how many trips above 60 % no suitcase could bring below it: a top or dress for every two
//   days, one pair of shoes, one coat when a day needs one and one bottom when the dresses
//   cannot dress every day are already above; and, when `scripts/install.sh bench` installed
//   the solver, the least suitcase of any plan whose days meet the looks' rules, found exactly
//   (bench/support/least-suitcase.js), is above;
//   what the smaller suitcase costs the looks: the engine's score of each day's best look from
//   all pieces less that of the best look from the planned look's own pieces (seed 0), mean;
//   what the days' looks break (the engine's check of a look, warmth, the rotation of tops and
//   the suitcase's contents, test/unit/support/trip-check.js), target none;
//   the time to plan 14 days from 300 pieces, target under 50 ms (median and slowest).
// Two sets of seeds: the tuning set, on which the planner's constants were chosen, and a
// held-out set never looked at while tuning. Prints figures only.
//   node bench/trips.bench.js [timed runs]
const os = require('node:os');
const engine = require('../ui/engine.js');
const trips = require('../ui/trips.js');
const { generatedWardrobe } = require('./support/generated-wardrobe.js');
const { generatedTrip } = require('./support/generated-trip.js');
const { checkPlan } = require('../test/unit/support/trip-check.js');
const exact = require('./support/least-suitcase.js');

const runs = Number(process.argv[2]) || 25;
const SIZES = [40, 80, 150, 300];
const LENGTHS = [3, 5, 7, 10, 14];
const SETS = [
  { name: 'tuning', wardrobes: [1, 2, 3], trips: [1, 2] },
  { name: 'held-out', wardrobes: [101, 102, 103], trips: [101, 102] },
];
const FIRST_DAY = '2025-06-10';
const TODAY = new Date(Date.UTC(2025, 5, 8));

const wardrobeOf = (pieces, seed) => engine.validate(generatedWardrobe({ pieces, seed, today: TODAY })).items;

// The pieces the days' own best looks use together.
function ownLooksUnion(items, days, seedOf) {
  const union = new Set();
  days.forEach((day, i) => {
    const look = engine.suggest({ items, weather: day.weather, occasion: day.occasion, date: day.date, seed: seedOf(i), count: 1 })[0];
    if (look) for (const p of look.items) union.add(p.id);
  });
  return union.size;
}

// The score each day's look gives up against the day's own best look, both without jitter.
function scoreGivenUp(items, days, result) {
  const byId = new Map(items.map((p) => [p.id, p]));
  return days.map((day, i) => {
    const best = (pool) => {
      const look = engine.suggest({ items: pool, weather: day.weather, occasion: day.occasion, date: day.date, seed: 0, count: 1 })[0];
      return look ? look.score : 0;
    };
    return best(items) - best(result.days[i].itemIds.map((id) => byId.get(id)));
  });
}

// No suitcase is smaller than a top or dress for every two days, one pair of shoes, when a day
// needs outerwear one coat, and one bottom when the dresses, each worn on two days at most,
// cannot dress every day.
function leastSuitcase(items, days) {
  const count = (cat) => items.filter((p) => p.category === cat).length;
  const needsOuter = days.some((day) => engine.analyseWeather(day.weather).needOuter);
  const needsBottom = count('bottom') > 0 && days.length > 2 * count('dress');
  return Math.ceil(days.length / 2) + (count('shoes') ? 1 : 0) + (needsOuter && count('outer') ? 1 : 0) + (needsBottom ? 1 : 0);
}

// The least suitcase of any plan, checked as the planner's plans are: null without the solver.
async function exactLeast(items, days) {
  const found = await exact.leastSuitcase(items, days, { slack: trips.WARMTH_SLACK });
  if (!found) return null;
  if (found.least === null) return { least: null, status: found.status };
  const loose = (f) => f.kind === 'warmth' && found.loose.includes(f.date);
  const faults = checkPlan({ items, days }, found.plan).faults.filter((f) => !loose(f));
  if (faults.length || found.plan.pack.length !== found.least) {
    throw new Error(`the least suitcase's plan fails the check: ${JSON.stringify(faults)}`);
  }
  return found;
}

const median = (list) => list.slice().sort((a, b) => a - b)[Math.floor(list.length / 2)];
const pct = (x) => (100 * x).toFixed(0).padStart(4) + ' %';

async function measureSet(set) {
  const rows = [];
  const faults = {};
  let far = 0;
  let repeats = 0;
  let dayCount = 0;
  for (const size of SIZES) {
    for (const wardrobeSeed of set.wardrobes) {
      const items = wardrobeOf(size, wardrobeSeed);
      for (const length of LENGTHS) {
        for (const tripSeed of set.trips) {
          const days = generatedTrip({ seed: tripSeed * 1000 + length, days: length, first: FIRST_DAY });
          const seed = tripSeed * 7919 + wardrobeSeed;
          const input = { items, days, seed };
          const result = trips.plan(input);
          const check = checkPlan(input, result);
          for (const f of check.faults) faults[f.kind] = (faults[f.kind] || 0) + 1;
          far += check.far.length;
          repeats += check.repeats.length;
          dayCount += length;
          const row = {
            size, length, pack: result.pack.length, givenUp: scoreGivenUp(items, days, result), least: leastSuitcase(items, days),
            fresh: ownLooksUnion(items, days, (i) => seed * 31 + i + 1),
            same: ownLooksUnion(items, days, () => seed),
          };
          // Solved only where it tells: the trips above 60 %.
          if (row.pack / row.fresh > 0.6) row.exact = await exactLeast(items, days);
          rows.push(row);
        }
      }
    }
  }
  return { rows, faults, far, repeats, dayCount };
}

function report(set, m) {
  console.log(`\n${set.name} set: wardrobe seeds ${set.wardrobes.join(', ')}; trip seeds ${set.trips.join(', ')}; ` +
    `${m.rows.length} trips, ${m.dayCount} days`);
  console.log('                      suitcase / own looks (fresh seed a day)            (one seed)                    score given');
  console.log('                      pieces   median  overall  worst  at most 60 %   median  worst  at most 60 %   up a day');
  const sum = (list) => list.reduce((a, b) => a + b, 0);
  const line = (label, rows) => {
    const fresh = rows.map((r) => r.pack / r.fresh);
    const same = rows.map((r) => r.pack / r.same);
    const overall = sum(rows.map((r) => r.pack)) / sum(rows.map((r) => r.fresh));
    const within = fresh.filter((x) => x <= 0.6).length;
    const sameWithin = same.filter((x) => x <= 0.6).length;
    const givenUp = rows.flatMap((r) => r.givenUp);
    console.log(`  ${label.padEnd(18)} ${median(rows.map((r) => r.pack)).toFixed(0).padStart(6)}  ${pct(median(fresh))}  ${pct(overall)} ` +
      `${pct(Math.max(...fresh))}   ${String(within).padStart(4)} of ${String(rows.length).padEnd(4)} ${pct(median(same))} ` +
      `${pct(Math.max(...same))}   ${String(sameWithin).padStart(4)} of ${String(rows.length).padEnd(4)} ` +
      `${(sum(givenUp) / givenUp.length).toFixed(2).padStart(6)}`);
  };
  line('all', m.rows);
  const over = m.rows.filter((r) => r.pack / r.fresh > 0.6);
  console.log(`  of the ${over.length} trips above 60 %, ${over.filter((r) => r.least / r.fresh > 0.6).length} could not be below it: ` +
    'even the least suitcase is above');
  if (over.some((r) => r.exact === null)) console.log('  (the solver is not installed: scripts/install.sh bench)');
  else if (over.length) {
    const solved = over.filter((r) => r.exact.least !== null);
    const beyond = solved.filter((r) => r.exact.least / r.fresh > 0.6).length;
    const gap = solved.map((r) => r.pack - r.exact.least);
    console.log(`  exactly: ${beyond} of them could not be below it, whatever the looks; ` +
      `their suitcases hold ${sum(gap)} pieces more than the least in all (most ${Math.max(...gap)} on one trip)` +
      (solved.length < over.length ? `; ${over.length - solved.length} with no such plan (` +
        `${over.filter((r) => r.exact.least === null).map((r) => r.exact.status).join(', ')})` : ''));
  }
  for (const length of LENGTHS) line(`${length} days`, m.rows.filter((r) => r.length === length));
  for (const size of SIZES) line(`${size} pieces`, m.rows.filter((r) => r.size === size));
  const kinds = Object.keys(m.faults);
  console.log(`  faults: ${kinds.length ? kinds.map((k) => `${k} ${m.faults[k]}`).join(', ') : 'none'}` +
    `; days whose warmth no allowed look brings within ${trips.WARMTH_SLACK}: ${m.far}; days that had to repeat a top: ${m.repeats}`);
}

function timing() {
  const items = wardrobeOf(300, 7);
  const wall = [];
  const cpu = [];
  for (let i = 0; i < runs + 3; i++) {
    const days = generatedTrip({ seed: 5000 + i, days: 14, first: FIRST_DAY });
    const cpuStart = process.cpuUsage();
    const start = process.hrtime.bigint();
    trips.plan({ items, days, seed: i + 1 });
    const ms = Number(process.hrtime.bigint() - start) / 1e6;
    const used = process.cpuUsage(cpuStart);
    if (i < 3) continue; // warm-up
    wall.push(ms);
    cpu.push((used.user + used.system) / 1000);
  }
  console.log(`\n14 days from 300 pieces, ${runs} trips (target under 50 ms): median ${median(wall).toFixed(1)} ms, ` +
    `slowest ${Math.max(...wall).toFixed(1)} ms; median CPU ${median(cpu).toFixed(1)} ms`);
}

console.log(`load average ${os.loadavg().map((x) => x.toFixed(2)).join(', ')} on ${os.cpus().length} cores`);
(async () => {
  for (const set of SETS) report(set, await measureSet(set));
  timing();
})();
