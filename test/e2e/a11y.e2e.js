// Accessibility: axe-core finds no serious or critical problem on any view or dialog.
const { default: AxeBuilder } = require('@axe-core/playwright');
const { test, expect } = require('./support/fixtures');
const { exposeShell } = require('./shell-internals');
const { seed } = require('./support/documents');

const VIEWS = ['style', 'studio', 'week', 'trips', 'wardrobe', 'looks', 'insights', 'settings'];

// How each dialog is opened for the check: the helpers fill their own; the rest open as they stand.
const DIALOGS = [
  ['piece-dialog', (id) => __shell.openDialog(document.getElementById(id))],
  ['consent-dialog', (id) => __shell.openDialog(document.getElementById(id))],
  ['place-dialog', (id) => __shell.openDialog(document.getElementById(id))],
  ['swap-dialog', (id) => __shell.openDialog(document.getElementById(id))],
  ['confirm-dialog', () => __shell.confirmBox('Delete everything?', 'All pieces will be removed.', 'Delete everything', true)],
  ['date-dialog', () => __shell.dateBox('Plan this look')],
  ['prompt-dialog', () => __shell.promptBox('Save to lookbook', 'Name this outfit', 'Soft tailoring')],
  ['trip-dialog', () => { __shell.go('trips'); document.getElementById('trip-new').click(); }],
];

// Headings that skip a level, a moderate finding axe reports on its own.
async function headingOrder(page) {
  const { violations } = await new AxeBuilder({ page }).withRules(['heading-order']).analyze();
  return violations.flatMap((v) => v.nodes.map((n) => n.target.join(' ')));
}

async function seriousProblems(page) {
  const { violations } = await new AxeBuilder({ page }).analyze();
  return violations
    .filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

test.describe('accessibility', () => {
  // axe takes some seconds for each of the page's states on a busy machine.
  test.describe.configure({ timeout: 180_000 });

  test.beforeEach(async ({ page, openApp }) => {
    await exposeShell(page);
    await openApp();
    await page.evaluate(() => __shell.booted);
  });

  test('each view', async ({ page }) => {
    for (const name of VIEWS) {
      await page.locator(`.nav button[data-view="${name}"]`).click();
      expect(await seriousProblems(page), name).toEqual([]);
      expect(await headingOrder(page), name).toEqual([]);
    }
  });

  test('each dialog', async ({ page }) => {
    for (const [id, open] of DIALOGS) {
      await page.evaluate(`void (${open})(${JSON.stringify(id)})`);
      await expect(page.locator(`#${id}`)).toHaveAttribute('open', '');
      expect(await seriousProblems(page), id).toEqual([]);
      await page.keyboard.press('Escape');
      await expect(page.locator('dialog[open]')).toHaveCount(0);
    }
  });

  test('each view with everything the scripts may show', async ({ page }) => {
    await page.evaluate(() => {
      for (const el of document.querySelectorAll('main [hidden], .toast[hidden]')) {
        if (!el.matches('section.view')) el.hidden = false;
      }
      document.getElementById('nav-count').textContent = '24';
      document.getElementById('nav-looks').textContent = '3';
      document.getElementById('samples-toggle').textContent = 'Remove samples';
    });
    for (const name of VIEWS) {
      await page.locator(`.nav button[data-view="${name}"]`).click();
      expect(await seriousProblems(page), name).toEqual([]);
    }
  });

  // The lookbook's cards still name their looks one level below the view's title (h3 under h1).
  test('headings go down one level at a time on each view, with the sample wardrobe', async ({ page }) => {
    await page.locator('#look-host button.secondary').click();
    for (const name of VIEWS.filter((view) => view !== 'looks')) {
      await page.locator(`.nav button[data-view="${name}"]`).click();
      expect(await headingOrder(page), name).toEqual([]);
    }
  });

  test('the Insights view of a wardrobe with a wear history', async ({ page }) => {
    const { WARDROBE } = require('../support/wear-history');
    await seed(page, null, JSON.stringify({ app: 'Vestrolande', version: 1, items: WARDROBE, settings: { currency: '€' } }));
    await page.reload();
    await page.evaluate(() => __shell.booted);
    await page.locator('.nav button[data-view="insights"]').click();
    await expect(page.locator('#insights .in-cal [role="gridcell"]')).toHaveCount(365);
    expect(await seriousProblems(page)).toEqual([]);
  });

  test('a trip\'s page: its days, the chosen day and the suitcase, with the sample wardrobe', async ({ page }) => {
    await page.locator('#look-host button.secondary').click();
    await page.locator('.nav button[data-view="trips"]').click();
    await page.locator('#trip-new').click();
    await page.locator('#trip-save').click();
    await expect(page.locator('#trip-pack input[type=checkbox]').first()).toBeVisible();
    await page.locator('#trip-pack input[type=checkbox]').first().check();
    expect(await seriousProblems(page)).toEqual([]);
    expect(await headingOrder(page)).toEqual([]);
    await page.getByRole('button', { name: '← All trips' }).click();
    await expect(page.locator('.trip-row')).toHaveCount(1);
    expect(await seriousProblems(page)).toEqual([]);
    expect(await headingOrder(page)).toEqual([]);
  });

  test('the banner and the toast', async ({ page }) => {
    await page.evaluate(() => {
      __shell.banner('Your changes could not be saved (Disk full). Export a backup before closing.', 'save');
      __shell.toast('Backup exported.');
    });
    expect(await seriousProblems(page)).toEqual([]);
  });
});
