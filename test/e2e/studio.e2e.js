// The studio: placing pieces by click, by drag and by keyboard on grids and the flat lay, trading
// frames, layout changes, Fill the gaps, naming, and what Save to lookbook and Plan for… keep.
const { test, expect } = require('./support/fixtures');
const { exposeShell } = require('./shell-internals');
const { pieces, startWith } = require('./support/pieces');
const { stored } = require('./support/documents');

const WARDROBE = ['top:top1', 'top:top2', 'knit', 'bottom:trousers', 'bottom:skirt', 'dress', 'outer',
  'shoes', 'bag', 'accessory:scarf', 'accessory:hat', 'accessory:belt'];

async function openStudio(page, openApp, names = WARDROBE, extra) {
  await exposeShell(page, { expose: ['studioLook'], read: ['studio'] });
  const host = await openApp();
  await page.evaluate(() => __shell.booted);
  await startWith(page, host, pieces(names), extra);
  return host;
}

const slots = (page) => page.evaluate(() => __shell.studio.slots.map((id) => id || ''));
const selected = (page) => page.evaluate(() => __shell.studio.selected);
const cell = (page, i) => page.locator('#st-host .fl-grid > *').nth(i);
const tray = (page, id) => page.getByRole('button', { name: `Place The ${id}`, exact: true });
const layout = (page, label) => page.locator('#st-layouts button', { hasText: label });
const toast = (page) => page.locator('#toast');
const cellTitles = (page) => page.locator('#st-host .fl-grid > *').evaluateAll((cells) =>
  cells.map((c) => c.title || c.getAttribute('aria-label')));

test('grid placement: first empty frame, the selected frame, trading places, drags, removal and a full board', async ({ page, openApp }) => {
  await openStudio(page, openApp);
  await page.locator('.nav button[data-view="studio"]').click();
  await expect(page.locator('#st-save')).toBeDisabled();

  await tray(page, 'top1').click();
  expect(await slots(page)).toEqual(['top1', '', '', '', '', '', '', '', '']);
  await expect(tray(page, 'top1')).toHaveClass(/in-board/);

  // A selected frame takes the clicked piece; what it held leaves the board.
  await cell(page, 3).click();
  await expect(cell(page, 3)).toHaveClass(/selected/);
  await tray(page, 'trousers').click();
  expect(await selected(page)).toBe(-1);
  await cell(page, 3).click();
  await tray(page, 'skirt').click();
  expect(await slots(page)).toEqual(['top1', '', '', 'skirt', '', '', '', '', '']);
  await expect(tray(page, 'trousers')).not.toHaveClass(/in-board/);

  // A piece already on the board trades places with what the selected frame holds.
  await cell(page, 3).click();
  await tray(page, 'top1').click();
  expect((await slots(page)).slice(0, 4)).toEqual(['skirt', '', '', 'top1']);
  // A click on the selected frame clears the selection; Enter and Space on a frame select it.
  await cell(page, 1).click();
  await cell(page, 1).click();
  expect(await selected(page)).toBe(-1);
  await cell(page, 2).focus();
  await page.keyboard.press('Space');
  expect(await selected(page)).toBe(2);
  await page.keyboard.press('Enter');
  expect(await selected(page)).toBe(-1);

  // Real mouse drags: a frame onto itself changes nothing, onto another the two trade places.
  await cell(page, 1).click();
  await cell(page, 3).dragTo(cell(page, 3), { sourcePosition: { x: 8, y: 8 }, targetPosition: { x: 60, y: 60 } });
  expect((await slots(page)).slice(0, 4)).toEqual(['skirt', '', '', 'top1']);
  expect(await selected(page)).toBe(1);
  await cell(page, 3).dragTo(cell(page, 0));
  expect((await slots(page)).slice(0, 4)).toEqual(['top1', '', '', 'skirt']);
  expect(await selected(page)).toBe(1);
  await tray(page, 'shoes').dragTo(cell(page, 2));
  expect((await slots(page)).slice(0, 4)).toEqual(['top1', '', 'shoes', 'skirt']);

  // The remove button empties its frame and leaves the selection alone.
  expect(await selected(page)).toBe(-1);
  await cell(page, 1).click();
  await cell(page, 0).hover();
  await cell(page, 0).getByRole('button', { name: 'Remove The top1' }).click();
  expect((await slots(page)).slice(0, 4)).toEqual(['', '', 'shoes', 'skirt']);
  expect(await selected(page)).toBe(1);

  await tray(page, 'bag').click();
  await tray(page, 'dress').click();
  expect((await slots(page)).slice(0, 4)).toEqual(['dress', 'bag', 'shoes', 'skirt']);
  await tray(page, 'outer').click();
  await expect(toast(page)).toHaveText('Every frame is full. Remove a piece or choose a larger layout.');
  expect((await slots(page)).slice(0, 4)).toEqual(['dress', 'bag', 'shoes', 'skirt']);

  // The tray follows its category chips and the search, and says when nothing matches.
  await page.locator('#tray-filter button', { hasText: 'Accessories' }).click();
  await expect(page.locator('#tray button')).toHaveCount(3);
  await page.locator('#tray-search').fill('HAT');
  await expect(page.locator('#tray button')).toHaveCount(1);
  await expect(page.locator('#tray button')).toHaveAccessibleName('Place The hat');
  await page.locator('#tray-search').fill('coat');
  await expect(page.locator('#tray p')).toHaveText('No pieces match.');
});

