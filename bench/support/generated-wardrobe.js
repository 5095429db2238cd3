// A generated wardrobe document of any size, the same for the same seed: pieces of every
// category in realistic shares, colours from every family, wear history over the last weeks.
const CATEGORY_SHARES = [
  ['top', 0.24], ['bottom', 0.16], ['knit', 0.1], ['outer', 0.08], ['dress', 0.08],
  ['shoes', 0.12], ['bag', 0.08], ['accessory', 0.14],
];
const FAMILY_HEX = {
  black: '#141414', charcoal: '#3b3b3d', grey: '#9b9a97', white: '#f8f7f3', ecru: '#eee5d3', beige: '#d6c2a4',
  camel: '#b98a5c', brown: '#6a4a34', navy: '#1f2a44', denim: '#4d6b8e', burgundy: '#6c1f2d', red: '#c0322b',
  pink: '#e6a2b6', orange: '#df7a34', yellow: '#e7c64a', olive: '#6b6a37', green: '#3f8150', teal: '#2b8686',
  blue: '#3a6cd2', purple: '#7a4e9c', gold: '#c6a35a', silver: '#c3c5c9',
};
const OCCASIONS = ['everyday', 'office', 'evening', 'weekend', 'travel', 'active'];

function generator(seed) {
  let a = seed >>> 0 || 1;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = Math.imul(a ^ (a >>> 15), a | 1);
    t = (t + Math.imul(t ^ (t >>> 7), t | 61)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function dateKey(date) {
  return date.toISOString().slice(0, 10);
}

// pieces: how many; photos: how many of them name a display photo ("p0", "p1", …); today: a Date;
// wearDays: how far back wears go; wearsBelow: each piece is worn fewer times than this (on
// average half of it); priced: every piece gets a price and a day it joined the wardrobe.
function generatedWardrobe({
  pieces = 300, photos = 0, seed = 7, today = new Date(), wearDays = 40, wearsBelow = 4, priced = false,
} = {}) {
  const random = generator(seed);
  const pick = (list) => list[Math.floor(random() * list.length)];
  const families = Object.keys(FAMILY_HEX);
  const items = [];
  for (let i = 0; i < pieces; i++) {
    let r = random();
    const [category] = CATEGORY_SHARES.find(([, share]) => (r -= share) < 0) || CATEGORY_SHARES[0];
    const colors = Array.from({ length: 1 + Math.floor(random() * 2) }, () => {
      const family = pick(families);
      return { family, hex: FAMILY_HEX[family] };
    });
    const wornDates = Array.from({ length: Math.floor(random() * wearsBelow) }, () =>
      dateKey(new Date(today.getTime() - Math.floor(random() * wearDays) * 86400000))).sort();
    const extra = priced ? {
      price: Math.round(random() * 30000) / 100,
      acquired: dateKey(new Date(today.getTime() - Math.floor(random() * (wearDays + 365)) * 86400000)),
    } : {};
    items.push({
      id: `g${i}`, name: `${category} ${i}`, category, colors,
      pattern: random() < 0.2, warmth: 1 + Math.floor(random() * 5),
      occasions: random() < 0.5 ? [] : [pick(OCCASIONS), pick(OCCASIONS)].filter((o, k, all) => all.indexOf(o) === k),
      rain: random() < 0.15, fav: random() < 0.1, archived: false, sample: false, notes: '',
      photo: i < photos ? `p${i}` : null, original: null, cutout: random() < 0.7,
      created: new Date(today.getTime() - i * 60000).toISOString(), wornDates: [...new Set(wornDates)], ...extra,
    });
  }
  return { app: 'Vestrolande', version: 1, items, looks: [], plans: {} };
}

module.exports = { generatedWardrobe };
