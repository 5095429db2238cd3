// The Today view, clicked through as a user would: the welcome panel, the sample wardrobe, the day
// strip, restyling, holding, swapping, removing and adding pieces, the layout switch, the weather
// panel, planning, the lookbook prompt, worn marks, the place search and its consent, and hostile
// stored text.
const { test, expect } = require('./support/fixtures');
const { exposeShell } = require('./shell-internals');
const { seed, stored } = require('./support/documents');
const { GEOCODING, FORECAST, noteAnswersRead } = require('./support/network');

const TODAY_NAMES = {
  expose: ['chooseSwap', 'weatherFor', 'views/today.js: selectDay(day) { shell.selectedDate = day; renderStyle(); }'],
  read: ['look', 'locks', 'alts'],
};

const doc = (extra) => JSON.stringify({ app: 'Vestrolande', version: 1, items: [], ...extra });
const piece = (id, category, extra) => ({ id, name: `Piece ${id}`, category, colors: [{ family: 'navy', hex: '#1f2a44' }], ...extra });

async function start(page, openApp, text) {
  await exposeShell(page, TODAY_NAMES);
  const host = await openApp();
  await page.evaluate(() => __shell.booted);
  if (text !== undefined) {
    await seed(page, host, text);
    await page.reload();
    await page.evaluate(() => __shell.booted);
  }
  return host;
}

async function withSamples(page) {
  await page.getByRole('button', { name: 'Sample wardrobe' }).click();
  await expect(page.locator('#look-host .flatlay')).toBeVisible();
}

const todayKey = (page) => page.evaluate(() => __shell.todayStr());
const lookIds = (page) => page.evaluate(() => __shell.look && __shell.look.items.map((p) => p.id));
const lookCategories = (page) => page.evaluate(() => __shell.look.items.map((p) => p.category));
const pieceRow = (page, categoryLabel) => page.locator('#look-pieces li', { has: page.locator('small', { hasText: new RegExp(`^${categoryLabel}$`) }) });
const toast = (page) => page.locator('#toast');

// What a board shows: for a grid, each cell's place on the 6 × 6 grid and the name of its piece
// (or its filler's kind); for a flat lay, the names of the pieces laid out.
const drawn = (sheet) => sheet.evaluate((el) => {
  const grid = el.querySelector('.fl-grid');
  if (!grid) return { flat: [...el.querySelectorAll('.fl-area .fl-piece')].map((box) => box.title) };
  const cells = [...grid.children];
  return {
    cells: cells.map((cell) => [cell.style.gridColumn, cell.style.gridRow]),
    shows: cells.map((cell) => cell.title || ['palette', 'weather', 'title', 'blank'].find((kind) => cell.classList.contains(kind))),
  };
});
// The places of a layout's cells, as `drawn` reports them.
const layoutCells = (page, id) => page.evaluate((layoutId) => QuenEngine.LAYOUTS.find((l) => l.id === layoutId).cells
  .map(([col, row, colSpan, rowSpan]) => [`${col + 1} / span ${colSpan}`, `${row + 1} / span ${rowSpan}`]), id);

test('a new user: the welcome panel, the sample wardrobe, alternatives and the too-few-pieces panel', async ({ page, openApp }) => {
  await start(page, openApp);
  const host = page.locator('#look-host');
  await expect(host.locator('.empty-look h2')).toHaveText('Your wardrobe is empty');
  await expect(host.getByRole('button')).toHaveText(['Add photos', 'Sample wardrobe']);
  for (const id of ['#plan-day', '#save-look', '#worn', '#export-look', '#shuffle']) await expect(page.locator(id)).toBeDisabled();

  await withSamples(page);
  await expect(toast(page)).toHaveText('Sample wardrobe added: 21 illustrated pieces.');
  await expect(page.locator('#style-title')).toHaveText('Today’s look');
  await expect(page.locator('#style-eyebrow')).toHaveText(/^Today · \w+day \d+ \w+$/);
  await expect(page.locator('#day-strip button')).toHaveCount(8);
  await expect(page.locator('#day-strip button').first()).toHaveAttribute('aria-pressed', 'true');
  await expect(page.locator('#shuffle')).toBeEnabled();

  // The alternatives follow the board by a frame.
  const alternatives = page.locator('#alts button');
  await expect(alternatives.first()).toBeVisible();
  const label = await alternatives.first().getAttribute('aria-label');
  await alternatives.first().click();
  await expect(page.locator('#look-host .fl-title')).toHaveText(label.replace('Use alternative: ', ''));
  expect(await page.evaluate(() => __shell.look.planned)).toBe(false);

  // A wardrobe with only a top cannot be styled.
  await seed(page, null, doc({ items: [piece('t1', 'top')] }));
  await page.reload();
  await page.evaluate(() => __shell.booted);
  await expect(host.locator('.empty-look h2')).toHaveText('A few more pieces');
  await expect(host.getByRole('button')).toHaveText(['Add photos']);
  await expect(page.locator('#shuffle')).toBeDisabled();
  await expect(page.locator('#look-pieces li')).toHaveCount(0);
  await expect(page.locator('#alts button')).toHaveCount(0);
});

