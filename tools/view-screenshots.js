#!/usr/bin/env node
// Screenshots of the views in the states worth reading after a change to the page or its style
// sheet, at the widths the design serves: Today (welcome, too few pieces, the sample wardrobe in
// every layout on a forecast day and on a hand-set day), the studio (flat lay, 2 × 2, feature
// with captions), the week (forecast and hand-set days, a worn day, a past day), the lookbook,
// the settings under both stores, and three exported look images beside the boards they came
// from, the wardrobe with the samples and with real photos, Today's flat lay of those photos, and
// the piece editor in both modes and touching up a cut-out with the brush.
// Insights after a month of wear, with a piece in the wash and the laundry settings. Trips: the
// list, the new trip form, a trip's page with its days and suitcase, and its print view.
// A fixed Wednesday, 16 December 2026, and fixed random draws; Open-Meteo is never reached.
//   node tools/view-screenshots.js            writes build/screenshots/*.png
//   node tools/view-screenshots.js insights   only the Insights, wash and laundry screenshots
//   node tools/view-screenshots.js photos     only the wardrobe, Today and editor with real photos
//   node tools/view-screenshots.js trips      only the Trips screenshots
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { keepOnThisMachine } = require('../test/e2e/support/network');
const { fileUrl } = require('../test/e2e/support/app');
const { seed, storedDocument } = require('../test/e2e/support/documents');
const { startHost } = require('../test/e2e/support/host');
const { fixturePhotos, pickFiles } = require('../test/e2e/support/wardrobe');
const { launchChromium } = require('../bench/support/chromium');

const OUT = path.resolve(__dirname, '..', 'build', 'screenshots');
const WEDNESDAY = new Date('2026-12-16T10:00:00');
const FORECAST = {
  place: { name: 'Paris', country: 'France', lat: 48.85, lon: 2.35 }, fetched: '2026-12-16T08:00:00.000Z',
  days: [
    { date: '2026-12-16', tmax: 7, tmin: 2, amax: 4, amin: -1, pp: 85, precip: 6.2, wind: 24, code: 61, uv: 1 },
    { date: '2026-12-17', tmax: 9, tmin: 3, amax: 8, amin: 1, pp: 20, precip: 0.2, wind: 14, code: 3, uv: 1 },
    { date: '2026-12-18', tmax: 12, tmin: 6, amax: 11, amin: 5, pp: 5, precip: 0, wind: 9, code: 1, uv: 2 },
  ],
};
const EMPTY = JSON.stringify({ app: 'Vestrolande', version: 1, items: [] });

async function newPage(browser) {
  const context = await browser.newContext({ viewport: { width: 1360, height: 900 }, reducedMotion: 'reduce', acceptDownloads: true });
  await keepOnThisMachine(context);
  // The same random draws at every run (seeds, ids), so two revisions' screenshots differ only
  // where their pages do.
  await context.addInitScript(() => {
    let s = 20261216;
    Math.random = () => {
      s = (Math.imul(s, 48271) >>> 0) % 2147483647;
      return s / 2147483647;
    };
  });
  const page = await context.newPage();
  await page.clock.setFixedTime(WEDNESDAY);
  return page;
}

async function settled(page) {
  await page.locator('#toast').waitFor({ state: 'hidden' });
  await page.evaluate(() => document.fonts.ready);
  // Pictures load as they near the screen: the page is walked down once so that every one is in.
  await page.evaluate(async () => {
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 30)));
    for (let y = 0; y < document.documentElement.scrollHeight; y += window.innerHeight / 2) {
      window.scrollTo(0, y);
      await frame();
    }
    window.scrollTo(0, 0);
  });
  await page.waitForFunction(() => [...document.querySelectorAll('img.pic-wait')].every((img) => !img.checkVisibility()));
}

async function shoot(page, name, widths) {
  for (const width of widths) {
    await page.setViewportSize({ width, height: 900 });
    await settled(page);
    await page.screenshot({ path: path.join(OUT, `${name}-${width}.png`), fullPage: true });
  }
  await page.setViewportSize({ width: 1360, height: 900 });
}

