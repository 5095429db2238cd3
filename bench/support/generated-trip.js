// A generated trip, the same for the same seed: its days from a first day, in a climate drawn
// from hot to freezing, each day's weather varying around it with now and then a front that
// moves it by several degrees, rain on about one day in four, wind on one in seven; travel on
// the first and the last day, and on the days between now and then the office, an evening, a
// weekend or sport among everyday days.
const engine = require('../../ui/engine.js');
const { makeRandom } = require('../../test/unit/support/engine-random.js');

function generatedTrip({ seed = 1, days = 7, first = '2025-06-10' } = {}) {
  const random = makeRandom(seed ^ 0x5bd1e995).next;
  const between = (lo, hi) => lo + random() * (hi - lo);
  const climate = between(-6, 33);
  const frontAt = Math.floor(random() * days);
  const front = random() < 0.5 ? between(-8, 8) : 0;
  const start = Date.parse(first + 'T12:00:00Z');
  const occasions = ['office', 'evening', 'weekend', 'active'];
  return Array.from({ length: days }, (_, i) => {
    const tmax = Math.round((climate + between(-4, 4) + (i >= frontAt ? front : 0)) * 10) / 10;
    const tmin = Math.round((tmax - between(4, 11)) * 10) / 10;
    const wet = random() < 0.25;
    const windy = random() < 0.15;
    const code = wet ? (tmax < 2 ? 73 : 63) : tmax > 24 && random() < 0.7 ? 0 : 2;
    const weather = engine.cleanWeather({
      source: 'forecast', tmax, tmin, amax: windy ? tmax - 3 : tmax, amin: windy ? tmin - 3 : tmin,
      pp: wet ? Math.round(between(55, 95)) : Math.round(between(0, 30)), precip: wet ? Math.round(between(2, 9)) : 0,
      wind: windy ? Math.round(between(36, 55)) : Math.round(between(5, 25)), code, uv: code === 0 ? 7 : 3,
    });
    const travel = i === 0 || i === days - 1;
    const occasion = travel ? 'travel' : random() < 0.3 ? occasions[Math.floor(random() * occasions.length)] : 'everyday';
    return { date: new Date(start + i * 86400000).toISOString().slice(0, 10), weather, occasion };
  });
}

module.exports = { generatedTrip };