test('Style again, worked out while the page is idle, follows what changed meanwhile: a deleted piece never comes back', async ({ page, openApp }) => {
  await start(page, openApp);
  await withSamples(page);
  const idle = () => page.evaluate(() => new Promise((resolve) => requestIdleCallback(() => requestIdleCallback(resolve))));
  // Held, the board's first piece is in every look worked out next; then it goes from the wardrobe.
  const [gone] = await lookIds(page);
  const name = await page.evaluate((id) => __shell.byId(id).name, gone);
  await page.locator('#look-pieces li', { hasText: name }).getByRole('button', { name: 'Keep' }).click();
  await idle();
  await page.locator('.nav button[data-view="wardrobe"]').click();
  await page.locator('#grid .card', { hasText: name }).first().click();
  await page.locator('#p-delete').click();
  await page.locator('#confirm-yes').click();
  await page.locator('.nav button[data-view="style"]').click();
  for (let i = 0; i < 6; i++) {
    await idle();
    await page.locator('#shuffle').click();
    expect(await page.evaluate(() => __shell.alts.flatMap((alt) => alt.items.map((p) => p.id)))).not.toContain(gone);
    expect(await lookIds(page)).not.toContain(gone);
  }
});

test('Keep holds a piece through Style again; remove only on optional pieces; the Add row and the swap dialog', async ({ page, openApp }) => {
  await start(page, openApp);
  await withSamples(page);
  // Every row has Keep and Swap; only outerwear, knits, bags and accessories can be removed.
  for (const row of await page.locator('#look-pieces li:not(.lp-add)').all()) {
    const category = await row.locator('small').textContent();
    const removable = ['Outerwear', 'Knitwear', 'Bag', 'Accessory'].includes(category);
    await expect(row.getByRole('button', { name: /^Remove / })).toHaveCount(removable ? 1 : 0);
  }

  const top = pieceRow(page, 'Top');
  const topName = await top.locator('.lp-name').evaluate((el) => el.firstChild.textContent);
  await top.getByRole('button', { name: 'Keep' }).click();
  await expect(top.getByRole('button', { name: 'Kept' })).toHaveAttribute('title', 'Unlock');
  await expect(page.locator('#look-host .fl-piece.locked')).toHaveCount(1);
  for (let i = 0; i < 3; i++) {
    await page.locator('#shuffle').click();
    await expect(page.locator('#look-pieces .lp-name', { hasText: topName })).toHaveCount(1);
  }

  // Remove the accessory, then add one back from the Add row.
  const accessory = pieceRow(page, 'Accessory');
  if (await accessory.count()) await accessory.getByRole('button', { name: /^Remove / }).click();
  await expect(pieceRow(page, 'Accessory')).toHaveCount(0);
  await page.locator('.lp-add').getByRole('button', { name: 'Accessory' }).click();
  await expect(page.locator('#swap-title')).toHaveText('Add accessory');
  await page.locator('#swap-grid button').first().click();
  await expect(page.locator('#swap-dialog')).not.toBeVisible();
  await expect(pieceRow(page, 'Accessory')).toHaveCount(1);
  const addable = await page.locator('.lp-add button').allTextContents();
  const present = await page.locator('#look-pieces small').allTextContents();
  for (const label of addable) expect(present).not.toContain(label);

  // Swapping an accessory in the dialog replaces it; the new piece is held.
  await pieceRow(page, 'Accessory').getByRole('button', { name: 'Swap' }).click();
  await expect(page.locator('#swap-eyebrow')).toHaveText('Accessory');
  await expect(page.locator('#swap-grid button.current')).toHaveCount(1);
  const other = page.locator('#swap-grid button:not(.current)').first();
  const otherName = await other.textContent();
  await other.click();
  await expect(pieceRow(page, 'Accessory')).toHaveCount(1);
  await expect(pieceRow(page, 'Accessory').locator('.lp-name')).toContainText(otherName);
  await expect(pieceRow(page, 'Accessory').getByRole('button', { name: 'Kept' })).toBeVisible();
});

