// Insights and laundry, from the app's files and under the host: the figures of a wardrobe with
// a known history, Style around it and Archive, the CSV, pieces in the wash left out of every
// suggestion until they are back, and prices and wash days kept through a reload and a backup.
const { test, expect } = require('./support/fixtures');
const { start, reload, seedWardrobe, storedDocument, pickFile, download, toastText, answerConfirm, wipedText } = require('./support/backups');
const { TODAY, WARDROBE } = require('../support/wear-history');

// Mid-morning of the history's Wednesday; timers run as usual.
const MORNING = new Date(`${TODAY}T10:00:00`);
const PC = '\u00a0%';
const doc = (items, settings) => ({ app: 'Vestrolande', version: 1, items, settings });
const nav = (page, view) => page.locator(`.nav button[data-view="${view}"]`).click();
const texts = (locator) => locator.evaluateAll((els) => els.map((el) => el.textContent));
const rows = (page, panel) => page.locator('#insights .in-panel').filter({ has: page.getByRole('heading', { name: panel, exact: true }) });

async function open(page, openApp, document) {
  await page.clock.setFixedTime(MORNING);
  const host = await start(page, openApp);
  await seedWardrobe(page, host, document);
  return host;
}

for (const opening of ['files', 'served']) {
  test.describe(`insights ${opening === 'files' ? 'from the app\'s files' : 'under the host'}`, { tag: opening === 'served' ? ['@host', '@linux-host'] : [] }, () => {
    test.use({ opening });

    test('a known history gives its headline, most and least worn, forgotten pieces, cost per wear, calendar and CSV', async ({ page, openApp }) => {
      const host = await open(page, openApp, doc(WARDROBE, { currency: '€' }));
      await nav(page, 'insights');
      await expect(page.locator('#insights-eyebrow')).toHaveText('Your wardrobe · Last 30 days');
      await expect(page.locator('.in-sentence')).toHaveText(`You wore 43${PC} of your wardrobe in the last 30 days.`);
      const headline = page.locator('.in-headline .in-stat');
      expect(await texts(headline.locator('strong'))).toEqual([`43${PC}`, '9', '3']);
      expect(await texts(headline.locator('span'))).toEqual(['of your wardrobe worn', 'wears recorded', 'pieces worn, of 7']);
      expect(await texts(headline.locator('small'))).toEqual([`33${PC} in the 30 days before`, '3 in the 30 days before', '2 of 6 in the 30 days before']);

      const listed = async (panel) => (await texts(rows(page, panel).locator('li'))).map((t) => t.replace(/\s+/g, ' ').trim());
      expect(await listed('Most worn')).toEqual(['White teeLast worn Wed 5 Mar5 wears', 'Navy blazerLast worn Tue 4 Mar2 wears',
        'Black jeansLast worn Tue 4 Mar2 wears']);
      expect(await listed('Least worn')).toEqual(['Silk dressNever worn0 wears', 'New scarfNever worn0 wears',
        'Old loafersNever worn0 wears', 'Wool coatLast worn Wed 20 Nov 20240 wears']);
      expect(await listed('Forgotten')).toEqual(['Old loafersNever wornStyle around itArchive', 'Silk dressNever wornStyle around itArchive',
        'Wool coatLast worn Wed 20 Nov 2024Style around itArchive']);
      const value = rows(page, 'Cost per wear');
      expect(await texts(value.locator('.in-stat'))).toEqual(['€740for 5 pieces with a price', '€56.92a wear, over 13 wears']);
      expect(await listed('Cost per wear')).toEqual(['New scarfNot worn yet€0', 'White tee€20 · 7 wears€2.86 a wear',
        'Navy blazer€240 · 5 wears€48 a wear', 'Wool coat€300 · 1 wear€300 a wear', 'Silk dressNot worn yet€180']);

      // The calendar from the keyboard: today, the day before, the week before.
      const calendar = page.getByRole('grid', { name: 'Wear calendar, last 12 months' });
      await calendar.locator('[tabindex="0"]').focus();
      const focused = () => page.evaluate(() => document.activeElement.getAttribute('aria-label'));
      expect(await focused()).toBe('Wed 5 Mar: 1 piece worn');
      await page.keyboard.press('ArrowUp');
      expect(await focused()).toBe('Tue 4 Mar: 3 pieces worn');
      await page.keyboard.press('ArrowLeft');
      expect(await focused()).toBe('Tue 25 Feb: nothing worn');
      await page.keyboard.press('Home');
      expect(await focused()).toBe('Wed 6 Mar 2024: nothing worn');
      expect(await calendar.getByRole('gridcell').count()).toBe(365);

      // Another period, then the CSV of that period.
      await page.locator('#in-periods').getByRole('radio', { name: '12 months' }).click();
      await expect(page.locator('.in-sentence')).toHaveText(`You wore 57${PC} of your wardrobe in the last 12 months.`);
      const csv = await download(page, page.locator('#in-export'));
      expect(csv.name).toBe(`Vestrolande-wardrobe-${TODAY}.csv`);
      expect([...csv.bytes.subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
      expect(csv.text.slice(1).split('\r\n').slice(0, 3)).toEqual([
        'Name,Category,Colours,Price (€),Acquired,Wears (Last 12 months),Wears (all time),Last worn,Cost per wear (€)',
        'Navy blazer,Outerwear,Navy,240.00,2023-01-10,4,5,2025-03-04,48.00',
        'White tee,Top,White,20.00,,7,7,2025-03-05,2.86',
      ]);

      // Archive: out of the view and of looks, and back through the wardrobe's Archived chip.
      await rows(page, 'Forgotten').locator('li', { hasText: 'Old loafers' }).getByRole('button', { name: 'Archive' }).click();
      await toastText(page, '“Old loafers” is archived and stays out of looks. Find it under Archived in your wardrobe.');
      expect(await listed('Forgotten')).toHaveLength(2);
      await expect.poll(async () => (await storedDocument(page, host)).items.find((p) => p.id === 'G').archived).toBe(true);
      await nav(page, 'wardrobe');
      await page.locator('#cat-filter button', { hasText: 'Archived' }).click();
      await expect(page.locator('#grid .card .nm')).toHaveText(['Old loafers']);

      // Style around it: Today, with the piece held in a fresh look.
      await nav(page, 'insights');
      await rows(page, 'Forgotten').locator('li', { hasText: 'Silk dress' }).getByRole('button', { name: 'Style around it' }).click();
      await expect(page.locator('#view-style')).toBeVisible();
      await expect(page.locator('#style-eyebrow')).toHaveText('Today · Wednesday 5 March');
      const dress = page.locator('#look-pieces li', { hasText: 'Silk dress' });
      await expect(dress.getByRole('button', { name: 'Kept' })).toHaveAttribute('aria-pressed', 'true');
    });

    test('a piece in the wash is left out of restyles, the week\'s open days and Fill the gaps until it is back', async ({ page, openApp }) => {
      const piece = (id, name, category, extra) => ({ id, name, category, colors: [{ family: 'navy', hex: '#1f2a44' }], wornDates: [], ...extra });
      await open(page, openApp, doc([
        piece('ivory', 'Ivory blouse', 'top', { fav: true }), piece('grey', 'Grey tee', 'top'),
        piece('trousers', 'Navy trousers', 'bottom'), piece('skirt', 'Black skirt', 'bottom'), piece('shoes', 'Loafers', 'shoes'),
      ]));
      // Tops stay two days in the wash instead of one: in from Wednesday to Friday.
      await nav(page, 'settings');
      await page.getByLabel('Days in the wash for tops').selectOption('2');
      await nav(page, 'wardrobe');
      // The button says what it does; the card says the state apart from it.
      const cell = page.locator('#grid .card-cell', { hasText: 'Ivory blouse' });
      await expect(cell.locator('.card-wash')).toHaveText('Send to the wash');
      await expect(cell.locator('.wash-note')).toHaveCount(0);
      await page.getByRole('button', { name: 'Send to the wash: Ivory blouse' }).click();
      await toastText(page, '“Ivory blouse” is in the wash until Fri 7 Mar.');
      await expect(page.locator('#grid .card', { hasText: 'Ivory blouse' }).locator('.wash-note')).toHaveText('In the wash until Fri 7 Mar');
      await expect(cell.locator('.card-wash')).toHaveText('Back from the wash');
      await page.locator('#cat-filter button', { hasText: 'In the wash' }).click();
      await expect(page.locator('#cat-filter button.active')).toHaveText('In the wash1');
      await expect(page.locator('#grid .card .nm')).toHaveText(['Ivory blouse']);

      const restyled = async (times) => {
        const seen = new Set();
        for (let i = 0; i < times; i++) {
          await page.locator('#shuffle').click();
          for (const name of await texts(page.locator('#look-pieces .lp-name'))) seen.add(name);
        }
        return [...seen].join(' | ');
      };
      await nav(page, 'style');
      expect(await restyled(20)).not.toContain('Ivory blouse');

      // The studio fills around a bottom with the other top.
      await nav(page, 'studio');
      await page.getByRole('button', { name: 'Place Black skirt' }).click();
      await page.locator('#st-fill').click();
      await expect(page.locator('#st-host .fl-cell img')).toHaveCount(3);
      expect(await page.locator('#st-host .fl-cell').evaluateAll((cells) => cells.map((c) => c.title).filter(Boolean)))
        .toEqual(['Black skirt', 'Grey tee', 'Loafers']);

      // Plan open days, Wednesday to Sunday: the blouse only from Saturday, when it is back.
      await nav(page, 'week');
      await page.locator('#week-plan').click();
      await toastText(page, 'Planned 5 days, avoiding repeats.');
      const plans = await page.evaluate(() => __shell.state.plans);
      const withBlouse = Object.keys(plans).filter((day) => plans[day].itemIds.includes('ivory')).sort();
      expect(withBlouse[0]).toBe('2025-03-08');

      // The day after its last day in the wash, restyles may take it again.
      await nav(page, 'style');
      await page.locator('#day-strip button', { hasText: 'Sat' }).click();
      expect(await restyled(20)).toContain('Ivory blouse');

      // Back from the wash: Wednesday's restyles take it again too.
      await nav(page, 'wardrobe');
      await page.getByRole('button', { name: 'Back from the wash: Ivory blouse' }).click();
      await toastText(page, '“Ivory blouse” is back from the wash.');
      await expect(page.locator('#cat-filter button', { hasText: 'In the wash' })).toHaveText('In the wash0');
      await nav(page, 'style');
      await page.locator('#day-strip button', { hasText: 'Today' }).click();
      expect(await restyled(20)).toContain('Ivory blouse');
    });

    test('prices, the day acquired, wash days and the laundry settings survive a reload and a backup round trip', async ({ page, openApp }) => {
      const host = await open(page, openApp, doc([
        { id: 'tee', name: 'White tee', category: 'top', colors: [{ family: 'white', hex: '#f8f7f3' }], wornDates: [] },
        { id: 'jeans', name: 'Blue jeans', category: 'bottom', colors: [{ family: 'denim', hex: '#4d6b8e' }], wornDates: [] },
      ]));
      await nav(page, 'settings');
      await page.locator('#currency').fill('CHF');
      await page.getByLabel('Days in the wash for bottoms').selectOption('5');
      await page.locator('#wash-worn').check();
      await nav(page, 'wardrobe');
      await page.locator('#grid .card', { hasText: 'White tee' }).click();
      await expect(page.locator('#p-currency')).toHaveText('in CHF');
      // A price that is no price is refused with a sentence, and nothing is lost.
      await page.locator('#p-price').fill('-4');
      await page.locator('#p-save').click();
      await expect(page.locator('#piece-error')).toHaveText('Give the price as a number from 0 to 10,000,000, or leave it empty.');
      await page.locator('#p-price').fill('49.999');
      await page.locator('#p-acquired').fill('2024-09-01');
      await page.locator('#p-save').click();
      await expect(page.locator('#piece-dialog')).not.toHaveAttribute('open', '');
      await page.getByRole('button', { name: 'Send to the wash: Blue jeans' }).click();
      await toastText(page, '“Blue jeans” is in the wash until Mon 10 Mar.');

      const kept = async () => {
        const stored = await storedDocument(page, host);
        const [tee, jeans] = stored.items;
        return { price: tee.price, acquired: tee.acquired, washUntil: jeans.washUntil, settings: stored.settings };
      };
      const expected = {
        price: 50, acquired: '2024-09-01', washUntil: '2025-03-10',
        settings: { unit: 'C', weatherAccess: 'ask', place: null, occasion: 'everyday', layout: 'flatlay', captions: false,
          currency: 'CHF', washDays: { bottom: 5 }, washWorn: true },
      };
      await expect.poll(kept).toEqual(expected);

      // A reload shows them where they were set.
      await reload(page);
      await nav(page, 'wardrobe');
      await expect(page.locator('#grid .card', { hasText: 'Blue jeans' }).locator('.wash-note')).toHaveText('In the wash until Mon 10 Mar');
      await page.locator('#grid .card', { hasText: 'White tee' }).click();
      await expect(page.locator('#p-price')).toHaveValue('50');
      await expect(page.locator('#p-acquired')).toHaveValue('2024-09-01');
      await page.keyboard.press('Escape');
      await nav(page, 'settings');
      await expect(page.locator('#currency')).toHaveValue('CHF');
      await expect(page.getByLabel('Days in the wash for bottoms')).toHaveValue('5');
      await expect(page.locator('#wash-worn')).toBeChecked();

      // Exported, everything deleted, restored: all of it is back.
      const backup = await download(page, page.locator('#export'));
      await page.locator('#wipe').click();
      await answerConfirm(page, true);
      await toastText(page, wipedText(host));
      await pickFile(page, page.locator('#import'), backup.text);
      await answerConfirm(page, true);
      await toastText(page, 'Backup restored.');
      await expect.poll(kept).toEqual(expected);
      await expect(page.locator('#currency')).toHaveValue('CHF');
    });
  });
}

test('a held piece that goes into the wash from Today\'s pieces is let go with a toast', async ({ page, openApp }) => {
  const piece = (id, name, category) => ({ id, name, category, colors: [{ family: 'navy', hex: '#1f2a44' }], wornDates: [] });
  await open(page, openApp, doc([piece('tee', 'White tee', 'top'), piece('knit', 'Grey knit', 'knit'), piece('jeans', 'Blue jeans', 'bottom')]));
  const row = page.locator('#look-pieces li', { hasText: 'Blue jeans' });
  await row.getByRole('button', { name: 'Keep' }).click();
  await expect(row.getByRole('button', { name: 'Kept' })).toHaveAttribute('aria-pressed', 'true');
  await row.getByRole('button', { name: 'Send to the wash: Blue jeans' }).click();
  await toastText(page, '“Blue jeans” went into the wash and is no longer kept.');
  expect(await page.evaluate(() => [...__shell.locks])).toEqual([]);
  // The only bottom is in the wash, so the day has no look to show until it is back.
  await expect(page.locator('#look-host .empty-look h2')).toHaveText('A few more pieces');
});

test('Send worn pieces to the wash: marking a day worn washes the look\'s washable pieces, unmarking takes the wash back', async ({ page, openApp }) => {
  const piece = (id, name, category) => ({ id, name, category, colors: [{ family: 'navy', hex: '#1f2a44' }], wornDates: [] });
  const host = await open(page, openApp, doc([piece('tee', 'White tee', 'top'), piece('jeans', 'Blue jeans', 'bottom'),
    piece('loafers', 'Loafers', 'shoes')]));
  const washDays = async () => Object.fromEntries((await storedDocument(page, host)).items.map((p) => [p.id, p.washUntil || null]));
  // Off by default: a worn day sends nothing to the wash.
  await page.locator('#worn').click();
  await toastText(page, 'Marked as worn. Vestrolande will rest these pieces for a few days.');
  await page.locator('#worn').click();
  await toastText(page, 'Unmarked.');
  await expect.poll(washDays).toEqual({ tee: null, jeans: null, loafers: null });

  await nav(page, 'settings');
  await page.locator('#wash-worn').check();
  await nav(page, 'style');
  await page.locator('#look-pieces li', { hasText: 'White tee' }).getByRole('button', { name: 'Keep' }).click();
  await page.locator('#worn').click();
  await toastText(page, 'Marked as worn. 2 pieces went into the wash; “White tee” is no longer kept.');
  await expect.poll(washDays).toEqual({ tee: '2025-03-06', jeans: '2025-03-07', loafers: null });
  expect(await page.evaluate(() => [...__shell.locks])).toEqual([]);
  await expect(page.locator('#look-pieces li', { hasText: 'Blue jeans' }).locator('small')).toHaveText('Bottom · In the wash until Fri 7 Mar');

  await page.locator('#worn').click();
  await toastText(page, 'Unmarked.');
  await expect.poll(washDays).toEqual({ tee: null, jeans: null, loafers: null });
});
