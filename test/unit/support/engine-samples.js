'use strict';
// The sample wardrobe made into pieces the way the wardrobe view adds it, with fixed ids
// ("s1" for the first row) so tests can name pieces.
const engine = require('../../../ui/engine.js');
const { SAMPLE_WARDROBE } = require('../../../ui/samples.js');

function samplePieces() {
  return SAMPLE_WARDROBE.map(([name, category, art, hex, options], k) => {
    const o = options || {};
    const piece = {
      id: 's' + (k + 1),
      name,
      category,
      colors: [{ family: engine.familyOf(hex), hex }],
      pattern: !!o.pattern,
      warmth: o.warmth === undefined ? 3 : o.warmth,
      occasions: o.occasions ? o.occasions.slice() : [],
      rain: !!o.rain,
      fav: false,
      archived: false,
      sample: true,
      notes: '',
      photo: null,
      original: null,
      cutout: true,
      art,
    };
    if (o.accent) piece.accent = o.accent;
    piece.created = new Date(Date.UTC(2024, 0, 1) - k * 1000).toISOString();
    piece.wornDates = [];
    return piece;
  });
}

// The piece of the sample wardrobe with this name.
function byName(pieces, name) {
  const piece = pieces.find((p) => p.name === name);
  if (!piece) throw new Error('No sample piece named ' + name);
  return piece;
}

module.exports = { samplePieces, byName };
