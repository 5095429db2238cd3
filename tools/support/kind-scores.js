// How well ranked category guesses do against the photos' folders: right at the first guess,
// right within the first two, per folder, and which category each folder's first guesses went to.
const { FOLDER_CATEGORIES } = require('../../test/support/garment-photos.js');
const { CATEGORIES } = require('../../ui/engine.js');

const CATEGORY_IDS = CATEGORIES.map((c) => c.id);

// rows: [{ folder, ranked }] → { n, first, firstTwo, folders: { folder: { n, first, firstTwo, to } } }
function scoreGuesses(rows) {
  const blank = () => ({ n: 0, first: 0, firstTwo: 0, to: Object.fromEntries(CATEGORY_IDS.map((id) => [id, 0])) });
  const all = blank();
  const folders = {};
  for (const { folder, ranked } of rows) {
    const right = FOLDER_CATEGORIES[folder];
    const one = folders[folder] || (folders[folder] = blank());
    for (const s of [all, one]) {
      s.n++;
      if (right.includes(ranked[0])) s.first++;
      if (right.includes(ranked[0]) || right.includes(ranked[1])) s.firstTwo++;
      s.to[ranked[0]]++;
    }
  }
  return { ...all, folders };
}

const percent = (k, n) => (n ? `${((100 * k) / n).toFixed(1)} %` : '-');

// The figures as lines of text: the totals, then a row per folder with its first guesses.
function scoreLines(scores) {
  const shown = CATEGORY_IDS.filter((id) => Object.values(scores.folders).some((f) => f.to[id] > 0));
  const lines = [
    `first guess ${percent(scores.first, scores.n)}, within the first two ${percent(scores.firstTwo, scores.n)} (${scores.n} photos)`,
    `${'folder'.padEnd(11)} ${'n'.padStart(4)} ${'first'.padStart(7)} ${'two'.padStart(7)}   first guess went to: ${shown.map((id) => id.padStart(9)).join('')}`,
  ];
  for (const [folder, f] of Object.entries(scores.folders).sort(([a], [b]) => a.localeCompare(b))) {
    lines.push(`${folder.padEnd(11)} ${String(f.n).padStart(4)} ${percent(f.first, f.n).padStart(7)} ${percent(f.firstTwo, f.n).padStart(7)}   ${' '.repeat(21)}${shown.map((id) => String(f.to[id]).padStart(9)).join('')}`);
  }
  return lines;
}

module.exports = { CATEGORY_IDS, scoreGuesses, scoreLines };