test('swapping between a dress and a top changes what else the look keeps', async ({ page, openApp }) => {
  await start(page, openApp, doc({
    items: [piece('top', 'top'), piece('pants', 'bottom'), piece('dress', 'dress'), piece('shoes', 'shoes'), piece('coat', 'outer')],
  }));
  const swap = (fromId, toId) => page.evaluate(([from, to]) => {
    __shell.chooseSwap(__shell.byId(from), __shell.byId(to));
    return { ids: __shell.look.items.map((p) => p.id).sort(), held: [...__shell.locks].sort() };
  }, [fromId, toId]);
  await page.evaluate(() => {
    __shell.locks.add('top');
    __shell.look.items = ['coat', 'top', 'pants', 'shoes'].map(__shell.byId);
  });
  expect(await swap('top', 'dress')).toEqual({ ids: ['coat', 'dress', 'shoes'], held: ['dress'] });
  expect(await swap('dress', 'top')).toEqual({ ids: ['coat', 'shoes', 'top'], held: ['top'] });
});

test('pieces kept across days that cannot go together: the view says so and releases them', async ({ page, openApp }) => {
  await start(page, openApp);
  const today = await todayKey(page);
  const tomorrow = await page.evaluate((key) => __shell.addDays(key, 1), today);
  await seed(page, null, doc({
    items: [piece('top', 'top'), piece('pants', 'bottom'), piece('dress', 'dress'), piece('shoes', 'shoes')],
    plans: { [today]: { itemIds: ['top', 'pants', 'shoes'] }, [tomorrow]: { itemIds: ['dress', 'shoes'] } },
  }));
  await page.reload();
  await page.evaluate(() => __shell.booted);
  // The top kept today, the dress kept tomorrow: no look can wear both.
  await pieceRow(page, 'Top').getByRole('button', { name: 'Keep' }).click();
  await page.locator('#day-strip button').nth(1).click();
  await pieceRow(page, 'Dress').getByRole('button', { name: 'Keep' }).click();
  await page.locator('#day-strip button').nth(2).click();
  const panel = page.locator('#look-host .empty-look');
  await expect(panel.locator('h2')).toHaveText('These pieces don’t go together');
  await expect(panel.locator('p').nth(1)).toHaveText('You are keeping Piece top and Piece dress, and no look can hold them all. Release them to see suggestions again.');
  await panel.getByRole('button', { name: 'Release held pieces' }).click();
  await expect(page.locator('#look-host .flatlay')).toBeVisible();
  expect(await page.evaluate(() => __shell.locks.size)).toBe(0);
  await expect(page.locator('#look-pieces li:not(.lp-add)')).not.toHaveCount(0);
});