async function reopen(page, text) {
  if (text !== undefined) await seed(page, null, text);
  await page.reload();
  await page.locator('#look-host > *').first().waitFor();
}

/** The sample wardrobe added by its button to an empty wardrobe, as the store then holds it. */
async function sampleDocument(page) {
  await reopen(page, EMPTY);
  await page.getByRole('button', { name: 'Sample wardrobe' }).click();
  await page.locator('#look-host .flatlay').waitFor();
  await settled(page);
  return storedDocument(page, null);
}

const go = (page, view) => page.locator(`.nav button[data-view="${view}"]`).click();
const slug = (label) => label.replace(' × ', 'x').replace(/\W+/g, '');
const pickLayout = (page, where, label) => page.locator(`${where} button`, { hasText: label }).click();

async function today(page) {
  await page.goto(fileUrl);
  await page.locator('#look-host .empty-look').waitFor();
  await shoot(page, 'today-welcome', [1360, 760]);
  await reopen(page, JSON.stringify({ app: 'Vestrolande', version: 1,
    items: [{ id: 't1', name: 'Striped top', category: 'top', colors: [{ family: 'navy', hex: '#1f2a44' }] }] }));
  await shoot(page, 'today-too-few', [1360, 760]);

  const samples = await sampleDocument(page);
  await reopen(page, JSON.stringify({ ...samples, settings: { ...samples.settings, place: FORECAST.place }, forecast: FORECAST }));
  const layouts = await page.locator('#layout-switch button').allTextContents();
  for (const [day, label] of [[0, 'forecast'], [3, 'by-hand']]) {
    await page.locator('#day-strip button').nth(day).click();
    for (const [k, layout] of layouts.entries()) {
      await page.locator('#layout-switch button').nth(k).click();
      await shoot(page, `today-${label}-${k}-${slug(layout)}`, [1360, 760]);
    }
    await page.locator('#layout-switch button').first().click();
  }
  await page.locator('#day-strip button').first().click();
}

// The look image of Today's board in three layouts, with the board it came from: the whole look
// in the flat lay, then its three essential pieces on grids, where fillers take the free frames.
async function exportedImages(page) {
  for (const [label, captions] of [['Flat lay', false], ['2 × 2', false], ['Feature', true]]) {
    if (label === '2 × 2') {
      const remove = page.locator('#look-pieces').getByRole('button', { name: /^Remove / });
      while (await remove.count()) await remove.first().click();
    }
    await go(page, 'studio');
    if (await page.locator('#st-captions').isChecked() !== captions) await page.locator('#st-captions').click();
    await go(page, 'style');
    await pickLayout(page, '#layout-switch', label);
    const name = slug(label);
    await settled(page);
    await page.locator('#look-host').screenshot({ path: path.join(OUT, `export-${name}-board.png`) });
    const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#export-look').click()]);
    await download.saveAs(path.join(OUT, `export-${name}-image.png`));
  }
  await pickLayout(page, '#layout-switch', 'Flat lay');
}

async function studio(page) {
  await page.locator('#to-studio').click();
  for (const [label, captions] of [['Flat lay', false], ['2 × 2', false], ['Feature', true]]) {
    await pickLayout(page, '#st-layouts', label);
    if (await page.locator('#st-captions').isChecked() !== captions) await page.locator('#st-captions').click();
    await shoot(page, `studio-${slug(label)}`, [1360, 980, 760]);
  }
  await page.locator('#st-captions').uncheck();
}

async function lookbook(page) {
  await go(page, 'style');
  for (const day of [0, 1]) {
    await page.locator('#day-strip button').nth(day).click();
    await page.locator('#save-look').click();
    await page.locator('#prompt-dialog button[value="yes"]').click();
  }
  await go(page, 'looks');
  await shoot(page, 'lookbook', [1360, 760]);
}

