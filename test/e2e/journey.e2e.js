// A new user's first session in the real app under the host, by clicking only: the sample
// wardrobe, a restyled look with a kept piece, the day and the week's open days planned, a
// studio look kept in the lookbook and worn from there, the unit changed, a backup and an image
// exported, everything deleted, and the backup restored to the same Today look.
const { test, expect } = require('./support/fixtures');
const { download, pickFile, answerConfirm, toastText, wipedText } = require('./support/backups');

const nav = (page, view) => page.locator(`.nav button[data-view="${view}"]`).click();

/** What the Today view shows of its look: name, pieces, the plan and worn buttons, the temperature. */
const todayLook = (page) => page.evaluate(() => ({
  name: document.querySelector('#look-host .fl-title').textContent,
  pieces: [...document.querySelectorAll('#look-pieces .lp-name')].map((el) => el.firstChild.textContent),
  plan: document.getElementById('plan-day').textContent,
  worn: document.getElementById('worn').textContent,
  temperature: document.getElementById('wx-temp').textContent,
}));

test.use({ opening: 'served' });

// A Wednesday, so that the week has open days left after today's plan whatever day the test runs.
const WEDNESDAY = new Date('2026-12-16T10:00:00');

test('a first session, from the sample wardrobe to a restored backup, by clicking only', { tag: '@host' }, async ({ page, openApp }) => {
  await page.clock.setFixedTime(WEDNESDAY);
  const host = await openApp();
  await page.getByRole('button', { name: 'Sample wardrobe' }).click();
  await toastText(page, 'Sample wardrobe added: 21 illustrated pieces.');

  // Restyle, keep the top, restyle again: the top stays.
  await page.locator('#shuffle').click();
  const topRow = page.locator('#look-pieces li').filter({ hasText: /Top|Knit/ }).first();
  const topName = await topRow.locator('.lp-name').evaluate((el) => el.firstChild.textContent);
  await topRow.getByRole('button', { name: 'Keep' }).click();
  await page.locator('#shuffle').click();
  await expect(page.locator('#look-pieces .lp-name').filter({ hasText: topName })).toHaveCount(1);

  // Plan the day, then the week's open days.
  await page.locator('#plan-day').click();
  await expect(page.locator('#plan-day')).toHaveText('Planned ✓');
  await nav(page, 'week');
  await page.locator('#week-plan').click();
  await expect(page.locator('#toast')).toHaveText('Planned 4 days, avoiding repeats.');

  // Compose a look in the studio from three tray pieces and keep it in the lookbook.
  await nav(page, 'studio');
  for (let i = 0; i < 3; i++) await page.locator('#tray button').nth(i * 3).click();
  await expect(page.locator('#tray button.in-board')).toHaveCount(3);
  await page.locator('#st-save').click();
  await page.locator('#prompt-input').fill('First day');
  await page.locator('#prompt-dialog').getByRole('button', { name: 'Save' }).click();
  await toastText(page, 'Saved to your lookbook.');

  // Wear it from the lookbook and mark it worn.
  await nav(page, 'looks');
  await page.getByRole('button', { name: 'Wear First day' }).click();
  await expect(page.locator('#look-host .fl-title')).toHaveText('First day');
  await page.locator('#worn').click();
  await expect(page.locator('#worn')).toHaveText('Worn ✓');

  // The unit, then a backup and an image.
  await nav(page, 'settings');
  await page.locator('#unit [data-unit="F"]').click();
  const backup = await download(page, page.locator('#export2'));
  const file = JSON.parse(backup.text);
  expect(Object.keys(file)).toEqual(['app', 'version', 'kind', 'exported', 'state', 'photos']);
  expect([file.state.items.length, file.state.looks.length, file.state.settings.unit]).toEqual([21, 1, 'F']);
  // Today's plan is worn; the week's other open days are planned too.
  const plans = Object.values(file.state.plans);
  expect(plans.length).toBeGreaterThan(1);
  expect(plans.filter((plan) => plan.worn)).toHaveLength(1);

  await nav(page, 'style');
  const before = await todayLook(page);
  expect(before).toMatchObject({ name: 'First day', plan: 'Planned ✓', worn: 'Worn ✓' });
  expect(before.temperature).toMatch(/^\d+°F$/);
  const image = await download(page, page.locator('#export-look'));
  expect(image.name).toMatch(/^Vestrolande-\d{4}-\d{2}-\d{2}-first-day\.png$/);
  expect(image.bytes.readUInt32BE(16)).toBe(1200); // the PNG header's width
  expect(image.bytes.readUInt32BE(20)).toBe(1500); // and height

  // Delete everything, then restore the backup: the same look is back on the Today view.
  await nav(page, 'settings');
  await page.locator('#wipe').click();
  await answerConfirm(page, true);
  await toastText(page, wipedText(host));
  await nav(page, 'style');
  await expect(page.locator('#look-host')).toContainText('Your wardrobe is empty');
  await pickFile(page, page.locator('#import'), backup.text, backup.name);
  await answerConfirm(page, true);
  await toastText(page, 'Backup restored.');
  expect(await todayLook(page)).toEqual(before);
});