test('the weather panel: presets, flags, rain or snow, a forecast day, "Use forecast" and the rain share', async ({ page, openApp }) => {
  const today = await (async () => { await start(page, openApp); return todayKey(page); })();
  const day = (n) => page.evaluate(([key, k]) => __shell.addDays(key, k), [today, n]);
  const forecastDay = (date, pp) => ({ date, source: 'forecast', tmax: 21, tmin: 12, amax: 21, amin: 12, pp, precip: 0, wind: 10, code: 1, uv: 3 });
  await seed(page, null, doc({
    items: [piece('top', 'top'), piece('pants', 'bottom')],
    forecast: {
      place: { name: 'Paris', region: 'Île-de-France', country: 'France', lat: 48.85, lon: 2.35 },
      fetched: '2026-03-12T08:05:00.000Z',
      days: [forecastDay(today, 19), forecastDay(await day(1), 20)],
    },
  }));
  await page.reload();
  await page.evaluate(() => __shell.booted);

  await expect(page.locator('#wx-source')).toHaveText(/^Forecast · Paris, France · updated 12 Mar \d\d:05$/);
  await expect(page.locator('#wx-label')).toHaveText('Mostly clear · low 12°');
  await expect(page.locator('#wx-flags')).toBeHidden();
  await expect(page.locator('#wx-presets [aria-pressed="true"]')).toHaveCount(0);
  await expect(page.locator('#wx-credit')).toBeVisible();
  await page.locator('#day-strip button').nth(1).click();
  await expect(page.locator('#wx-label')).toHaveText('Mostly clear · low 12° · 20% rain');

  // A preset on a forecast day starts without flags and offers the forecast back.
  await page.locator('#wx-presets button', { hasText: 'Cool' }).click();
  await expect(page.locator('#wx-source')).toHaveText('Set by hand for this day · Use forecast');
  await expect(page.locator('#wx-presets [aria-pressed="true"]')).toHaveText('Cool');
  await expect(page.locator('#wx-flags [aria-pressed="true"]')).toHaveCount(0);
  const flag = (label) => page.locator('#wx-flags button', { hasText: label });
  await flag('Snow').click();
  await flag('Rain').click();
  await expect(flag('Rain')).toHaveAttribute('aria-pressed', 'true');
  await expect(flag('Snow')).toHaveAttribute('aria-pressed', 'false');
  await expect(page.locator('#wx-label')).toHaveText('Rain · low 6° · 80% rain');
  await expect(page.locator('#look-notes li').first()).toHaveText(/^Rain likely \(80%\)\. /);
  await flag('Windy').click();
  await expect(page.locator('#wx-flags [aria-pressed="true"]')).toHaveText(['Rain', 'Windy']);

  // The hand-set weather is also that of every day with neither an override nor a forecast.
  await expect(page.locator('#day-strip button').nth(2).locator('small')).toHaveText('13°');
  expect(await page.evaluate(() => __shell.state.manual)).toEqual({ preset: 'cool', rain: true, wind: true, snow: false });

  await page.getByRole('button', { name: 'Use forecast' }).click();
  await expect(page.locator('#wx-source')).toHaveText(/^Forecast · Paris/);
  await page.locator('#day-strip button').nth(2).click();
  await expect(page.locator('#wx-source')).toHaveText('No forecast for this day · set by hand');
});

for (const opening of ['files', 'served']) {
  test.describe(opening === 'files' ? 'from the app\'s files' : 'under the host', { tag: opening === 'served' ? ['@host', '@linux-host'] : [] }, () => {
    test.use({ opening });

    test('planning, restyling a planned day, marking it worn and saving to the lookbook', async ({ page, openApp }) => {
      const host = await start(page, openApp);
      await withSamples(page);
      const today = await todayKey(page);
      const strip = page.locator('#day-strip button').first();
      const planDay = page.locator('#plan-day');
      await page.locator('#occasions button', { hasText: 'Evening' }).click();
      await page.locator('#wx-presets button', { hasText: 'Warm' }).click();
      await expect(planDay).toHaveText('Plan for today');
      const planned = await lookIds(page);
      await planDay.click();
      await expect(toast(page)).toHaveText(/^Planned for \w{3} \d+ \w{3}\.$/);
      await expect(page.locator('#style-title')).toHaveText('Planned look');
      await expect(planDay).toHaveText('Planned ✓');
      await expect(strip).toHaveClass(/planned/);

      // Style again shows a new suggestion while the plan stays; a rebuild brings the plan back.
      await page.locator('#shuffle').click();
      await expect(page.locator('#style-title')).toHaveText('Today’s look');
      await expect(planDay).toHaveText('Plan for today');
      await expect(strip).toHaveClass(/planned/);
      await page.locator('#day-strip button').nth(1).click();
      await strip.click();
      await expect(page.locator('#style-title')).toHaveText('Planned look');
      expect(await lookIds(page)).toEqual(planned);

      // Worn twice: the second press unmarks; every piece holds the date at most once.
      const worn = page.locator('#worn');
      await worn.click();
      await expect(toast(page)).toHaveText('Marked as worn. Vestrolande will rest these pieces for a few days.');
      await expect(worn).toHaveText('Worn ✓');
      await worn.click();
      await expect(toast(page)).toHaveText('Unmarked.');
      await worn.click();
      const wornDates = await page.evaluate((ids) => ids.map((id) => __shell.byId(id).wornDates), planned);
      expect(wornDates.every((dates) => dates.length === 1 && dates[0] === today)).toBe(true);

      // Planning again keeps the day's occasion and weather and clears the worn mark.
      await page.locator('#shuffle').click();
      await planDay.click();
      const plan = await page.evaluate((key) => __shell.state.plans[key], today);
      expect(plan).toMatchObject({ occasion: 'evening', worn: false, weather: { preset: 'warm' } });
      await expect(worn).toHaveText('Mark as worn');

      // Future days cannot be marked worn.
      await page.locator('#day-strip button').nth(3).click();
      await expect(worn).toBeDisabled();
      await expect(worn).toHaveAttribute('title', 'You can mark a look as worn on the day');
      // An occasion chosen on another day becomes the setting too: today's plan keeps "evening".
      await page.locator('#occasions button', { hasText: 'Office' }).click();
      await strip.click();
      await expect(page.locator('#occasions [aria-pressed="true"]')).toHaveText('Evening');
      expect(await page.evaluate(() => __shell.state.settings.occasion)).toBe('office');

      // The lookbook prompt: cancel keeps nothing; an emptied name falls back to the look's name.
      const save = page.locator('#save-look');
      const name = await page.locator('#look-host .fl-title').textContent();
      await save.click();
      await expect(page.locator('#prompt-input')).toHaveValue(name);
      await page.locator('#prompt-dialog').getByRole('button', { name: 'Cancel' }).click();
      expect(await page.evaluate(() => __shell.state.looks.length)).toBe(0);
      await save.click();
      await page.locator('#prompt-input').fill('');
      await page.locator('#prompt-dialog button[value="yes"]').click();
      await expect(toast(page)).toHaveText('Saved to your lookbook.');
      await save.click();
      await page.locator('#prompt-input').fill('Second');
      await page.locator('#prompt-dialog button[value="yes"]').click();
      await expect(page.locator('#nav-looks')).toHaveText('2');

      // A day whose plan holds only a hand-set weather has no occasion of its own: the setting's is kept.
      const third = await page.evaluate((key) => __shell.addDays(key, 2), today);
      await page.locator('#day-strip button').nth(2).click();
      await page.locator('#wx-presets button', { hasText: 'Cold' }).click();
      expect(await page.evaluate((key) => 'occasion' in __shell.state.plans[key], third)).toBe(false);
      await save.click();
      await page.locator('#prompt-input').fill('Third');
      await page.locator('#prompt-dialog button[value="yes"]').click();
      await expect(page.locator('#nav-looks')).toHaveText('3');
      const looks = await page.evaluate(() => __shell.state.looks.map(({ name: n, occasion, id }) => ({ n, occasion, id })));
      expect(looks.map((l) => [l.n, l.occasion])).toEqual([['Third', 'office'], ['Second', 'evening'], [name, 'evening']]);
      expect(looks.every((l) => /^l[0-9a-z]+$/.test(l.id))).toBe(true);
      await strip.click();

      // What was stored is what the screen shows.
      await page.evaluate(() => __shell.flush());
      const kept = JSON.parse(await stored(page, host));
      expect(kept.plans[today]).toMatchObject({ itemIds: await lookIds(page), occasion: 'evening', worn: false });
      expect(kept.looks.map((l) => [l.name, l.occasion])).toEqual([['Third', 'office'], ['Second', 'evening'], [name, 'evening']]);
    });
  });
}