// A past Monday planned, Wednesday worn, and the open days planned by the week's own button.
async function week(page) {
  await go(page, 'style');
  await page.locator('#day-strip button').first().click();
  await page.locator('#worn').click();
  let document;
  let worn;
  while (!worn) { // the change reaches the store after the save's short pause
    await page.waitForTimeout(100);
    document = await storedDocument(page, null);
    worn = Object.values(document.plans || {}).find((plan) => plan.worn);
  }
  await reopen(page, JSON.stringify({ ...document, plans: { ...document.plans, '2026-12-14': { itemIds: worn.itemIds.slice().reverse() } } }));
  await go(page, 'week');
  await page.locator('#week-plan').click();
  await shoot(page, 'week', [1360, 980, 760]);
}

// A garment from each of a few folders of the fixture photos: the first through the editor, the
// others together through the review grid.
const PHOTOS = { outwear: 'outer', longsleeve: 'top', pants: 'bottom', dress: 'dress', shoes: 'shoes', hat: 'accessory' };

async function wardrobe(page) {
  await go(page, 'wardrobe');
  await shoot(page, 'wardrobe-samples', [1360, 980, 340]);
  const files = Object.keys(PHOTOS).map((folder) => {
    const name = fs.readdirSync(path.join(fixturePhotos, folder)).filter((f) => f.endsWith('.jpg')).sort()[0];
    return path.join(fixturePhotos, folder, name);
  });
  const categories = Object.values(PHOTOS);
  await pickFiles(page, '#add-pieces', files.slice(0, 1));
  await page.locator('#piece-step').filter({ hasText: 'New piece' }).waitFor();
  await page.locator('#photo-preview[src^="data:image"]').waitFor();
  await page.locator('#p-cat button', { hasText: 'Outerwear' }).click();
  await shoot(page, 'editor-new', [1360, 980, 340]);
  await page.locator('#p-save').click();
  await page.locator('#piece-dialog').waitFor({ state: 'hidden' });
  await pickFiles(page, '#add-pieces', files.slice(1));
  await page.locator('#review-dialog .review-card').first().waitFor();
  await page.waitForFunction(() => !document.querySelector('#review-dialog .review-card[data-state="working"]'));
  for (const [i, file] of files.slice(1).entries()) {
    await page.locator(`#review-dialog .review-card[data-file="${path.basename(file)}"] select.review-cat`).selectOption(categories[i + 1]);
  }
  await page.locator('#review-dialog .review-card .review-pic').first().click();
  await shoot(page, 'review', [1360, 980, 340]);
  await page.locator('#review-add').click();
  await page.locator('#review-dialog').waitFor({ state: 'hidden' });
  await page.locator('#samples-toggle').click();
  if (await page.locator('#confirm-dialog').isVisible()) await page.locator('#confirm-yes').click();
  await page.locator('#grid .card .badge').first().waitFor({ state: 'detached' });
  await shoot(page, 'wardrobe-photos', [1360, 980, 340]);
  await go(page, 'style');
  await page.locator('#look-host .flatlay').waitFor();
  await shoot(page, 'today-photos', [1360]);
  await go(page, 'wardrobe');
  await page.locator('#grid .card').first().click();
  await page.locator('#photo-preview[src^="data:image"]').waitFor();
  await shoot(page, 'editor-edit', [1360, 980, 340]);
  if (await page.locator('#brush-keep').count()) await touchUp(page);
  await page.keyboard.press('Escape');
}

// The editor touching up a cut-out: Keep chosen and one stroke painted across the garment.
async function touchUp(page) {
  await page.locator('#brush-keep').click();
  const canvas = page.locator('#touch-canvas');
  await canvas.waitFor();
  const box = await canvas.boundingBox();
  await page.mouse.move(box.x + box.width * 0.2, box.y + box.height * 0.85);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width * 0.45, box.y + box.height * 0.9, { steps: 8 });
  // The picture while the stroke is under way, then after it.
  await page.screenshot({ path: path.join(OUT, 'editor-stroke-painting-1360.png') });
  await page.mouse.up();
  await shoot(page, 'editor-stroke', [1360, 980, 340]);
}

