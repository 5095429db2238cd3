// The week: the seven day cards on a fixed Wednesday, Plan open days without repeats, Clear week
// and a day's Clear, renaming, restyling, opening a day in the Today view, and moving between weeks.
const { test, expect } = require('./support/fixtures');
const { exposeShell } = require('./shell-internals');
const { pieces, piece, startWith } = require('./support/pieces');

const WEDNESDAY = new Date('2026-12-16T10:00:00');
const TOPS = ['top1', 'top2', 'top3', 'top4', 'top5', 'top6'];
const BOTTOMS = ['bottom1', 'bottom2', 'bottom3', 'bottom4', 'bottom5', 'bottom6'];
const WARDROBE = [...TOPS.map((id) => `top:${id}`), ...BOTTOMS.map((id) => `bottom:${id}`), 'shoes:shoes1', 'shoes:shoes2'];

async function openWeek(page, openApp, extra, list = pieces(WARDROBE)) {
  await page.clock.install({ time: WEDNESDAY });
  await exposeShell(page, { read: ['weekStart'] });
  const host = await openApp();
  await page.evaluate(() => __shell.booted);
  await startWith(page, host, list, extra);
  await page.locator('.nav button[data-view="week"]').click();
}

const plans = (page) => page.evaluate(() => __shell.state.plans);
const card = (page, day) => page.locator('#week .day').nth(day);
const toast = (page) => page.locator('#toast');
const nav = (page, view) => page.locator(`.nav button[data-view="${view}"]`).click();
// The ids of the pieces listed under the Today view's look, sorted.
const todayPieces = (page) => page.locator('#look-pieces li .lp-name').evaluateAll((names) =>
  names.map((name) => name.firstChild.textContent.replace(/^The /, '')).sort());

test('Plan open days on a Wednesday plans Wednesday to Sunday around the days already planned, without repeats, and the Today view follows', async ({ page, openApp }) => {
  await openWeek(page, openApp, {
    plans: {
      '2026-12-14': { itemIds: ['top1', 'bottom1'] },
      '2026-12-17': { itemIds: ['top2', 'bottom2'], name: 'By hand' },
    },
  });
  // The Today view has shown today's suggestion once, so it holds a look for today.
  await nav(page, 'style');
  await expect(page.locator('#style-title')).toHaveText('Today’s look');
  expect(await todayPieces(page)).not.toEqual([]);
  await nav(page, 'week');
  await expect(page.locator('#week-eyebrow')).toHaveText('Mon 14 Dec – Sun 20 Dec');
  await expect(page.locator('#week .day')).toHaveCount(7);
  const classes = await page.locator('#week .day').evaluateAll((days) => days.map((d) => d.className));
  expect(classes).toEqual(['day past', 'day past', 'day today', 'day', 'day', 'day', 'day']);
  await expect(card(page, 1).locator('.day-open')).toHaveText('Nothing planned');
  await expect(card(page, 4).locator('.day-open')).toHaveText('Open day');
  await expect(card(page, 0).locator('.day-head')).toHaveText('Mon14');

  await page.locator('#week-plan').click();
  await expect(toast(page)).toHaveText('Planned 4 days, avoiding repeats.');
  const planned = await plans(page);
  expect(Object.keys(planned).sort()).toEqual(['2026-12-14', '2026-12-16', '2026-12-17', '2026-12-18', '2026-12-19', '2026-12-20']);
  expect(planned['2026-12-14'].itemIds).toEqual(['top1', 'bottom1']);
  expect(planned['2026-12-17']).toMatchObject({ itemIds: ['top2', 'bottom2'], name: 'By hand' });
  // Six tops and six bottoms, six planned days: each piece once, every day a top and a bottom.
  const week = ['2026-12-14', '2026-12-16', '2026-12-17', '2026-12-18', '2026-12-19', '2026-12-20'].map((d) => planned[d].itemIds);
  const tops = week.map((ids) => ids.filter((id) => id.startsWith('top')));
  const bottoms = week.map((ids) => ids.filter((id) => id.startsWith('bottom')));
  expect(tops.every((t) => t.length === 1) && bottoms.every((b) => b.length === 1)).toBe(true);
  expect(new Set(tops.flat()).size).toBe(6);
  expect(new Set(bottoms.flat()).size).toBe(6);
  await expect(page.locator('#week .day-open .flatlay')).toHaveCount(6);

  await page.locator('#week-plan').click();
  await expect(toast(page)).toHaveText('No open days left this week.');
  expect(await plans(page)).toEqual(planned);

  // Back on the Today view from the sidebar: today's plan from the week, not the suggestion shown before.
  await nav(page, 'style');
  await expect(page.locator('#style-eyebrow')).toHaveText('Today · Wednesday 16 December');
  await expect(page.locator('#style-title')).toHaveText('Planned look');
  expect(await todayPieces(page)).toEqual([...planned['2026-12-16'].itemIds].sort());
});