test('a plan with a typed name, renamed in place; the layout switch beside a plan\'s own layout; the day strip puts a far day in front', async ({ page, openApp }) => {
  await start(page, openApp);
  await withSamples(page);
  const today = await todayKey(page);
  const nameField = page.locator('#look-name');
  await nameField.fill('Gallery opening');
  await expect(page.locator('#look-host .fl-title')).toHaveText('Gallery opening');
  await nameField.press('Enter');
  await expect(nameField).not.toBeFocused();
  await page.locator('#plan-day').click();
  expect(await page.evaluate((key) => __shell.state.plans[key].name, today)).toBe('Gallery opening');
  await nameField.fill('');
  await expect(page.locator('#look-host .fl-title')).toHaveText(await page.evaluate(() => __shell.look.autoName));
  expect(await page.evaluate((key) => 'name' in __shell.state.plans[key], today)).toBe(false);

  // Today's plan gets a board of its own: five pieces in "Editorial", which has four frames.
  const ids = await page.evaluate((names) => names.map((n) => __shell.state.items.find((p) => p.name === n).id),
    ['White tee', 'Straight jeans', 'White sneakers', 'Canvas tote', 'Burgundy beret']);
  const [tee, jeans, sneakers, tote, beret] = ids;
  const cells = [beret, tee, null, jeans, sneakers, tote];
  await page.evaluate(async ([key, itemIds, slots]) => {
    Object.assign(__shell.state.plans[key], { itemIds, layout: 'editorial', cells: slots });
    __shell.save();
    await __shell.flush();
  }, [today, ids, cells]);
  await page.reload();
  await page.evaluate(() => __shell.booted);
  const main = page.locator('#look-host > .flatlay');
  const pressed = page.locator('#layout-switch [aria-pressed="true"]');
  const pick = (label) => page.locator('#layout-switch').getByRole('button', { name: label, exact: true }).click();
  const planBoard = { cells: await layoutCells(page, 'grid6'), shows: ['Burgundy beret', 'White tee', 'palette', 'Straight jeans', 'White sneakers', 'Canvas tote'] };
  await expect(pressed).toHaveText('Editorial');
  expect(await drawn(main)).toEqual(planBoard);

  // Beside a grid the alternatives are small "2 × 2" boards, grown for their own pieces; beside a flat lay, flat lays.
  // They are drawn a frame after the board, so the check is tried until they are there.
  const expectAlternatives = (flat) => expect(async () => {
    const counts = await page.evaluate(() => {
      const idsOf = (lk) => lk.items.map((p) => p.id).join();
      return __shell.alts.filter((alt) => idsOf(alt) !== idsOf(__shell.look)).slice(0, 3).map((alt) => alt.items.length);
    });
    expect(counts.length).toBeGreaterThan(0);
    const boards = await page.locator('#alts .flatlay').all();
    expect(boards).toHaveLength(counts.length);
    for (const [i, sheet] of boards.entries()) {
      const shown = await drawn(sheet);
      if (flat) expect(Object.keys(shown)).toEqual(['flat']);
      else expect(shown.cells).toEqual(await layoutCells(page, counts[i] <= 4 ? 'grid4' : counts[i] <= 6 ? 'grid6' : 'grid9'));
    }
  }).toPass();
  await expectAlternatives(false);

  // A picked layout becomes the setting and the shown look's; the plan keeps its own.
  const kept = async () => {
    await page.evaluate(() => __shell.flush());
    const written = JSON.parse(await stored(page, null));
    return page.evaluate(([key, doc]) => ({
      setting: [__shell.state.settings.layout, doc.settings.layout],
      look: ['layout' in __shell.look, 'cells' in __shell.look],
      plan: [__shell.state.plans[key], doc.plans[key]].map((plan) => [plan.layout, plan.cells]),
    }), [today, written]);
  };
  const auto = ['White tee', 'Straight jeans', 'White sneakers', 'Canvas tote', 'Burgundy beret', 'palette'];
  await pick('2 × 2');
  await expect(pressed).toHaveText('2 × 2');
  expect(await drawn(main)).toEqual({ cells: await layoutCells(page, 'grid6'), shows: auto });
  expect(await kept()).toEqual({ setting: ['grid4', 'grid4'], look: [false, false], plan: [['editorial', cells], ['editorial', cells]] });
  await pick('Feature');
  await expect(pressed).toHaveText('Feature');
  expect(await drawn(main)).toEqual({ cells: await layoutCells(page, 'feature'), shows: auto });
  await expectAlternatives(false);
  await pick('Flat lay');
  await expect(pressed).toHaveText('Flat lay');
  expect(await drawn(main)).toEqual({ flat: auto.slice(0, 5) });
  await expectAlternatives(true);
  expect(await kept()).toEqual({ setting: ['flatlay', 'flatlay'], look: [false, false], plan: [['editorial', cells], ['editorial', cells]] });
  // A rebuild shows the plan's own board again.
  await page.locator('#day-strip button').nth(1).click();
  await page.locator('#day-strip button').first().click();
  await expect(pressed).toHaveText('Editorial');
  expect(await drawn(main)).toEqual(planBoard);

  const far = await page.evaluate((key) => __shell.addDays(key, 10), today);
  await page.evaluate((key) => __shell.selectDay(key), far);
  await expect(page.locator('#day-strip button')).toHaveCount(9);
  await expect(page.locator('#day-strip button').first()).toHaveAttribute('aria-pressed', 'true');
  await expect(page.locator('#day-strip button').nth(1).locator('b')).toHaveText('Today');
  await expect(page.locator('#style-eyebrow')).not.toContainText('Today');
});

