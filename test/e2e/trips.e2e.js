// The Trips view, clicked through as a user would: a trip set by hand with online weather off
// (its looks, a day's weather and a swap, the suitcase ticked over a reload and a backup round
// trip, "Plan these days" written to the store, the calendar file read back by a calendar
// parser), a trip from the place search with the forecast and last year's weather answered by
// the recorded fixtures, what "Plan these days" asks before replacing plans, a deleted piece,
// and the print style sheet.
const ICAL = require('ical.js');
const { test, expect } = require('./support/fixtures');
const { exposeShell } = require('./shell-internals');
const { seed, storedDocument } = require('./support/documents');
const { download, pickFile, answerConfirm, toastText, wipedText } = require('./support/backups');
const { FORECAST, ARCHIVE } = require('./support/network');

// A Monday: the recorded forecast runs from this day to 25 March, the recorded archive holds
// 26 March to 2 April of the year before.
const MONDAY = new Date('2025-03-10T12:00:00');

const nav = (page, view) => page.locator(`.nav button[data-view="${view}"]`).click();
const dayCard = (page, i) => page.locator('.trip-day').nth(i);
const panel = (page) => page.locator('.trip-day-panel');
const trip = (page) => page.evaluate(() => __shell.state.trips[0]);

/** Chooses a day and sets its weather by hand to a preset. */
async function setByHand(page, i, preset) {
  await dayCard(page, i).click();
  await panel(page).locator('.wx-presets button', { hasText: preset }).click();
  await expect(dayCard(page, i).locator('.src')).toHaveText('By hand');
}

async function start(page, openApp) {
  await page.clock.setFixedTime(MONDAY);
  await exposeShell(page);
  const host = await openApp();
  await page.evaluate(() => __shell.booted);
  return host;
}

async function reopen(page, host, doc) {
  if (doc) await seed(page, host, JSON.stringify({ app: 'Vestrolande', version: 1, ...doc }));
  await page.reload();
  await page.evaluate(() => __shell.booted);
}

async function withSamples(page) {
  await page.locator('#look-host').getByRole('button', { name: 'Sample wardrobe' }).click();
  await expect(page.locator('#look-host .flatlay')).toBeVisible();
}

/** What every day's look must be: a top or knit with a bottom, or a dress, and shoes; no top two days running. */
async function expectDressedDays(page) {
  const { days, categories } = await page.evaluate(() => ({
    days: __shell.state.trips[0].days.map((d) => d.itemIds),
    categories: Object.fromEntries(__shell.state.items.map((p) => [p.id, p.category])),
  }));
  days.forEach((ids, i) => {
    const cats = ids.map((id) => categories[id]);
    const dressed = cats.includes('dress') || ((cats.includes('top') || cats.includes('knit')) && cats.includes('bottom'));
    expect(dressed && cats.includes('shoes'), `day ${i}: ${cats.join()}`).toBe(true);
    if (i > 0) {
      const rotating = (list) => list.filter((id) => ['top', 'knit', 'dress'].includes(categories[id]));
      expect(rotating(ids).filter((id) => days[i - 1].includes(id)), `day ${i} repeats the day before`).toEqual([]);
    }
  });
  return days;
}

