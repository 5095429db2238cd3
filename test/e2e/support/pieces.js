// Small wardrobes for the view tests: pieces built from "category:id" names, with the fields the
// engine reads, all alike but for their category, so that only the rules under test choose.
const { seed } = require('./documents');

function piece(name, extra) {
  const [category, given] = name.split(':');
  const id = given || category;
  return {
    id, name: `The ${id}`, category, colors: [{ family: 'navy', hex: '#1f2a44' }],
    warmth: 3, occasions: [], pattern: false, rain: false, fav: false, archived: false,
    notes: '', photo: null, original: null, cutout: true, created: '2026-01-01T00:00:00.000Z', wornDates: [],
    ...extra,
  };
}

const pieces = (names) => names.map((name) => piece(name));

const documentOf = (list, extra) => JSON.stringify({ app: 'Vestrolande', version: 1, items: list, ...extra });

// Stores a document holding these pieces (and any other fields) where the open app keeps it, then
// loads the page again so that the app starts from it; the page is opened with exposeShell.
async function startWith(page, host, list, extra) {
  await seed(page, host, documentOf(list, extra));
  await page.reload();
  await page.evaluate(() => __shell.booted);
}

module.exports = { piece, pieces, documentOf, startWith };