test('layouts: seven pieces from 3 × 3 to 2 × 2 and back, saving on 2 × 2, and what the studio opens on', async ({ page, openApp }) => {
  // The layout setting is the flat lay; the kept look has seven pieces, stored out of slot order, and no layout.
  await openStudio(page, openApp, WARDROBE, {
    settings: { layout: 'flatlay' },
    looks: [{ id: 'kept', name: 'Kept look', itemIds: ['scarf', 'top1', 'bag', 'shoes', 'trousers', 'knit', 'outer'], occasion: 'everyday', created: '' }],
  });
  await page.locator('.nav button[data-view="studio"]').click();
  await layout(page, '3 × 3').click();
  for (const id of ['outer', 'knit', 'top1', 'trousers', 'shoes', 'bag', 'scarf']) await tray(page, id).click();
  await cell(page, 2).hover();
  await cell(page, 2).getByRole('button', { name: 'Remove The top1' }).click();
  await tray(page, 'top1').dragTo(cell(page, 8));

  await layout(page, '2 × 2').click();
  await expect(toast(page)).toHaveText('Showing 4 of 7 pieces. Choose a larger layout to see them all.');
  await expect(layout(page, '2 × 2')).toHaveAttribute('aria-pressed', 'true');
  expect(await cellTitles(page)).toEqual(['The outer', 'The knit', 'The trousers', 'The shoes']);
  await expect(page.locator('#tray button.in-board')).toHaveCount(4);

  // Saving now keeps the four on the board, in their frames.
  await page.locator('#st-save').click();
  await expect(page.locator('#prompt-title')).toHaveText('Save to lookbook');
  await page.locator('#prompt-input').fill('Four of seven');
  await page.locator('#prompt-dialog button[value="yes"]').click();
  await expect(toast(page)).toHaveText('Saved to your lookbook.');
  const saved = await page.evaluate(() => __shell.state.looks[0]);
  expect(saved).toMatchObject({ name: 'Four of seven', layout: 'grid4', cells: ['outer', 'knit', 'trousers', 'shoes'] });
  expect(saved.itemIds).toEqual(['outer', 'knit', 'trousers', 'shoes']);

  await layout(page, '3 × 3').click();
  expect(await slots(page)).toEqual(['outer', 'knit', 'trousers', 'shoes', 'bag', 'scarf', 'top1', '', '']);

  // From the Today view the layout is always given: with the flat-lay setting the studio opens as a flat lay.
  // A name typed for the unplanned look goes along.
  await page.locator('.nav button[data-view="style"]').click();
  await page.locator('#look-name').fill('Sunday market');
  await page.locator('#to-studio').click();
  await expect(page.locator('#view-studio')).toBeVisible();
  expect(await page.evaluate(() => __shell.studio.layout)).toBe('flatlay');
  await expect(layout(page, 'Flat lay')).toHaveAttribute('aria-pressed', 'true');
  await expect(page.locator('#st-name')).toHaveValue('Sunday market');

  // Arranging the kept look from the lookbook: no layout and a flat-lay setting give 2 × 3, grown to 3 × 3
  // for seven pieces, placed in slot order with the outerwear leading.
  await page.locator('.nav button[data-view="looks"]').click();
  await page.locator('#lookbook .look-card', { has: page.locator('h3', { hasText: 'Kept look' }) })
    .getByRole('button', { name: 'Arrange' }).click();
  await expect(page.locator('#view-studio')).toBeVisible();
  await expect(page.locator('#st-layouts button[aria-pressed="true"]')).toHaveText(['3 × 3']);
  expect(await cellTitles(page)).toEqual(['The outer', 'The knit', 'The top1', 'The trousers', 'The shoes', 'The bag', 'The scarf',
    'Empty frame 8', 'Empty frame 9']);
  await expect(page.locator('#st-name')).toHaveValue('Kept look');
  await expect(page.locator('#st-host .fl-title')).toHaveText('Kept look');
  expect(await page.evaluate(() => __shell.studio.layout)).toBe('grid9');
});