for (const opening of ['files', 'served']) {
  test.describe(opening === 'files' ? 'from the app\'s files' : 'under the host', { tag: opening === 'served' ? ['@host', '@linux-host'] : [] }, () => {
    test.use({ opening });

    test('a trip set by hand, offline: its looks, the suitcase ticked over a reload and a backup, its days planned and its calendar file', async ({ page, openApp, openMeteo }) => {
      const host = await start(page, openApp);
      await withSamples(page);
      await page.locator('#occasions').getByRole('button', { name: 'Office' }).click();
      await nav(page, 'settings');
      await page.locator('#access input[value="off"]').check();

      await nav(page, 'trips');
      await expect(page.locator('.nav button[data-view="trips"] .nav-num')).toHaveText('04');
      await expect(page.locator('#view-trips .empty h2')).toHaveText('Pack once, dress every day');
      await page.locator('#trip-new').click();
      await expect(page.locator('#trip-place')).toHaveText('Online weather is off, so each day’s weather is set by hand. You can allow it in Settings.');
      await expect(page.locator('#trip-find')).toBeHidden();
      // Days that make no trip: each a sentence to act on, and the dialog stays open.
      const cases = [
        ['', '2025-03-14', 'Choose the first day of the trip.'],
        ['2025-03-12', '', 'Choose the last day of the trip.'],
        ['2025-03-12', '2025-03-11', 'The last day comes before the first: choose a last day on or after Wed 12 Mar.'],
        ['2025-03-12', '2025-04-02', 'A trip lasts at most 21 days, and this one has 22: choose a last day by Tue 1 Apr.'],
      ];
      for (const [from, to, error] of cases) {
        await page.locator('#trip-from').fill(from);
        await page.locator('#trip-to').fill(to);
        await page.locator('#trip-save').click();
        await expect(page.locator('#trip-error')).toHaveText(error);
        await expect(page.locator('#trip-dialog')).toBeVisible();
      }
      await page.locator('#trip-from').fill('2025-03-12');
      await page.locator('#trip-to').fill('2025-03-16');
      // Travel on the first and last day, the settings' occasion between; each can change.
      const occasions = page.locator('#trip-days select');
      await expect(occasions).toHaveCount(5);
      expect(await occasions.evaluateAll((list) => list.map((s) => s.value))).toEqual(['travel', 'office', 'office', 'office', 'travel']);
      await occasions.nth(2).selectOption('evening');
      await page.locator('#trip-name').fill('Lisbon');
      await page.locator('#trip-save').click();
      await expect(page.locator('#trip-dialog')).toBeHidden();

      await expect(page.locator('#trips-title')).toHaveText('Lisbon');
      await expect(page.locator('.trip-day')).toHaveCount(5);
      await expect(page.locator('.trip-day .flatlay')).toHaveCount(5);
      await expect(page.locator('.trip-day .src')).toHaveText(Array(5).fill('Not set'));
      await expect(page.locator('.trip-occ')).toHaveText(['Travel', 'Office', 'Evening', 'Office', 'Travel']);
      await expectDressedDays(page);

      // A day set by hand to Cold wears outerwear; a swap takes another top, even one the day before wears.
      await setByHand(page, 1, 'Cold');
      await expect(panel(page).locator('h2')).toHaveText('Thursday 13 March');
      await expect(panel(page).locator('.wx-source')).toHaveText('Set by hand for this day');
      await expect(panel(page).locator('.look-pieces small', { hasText: /^Outerwear$/ })).toHaveCount(1);
      const top = panel(page).locator('.look-pieces li', { has: page.locator('small', { hasText: /^(Top|Knit)$/ }) }).first();
      await top.getByRole('button', { name: /^Swap / }).click();
      const choice = page.locator('#swap-grid button:not(.current)').first();
      const chosen = (await choice.locator('span').nth(1).textContent()).trim();
      await choice.click();
      await expect(panel(page).locator('.lp-name', { hasText: chosen })).toHaveCount(1);
      const days = (await trip(page)).days.map((day) => day.itemIds);

      // The suitcase: every piece of every look once, a box each, ticks kept over a reload.
      const suitcase = [...new Set(days.flat())];
      const boxes = page.locator('#trip-pack input[type=checkbox]');
      await expect(boxes).toHaveCount(suitcase.length);
      await expect(page.locator('.trip-count')).toHaveText(`0 of ${suitcase.length} packed`);
      await boxes.nth(0).check();
      await expect(boxes.nth(0), 'the keyboard keeps its place').toBeFocused();
      await boxes.nth(2).check();
      await expect(page.locator('.trip-count')).toHaveText(`2 of ${suitcase.length} packed`);
      await page.evaluate(() => __shell.flush());
      const ticked = (await trip(page)).packed;
      expect(ticked).toHaveLength(2);
      await reopen(page, null);
      await nav(page, 'trips');
      await expect(page.locator('.trip-row')).toHaveCount(1);
      await expect(page.locator('.trip-row .trip-status')).toHaveText(`2 of ${suitcase.length} packed`);
      await page.locator('.trip-row').click();
      await expect(boxes).toHaveCount(suitcase.length);
      expect(await boxes.evaluateAll((list) => list.map((b) => b.checked).filter(Boolean).length)).toBe(2);

      // A backup carries the trip; deleting everything and restoring it brings it back whole.
      const before = await storedDocument(page, host);
      const backup = await download(page, page.locator('#export'));
      await nav(page, 'settings');
      await page.locator('#wipe').click();
      await answerConfirm(page, true);
      await toastText(page, wipedText(host));
      await nav(page, 'trips');
      await expect(page.locator('.trip-row')).toHaveCount(0);
      await pickFile(page, page.locator('#import'), backup.text);
      await answerConfirm(page, true);
      await toastText(page, 'Backup restored.');
      expect((await storedDocument(page, host)).trips).toEqual(before.trips);
      await nav(page, 'trips');
      await page.locator('.trip-row').click();
      await expect(page.locator('.trip-count')).toHaveText(`2 of ${suitcase.length} packed`);

      // "Plan these days": every day's look becomes the day's plan, in the store (wardrobe.json under the host).
      await page.locator('#trip-plan').click();
      await toastText(page, 'Planned 5 days of Lisbon.');
      await expect(page.locator('.trip-day .day-worn')).toHaveText(Array(5).fill('Planned'));
      await page.evaluate(() => __shell.flush());
      const written = await storedDocument(page, host);
      const dates = ['2025-03-12', '2025-03-13', '2025-03-14', '2025-03-15', '2025-03-16'];
      expect(dates.map((date) => written.plans[date])).toEqual(written.trips[0].days.map((day) => ({
        itemIds: day.itemIds, weather: null, worn: false, occasion: day.occasion,
      })));

      // The calendar file: one all-day event a day, naming the look and listing its pieces.
      const ics = await download(page, page.locator('#trip-ics'));
      expect(ics.name).toBe('Vestrolande-Lisbon-2025-03-12.ics');
      const names = Object.fromEntries(written.items.map((p) => [p.id, p.name]));
      const events = new ICAL.Component(ICAL.parse(ics.text)).getAllSubcomponents('vevent').map((v) => new ICAL.Event(v));
      expect(events.map((e) => [e.startDate.toString(), e.endDate.toString(), e.startDate.isDate])).toEqual(
        dates.map((date, i) => [date, i < 4 ? dates[i + 1] : '2025-03-17', true]));
      events.forEach((event, i) => {
        expect(event.summary).toMatch(/^Lisbon: \S/);
        for (const id of written.trips[0].days[i].itemIds) expect(event.description).toContain(names[id]);
      });
      expect(events[2].description.split('\n')[0]).toBe('Evening day');

      // Renamed, then deleted: the list is empty and the document holds no trips.
      await page.getByRole('button', { name: 'Rename' }).click();
      await page.locator('#prompt-input').fill('Lisbon in March');
      await page.locator('#prompt-dialog').getByRole('button', { name: 'Save' }).click();
      await expect(page.locator('#trips-title')).toHaveText('Lisbon in March');
      await page.getByRole('button', { name: 'Delete', exact: true }).click();
      expect((await answerConfirm(page, true)).title).toBe('Delete “Lisbon in March”?');
      await expect(page.locator('#view-trips .empty')).toBeVisible();
      await page.evaluate(() => __shell.flush());
      const after = await storedDocument(page, host);
      expect(after.trips).toBeUndefined();
      expect(after.plans['2025-03-12'].itemIds, 'the days planned from it stay planned').toEqual(written.plans['2025-03-12'].itemIds);
      expect(openMeteo.requests).toEqual([]);
    });
  });
}

