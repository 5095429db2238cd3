// Pieces' pictures after the first draw: Today is drawn before any picture arrives, each place
// waits quietly until its picture is there, a view not yet opened asks for none of its own,
// small versions are made for older photos on first need, and under the host the pictures come
// as files behind the photo cookie, with the token in nothing a picture sends.
const fs = require('node:fs');
const path = require('node:path');
const { test, expect, openFromFiles } = require('./support/fixtures');
const { seed } = require('./support/documents');
const { fixturePhotos } = require('./support/paths');
const { smallIdOf } = require('../../ui/pictures.js');

const CATEGORY = { dress: 'dress', hat: 'accessory', longsleeve: 'top', outwear: 'outer', pants: 'bottom', shirt: 'top', shoes: 'shoes', skirt: 'bottom' };

// The fixtures' real garments four times over, as 60 pieces with the photos p0, p1, …, more than
// Today shows; with `lost`, one more whose photo is gone.
function garments({ lost = false } = {}) {
  const once = Object.keys(CATEGORY).flatMap((folder) => fs.readdirSync(path.join(fixturePhotos, folder))
    .filter((name) => name.endsWith('.jpg')).sort().map((name) => ({ folder, file: path.join(fixturePhotos, folder, name) })));
  const files = [...once, ...once, ...once, ...once];
  const piece = (id, name, category, photo) => ({
    id, name, category, colors: [{ family: 'grey', hex: '#9b9a97' }], photo, original: null, cutout: false,
    created: '2026-01-01T00:00:00.000Z', wornDates: [],
  });
  const items = files.map(({ folder }, i) => piece(`g${i}`, `${folder} ${i}`, CATEGORY[folder], `p${i}`));
  if (lost) items.push(piece('lost', 'Lost scarf', 'accessory', 'pgone'));
  return { files, doc: JSON.stringify({ app: 'Vestrolande', version: 1, items }) };
}

/** The pictures of a part of the page: waiting or not, hidden or not, the missing card or not, the tint of their place. */
const picturesIn = (page, selector) => page.locator(`${selector} img`).evaluateAll((imgs) => imgs.map((img) => ({
  waiting: img.classList.contains('pic-wait'),
  hidden: getComputedStyle(img).visibility === 'hidden',
  missing: img.src.startsWith('data:image/svg'),
  shown: img.complete && img.naturalWidth > 0,
  tint: getComputedStyle(img.parentElement).backgroundColor,
})));

test('under the host, Today is drawn while every photo request is held; the pictures fill in after, only those shown were asked for, with the cookie and no token', { tag: '@host' }, async ({ page, host }) => {
  const { files, doc } = garments();
  for (const [i, { file }] of files.entries()) fs.copyFileSync(file, path.join(host.dataDir, 'photos', `p${i}.jpg`));
  await seed(page, host, doc);
  const held = [];
  let holding = true;
  await page.route('**/photos/**', (route) => (holding ? held.push(route) : route.continue()));
  // Held pictures hold the page's load event too, so the page is taken once its document is in.
  await page.goto(host.url, { waitUntil: 'domcontentloaded' });

  await expect(page.locator('#look-host .flatlay .fl-foot .fl-title')).not.toBeEmpty();
  await expect.poll(() => held.length).toBeGreaterThan(1);
  const waiting = await picturesIn(page, '#look-host');
  expect(waiting.length).toBeGreaterThan(1);
  const paper = await page.locator('#look-host .flatlay').evaluate((el) => getComputedStyle(el).backgroundColor);
  for (const picture of waiting) {
    expect(picture).toMatchObject({ waiting: true, hidden: true, missing: false, shown: false });
    expect(picture.tint).not.toBe(paper);
  }
  // Asked for: small versions of Today's pictures, never a whole photo nor another piece's picture.
  const shownOnToday = await page.locator('#view-style img').evaluateAll((imgs) => imgs.map((img) => new URL(img.src).pathname));
  const asked = held.map((route) => new URL(route.request().url()).pathname);
  expect(asked.every((url) => /^\/photos\/p\d+-small$/.test(url) && shownOnToday.includes(url))).toBe(true);
  expect(new Set(asked).size).toBeLessThan(files.length);
  for (const route of held) {
    const headers = await route.request().allHeaders();
    expect(headers.cookie).toMatch(new RegExp(`(^|; )vestrolande-photos-${host.port}=[0-9a-f]{64}($|;)`));
    expect(headers.cookie).not.toContain(host.token);
    expect(headers['x-quen-token']).toBeUndefined();
    expect(headers.referer).toBeUndefined();
    expect(route.request().url()).not.toContain(host.token);
  }

  // Let go: the host has no small versions of these older photos, so they are made from the photos.
  holding = false;
  for (const route of held) await route.continue();
  await expect(page.locator('#look-host img.pic-wait')).toHaveCount(0);
  expect((await picturesIn(page, '#look-host')).every((picture) => picture.shown && !picture.missing && !picture.hidden)).toBe(true);
  // Made for each picture asked for (and, once they are in, for the look Style again shows next).
  // (The last may still be on its way to the disk, as a temporary file beside its final name.)
  const made = () => fs.readdirSync(path.join(host.dataDir, 'photos')).filter((name) => /-small\.jpg$/.test(name))
    .map((name) => `/photos/${name.replace(/\.jpg$/, '')}`);
  await expect.poll(made).toEqual(expect.arrayContaining([...new Set(asked)]));

  // A photo that is not there shows the missing card once the host has said so.
  await seed(page, host, garments({ lost: true }).doc);
  await page.reload();
  await page.locator('.nav button[data-view="wardrobe"]').click();
  await page.locator('#search').fill('Lost');
  // Known missing only once the host has answered for the small version and the photo: slow under Wine.
  await expect(page.locator('#grid .card img')).toHaveAttribute('src', /^data:image\/svg/, { timeout: 15_000 });
  expect(await picturesIn(page, '#grid')).toEqual([expect.objectContaining({ waiting: false, missing: true, shown: true })]);
});