test('day cards: weather sources, occasion, rename, Clear week, a worn day\'s Clear, Style and Open, and the weeks around', async ({ page, openApp }) => {
  const list = pieces(WARDROBE);
  list[1] = piece('top:top2', { wornDates: ['2026-12-16'] });
  await openWeek(page, openApp, {
    forecast: {
      place: { name: 'Paris', country: 'France', lat: 48.85, lon: 2.35 }, fetched: '2026-12-16T08:00:00.000Z',
      days: [{ date: '2026-12-16', tmax: 7, tmin: 2, code: 61 }, { date: '2026-12-17', tmax: 9, tmin: 3, code: 3 }],
    },
    plans: {
      '2026-12-14': { itemIds: ['top1', 'bottom1'] },
      '2026-12-16': { itemIds: ['top2', 'bottom2'], worn: true },
      '2026-12-18': { itemIds: ['top3', 'bottom3'], occasion: 'office', name: 'Gallery night', layout: 'grid4', cells: ['bottom3', 'top3'] },
      '2026-12-19': { itemIds: ['top4', 'bottom4'] },
    },
  }, list);

  const weather = await page.locator('#week .day-wx').evaluateAll((lines) => lines.map((l) => l.textContent));
  expect(weather.slice(2, 5)).toEqual(['7° / 2°Forecast', '9° / 3°Forecast', '19° / 11°By hand']);
  await expect(page.locator('#week-note')).toHaveText('Days without forecast use the weather you set by hand (mild).');
  await expect(card(page, 2).locator('.day-worn')).toHaveText('Worn');
  await expect(card(page, 4).locator('select')).toHaveValue('office');
  await expect(card(page, 4).locator('.day-open')).toHaveAccessibleName('Open Friday 18 December');
  await expect(card(page, 4).locator('.fl-grid > .fl-cell[title]')).toHaveCount(2);

  // Rename: emptied gives the automatic name back, Cancel keeps the name.
  const friday = card(page, 4).locator('.day-name');
  await expect(friday).toHaveText('Gallery night');
  await friday.click();
  await expect(page.locator('#prompt-title')).toHaveText('Name this outfit');
  await expect(page.locator('#prompt-input')).toHaveValue('Gallery night');
  await page.locator('#prompt-input').fill('');
  await page.locator('#prompt-dialog button[value="yes"]').click();
  const autoName = await page.evaluate(() => QuenEngine.describeLook(
    QuenEngine.sortSlots([__shell.byId('top3'), __shell.byId('bottom3')]), {}, 0, 'C').name);
  await expect(friday).toHaveText(autoName);
  expect((await plans(page))['2026-12-18'].name).toBeUndefined();
  const saturday = card(page, 5).locator('.day-name');
  await saturday.click();
  await page.locator('#prompt-input').fill('Sunday roast');
  await page.locator('#prompt-dialog button[data-close]').click();
  await expect(saturday).not.toHaveText('Sunday roast');
  await saturday.click();
  await page.locator('#prompt-input').fill('Sunday roast');
  await page.locator('#prompt-dialog button[value="yes"]').click();
  await expect(saturday).toHaveText('Sunday roast');

  await card(page, 6).locator('select').selectOption('evening');
  expect((await plans(page))['2026-12-20']).toMatchObject({ itemIds: [], occasion: 'evening' });

  // Clear week: past and worn days stay; the others lose pieces, name and board, keep their occasion.
  await page.locator('#week-clear').click();
  await expect(page.locator('#confirm-title')).toHaveText('Clear this week?');
  await expect(page.locator('#confirm-text')).toHaveText('Planned looks for today and later this week will be removed. Days marked as worn stay.');
  await page.locator('#confirm-yes').click();
  // The answer arrives after the click returns: the redrawn card shows the clearing is done.
  await expect(card(page, 4).locator('.day-open')).toHaveText('Open day');
  let after = await plans(page);
  expect(after['2026-12-14'].itemIds).toEqual(['top1', 'bottom1']);
  expect(after['2026-12-16']).toMatchObject({ itemIds: ['top2', 'bottom2'], worn: true });
  expect(after['2026-12-18']).toEqual({ itemIds: [], occasion: 'office', weather: null, worn: false });
  expect(after['2026-12-19'].itemIds).toEqual([]);
  expect(after['2026-12-19'].name).toBeUndefined();
  expect(after['2026-12-20'].occasion).toBe('evening');

  // A worn day's own Clear clears the worn mark, and with it the day in its pieces' wear history.
  await card(page, 2).getByRole('button', { name: 'Clear' }).click();
  after = await plans(page);
  expect(after['2026-12-16']).toMatchObject({ itemIds: [], worn: false });
  expect(await page.evaluate(() => __shell.byId('top2').wornDates)).toEqual([]);
  await expect(card(page, 2).locator('.day-worn')).toHaveCount(0);

  // Style plans the day; its Open button shows that plan in the Today view.
  await card(page, 4).getByRole('button', { name: 'Style' }).click();
  const styled = (await plans(page))['2026-12-18'];
  expect(styled.itemIds).toHaveLength(3);
  expect(styled.occasion).toBe('office');
  await card(page, 4).locator('.day-open').click();
  await expect(page.locator('#view-style')).toBeVisible();
  await expect(page.locator('#style-title')).toHaveText('Planned look');
  await expect(page.locator('#style-eyebrow')).toHaveText('Friday 18 December');
  const shown = await page.evaluate(() => [...document.querySelectorAll('#look-pieces li img + .lp-name')].length);
  expect(shown).toBe(3);

  // Weeks: next, and This week from a Sunday starts on the Monday six days before.
  await page.locator('.nav button[data-view="week"]').click();
  await page.locator('#week-next').click();
  await expect(page.locator('#week-eyebrow')).toHaveText('Mon 21 Dec – Sun 27 Dec');
  await expect(page.locator('#week .day.past')).toHaveCount(0);
  await page.locator('#week-prev').click();
  await page.locator('#week-prev').click();
  await expect(page.locator('#week-eyebrow')).toHaveText('Mon 7 Dec – Sun 13 Dec');
  await page.clock.setSystemTime(new Date('2026-12-20T12:00:00'));
  await page.locator('#week-today').click();
  await expect(page.locator('#week-eyebrow')).toHaveText('Mon 14 Dec – Sun 20 Dec');
  await expect(card(page, 6)).toHaveClass('day today');
});

test('without pieces to style: Plan open days and Style are disabled and the note speaks of hand-set weather', async ({ page, openApp }) => {
  await openWeek(page, openApp, { manual: { preset: 'cold', rain: false, snow: false, wind: false } }, pieces(['top', 'shoes']));
  await expect(page.locator('#week-plan')).toBeDisabled();
  await expect(page.locator('#week .day-actions button', { hasText: 'Style' })).toHaveCount(7);
  for (const button of await page.locator('#week .day-actions button').all()) await expect(button).toBeDisabled();
  await expect(page.locator('#week-note')).toHaveText('Weather is set by hand (cold). Get a forecast on the Today page to plan with real weather.');
});