test('a trip from the place search: asked first, the forecast within its reach and last year\'s weather beyond, a preset by hand winning', async ({ page, openApp, openMeteo }) => {
  await start(page, openApp);
  await withSamples(page);
  await nav(page, 'trips');
  await page.locator('#trip-new').click();
  await page.locator('#trip-find').click();
  await expect(page.locator('#place-title')).toHaveText('Where are you going?');
  await page.locator('#place-q').fill('Paris');
  await page.locator('#place-search').click();
  await expect(page.locator('#consent-geo')).toBeVisible();
  await page.locator('#consent-dialog button[value="once"]').click();
  await page.locator('#place-results button').first().click();
  await expect(page.locator('#place-dialog')).toBeHidden();
  await expect(page.locator('#trip-dialog')).toBeVisible();
  await expect(page.locator('#trip-place')).toHaveText('Paris, Île-de-France, FR');
  await expect(page.locator('#trip-name')).toHaveAttribute('placeholder', 'Paris');
  // Only the name went out, for the search; the approval ended with the dialog.
  expect(openMeteo.requests.map((r) => new URL(r.url).origin)).toEqual(['https://geocoding-api.open-meteo.com']);
  expect(await page.evaluate(() => QuenWeather.approved())).toBe(false);

  // Fourteen days: six within the forecast's reach, eight beyond it.
  await page.locator('#trip-from').fill('2025-03-20');
  await page.locator('#trip-to').fill('2025-04-02');
  await page.locator('#trip-save').click();
  await expect(page.locator('#consent-dialog')).toBeVisible();
  await expect(page.locator('#consent-geo'), 'no name goes out for the weather').toBeHidden();
  await page.locator('#consent-dialog button[value="once"]').click();
  await toastText(page, 'Weather found for 14 of 14 days in Paris.');
  expect(openMeteo.requests.slice(1).map((r) => new URL(r.url).origin)).toEqual([FORECAST, ARCHIVE]);
  expect(openMeteo.refused).toEqual([]);
  expect(await page.evaluate(() => QuenWeather.approved())).toBe(false);

  await expect(page.locator('#trips-title')).toHaveText('Paris');
  await expect(page.locator('.trip-source')).toHaveText(/^Paris: the forecast for 6 days and last year’s weather for 8 days · updated 10 Mar 12:00$/);
  await expect(page.locator('.trip-day .src')).toHaveText([...Array(6).fill('Forecast'), ...Array(8).fill('Last year')]);
  // The recorded highs: 10.2 °C on 20 March from the forecast, 13.9 °C a year before 26 March.
  await expect(dayCard(page, 0).locator('.day-wx > span').first()).toHaveText('10° / 4°');
  await expect(dayCard(page, 6).locator('.day-wx > span').first()).toHaveText('14° / 7°');
  await expect(page.locator('.trip-day .flatlay')).toHaveCount(14);
  await expectDressedDays(page);
  await dayCard(page, 6).click();
  await expect(panel(page).locator('.wx-source')).toHaveText('Last year on this day · Paris');

  // A preset by hand wins over last year's weather, and gives way again when asked.
  await setByHand(page, 6, 'Hot');
  await expect(panel(page).locator('.wx-temp')).toHaveText('31°');
  expect(await page.evaluate(() => __shell.state.trips[0].days[6].weather.preset)).toBe('hot');
  await panel(page).getByRole('button', { name: 'Use last year’s weather' }).click();
  await expect(dayCard(page, 6).locator('.src')).toHaveText('Last year');
  await expect(panel(page).locator('.wx-temp')).toHaveText('14°');

  // Declined, the weather stays as it was; asked again later, it is fetched.
  await page.getByRole('button', { name: 'Refresh the weather' }).click();
  await page.locator('#consent-dialog button[value="no"]').click();
  expect(openMeteo.requests).toHaveLength(3);
  await page.getByRole('button', { name: 'Refresh the weather' }).click();
  await page.locator('#consent-dialog button[value="always"]').click();
  await expect.poll(() => openMeteo.requests.length).toBe(5);
  await expect(page.locator('.trip-source')).toHaveText(/ · updated 10 Mar 12:00$/);
});