test('flat lay: one piece per category but accessories, a full board, and Fill the gaps', async ({ page, openApp }) => {
  await openStudio(page, openApp);
  await page.locator('.nav button[data-view="studio"]').click();
  await layout(page, 'Flat lay').click();

  await tray(page, 'top1').click();
  await tray(page, 'top2').click();
  expect((await slots(page)).filter(Boolean)).toEqual(['top2']);
  await tray(page, 'top2').click();
  await tray(page, 'scarf').click();
  await tray(page, 'hat').click();
  expect((await slots(page)).filter(Boolean)).toEqual(['top2', 'scarf', 'hat']);
  // Both accessories are on the board, though a flat lay draws only the first.
  await expect(page.locator('#st-host .fl-piece')).toHaveCount(2);
  await expect(tray(page, 'hat')).toHaveClass(/in-board/);
  // A drop anywhere on the flat lay places the piece where it fits.
  await tray(page, 'trousers').dragTo(page.locator('#st-host .flatlay'), { targetPosition: { x: 40, y: 40 } });
  expect((await slots(page)).filter(Boolean)).toEqual(['top2', 'scarf', 'hat', 'trousers']);
  await page.locator('#st-host .fl-piece[title="The scarf"]').hover();
  await page.getByRole('button', { name: 'Remove The scarf' }).click();
  expect((await slots(page)).filter(Boolean)).toEqual(['top2', 'hat', 'trousers']);

  // Fill the gaps keeps the top and trousers and adds no second top or bottom.
  await page.locator('#st-fill').click();
  await expect(toast(page)).toHaveText(/^Added \d+ pieces? for \w{3} \d+ \w{3}’s weather\.$/);
  const filled = await slots(page);
  expect(filled).toEqual(expect.arrayContaining(['top2', 'hat', 'trousers']));
  const categories = await page.evaluate((ids) => ids.filter(Boolean).map((id) => __shell.byId(id).category), filled);
  expect(categories.filter((c) => ['top', 'bottom', 'dress'].includes(c)).sort()).toEqual(['bottom', 'top']);
  expect(categories.filter((c) => c === 'accessory')).toEqual(['accessory']);

  for (const id of ['knit', 'dress', 'outer', 'shoes', 'bag', 'scarf']) await tray(page, id).click();
  expect((await slots(page)).filter(Boolean)).toHaveLength(9);
  await tray(page, 'belt').click();
  await expect(toast(page)).toHaveText('This board is full.');
  expect(await slots(page)).not.toContain('belt');
  // A piece of a category on the board still takes that piece's place on a full board.
  await tray(page, 'top1').click();
  expect(await slots(page)).toContain('top1');
  expect(await slots(page)).not.toContain('top2');

  // From the keyboard: a remove button takes its piece off, and the focus stays on the board.
  await page.getByRole('button', { name: 'Remove The top1' }).focus();
  await page.keyboard.press('Enter');
  expect(await slots(page)).not.toContain('top1');
  expect(await page.evaluate(() => document.activeElement.closest('#st-host .fl-piece') !== null)).toBe(true);
});

