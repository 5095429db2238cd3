// Wear history stays true to the plans: every way a day's plan or its worn mark changes, from the
// Today view, the week, the studio and the lookbook, leaves each piece carrying the day's date
// exactly when the day's plan is marked worn and names the piece. Checked on the stored document.
const { test, expect } = require('./support/fixtures');
const { exposeShell } = require('./shell-internals');
const { pieces, piece, startWith } = require('./support/pieces');
const { storedDocument } = require('./support/documents');

const WEDNESDAY = new Date('2026-12-16T10:00:00');
const TODAY = '2026-12-16';
const OLDER = '2026-11-02'; // worn in an older file that kept no plan for it

// Today was worn in the first top and bottom; the saved look is made of the second ones.
function wardrobe() {
  const list = pieces(['top:top2', 'top:top3', 'bottom:bottom2', 'bottom:bottom3', 'shoes:shoes1']);
  list.unshift(piece('top:top1', { wornDates: [OLDER, TODAY] }), piece('bottom:bottom1', { wornDates: [TODAY] }));
  return list;
}
const PLANS = { [TODAY]: { itemIds: ['top1', 'bottom1'], worn: true } };
const LOOKS = [{ id: 'l1', name: 'Second pair', itemIds: ['top2', 'bottom2'], created: '2026-12-01T00:00:00.000Z' }];

const nav = (page, view) => page.locator(`.nav button[data-view="${view}"]`).click();
const worn = (page) => page.locator('#worn');
const shownIds = (page) => page.evaluate(() => __shell.look.items.map((p) => p.id).sort());
const wednesday = (page) => page.locator('#week .day').nth(2);
// The plan is made once the dialog has closed, a moment after the click: its toast says when.
const confirmDate = async (page) => {
  await page.locator('#date-dialog button[value="yes"]').click();
  await expect(page.locator('#toast')).toHaveText(/^Planned for /);
};

// Each path: what the user does, and the plan it leaves (`pieces` of the look on screen when 'shown').
const PATHS = [
  {
    path: 'Today: Mark as worn on a restyled worn day makes the look on screen the worn plan',
    act: async (page) => {
      await expect(worn(page)).toHaveText('Worn ✓');
      await page.locator('#shuffle').click();
      await expect(worn(page)).toHaveText('Mark as worn');
      const shown = await shownIds(page);
      await worn(page).click();
      await expect(worn(page)).toHaveText('Worn ✓');
      return shown;
    },
    worn: true,
  },
  {
    path: 'Today: Worn ✓ on the worn plan unmarks it',
    act: async (page) => {
      await worn(page).click();
      await expect(worn(page)).toHaveText('Mark as worn');
      return ['bottom1', 'top1'];
    },
    worn: false,
  },
  {
    path: 'Today: Plan for this day over a worn day',
    act: async (page) => {
      await page.locator('#shuffle').click();
      const shown = await shownIds(page);
      await page.locator('#plan-day').click();
      await expect(page.locator('#plan-day')).toHaveText('Planned ✓');
      return shown;
    },
    worn: false,
  },
  {
    path: 'Today: Planned ✓ pressed on the worn plan keeps it worn',
    act: async (page) => {
      await page.locator('#plan-day').click();
      await expect(worn(page)).toHaveText('Worn ✓');
      return ['bottom1', 'top1'];
    },
    worn: true,
  },
  {
    path: 'Lookbook: Wear, then Mark as worn',
    act: async (page) => {
      await nav(page, 'looks');
      await page.getByRole('button', { name: 'Wear Second pair' }).click();
      await expect(worn(page)).toHaveText('Mark as worn');
      await worn(page).click();
      await expect(worn(page)).toHaveText('Worn ✓');
      return ['bottom2', 'top2'];
    },
    worn: true,
  },
  {
    path: 'Lookbook: Plan onto a worn day',
    act: async (page) => {
      await nav(page, 'looks');
      await page.locator('.look-card').getByRole('button', { name: 'Plan' }).click();
      await confirmDate(page);
      return ['bottom2', 'top2'];
    },
    worn: false,
  },
  {
    path: 'Studio: Plan for… onto a worn day',
    act: async (page) => {
      await nav(page, 'studio');
      for (const id of ['top3', 'bottom3']) await page.getByRole('button', { name: `Place The ${id}`, exact: true }).click();
      await page.locator('#st-plan').click();
      await confirmDate(page);
      return ['bottom3', 'top3'];
    },
    worn: false,
  },
  {
    path: 'Week: Style on a worn day',
    act: async (page) => {
      await nav(page, 'week');
      await wednesday(page).getByRole('button', { name: 'Style' }).click();
      await expect(wednesday(page).locator('.day-worn')).toHaveCount(0);
      return null;
    },
    worn: false,
  },
  {
    path: 'Week: Clear on a worn day',
    act: async (page) => {
      await nav(page, 'week');
      await wednesday(page).getByRole('button', { name: 'Clear' }).click();
      await expect(wednesday(page).locator('.day-open')).toHaveText('Open day');
      return [];
    },
    worn: false,
  },
  {
    path: 'Week: Clear week leaves a worn day as it was',
    act: async (page) => {
      await nav(page, 'week');
      await page.locator('#week-clear').click();
      await page.locator('#confirm-yes').click();
      await expect(page.locator('#confirm-dialog')).not.toBeVisible();
      await expect(wednesday(page).locator('.day-worn')).toHaveText('Worn');
      return ['bottom1', 'top1'];
    },
    worn: true,
  },
];

// Where the stored document breaks the rule: a planned day's date on a piece the worn plan does
// not name, missing from one it names, or listed twice.
function ruleBreaks(doc) {
  const breaks = [];
  for (const [date, plan] of Object.entries(doc.plans)) {
    for (const { id, wornDates } of doc.items) {
      const times = wornDates.filter((day) => day === date).length;
      const expected = plan.worn && plan.itemIds.includes(id) ? 1 : 0;
      if (times !== expected) breaks.push(`${id} carries ${date} ${times} times, not ${expected}`);
    }
  }
  return breaks;
}

// One page for the whole table: each path starts again from the same stored wardrobe.
test('wear history follows the plan on every path that changes a day\'s plan or its worn mark', async ({ page, openApp }) => {
  await page.clock.install({ time: WEDNESDAY });
  await exposeShell(page, { read: ['look'] });
  const host = await openApp();
  await page.evaluate(() => __shell.booted);
  for (const { path, act, worn: wornAfter } of PATHS) {
    await startWith(page, host, wardrobe(), { plans: PLANS, looks: LOOKS });
    const planned = await act(page);
    await page.evaluate(() => __shell.flush());
    const doc = await storedDocument(page, host);
    const plan = doc.plans[TODAY];
    expect(plan.worn, path).toBe(wornAfter);
    if (planned) expect([...plan.itemIds].sort(), path).toEqual(planned);
    expect(ruleBreaks(doc), path).toEqual([]);
    // A day without a plan keeps the dates it has.
    expect(doc.items.find((p) => p.id === 'top1').wornDates, path).toContain(OLDER);
  }
});