test('a trip whose weather cannot be fetched is dressed by hand, and says why', async ({ page, openApp, openMeteo }) => {
  await start(page, openApp);
  await withSamples(page);
  await nav(page, 'settings');
  await page.locator('#access input[value="always"]').check();
  // The place is found; its forecast does not come.
  openMeteo.answer((url) => (url.origin === FORECAST ? { abort: 'internetdisconnected' } : undefined));
  await nav(page, 'trips');
  await page.locator('#trip-new').click();
  await page.locator('#trip-find').click();
  await page.locator('#place-q').fill('Paris');
  await page.locator('#place-search').click();
  await page.locator('#place-results button').first().click();
  await page.locator('#trip-save').click();
  await toastText(page, 'Could not reach the weather service. Check your connection. You can still set each day’s weather by hand.');
  await expect(page.locator('.trip-source')).toHaveText('No weather fetched for Paris yet: each day’s weather is set by hand until then.');
  await expect(page.locator('.trip-day .src')).toHaveText(Array(3).fill('Not set'));
  await expect(page.locator('.trip-day .flatlay')).toHaveCount(3);
  await expect(page.getByRole('button', { name: 'Get the weather for Paris' })).toBeEnabled();
});

// A trip of three days with its looks, beside the plans already there.
function seededTrip(items, extra) {
  return {
    id: 'trip1', name: 'Rome', place: null, from: '2025-03-12', to: '2025-03-14', locked: [], packed: [],
    days: ['2025-03-12', '2025-03-13', '2025-03-14'].map((date, i) => ({
      date, occasion: i === 1 ? 'everyday' : 'travel', weather: null, forecast: null, itemIds: items[i],
    })),
    ...extra,
  };
}