test('names: Untitled look, the engine name, a typed name shown at once, Fill on a full grid, Clear', async ({ page, openApp }) => {
  await openStudio(page, openApp);
  await page.locator('.nav button[data-view="studio"]').click();
  await expect(page.locator('#st-host .fl-title')).toHaveText('Untitled look');
  await expect(page.locator('#st-name')).toHaveAttribute('placeholder', 'Name this look');

  for (const id of ['top1', 'trousers', 'shoes', 'bag']) await tray(page, id).click();
  const engineName = await page.evaluate(() => __shell.studioLook().name);
  expect(engineName).not.toBe('Untitled look');
  await expect(page.locator('#st-host .fl-title')).toHaveText(engineName);
  await expect(page.locator('#st-name')).toHaveAttribute('placeholder', engineName);
  await page.locator('#st-name').fill('Monday best');
  await expect(page.locator('#st-host .fl-title')).toHaveText('Monday best');

  await page.locator('#st-fill').click();
  await expect(toast(page)).toHaveText('Nothing to add. The board already works.');

  // Plan for… keeps the board's pieces, the typed name and the frames; Cancel keeps nothing.
  await page.locator('#st-plan').click();
  await page.locator('#date-dialog button[data-close]').click();
  expect(await page.evaluate(() => Object.keys(__shell.state.plans))).toEqual([]);
  await page.locator('#st-plan').click();
  await page.locator('#date-input').fill('2026-12-24');
  await page.locator('#date-dialog button[value="yes"]').click();
  await expect(toast(page)).toHaveText('Planned for Thu 24 Dec.');
  expect(await page.evaluate(() => __shell.state.plans['2026-12-24'])).toMatchObject({
    itemIds: ['top1', 'trousers', 'shoes', 'bag'], name: 'Monday best', layout: 'grid4',
    cells: ['top1', 'trousers', 'shoes', 'bag'], worn: false,
  });

  // The tray and the board follow the wardrobe: a renamed piece, a deleted one.
  await page.evaluate(() => {
    __shell.byId('shoes').name = 'The loafers';
    __shell.state.items = __shell.state.items.filter((p) => p.id !== 'bag');
    __shell.go('studio');
  });
  await expect(tray(page, 'loafers')).toHaveClass(/in-board/);
  await expect(tray(page, 'bag')).toHaveCount(0);
  expect(await cellTitles(page)).toEqual(['The top1', 'The trousers', 'The loafers', 'Empty frame 4']);
  await tray(page, 'skirt').click();
  await expect(tray(page, 'skirt')).toHaveClass(/in-board/);
  expect(await cellTitles(page)).toEqual(['The top1', 'The trousers', 'The loafers', 'The skirt']);

  // Export image hands the studio's look, named as typed, to the image export as a download.
  const download = page.waitForEvent('download');
  await page.locator('#st-export').click();
  expect((await download).suggestedFilename()).toMatch(/^Vestrolande-\d{4}-\d{2}-\d{2}-monday-best\.png$/);
  await expect(toast(page)).toHaveText('Image exported.');

  await page.locator('#st-captions').check();
  await expect(page.locator('#st-host .fl-cap')).toHaveText(['The top1', 'The trousers', 'The loafers', 'The skirt']);
  expect(await page.evaluate(() => __shell.state.settings.captions)).toBe(true);

  await page.locator('#st-clear').click();
  expect(await slots(page)).toEqual(Array(9).fill(''));
  await expect(page.locator('#st-name')).toHaveValue('');
  await expect(page.locator('#st-host .fl-title')).toHaveText('Untitled look');
  await expect(layout(page, '2 × 2')).toHaveAttribute('aria-pressed', 'true');
  for (const id of ['st-save', 'st-plan', 'st-export', 'st-clear']) await expect(page.locator(`#${id}`)).toBeDisabled();
});

