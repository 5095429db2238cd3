// The lookbook's cards and their actions, the settings view and its controls, the desktop
// panel under the host, and what a native shell's cancelled save dialogs show (nothing).
const { test, expect, startHost, openServed, underWine } = require('./support/fixtures');
const {
  piece, wardrobe, start, seedWardrobe, storedDocument, toastText, answerConfirm, download, pickFile,
} = require('./support/backups');

const sample = (id, category, art, hex, extra) => piece(id, { name: `Sample ${id}`, category, art, sample: true, cutout: true, colors: [{ family: 'navy', hex }], ...extra });
const PIECES = [
  sample('t1', 'top', 'tee', '#f3f1ea'), sample('b1', 'bottom', 'trousers', '#1f2a44'),
  sample('s1', 'shoes', 'loafers', '#2a2120'), sample('k1', 'knit', 'crew', '#b0413e'),
];

test.describe('lookbook and settings from the app\'s files', () => {
  test('cards newest first, and Rename, Plan, Arrange, Wear and Delete on them', async ({ page, openApp }) => {
    await start(page, openApp);
    await seedWardrobe(page, null, wardrobe({
      items: PIECES,
      looks: [
        { id: 'l2', name: 'Newest', itemIds: ['k1', 'b1', 's1'], occasion: 'office', created: '2025-02-03T09:30:00.000Z', layout: 'grid4', cells: ['b1', null, 'k1', 's1'] },
        { id: 'l1', name: 'Older', itemIds: ['t1', 'b1'], occasion: 'everyday', created: '' },
      ],
    }));
    await page.locator('.nav button[data-view="looks"]').click();
    const cards = page.locator('#lookbook .look-card');
    const read = () => cards.evaluateAll((list) => list.map((card) => ({
      wear: card.querySelector('button.open').getAttribute('aria-label'),
      title: [card.querySelector('h3').textContent, card.querySelector('h3').title],
      meta: card.querySelector('.lc-meta').textContent,
      actions: [...card.querySelectorAll('.row button')].map((b) => b.textContent),
      board: [card.querySelector('.flatlay').className, card.querySelectorAll('.fl-cell').length, card.querySelector('.fl-cell')?.title ?? null],
    })));
    expect(await read()).toEqual([
      { wear: 'Wear Newest', title: ['Newest', 'Newest'], meta: 'Office · Mon 3 Feb', actions: ['Arrange', 'Plan', 'Rename', 'Delete'], board: ['flatlay small', 4, 'Sample b1'] },
      { wear: 'Wear Older', title: ['Older', 'Older'], meta: 'Everyday', actions: ['Arrange', 'Plan', 'Rename', 'Delete'], board: ['flatlay small', 0, null] },
    ]);
    await expect(page.locator('#looks-empty')).toBeHidden();
    const first = cards.first();

    // Rename: blanks leave the name; a new name is kept and drawn.
    for (const [typed, name] of [['   ', 'Newest'], ['  Black & ecru ', 'Black & ecru']]) {
      await first.getByRole('button', { name: 'Rename' }).click();
      await expect(page.locator('#prompt-title')).toHaveText('Rename look');
      await expect(page.locator('#prompt-label')).toHaveText('Name');
      await page.locator('#prompt-input').fill(typed);
      await page.locator('#prompt-dialog').getByRole('button', { name: 'Save' }).click();
      await expect(first.locator('h3')).toHaveText(name);
    }

    // Plan: the date dialog starts on the selected day; the chosen day gets the look's board.
    await first.getByRole('button', { name: 'Plan' }).click();
    await expect(page.locator('#date-title')).toHaveText('Plan “Black & ecru”');
    expect(await page.locator('#date-input').inputValue()).toBe(await page.evaluate(() => __shell.selectedDate));
    await page.locator('#date-input').fill('2025-03-05');
    await page.locator('#date-dialog').getByRole('button', { name: 'Plan' }).click();
    await toastText(page, 'Planned for Wed 5 Mar.');
    await page.evaluate(() => __shell.flush());
    expect((await storedDocument(page, null)).plans['2025-03-05']).toEqual({
      itemIds: ['k1', 'b1', 's1'], weather: null, worn: false, name: 'Black & ecru', layout: 'grid4', cells: ['b1', null, 'k1', 's1'],
    });

    // Arrange: the studio takes the pieces, layout, cells and name.
    await first.getByRole('button', { name: 'Arrange' }).click();
    expect(await page.evaluate(() => [__shell.view, { ...__shell.studio }])).toEqual(['studio', {
      layout: 'grid4', slots: ['b1', null, 'k1', 's1', null, null, null, null, null], name: 'Black & ecru', selected: -1,
    }]);

    // Wear: the Today view shows the saved look for the selected day, not planned, under its name.
    await page.locator('.nav button[data-view="looks"]').click();
    await page.getByRole('button', { name: 'Wear Black & ecru' }).click();
    expect(await page.evaluate(() => __shell.view)).toBe('style');
    await expect(page.locator('#look-name')).toHaveValue('Black & ecru');
    await expect(page.locator('#look-host .fl-title')).toHaveText('Black & ecru');
    await expect(page.locator('#look-host .fl-cell[title]')).toHaveCount(3);
    await expect(page.locator('#plan-day')).toHaveText('Plan for today');
    expect(await page.evaluate(() => Object.keys(__shell.state.plans))).toEqual(['2025-03-05']);

    // Delete: cancel keeps the look; Delete removes it, and the last one leaves the empty state.
    await page.locator('.nav button[data-view="looks"]').click();
    await first.getByRole('button', { name: 'Delete' }).click();
    expect(await answerConfirm(page, false)).toEqual({ title: 'Delete “Black & ecru”?', text: 'The pieces stay in your wardrobe.', yes: 'Delete', danger: true });
    await expect(cards).toHaveCount(2);
    for (const left of [1, 0]) {
      await cards.first().getByRole('button', { name: 'Delete' }).click();
      await answerConfirm(page, true);
      await expect(cards).toHaveCount(left);
    }
    await expect(page.locator('#looks-empty')).toBeVisible();
    await expect(page.locator('#nav-looks')).toHaveText('');
    await page.evaluate(() => __shell.flush());
    expect((await storedDocument(page, null)).looks).toEqual([]);
  });

  test('settings: unit, weather access, place line, forget place and the data line in its plurals', async ({ page, openApp }) => {
    await start(page, openApp);
    // Fetched an hour ago, so the start does not refresh it.
    const fetched = new Date(Date.now() - 3600 * 1000).toISOString();
    const PARIS = { name: 'Paris', region: 'Île-de-France', country: 'FR', lat: 48.85, lon: 2.35 };
    await seedWardrobe(page, null, wardrobe({
      items: [piece('own1'), ...PIECES.slice(0, 1)],
      looks: [{ id: 'l1', name: 'One', itemIds: ['own1'] }],
      settings: { weatherAccess: 'always', place: PARIS },
      forecast: { place: PARIS, fetched, days: [] },
    }));
    await page.locator('.nav button[data-view="settings"]').click();
    const when = await page.evaluate((t) => new Date(t).toLocaleString(), fetched);
    await expect(page.locator('#place-line')).toHaveText(`Saved place: Paris, Île-de-France, FR · forecast from ${when}`);
    await expect(page.locator('#data-line')).toHaveText('1 photographed piece, 1 sample piece, 1 saved look. Stored in this browser’s storage for this file.');
    await expect(page.locator('#desktop-panel')).toBeHidden();
    await expect(page.locator('#access input[value="always"]')).toBeChecked();
    await expect(page.locator('#unit [data-unit="C"]')).toHaveAttribute('aria-checked', 'true');

    // The unit: checked and active on the chosen button; the Today look follows it.
    await page.locator('#unit [data-unit="F"]').click();
    expect(await page.locator('#unit button').evaluateAll((list) => list.map((b) => [b.dataset.unit, b.getAttribute('aria-checked'), b.classList.contains('active')])))
      .toEqual([['C', 'false', false], ['F', 'true', true]]);
    expect(await page.evaluate(() => [__shell.state.settings.unit, __shell.lookDate])).toEqual(['F', null]);

    // Weather access: anything but "always" withdraws a standing approval.
    await page.evaluate(() => QuenWeather.approve(30000));
    await page.locator('#access label').filter({ hasText: 'Ask every time' }).click();
    expect(await page.evaluate(() => [__shell.state.settings.weatherAccess, QuenWeather.approved()])).toEqual(['ask', false]);
    await page.locator('#access label').filter({ hasText: 'Off' }).click();
    await expect(page.locator('#net-state')).toHaveText('Offline only');

    await page.locator('#forget-place').click();
    await toastText(page, 'Place and forecast forgotten.');
    await expect(page.locator('#place-line')).toHaveText('No place saved.');
    await expect(page.locator('#forget-place')).toBeDisabled();
    await page.evaluate(() => __shell.flush());
    expect(await storedDocument(page, null)).toMatchObject({ settings: { unit: 'F', weatherAccess: 'off', place: null }, forecast: null });

    // The data line's plurals; archived pieces count.
    for (const [own, samples, looks, text] of [
      [0, 0, 0, '0 photographed pieces, 0 saved looks.'],
      [2, 2, 2, '2 photographed pieces, 2 sample pieces, 2 saved looks.'],
      [1, 0, 1, '1 photographed piece, 1 saved look.'],
    ]) {
      await page.evaluate(([o, s, l]) => {
        const { state } = __shell;
        state.items = [...Array(o)].map((_, i) => ({ id: `o${i}`, name: 'Own', category: 'top', colors: [], archived: i === 1 }))
          .concat([...Array(s)].map((_, i) => ({ id: `s${i}`, name: 'Sample', category: 'top', colors: [], sample: true, archived: i === 1 })));
        state.looks = [...Array(l)].map((_, i) => ({ id: `l${i}`, name: 'Look', itemIds: [] }));
        __shell.renderAll();
      }, [own, samples, looks]);
      await expect(page.locator('#data-line')).toHaveText(`${text} Stored in this browser’s storage for this file.`);
    }
  });

  test('a native shell\'s cancelled save dialogs show nothing; its other failures are reported', async ({ page, openApp }) => {
    // A stand-in for another platform's shell: it answers the store's messages.
    await page.addInitScript(() => {
      window.__answers = { export: () => Promise.reject(new Error('Export Cancelled')), saveImage: () => Promise.reject(new Error('The user cancelled the save.')) };
      const answer = (message) => {
        const own = window.__answers[message.action];
        if (own) return own(message);
        return Promise.resolve({ load: null, listPhotos: [], getPhoto: null }[message.action] ?? true);
      };
      window.webkit = { messageHandlers: { native: { postMessage: answer } } };
      // Every toast shown, in order.
      window.__toasts = [];
      document.addEventListener('DOMContentLoaded', () => {
        const toast = document.getElementById('toast');
        new MutationObserver(() => window.__toasts.push(toast.textContent)).observe(toast, { childList: true, characterData: true, subtree: true });
      });
    });
    await start(page, openApp, { expose: ['exportImage', 'describe'] });
    expect(await page.evaluate(() => QuenStore.kind)).toBe('native');
    await page.locator('#look-host').getByRole('button', { name: 'Sample wardrobe' }).click();
    await page.locator('#export').click();
    await page.keyboard.press('Control+e');
    await page.locator('#export-look').click();
    await page.evaluate(() => window.quenActions.exportBackup());
    // Each export above has finished once an export that is answered at once has reported.
    await page.evaluate(() => { window.__answers.export = () => Promise.reject(new Error('The disk is full.')); });
    await page.locator('#export').click();
    await toastText(page, 'Export failed: The disk is full.');
    await page.evaluate(() => { window.__answers.saveImage = () => Promise.reject(new Error('No room left.')); });
    await page.locator('#export-look').click();
    await toastText(page, 'Export failed: No room left.');
    expect(await page.evaluate(() => window.__toasts)).toEqual([
      'Sample wardrobe added: 21 illustrated pieces.', 'Export failed: The disk is full.', 'Export failed: No room left.',
    ]);

    await page.locator('.nav button[data-view="settings"]').click();
    await expect(page.locator('#data-line')).toHaveText(/Stored in ~\/Library\/Application Support\/Vestrolande\.$/);
    await page.locator('#wipe').click();
    expect((await answerConfirm(page, false)).text).toContain('removed from this Mac.');
  });
});