const piece = (id, category, extra) => ({ id, name: `Piece ${id}`, category, colors: [{ family: 'navy', hex: '#1f2a44' }], ...extra });
const SMALL_WARDROBE = [piece('t1', 'top'), piece('t2', 'top'), piece('t3', 'top'), piece('b1', 'bottom'), piece('b2', 'bottom'),
  piece('s1', 'shoes'), piece('s2', 'shoes')];
const LOOKS = [['t1', 'b1', 's1'], ['t2', 'b1', 's1'], ['t3', 'b1', 's1']];

test('"Plan these days" asks before replacing a planned day, keeps a day marked worn, and changes nothing when cancelled', async ({ page, openApp }) => {
  await start(page, openApp);
  const plans = {
    '2025-03-12': { itemIds: ['t3', 'b2', 's2'], name: 'Mine', weather: null, worn: false },
    '2025-03-13': { itemIds: ['t1', 'b2', 's2'], weather: null, worn: true },
    '2025-03-14': { itemIds: [], weather: null, worn: false, occasion: 'office' },
  };
  await reopen(page, null, { items: SMALL_WARDROBE, plans, trips: [seededTrip(LOOKS)] });
  await nav(page, 'trips');
  await page.locator('.trip-row').click();
  await page.locator('#trip-plan').click();
  const asked = await answerConfirm(page, false);
  expect([asked.title, asked.text, asked.yes]).toEqual(['Replace 1 planned day?',
    'Wed 12 Mar already has a planned look. The trip’s looks will take their place.', 'Replace']);
  await page.evaluate(() => __shell.flush());
  expect((await storedDocument(page, null)).plans).toEqual(plans);

  await page.locator('#trip-plan').click();
  await answerConfirm(page, true);
  await toastText(page, 'Planned 2 days of Rome. A day marked worn keeps its look.');
  await page.evaluate(() => __shell.flush());
  const written = (await storedDocument(page, null)).plans;
  expect(written).toEqual({
    '2025-03-12': { itemIds: LOOKS[0], weather: null, worn: false, occasion: 'travel' },
    '2025-03-13': plans['2025-03-13'],
    '2025-03-14': { itemIds: LOOKS[2], weather: null, worn: false, occasion: 'travel' },
  });
  // The worn day's wear history stays; planning marks nothing worn.
  const worn = (await storedDocument(page, null)).items.filter((p) => p.wornDates.length).map((p) => p.id);
  expect(worn).toEqual([]);
});

test('a piece deleted from the wardrobe leaves the trip\'s looks, its suitcase and its ticks', async ({ page, openApp }) => {
  await start(page, openApp);
  await reopen(page, null, { items: SMALL_WARDROBE, trips: [seededTrip(LOOKS, { locked: ['t2', 's2'], packed: ['t2', 'b1'] })] });
  await nav(page, 'wardrobe');
  await page.locator('#grid .card', { hasText: 'Piece t2' }).click();
  await page.locator('#p-delete').click();
  await answerConfirm(page, true);
  await nav(page, 'trips');
  await page.locator('.trip-row').click();
  const stored = await trip(page);
  expect([stored.days.map((d) => d.itemIds), stored.locked, stored.packed]).toEqual([
    [LOOKS[0], ['b1', 's1'], LOOKS[2]], ['s2'], ['b1']]);
  await expect(page.locator('#trip-pack .lp-name')).toHaveText(['Piece t1Wed 12', 'Piece t3Fri 14', 'Piece b1Wed 12, Thu 13, Fri 14',
    'Piece s1Wed 12, Thu 13, Fri 14', 'Piece s2Not worn on any day yet']);
  await expect(page.locator('.trip-count')).toHaveText('1 of 5 packed');
});

