// A synthetic wardrobe of n pieces for the interface benchmarks, the same for the same seed: a
// valid wardrobe document in the proportions of a real closet, with either the sample drawings
// as pictures or, with { photos: true }, the real garment photos of ../shared/photos cycled over
// the pieces (each piece its own photo id, as in a photographed wardrobe).
//   const { generatedWardrobe, openWithWardrobe } = require('./support/generated-wardrobe');
//   const { document, photos } = generatedWardrobe(300, { photos: true });
//   await openWithWardrobe(page, url, document, photos);   // the app booted on it
const fs = require('node:fs');
const path = require('node:path');

const PHOTO_DIR = path.resolve(__dirname, '..', '..', '..', 'shared', 'photos');

// Share of the closet, drawings and photo folders by category.
const CATEGORIES = [
  { id: 'top', share: 0.24, art: ['tee', 'blouse', 'stripe'], folders: ['t-shirt', 'shirt', 'longsleeve'] },
  { id: 'knit', share: 0.1, art: ['knit', 'cardigan'], folders: ['longsleeve'] },
  { id: 'bottom', share: 0.18, art: ['trousers', 'jeans', 'skirt'], folders: ['pants', 'skirt', 'shorts'] },
  { id: 'dress', share: 0.08, art: ['dress', 'knitdress'], folders: ['dress'] },
  { id: 'outer', share: 0.1, art: ['trench', 'coat', 'jacket'], folders: ['outwear'] },
  { id: 'shoes', share: 0.12, art: ['flats', 'boots', 'sneakers'], folders: ['shoes'] },
  { id: 'bag', share: 0.08, art: ['handbag', 'tote'], folders: [] },
  { id: 'accessory', share: 0.1, art: ['scarf', 'pearls', 'beret', 'belt'], folders: ['hat'] },
];

const COLOURS = [
  ['black', '#141414'], ['charcoal', '#3b3b3d'], ['grey', '#9b9a97'], ['white', '#f8f7f3'], ['ecru', '#eee5d3'],
  ['beige', '#d6c2a4'], ['camel', '#b98a5c'], ['brown', '#6a4a34'], ['navy', '#1f2a44'], ['denim', '#4d6b8e'],
  ['burgundy', '#6c1f2d'], ['red', '#c0322b'], ['pink', '#e6a2b6'], ['olive', '#6b6a37'], ['green', '#3f8150'],
  ['blue', '#3a6cd2'],
];
const OCCASIONS = ['everyday', 'office', 'evening', 'weekend', 'travel', 'active'];

function rng(seed) {
  let a = seed >>> 0 || 1;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = Math.imul(a ^ (a >>> 15), a | 1);
    t = ((t + Math.imul(t ^ (t >>> 7), t | 61)) >>> 0) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function photoFiles(folder) {
  const dir = path.join(PHOTO_DIR, folder);
  if (!fs.existsSync(dir)) return [];
  return fs.readdirSync(dir).filter((f) => /\.jpe?g$/i.test(f)).sort().map((f) => path.join(dir, f));
}

const dayBefore = (key, n) => {
  const date = new Date(`${key}T12:00:00Z`);
  date.setUTCDate(date.getUTCDate() - n);
  return date.toISOString().slice(0, 10);
};

/** The document and, with { photos: true }, a map of photo id to photo data URL. */
function generatedWardrobe(n, { seed = 7, photos = false, today = new Date().toISOString().slice(0, 10) } = {}) {
  const next = rng(seed);
  const pick = (list) => list[Math.floor(next() * list.length)];
  const pictures = {};
  const used = new Map();
  const items = [];
  let k = 0;
  for (const cat of CATEGORIES) {
    const count = cat === CATEGORIES[CATEGORIES.length - 1] ? n - items.length : Math.round(n * cat.share);
    const files = photos ? cat.folders.flatMap(photoFiles) : [];
    for (let i = 0; i < count; i++, k++) {
      const [family, hex] = pick(COLOURS);
      const art = pick(cat.art);
      const piece = {
        id: `g${k.toString(36)}`,
        name: `${family[0].toUpperCase()}${family.slice(1)} ${art} ${k + 1}`,
        category: cat.id,
        colors: [{ family, hex }, ...(next() < 0.3 ? [pick(COLOURS)].map(([f, x]) => ({ family: f, hex: x })) : [])],
        pattern: next() < 0.15,
        rain: cat.id === 'outer' || cat.id === 'shoes' ? next() < 0.4 : false,
        warmth: 1 + Math.floor(next() * 5),
        occasions: OCCASIONS.filter(() => next() < 0.3),
        fav: next() < 0.1,
        archived: false,
        notes: '',
        photo: null,
        original: null,
        cutout: true,
        created: new Date(Date.UTC(2025, 0, 1) + k * 3600000).toISOString(),
        wornDates: next() < 0.4 ? [dayBefore(today, 1 + Math.floor(next() * 20))] : [],
      };
      if (files.length) {
        // Photographed: a photo of the category's folder, or a drawing where none exists (bags).
        const file = files[i % files.length];
        if (!used.has(file)) used.set(file, `data:image/jpeg;base64,${fs.readFileSync(file).toString('base64')}`);
        piece.photo = `pg${k.toString(36)}`;
        piece.original = `og${k.toString(36)}`;
        piece.cutout = false;
        pictures[piece.photo] = used.get(file);
      } else {
        piece.art = art;
        piece.sample = false;
      }
      items.push(piece);
    }
  }
  const document = {
    app: 'Vestrolande', version: 1,
    settings: { unit: 'C', weatherAccess: 'off', place: null, occasion: 'everyday', layout: 'grid4', captions: false },
    manual: { preset: 'mild', rain: false, snow: false, wind: false },
    items, looks: [], plans: {}, forecast: null,
  };
  return { document, photos: pictures };
}

/** Stores the document and photos in the page's browser database, then loads the page again on them. */
async function openWithWardrobe(page, url, document, photos = {}) {
  await page.goto(url);
  await page.evaluate(([text, pictures]) => new Promise((resolve, reject) => {
    const open = indexedDB.open('vestrolande', 1);
    open.onupgradeneeded = () => {
      for (const name of ['kv', 'photos']) if (!open.result.objectStoreNames.contains(name)) open.result.createObjectStore(name);
    };
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const tx = open.result.transaction(['kv', 'photos'], 'readwrite');
      tx.objectStore('kv').put(text, 'state');
      for (const [id, data] of Object.entries(pictures)) tx.objectStore('photos').put(data, id);
      tx.oncomplete = () => { open.result.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  }), [JSON.stringify(document), photos]);
  await page.reload();
}

module.exports = { generatedWardrobe, openWithWardrobe };