test.describe('settings under the host', { tag: '@host' }, () => {
  test('the desktop panel: its texts by platform, and the shortcut\'s success and failure', async ({ page }, testInfo) => {
    test.skip(underWine, 'it points the host at Linux menu folders and reads the Linux shortcut file');
    const menus = testInfo.outputPath('menus');
    const host = await startHost({ env: { XDG_DATA_HOME: menus } });
    try {
      await openServed(page, host);
      await page.locator('.nav button[data-view="settings"]').click();
      await expect(page.locator('#desktop-panel')).toBeVisible();
      await expect(page.locator('#desktop-line')).toHaveText('Vestrolande runs from wherever you keep it. Add it to your application menu to open it like any other app.');
      await expect(page.locator('#add-shortcut')).toHaveText('Add to the application menu');
      await expect(page.locator('#data-line')).toHaveText(`0 photographed pieces, 0 saved looks. Stored in ${host.dataDir}.`);
      await page.locator('#add-shortcut').click();
      await toastText(page, 'Vestrolande is now in your application menu.');
      expect(require('node:fs').existsSync(`${menus}/applications/vestrolande.desktop`)).toBe(true);

      // The host's failure, and the Windows texts, with the page's platform marker set to windows.
      await page.route((url) => url.pathname === '/api', (route) => (JSON.parse(route.request().postData()).action === 'shortcut'
        ? route.fulfill({ json: { ok: false, error: 'The Start menu folder was not found' } }) : route.fallback()));
      await page.route((url) => url.pathname === '/', async (route) => {
        const response = await route.fetch();
        route.fulfill({ response, body: (await response.text()).replace(/data-platform="[^"]*"/, 'data-platform="windows"') });
      });
      await page.reload();
      await page.locator('.nav button[data-view="settings"]').click();
      await expect(page.locator('#desktop-line')).toHaveText('Vestrolande runs from wherever you keep it. Add it to your Start menu to open it like any other app.');
      await expect(page.locator('#add-shortcut')).toHaveText('Add to the Start menu');
      await page.locator('#add-shortcut').click();
      await toastText(page, 'The Start menu folder was not found');
    } finally {
      await host.stop();
    }
  });
});