test('a piece taken whatever the looks is packed, stays packed when the days are styled again, and leaves when let go', async ({ page, openApp }) => {
  await start(page, openApp);
  await reopen(page, null, { items: SMALL_WARDROBE, trips: [seededTrip(LOOKS, { locked: ['s2'] })] });
  await nav(page, 'trips');
  await page.locator('.trip-row').click();
  const boxes = page.locator('#trip-pack input[type=checkbox]');
  const row = (id) => page.locator('#trip-pack li', { hasText: `Piece ${id}` });
  const takeIt = (id) => row(id).getByRole('button', { name: `Take it: Piece ${id}` });
  await expect(boxes).toHaveCount(6);
  await expect(row('s2').locator('small')).toHaveText('Not worn on any day yet');
  await expect(takeIt('s2')).toHaveAttribute('aria-pressed', 'true');
  // Let go, a piece no day wears leaves the suitcase; one a day wears stays.
  await takeIt('s2').click();
  await expect(boxes).toHaveCount(5);
  await takeIt('b1').click();
  await expect(takeIt('b1')).toHaveAttribute('aria-pressed', 'true');
  await takeIt('b1').click();
  await expect(boxes).toHaveCount(5);
  // What is left to take, by category, and in the dialog only the pieces not in the suitcase.
  await expect(page.locator('.trip-take button')).toHaveText(['Bottom', 'Shoes']);
  await page.locator('.trip-take button', { hasText: 'Bottom' }).click();
  await expect(page.locator('#swap-title')).toHaveText('Take a bottom');
  await expect(page.locator('#swap-grid button')).toHaveText(['Piece b2']);
  await page.locator('#swap-grid button').click();
  await expect(boxes).toHaveCount(6);
  expect((await trip(page)).locked).toEqual(['b2']);
  // Styled again, the taken piece stays in the suitcase whether or not a day wears it.
  await page.getByRole('button', { name: 'Style every day again' }).click();
  const worn = new Set((await trip(page)).days.flatMap((d) => d.itemIds));
  await expect(boxes).toHaveCount(new Set([...worn, 'b2']).size);
  await expect(row('b2')).toHaveCount(1);
});

test('a trip kept without some of its days, as a file edited by hand may be, gets them back in order', async ({ page, openApp }) => {
  await start(page, openApp);
  const kept = seededTrip(LOOKS);
  kept.days = [kept.days[2]];
  await reopen(page, null, { items: SMALL_WARDROBE, settings: { occasion: 'office' }, trips: [kept] });
  await nav(page, 'trips');
  await page.locator('.trip-row').click();
  await expect(page.locator('.trip-occ')).toHaveText(['Travel', 'Office', 'Travel']);
  expect((await trip(page)).days.map((day) => [day.date, day.itemIds])).toEqual([
    ['2025-03-12', []], ['2025-03-13', []], ['2025-03-14', LOOKS[2]]]);
  await expect(page.locator('.trip-day .flatlay')).toHaveCount(1);
});

test('Print puts the suitcase and the days\' looks on the page, without the sidebar and the controls', async ({ page, openApp }, testInfo) => {
  await start(page, openApp);
  await withSamples(page);
  await nav(page, 'trips');
  await page.locator('#trip-new').click();
  await page.locator('#trip-from').fill('2025-03-12');
  await page.locator('#trip-to').fill('2025-03-18');
  await page.locator('#trip-save').click();
  await page.locator('#trip-pack input[type=checkbox]').nth(1).check();
  await page.evaluate(() => { window.__printed = []; window.print = () => { window.__printed.push(document.title); }; });
  await page.locator('#trip-print').click();
  await expect.poll(() => page.evaluate(() => window.__printed)).toEqual(['Trip · Wed 12 Mar · Vestrolande']);
  expect(await page.title()).toBe('Vestrolande · Wardrobe stylist by Tarmolin');

  await page.emulateMedia({ media: 'print' });
  const shown = (selector) => page.locator(selector).first().evaluate((el) => el.checkVisibility());
  const cases = [
    ['.sidebar', false], ['#trip-plan', false], ['.trip-day-panel', false], ['.trip-take', false], ['#trip-pack .tool', false],
    ['#trips-title', true], ['#trip-pack', true], ['#trip-pack input[type=checkbox]', true], ['.trip-day .flatlay', true],
    ['.trip-day-list', true],
  ];
  for (const [selector, visible] of cases) expect(await shown(selector), selector).toBe(visible);
  // The suitcase comes before the days on paper.
  const top = (selector) => page.locator(selector).first().evaluate((el) => el.getBoundingClientRect().top);
  expect(await top('#trip-pack')).toBeLessThan(await top('.trip-days'));
  await page.screenshot({ path: testInfo.outputPath('trip-print.png'), fullPage: true });
  const pdf = await page.pdf({ format: 'A4', printBackground: true });
  expect(pdf.subarray(0, 5).toString()).toBe('%PDF-');
  expect((pdf.toString('latin1').match(/\/Type\s*\/Page[^s]/g) || []).length).toBeGreaterThanOrEqual(1);
  await page.emulateMedia({ media: 'screen' });
  expect(await shown('.sidebar')).toBe(true);
});