test('from files, Today is drawn first, its pictures come through object URLs, and the wardrobe reads its own only once opened', async ({ page }) => {
  await page.addInitScript(() => {
    window.photoReads = [];
    const get = IDBObjectStore.prototype.get;
    IDBObjectStore.prototype.get = function read(key) {
      if (this.name === 'photos') window.photoReads.push(key);
      return get.call(this, key);
    };
  });
  const { files, doc } = garments();
  await openFromFiles(page);
  await page.evaluate(async (photos) => {
    for (const [id, data] of photos) await QuenStore.putPhoto(id, data);
  }, files.map(({ file }, i) => [`p${i}`, `data:image/jpeg;base64,${fs.readFileSync(file).toString('base64')}`]));
  await seed(page, null, doc);
  await page.reload();

  await expect(page.locator('#look-host img').first()).toBeVisible();
  await expect(page.locator('#look-host img.pic-wait')).toHaveCount(0);
  const today = await picturesIn(page, '#look-host');
  expect(today.every((picture) => picture.shown && !picture.missing)).toBe(true);
  expect(await page.locator('#look-host img').evaluateAll((imgs) => imgs.every((img) => img.src.startsWith('blob:')))).toBe(true);
  const readOnToday = await page.evaluate(() => window.photoReads.slice());
  // Each picture shown is read as its small version (missing the first time), then as its photo to make one.
  const photoIds = new Set(readOnToday.filter((id) => !/-small$/.test(id)));
  expect([...new Set(readOnToday.filter((id) => /-small$/.test(id)))].sort()).toEqual([...photoIds].map(smallIdOf).sort());
  expect(photoIds.size).toBeGreaterThan(1);
  expect(photoIds.size).toBeLessThan(files.length);
  // Small versions are stored after they are shown.
  await expect.poll(() => page.evaluate(() => QuenStore.listPhotos())).toEqual(expect.arrayContaining([...photoIds].map(smallIdOf)));

  // The wardrobe's first cards read their own pictures, some of which Today never showed.
  await page.locator('.nav button[data-view="wardrobe"]').click();
  const firstCards = page.locator('#grid .card').filter({ has: page.locator('img:not(.pic-wait)') });
  await expect(firstCards.first()).toBeVisible();
  const cardPhotos = (await page.locator('#grid .card .nm').allTextContents()).slice(0, 10).map((name) => smallIdOf(`p${name.split(' ')[1]}`));
  await expect.poll(() => page.evaluate(() => window.photoReads)).toEqual(expect.arrayContaining(cardPhotos));
  expect(cardPhotos.some((id) => !readOnToday.includes(id))).toBe(true);
});