test('the place search asks first, sends nothing when refused, and the approval neither outlives its request nor ends under it', async ({ page, openApp, openMeteo }) => {
  await start(page, openApp, doc({ items: [piece('top', 'top'), piece('pants', 'bottom')] }));
  const approved = () => page.evaluate(() => QuenWeather.approved());
  // Counts the place dialog's closes; this listener runs after the app's own, so once the count
  // moves the app has handled the close.
  await page.evaluate(() => {
    window.__placeCloses = 0;
    document.getElementById('place-dialog').addEventListener('close', () => { window.__placeCloses += 1; });
  });
  const placeCloses = () => page.evaluate(() => window.__placeCloses);
  // Holds the answers of one origin until the returned function is called; `then` is the answer.
  const holdAnswers = (origin, then) => {
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    openMeteo.answer(async (url) => { if (url.origin === origin) { await held; return then; } return undefined; });
    return release;
  };
  await page.locator('#wx-fetch').click();
  await page.locator('#place-q').fill('P');
  await page.locator('#place-search').click();
  await expect(page.locator('#place-error')).toHaveText('Type at least two letters.');

  await page.locator('#place-q').fill('Paris');
  await page.locator('#place-search').click();
  await expect(page.locator('#consent-geo')).toBeVisible();
  await page.locator('#consent-dialog button[value="no"]').click();
  expect(openMeteo.requests).toHaveLength(0);

  await page.locator('#place-search').click();
  await page.locator('#consent-dialog button[value="once"]').click();
  await expect(page.locator('#place-results button').first()).toContainText('Paris');
  await expect(page.locator('#place-results button').first().locator('small')).toHaveText('Île-de-France, FR');
  // Closed without choosing while nothing runs: the approval is withdrawn.
  await page.locator('#place-dialog [data-close]').click();
  await expect.poll(placeCloses).toBe(1);
  expect(await approved()).toBe(false);

  await page.locator('#wx-fetch').click();
  await page.locator('#place-q').fill('Paris');
  await page.locator('#place-search').click();
  await page.locator('#consent-dialog button[value="always"]').click();
  // Choosing a result closes the dialog while the forecast is on its way: the approval stays
  // until that request has ended, and its answer is applied.
  const releaseForecast = holdAnswers(FORECAST);
  await page.locator('#place-results button').first().click();
  await expect(page.locator('#place-dialog')).not.toBeVisible();
  await expect.poll(placeCloses).toBe(2);
  await expect.poll(() => openMeteo.requests.length).toBe(3);
  await expect(page.locator('#net-state')).toHaveText('Fetching weather…');
  expect(await approved()).toBe(true);
  releaseForecast();
  await expect(toast(page)).toHaveText('Forecast updated for Paris.');
  expect(await page.evaluate(() => [__shell.state.forecast.place.name, __shell.state.forecast.days.length])).toEqual(['Paris', 16]);
  expect(openMeteo.requests.map((r) => new URL(r.url).hostname)).toEqual(['geocoding-api.open-meteo.com', 'geocoding-api.open-meteo.com', 'api.open-meteo.com']);
  expect(await approved()).toBe(false);
  await expect(page.locator('#wx-fetch-label')).toHaveText('Change place');
  await expect(page.locator('#net-state')).toHaveText('Weather online allowed');

  // A refresh asked for while one runs does nothing.
  const release = holdAnswers(FORECAST);
  await page.locator('#wx-refresh').click();
  await expect(page.locator('#net-state')).toHaveText('Fetching weather…');
  await page.locator('#wx-refresh').click();
  release();
  // The toast already reads so from the refresh before; the network line shows when this one has ended.
  await expect(page.locator('#net-state')).toHaveText('Weather online allowed');
  await expect(toast(page)).toHaveText('Forecast updated for Paris.');
  expect(openMeteo.requests).toHaveLength(4);

  // Closed with Escape while a search is on its way: the approval stays for that search, and the
  // search's failure then withdraws it.
  const releaseSearch = holdAnswers(GEOCODING, { abort: 'internetdisconnected' });
  await page.locator('#wx-fetch').click();
  await expect(page.locator('#place-q')).toHaveValue('Paris');
  await page.locator('#place-search').click();
  await expect(page.locator('#net-state')).toHaveText('Fetching weather…');
  await page.keyboard.press('Escape');
  await expect(page.locator('#place-dialog')).not.toBeVisible();
  await expect.poll(placeCloses).toBe(3);
  expect(await approved()).toBe(true);
  releaseSearch();
  await expect(page.locator('#net-state')).toHaveText('Weather online allowed');
  await expect(page.locator('#place-error')).toHaveText('Could not reach the weather service. Check your connection.');
  expect(await approved()).toBe(false);
  expect(openMeteo.requests).toHaveLength(5);
  expect(openMeteo.refused).toEqual([]);
});

