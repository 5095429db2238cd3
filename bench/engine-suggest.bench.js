'use strict';
// Times one "Style again" on a large wardrobe whose candidate lists are all full: 83 bases
// (7 tops and 4 knits with 7 bottoms, and 6 dresses), 7 outerwear options, 4 knit-layer
// options, 6 shoes and 20 bag-and-accessory pairs. The day is mild with wind (eff 13.6), so
// outerwear is neither needed nor forbidden and knit layers are allowed. Prints figures only.
//
//   node bench/engine-suggest.bench.js [calls]
const engine = require('../ui/engine.js');
const { plainSuggest } = require('../test/unit/support/engine-oracle.js');
const { makeRandom, randomPiece } = require('../test/unit/support/engine-random.js');

const calls = Number(process.argv[2]) || 60;
const oracleCalls = Math.max(5, Math.round(calls / 6));

// A few hundred pieces, every category well stocked, some worn lately and some favourites.
const PER_CATEGORY = { top: 60, knit: 30, bottom: 50, dress: 25, outer: 25, shoes: 40, bag: 30, accessory: 40 };
const r = makeRandom(2024);
const items = [];
for (const [category, n] of Object.entries(PER_CATEGORY)) {
  for (let i = 0; i < n; i++) {
    items.push(randomPiece(r, category + i, { category, archivedChance: 0, wornChance: 0.5, maxWorn: 30 }));
  }
}
const baseOptions = {
  items,
  weather: engine.manualWeather('mild', { wind: true }),
  occasion: 'everyday',
  date: '2024-03-15',
  used: { top3: 1, bottom7: 2, shoes1: 1 },
  count: 3,
};

// Wall time per call, and CPU time per call, which a busy shared machine disturbs less.
function measure(fn, n) {
  const wall = [];
  const cpu = [];
  const results = [];
  for (let i = 0; i < n; i++) {
    const options = Object.assign({ seed: 1 + i * 7919 }, baseOptions);
    const cpuStart = process.cpuUsage();
    const start = process.hrtime.bigint();
    const looks = fn(options);
    wall.push(Number(process.hrtime.bigint() - start) / 1e6);
    const used = process.cpuUsage(cpuStart);
    cpu.push((used.user + used.system) / 1000);
    results.push(looks.map((l) => l.score + ' ' + l.items.map((p) => p.id).join(',')).join(' | '));
  }
  const median = (list) => list.slice().sort((a, b) => a - b)[Math.floor(list.length / 2)];
  const sorted = wall.slice().sort((a, b) => a - b);
  return {
    median: median(wall), p90: sorted[Math.min(n - 1, Math.floor(0.9 * n))], min: sorted[0], max: sorted[n - 1],
    cpu: median(cpu), results,
  };
}

const wx = engine.analyseWeather(baseOptions.weather);
const fmt = (x) => x.toFixed(2).padStart(8);
console.log(`wardrobe: ${items.length} pieces; eff ${wx.eff.toFixed(1)}; calls: ${calls} engine, ${oracleCalls} plain`);
measure(engine.suggest, 10); // warm-up
const fast = measure(engine.suggest, calls);
const plain = measure(plainSuggest, oracleCalls);
console.log('                 median      p90      min      max   median CPU   (ms per call)');
console.log(`engine.suggest ${fmt(fast.median)} ${fmt(fast.p90)} ${fmt(fast.min)} ${fmt(fast.max)}     ${fmt(fast.cpu)}`);
console.log(`plain search   ${fmt(plain.median)} ${fmt(plain.p90)} ${fmt(plain.min)} ${fmt(plain.max)}     ${fmt(plain.cpu)}`);
console.log(`speed-up (median): ${(plain.median / fast.median).toFixed(1)}x`);
const agree = plain.results.every((looks, i) => looks === fast.results[i]);
console.log(`same looks and scores on the ${oracleCalls} calls timed with both: ${agree ? 'yes' : 'NO'}`);