// Walks the focus with Tab (or Shift+Tab) until the focused element has this accessible label or id.
async function tabTo(page, target, backwards) {
  for (let i = 0; i < 80; i++) {
    const here = await page.evaluate(() => {
      const el = document.activeElement;
      return [el.id, el.getAttribute('aria-label'), el.textContent.trim()];
    });
    if (here.includes(target)) return;
    await page.keyboard.press(backwards ? 'Shift+Tab' : 'Tab');
  }
  throw new Error(`The keyboard never reached ${target}.`);
}

for (const opening of ['files', 'served']) {
  test.describe(`keyboard only, ${opening === 'files' ? 'from the app\'s files' : 'under the host'}`, { tag: opening === 'served' ? ['@host', '@linux-host'] : [] }, () => {
    test.use({ opening });

    test('a three-piece grid look composed, saved to the lookbook and planned without a mouse', async ({ page, openApp }) => {
      await page.clock.install({ time: new Date('2026-12-16T10:00:00') });
      await page.addInitScript(() => {
        window.__pointer = [];
        for (const type of ['pointerdown', 'mousedown', 'mouseup', 'dragstart']) {
          window.addEventListener(type, (event) => window.__pointer.push(event.type), true);
        }
        window.addEventListener('click', (event) => { if (event.detail > 0) window.__pointer.push('click'); }, true);
      });
      const host = await openStudio(page, openApp, ['top:top1', 'bottom:trousers', 'shoes', 'bag']);

      await page.locator('.nav button[data-view="studio"]').focus();
      await page.keyboard.press('Enter');
      await tabTo(page, 'Empty frame 2');
      await page.keyboard.press('Space');
      await tabTo(page, 'Place The top1');
      await page.keyboard.press('Enter');
      // The keyboard stays on the piece it placed, so the next piece is a Tab away.
      await tabTo(page, 'Place The trousers');
      await page.keyboard.press('Enter');
      await tabTo(page, 'Empty frame 4', true);
      await page.keyboard.press('Enter');
      await tabTo(page, 'Place The shoes');
      await page.keyboard.press('Enter');
      expect(await slots(page)).toEqual(['trousers', 'top1', '', 'shoes', '', '', '', '', '']);

      await tabTo(page, 'st-save', true);
      await page.keyboard.press('Enter');
      await expect(page.locator('#prompt-dialog')).toBeVisible();
      await page.waitForFunction(() => {
        const input = document.getElementById('prompt-input');
        return input.value.length > 0 && input.selectionStart === 0 && input.selectionEnd === input.value.length;
      });
      await page.keyboard.type('Keyboard look');
      await page.keyboard.press('Enter');
      await expect(toast(page)).toHaveText('Saved to your lookbook.');

      await tabTo(page, 'st-plan');
      await page.keyboard.press('Enter');
      await expect(page.locator('#date-dialog')).toBeVisible();
      await expect(page.locator('#date-input')).toBeFocused();
      await page.keyboard.type('12182026');
      await page.keyboard.press('Enter');
      await expect(toast(page)).toHaveText('Planned for Fri 18 Dec.');

      await expect.poll(async () => JSON.parse(await stored(page, host) || '{}').plans?.['2026-12-18']?.itemIds).toEqual(['trousers', 'top1', 'shoes']);
      const kept = JSON.parse(await stored(page, host));
      expect(kept.looks[0]).toMatchObject({
        name: 'Keyboard look', itemIds: ['top1', 'trousers', 'shoes'], layout: 'grid4', cells: ['trousers', 'top1', null, 'shoes'],
      });
      expect(kept.plans['2026-12-18']).toMatchObject({ layout: 'grid4', cells: ['trousers', 'top1', null, 'shoes'], worn: false });
      expect(await page.evaluate(() => window.__pointer)).toEqual([]);
    });
  });
}