test('a place search leaves a refresh on its way fetching, and a newer place wins over the older one', async ({ page, openApp, openMeteo }) => {
  const paris = { name: 'Paris', region: 'Île-de-France', country: 'FR', lat: 48.85, lon: 2.35 };
  await start(page, openApp, doc({
    items: [piece('top', 'top'), piece('pants', 'bottom')],
    settings: { weatherAccess: 'always', place: paris },
    forecast: { place: paris, fetched: new Date().toISOString(), days: [] },
  }));
  // Paris's forecast waits until released; Oslo is found and its forecast answers at once.
  let releaseParis;
  const parisHeld = new Promise((resolve) => { releaseParis = resolve; });
  openMeteo.answer(async (url) => {
    if (url.origin === GEOCODING) return { json: { results: [{ name: 'Oslo', latitude: 59.91, longitude: 10.75, country_code: 'NO', admin1: 'Oslo' }] } };
    if (url.searchParams.get('latitude') === '48.85') await parisHeld;
    return undefined;
  });
  const net = page.locator('#net-state');
  await page.locator('#wx-refresh').click();
  await expect(net).toHaveText('Fetching weather…');

  await page.locator('#wx-fetch').click();
  await page.locator('#place-q').fill('Oslo');
  await page.locator('#place-search').click();
  await expect(page.locator('#place-results button')).toHaveText(['OsloOslo, NO']);
  await expect(net, 'the Paris forecast is still on its way').toHaveText('Fetching weather…');

  await page.locator('#place-results button').click();
  await expect(toast(page)).toHaveText('Forecast updated for Oslo.');
  const answersRead = await noteAnswersRead(page);
  releaseParis();
  await expect.poll(async () => (await answersRead()).some((url) => url.includes('latitude=48.85'))).toBe(true);
  await expect(net).toHaveText('Weather online allowed');
  expect(openMeteo.requests.map((r) => new URL(r.url).searchParams.get('latitude') || 'search')).toEqual(['48.85', 'search', '59.91']);
  await expect(toast(page)).toHaveText('Forecast updated for Oslo.');
  await page.evaluate(() => __shell.flush());
  const kept = await page.evaluate(() => [__shell.state.forecast.place.name, __shell.state.settings.place.name]);
  expect(kept).toEqual(['Oslo', 'Oslo']);
  const written = JSON.parse(await stored(page, null));
  expect([written.forecast.place.name, written.settings.place.name]).toEqual(['Oslo', 'Oslo']);
});