// The sample wardrobe after a month of wear: each of the last 30 days the engine's look for the
// day, marked worn as Today does it, with prices and days of joining on some pieces; then the
// Insights view, its wear calendar from the keyboard, and a piece in the wash.
async function insights(page) {
  const samples = await sampleDocument(page);
  await reopen(page, JSON.stringify(monthOfWear(samples, WEDNESDAY)));
  await go(page, 'insights');
  await shoot(page, 'insights', [1360, 980, 760]);
  await page.locator('#in-periods button', { hasText: 'All time' }).click();
  await page.locator('.in-cal [tabindex="0"]').focus();
  await page.keyboard.press('ArrowLeft');
  await shoot(page, 'insights-all-time', [1360]);
  await go(page, 'wardrobe');
  await page.getByRole('button', { name: 'Send to the wash: White tee' }).click();
  await shoot(page, 'wardrobe-wash', [1360, 760]);
  await go(page, 'settings');
  await shoot(page, 'settings-laundry', [1360]);
}

// Thirty days of looks from the engine, each day's pieces resting after they were worn.
function monthOfWear(doc, now) {
  const engine = require('../ui/engine.js');
  const key = (date) => `${date.getFullYear()}-${String(date.getMonth() + 1).padStart(2, '0')}-${String(date.getDate()).padStart(2, '0')}`;
  const out = structuredClone(doc);
  const prices = { 'Tweed jacket': 320, 'Belted trench': 240, 'White tee': 25, 'Straight jeans': 110, 'Silk blouse': 140,
    'Little black dress': 180, 'Leather ankle boots': 210, 'White sneakers': 95, 'Burgundy beret': 35 };
  out.items.forEach((piece, i) => {
    if (prices[piece.name]) piece.price = prices[piece.name];
    piece.acquired = key(new Date(now.getTime() - (90 + 40 * i) * 86400000));
  });
  for (let back = 30; back >= 0; back--) {
    const day = key(new Date(now.getTime() - back * 86400000));
    if (back % 6 === 3) continue; // a day now and then with nothing marked
    const [look] = engine.suggest({ items: out.items, weather: engine.manualWeather('cool'), date: day, seed: 1000 + back, count: 1 });
    out.plans[day] = { itemIds: look.items.map((p) => p.id), weather: null, worn: true };
    for (const picked of look.items) out.items.find((p) => p.id === picked.id).wornDates.push(day);
  }
  return out;
}

// Three trips beside the sample wardrobe: Paris with the forecast, last year's weather, a day set
// by hand and an evening; a weekend set by hand; one in the past.
function tripsOf(now) {
  const day = (n) => new Date(now.getTime() + n * 86400000).toISOString().slice(0, 10);
  const fetched = (n, tmax, tmin, code, source, pp = 10) => ({ source, tmax, tmin, amax: tmax - 2, amin: tmin - 2, pp, precip: pp > 50 ? 4 : 0, wind: 14, code, uv: 1 });
  const paris = Array.from({ length: 9 }, (_, i) => ({
    date: day(2 + i),
    occasion: i === 0 || i === 8 ? 'travel' : i === 4 ? 'evening' : 'everyday',
    weather: i === 6 ? { source: 'manual', preset: 'cold', tmax: 6, tmin: 0, amax: 6, amin: 0, pp: 80, precip: 4, wind: 12, code: 63, uv: 3 } : null,
    forecast: i < 5 ? fetched(i, 8 + i, 2 + (i % 3), [3, 61, 2, 1, 63][i], 'forecast', [20, 85, 10, 5, 70][i])
      : fetched(i, 9 - (i % 2), 3, [3, 2, 61, 45][i - 5], 'archive'),
    itemIds: [],
  }));
  const plain = (from, count, name) => ({
    id: `t${name.replace(/\W/g, '')}`, name, place: null, from: day(from), to: day(from + count - 1), locked: [], packed: [],
    days: Array.from({ length: count }, (_, i) => ({ date: day(from + i), occasion: i === 0 || i === count - 1 ? 'travel' : 'weekend', weather: null, forecast: null, itemIds: [] })),
  });
  return [
    { id: 'tparis', name: 'Paris for the holidays', place: { name: 'Paris', region: 'Île-de-France', country: 'FR', lat: 48.85, lon: 2.35 },
      from: day(2), to: day(10), fetched: '2026-12-16T08:00:00.000Z', days: paris, locked: [], packed: [] },
    plain(24, 3, 'Ski weekend'),
    plain(-40, 4, 'Lisbon'),
  ];
}

