// A seeded generator of numbers in [0, 1), so a failing round of a randomised test can be replayed.
function seededRandom(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

module.exports = { seededRandom };