test('with online weather off the button leads to Settings and nothing goes online', async ({ page, openApp, openMeteo }) => {
  await start(page, openApp, doc({ settings: { weatherAccess: 'off', place: { name: 'Oslo', lat: 59.9, lon: 10.7 } } }));
  await expect(page.locator('#wx-fetch-label')).toHaveText('Online weather is off');
  await expect(page.locator('#wx-refresh')).toBeHidden();
  await page.locator('#wx-fetch').click();
  await expect(page.locator('#view-settings')).toBeVisible();
  expect(openMeteo.requests).toHaveLength(0);
});

test('stored text with markup stays text; plans and looks of deleted pieces draw without them', async ({ page, openApp }) => {
  const hostile = '<img src=x onerror="window.__ran=1">';
  await start(page, openApp);
  const today = await todayKey(page);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await seed(page, null, doc({
    items: [piece('top', 'top', { name: hostile }), piece('pants', 'bottom', { notes: hostile }), piece('shoes', 'shoes')],
    plans: { [today]: { itemIds: ['top', 'pants', 'gone'], name: hostile, cells: ['gone', 'top', 'pants'], layout: 'grid4' } },
    looks: [{ id: 'l1', name: hostile, itemIds: ['gone', 'top'] }],
  }));
  await page.reload();
  await page.evaluate(() => __shell.booted);
  await expect(page.locator('#look-host .fl-title')).toHaveText(hostile);
  await expect(page.locator('#look-pieces .lp-name').first()).toContainText(hostile);
  await expect(page.locator('#look-host .fl-cell[title]')).toHaveCount(2);

  // A piece of the shown look is deleted: the next draw rebuilds the look without it.
  await page.evaluate(() => {
    __shell.state.items = __shell.state.items.filter((p) => p.id !== 'pants');
    __shell.renderAll();
  });
  expect(await lookIds(page)).not.toContain('pants');
  for (const view of ['studio', 'week', 'wardrobe', 'looks', 'settings', 'style']) await page.locator(`.nav button[data-view="${view}"]`).click();
  expect(await page.evaluate(() => window.__ran)).toBeUndefined();
  expect(await page.locator('img[src="x"]').count()).toBe(0);
  expect(errors).toEqual([]);
});