async function trips(page) {
  const samples = await sampleDocument(page);
  await reopen(page, JSON.stringify({ ...samples, trips: tripsOf(WEDNESDAY) }));
  await go(page, 'trips');
  // Each trip's looks and suitcase as the app chooses them, and a few pieces ticked.
  for (const name of ['Lisbon', 'Ski weekend', 'Paris for the holidays']) {
    await page.locator('.trip-row', { hasText: name }).click();
    await page.getByRole('button', { name: 'Style every day again' }).click();
    const boxes = page.locator('#trip-pack input[type=checkbox]');
    for (let i = 0; i < (name === 'Lisbon' ? await boxes.count() : name === 'Ski weekend' ? 0 : 5); i += 1) await boxes.nth(i).check();
    if (name !== 'Paris for the holidays') await page.getByRole('button', { name: '← All trips' }).click();
  }
  await page.locator('.trip-day').nth(4).click();
  await shoot(page, 'trip', [1360, 980, 760]);
  await page.emulateMedia({ media: 'print' });
  await shoot(page, 'trip-print', [1360, 760]);
  await page.pdf({ path: path.join(OUT, 'trip-print.pdf'), format: 'A4', printBackground: true });
  await page.emulateMedia({ media: 'screen' });
  await page.getByRole('button', { name: '← All trips' }).click();
  await shoot(page, 'trips-list', [1360, 760]);
  await page.locator('#trip-new').click();
  await page.locator('#trip-name').fill('Copenhagen');
  await page.locator('#trip-to').fill(await page.locator('#trip-from').inputValue().then((from) => {
    const to = new Date(`${from}T12:00:00`);
    to.setDate(to.getDate() + 5);
    return to.toISOString().slice(0, 10);
  }));
  await shoot(page, 'trip-form', [1360, 760]);
  await page.keyboard.press('Escape');
}

async function settingsServed(browser) {
  const host = await startHost();
  try {
    const page = await newPage(browser);
    await page.goto(host.url);
    await page.getByRole('button', { name: 'Sample wardrobe' }).click();
    await page.locator('#look-host .flatlay').waitFor();
    await go(page, 'settings');
    await shoot(page, 'settings-desktop', [1360, 760]);
  } finally {
    await host.stop();
  }
}

async function main() {
  fs.mkdirSync(OUT, { recursive: true });
  const browser = await launchChromium();
  try {
    const page = await newPage(browser);
    if (process.argv[2] === 'insights') {
      await page.goto(fileUrl);
      await insights(page);
      return;
    }
    if (process.argv[2] === 'trips') {
      await page.goto(fileUrl);
      await trips(page);
      return;
    }
    if (process.argv[2] === 'photos') {
      await page.goto(fileUrl);
      await page.getByRole('button', { name: 'Sample wardrobe' }).click();
      await page.locator('#look-host .flatlay').waitFor();
      await wardrobe(page);
      return;
    }
    await today(page);
    await studio(page);
    await exportedImages(page);
    await lookbook(page);
    await week(page);
    await go(page, 'settings');
    await shoot(page, 'settings-browser', [1360, 760]);
    await wardrobe(page);
    await insights(page);
    await trips(page);
    await settingsServed(browser);
  } finally {
    await browser.close();
  }
  console.log(`Screenshots in ${path.relative(process.cwd(), OUT) || '.'}: ${fs.readdirSync(OUT).length} files.`);
}

main().catch((error) => {
  console.error(error.message);
  process.exit(1);
});
