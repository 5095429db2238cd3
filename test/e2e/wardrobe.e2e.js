// The wardrobe, the piece editor and the review grid, clicked through as a user would: one photo
// in the editor, many in the grid, the editor's fields and tools, editing, samples, deleting,
// store refusals and bad files, from the app's files (browser database) and under the host
// (files on disk).
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test, expect } = require('./support/fixtures');
const { exposeShell, reloadShell: reload } = require('./shell-internals');
const {
  fixturePhotos, garmentFiles, storedPhotoIds, photoFile, storedDocument, seedDocument, pickFiles, recordToasts,
  holdWrites, holdPhotoAnswers, refusingPhotoStore, plainPng, offFrameFile,
} = require('./support/wardrobe');

const SHELL = { expose: ['scrubIds', 'editPiece'], read: ['locks', 'studio'] };
// A stored photo's small version, which boards and cards show.
const { smallIdOf: small } = require('../../ui/pictures.js');

async function start(page, openApp) {
  await page.addInitScript({ path: path.join(__dirname, 'pages', 'synthetic-photos.js') });
  await exposeShell(page, SHELL);
  const host = await openApp();
  await page.evaluate(() => __shell.booted);
  await recordToasts(page); // for a failure to show
  return host;
}

const toWardrobe = (page) => page.locator('.nav button[data-view="wardrobe"]').click();
const flush = (page) => page.evaluate(() => __shell.flush());
const dialog = (page) => page.locator('#piece-dialog');
const editorText = (page) => page.evaluate(() => ({
  step: document.getElementById('piece-step').textContent,
  title: document.getElementById('piece-title').textContent,
  save: document.getElementById('p-save').textContent,
  remove: !document.getElementById('p-delete').hidden,
}));
const swatch = (page, label) => page.locator(`#p-colours button[aria-label="${label}"]`);
const chosenColours = (page) => page.locator('#p-colours button[aria-pressed="true"]')
  .evaluateAll((buttons) => buttons.map((b) => [b.getAttribute('aria-label'), b.dataset.rank || null]));
const checkedWarmth = (page) => page.locator('#p-warmth button[aria-checked="true"]').textContent();

// Waits until the editor shows the given eyebrow with a processed preview. The first photo of
// a page is decoded and cut by code not yet compiled, which a busy machine can slow a lot. A
// photo the editor refused says why in a toast, which the failure then carries (those since
// the page started, or since the test last called recordToasts).
async function waitForPiece(page, step, timeout = 15_000) {
  try {
    await expect(page.locator('#piece-step')).toHaveText(step, { timeout });
    await expect(page.locator('#photo-preview')).toHaveAttribute('src', /^data:image\/png/, { timeout });
  } catch (error) {
    error.message += `\nToasts so far: ${JSON.stringify(await page.evaluate(() => window.__toasts))}`;
    throw error;
  }
}

for (const opening of ['files', 'served']) {
  test.describe(`wardrobe ${opening === 'files' ? 'from the app\'s files' : 'under the host'}`, { tag: opening === 'served' ? '@host' : [] }, () => {
    test.use({ opening });

    test('one photo opens the editor: the fields\' rules, a framed photo, and what is stored', async ({ page, openApp }) => {
      const host = await start(page, openApp);
      await toWardrobe(page);
      await expect(page.locator('#wardrobe-empty')).toBeVisible();
      const toasts = await recordToasts(page);

      await pickFiles(page, '#add-pieces', await garmentFiles(page, 1));
      await waitForPiece(page, 'New piece');
      expect(await editorText(page)).toEqual({ step: 'New piece', title: 'Describe this piece', save: 'Save piece', remove: false });
      await expect(page.locator('#lift-note')).toHaveText('Background lifted. Touch up with Keep or Remove if an edge is off.');

      // The category is guessed from the cut-out, and proposes a name led by the read colour.
      const read = await chosenColours(page);
      expect(read).toHaveLength(1);
      const guess = await page.locator('#p-cat button[aria-checked="true"]').textContent();
      await expect(page.locator('#p-name')).toHaveValue(`${read[0][0]} ${guess.toLowerCase()}`);
      await page.locator('#p-cat button', { hasText: 'Outerwear' }).click();
      await expect(page.locator('#p-name')).toHaveValue(`${read[0][0]} outerwear`);
      expect(await checkedWarmth(page)).toBe('Warm');
      await page.locator('#p-cat button', { hasText: 'Dress' }).click();
      expect(await checkedWarmth(page)).toBe('Light');

      // Colours: the only one stays; a second is ranked; a third replaces the second.
      await swatch(page, read[0][0]).click();
      expect(await chosenColours(page)).toEqual([[read[0][0], null]]);
      const others = ['Red', 'Olive', 'Camel'].filter((label) => label !== read[0][0]);
      await swatch(page, others[0]).click();
      expect(await chosenColours(page)).toEqual(expect.arrayContaining([[read[0][0], '1'], [others[0], '2']]));
      await swatch(page, others[1]).click();
      expect(await chosenColours(page)).toEqual(expect.arrayContaining([[read[0][0], '1'], [others[1], '2']]));
      expect(await chosenColours(page)).toHaveLength(2);

      // A chosen warmth survives a category change; a typed name stops the proposals, even cleared.
      await page.locator('#p-warmth button', { hasText: 'Very warm' }).click();
      await page.locator('#p-cat button', { hasText: 'Knit' }).click();
      expect(await checkedWarmth(page)).toBe('Very warm');
      await expect(page.locator('#p-name')).toHaveValue(`${read[0][0]} knit`);
      await page.locator('#p-name').fill('');
      await page.locator('#p-cat button', { hasText: 'Top' }).click();
      await expect(page.locator('#p-name')).toHaveValue('');
      await page.locator('#p-name').fill('Winter jumper');
      await page.locator('#p-occ button', { hasText: 'Office' }).click();
      await page.locator('#p-occ button', { hasText: 'Everyday' }).click();
      await page.locator('#p-notes').fill('Merino, hand wash');
      await page.locator('#p-fav').check();
      await page.locator('#p-save').click();
      await expect(dialog(page)).not.toBeVisible();
      await expect(page.locator('#toast')).toHaveText('Added 1 piece to your wardrobe.');

      // The next photo opens with fresh fields, its own category guessed; lifting off frames it.
      await pickFiles(page, '#add-pieces', await garmentFiles(page, 1, { prefix: 'second' }));
      await waitForPiece(page, 'New piece');
      await expect(page.locator('#p-name')).not.toHaveValue('Winter jumper');
      expect(await page.locator('#p-cat button[aria-checked="true"]').count()).toBe(1);
      await expect(page.locator('#p-occ button[aria-pressed="true"]')).toHaveCount(0);
      await expect(page.locator('#p-fav')).not.toBeChecked();
      await page.locator('#p-cat button', { hasText: 'Shoes' }).click();
      await page.locator('#lift').uncheck();
      await expect(page.locator('#lift-note')).toHaveText('Shown as a framed photo.');
      await expect(page.locator('#tol')).toBeDisabled();
      await page.locator('#p-save').click();
      await expect(dialog(page)).not.toBeVisible();
      await expect(page.locator('#grid .card')).toHaveCount(2);
      await expect(page.locator('#nav-count')).toHaveText('2');

      // What was written: two pieces, each with a photo and an original in the store.
      await flush(page);
      const doc = await storedDocument(page, host);
      expect(doc.items.map((p) => p.name)).toEqual(['Winter jumper', expect.stringMatching(/ shoes$/)]);
      const [jumper, shoes] = doc.items;
      expect(jumper).toMatchObject({
        category: 'top', warmth: 5, occasions: ['office', 'everyday'], fav: true, notes: 'Merino, hand wash',
        sample: false, archived: false, cutout: true, wornDates: [],
      });
      expect(jumper.colors).toHaveLength(2);
      expect(shoes).toMatchObject({ category: 'shoes', warmth: 2, cutout: false });
      expect(await storedPhotoIds(page, host))
        .toEqual([jumper.original, jumper.photo, small(jumper.photo), shoes.original, shoes.photo, small(shoes.photo)].sort());
      if (host) {
        expect(path.extname(photoFile(host, jumper.photo))).toBe('.png');
        expect(path.extname(photoFile(host, shoes.photo))).toBe('.jpg');
        expect(path.extname(photoFile(host, jumper.original))).toBe('.jpg');
      }

      // Closing the editor keeps nothing and says nothing.
      await pickFiles(page, '#add-pieces', await garmentFiles(page, 1, { prefix: 'closed' }));
      await waitForPiece(page, 'New piece');
      const before = (await toasts()).length;
      await page.locator('#piece-dialog button[data-close]', { hasText: 'Cancel' }).click();
      await expect(dialog(page)).not.toBeVisible();
      expect((await toasts()).slice(before)).toEqual([]);
      await expect(page.locator('#grid .card')).toHaveCount(2);
    });

    test('editing: re-processing stores new photos with a new small version and removes the old ones after the write; a sample turns ordinary', async ({ page, openApp }) => {
      const host = await start(page, openApp);
      await toWardrobe(page);
      await pickFiles(page, '#add-pieces', await garmentFiles(page, 1));
      await waitForPiece(page, 'New piece');
      await page.locator('#p-cat button', { hasText: 'Top' }).click();
      await page.locator('#p-save').click();
      await expect(dialog(page)).not.toBeVisible();
      await flush(page);
      const first = (await storedDocument(page, host)).items[0];

      // The card opens the piece; the tools wait for the original.
      await page.locator('#grid .card').first().click();
      expect(await editorText(page)).toEqual({ step: 'Top', title: first.name, save: 'Save piece', remove: true });
      await expect(page.locator('#rot-r')).toBeEnabled();
      await expect(page.locator('#lift')).toBeChecked();
      await page.locator('#p-cat button', { hasText: 'Knit' }).click();
      expect(await checkedWarmth(page)).toBe(await page.locator('#p-warmth button').nth(first.warmth - 1).textContent());
      await page.locator('#rot-r').click();
      await expect(page.locator('#lift-note')).toHaveText('Background lifted. Touch up with Keep or Remove if an edge is off.');

      // The write is held: the new photos are stored, the old ones stay until it lands.
      const writes = await holdWrites(page, host);
      await page.locator('#p-save').click();
      await expect(dialog(page)).not.toBeVisible();
      const edited = await page.evaluate(() => ({ ...__shell.state.items[0] }));
      expect(edited.photo).not.toBe(first.photo);
      expect(edited.original).not.toBe(first.original);
      expect(edited.colors).toEqual(first.colors);
      expect(edited.category).toBe('knit');
      const flushed = flush(page);
      await writes.held();
      // Under the browser database the held write fails, and says so: the old photos must stay.
      if (!host) await expect(page.locator('#banner')).toBeVisible();
      expect(await storedPhotoIds(page, host)).toEqual([first.original, first.photo, small(first.photo),
        edited.original, edited.photo, small(edited.photo)].sort());
      await writes.release();
      await page.evaluate(() => { __shell.save(); return __shell.flush(); });
      await flushed;
      await expect.poll(() => storedPhotoIds(page, host)).toEqual([edited.original, edited.photo, small(edited.photo)].sort());
      expect((await storedDocument(page, host)).items[0]).toMatchObject({ photo: edited.photo, category: 'knit' });
      // The card shows the new small version, made from the photo turned a quarter (it was wider than tall).
      const picture = page.locator('#grid .card img').first();
      await expect(picture).not.toHaveClass(/pic-wait/);
      const shown = await picture.evaluate(async (img) => {
        await img.decode();
        const whole = await QuenImaging.loadImage(await QuenStore.getPhoto(__shell.state.items[0].photo));
        return { small: [img.naturalWidth, img.naturalHeight], whole: [whole.naturalWidth, whole.naturalHeight] };
      });
      expect(shown.whole[0]).toBeLessThan(shown.whole[1]);
      expect(Math.max(...shown.small)).toBe(Math.min(360, Math.max(...shown.whole)));
      expect(shown.small[0] > shown.small[1]).toBe(shown.whole[0] > shown.whole[1]);

      // A sample piece whose photo is replaced becomes an ordinary piece.
      await page.locator('#samples-toggle').click();
      const sample = page.locator('#grid .card', { hasText: 'Striped top' });
      await expect(sample.locator('.badge')).toHaveText('Sample');
      await sample.click();
      await expect(page.locator('#lift-note')).toHaveText('Illustrated sample. Replace the photo to use your own.');
      await expect(page.locator('#rot-l')).toBeDisabled();
      // A replacement is checked as an added photo is: one cut short is refused, and the piece stays as it was.
      const [replacement] = await garmentFiles(page, 1, { prefix: 'replacement' });
      await pickFiles(page, '#replace-photo', [{ ...replacement, buffer: replacement.buffer.subarray(0, replacement.buffer.length >> 1) }]);
      await expect(page.locator('#piece-error')).toHaveText('This photo is incomplete (the file ends too early). Copy it again from the camera or phone.');
      await expect(page.locator('#lift-note')).toHaveText('Illustrated sample. Replace the photo to use your own.');
      await pickFiles(page, '#replace-photo', [replacement]);
      await expect(page.locator('#lift-note')).toHaveText('Background lifted. Touch up with Keep or Remove if an edge is off.');
      await expect(page.locator('#piece-error')).toHaveText('');
      await expect(page.locator('#rot-l')).toBeEnabled();
      await page.locator('#p-save').click();
      await expect(dialog(page)).not.toBeVisible();
      const card = page.locator('#grid .card', { hasText: 'Striped top' });
      await expect(card.locator('.badge')).toHaveCount(0);
      await expect(card.locator('img')).toHaveAttribute('src', host ? /\/photos\/p\w+-small$/ : /^blob:/);
      await flush(page);
      const turned = (await storedDocument(page, host)).items.find((p) => p.name === 'Striped top');
      expect(turned).toMatchObject({ sample: false, cutout: true });
      expect(turned.art).toBeUndefined();
      expect(await storedPhotoIds(page, host)).toEqual(expect.arrayContaining([turned.photo, turned.original]));

      // After a reload the photos come back from the store.
      await reload(page);
      await toWardrobe(page);
      const reloaded = page.locator('#grid .card', { hasText: 'Striped top' }).locator('img');
      await expect(reloaded).not.toHaveClass(/pic-wait/);
      expect(await reloaded.evaluate((img) => img.naturalWidth)).toBeGreaterThan(0);
    });

    test('removing the samples and deleting a piece clean looks, plans, held pieces and frames', async ({ page, openApp }) => {
      const host = await start(page, openApp);
      const own = {
        id: 'own1', name: 'Blue shirt', category: 'top', colors: [{ family: 'navy', hex: '#1f2a44' }], created: '2026-01-01T00:00:00.000Z',
        photo: 'pown1', original: 'oown1', cutout: false,
      };
      const sample = (id, category) => ({ id, name: `Sample ${id}`, category, art: 'tee', sample: true, colors: [{ family: 'white', hex: '#f8f7f3' }] });
      const doc = {
        items: [own, sample('s1', 'top'), sample('s2', 'bottom')],
        looks: [
          { id: 'lonly', name: 'Only samples', itemIds: ['s1', 's2'], created: '2026-01-02T00:00:00.000Z' },
          { id: 'lmixed', name: 'Mixed', itemIds: ['own1', 's2'], layout: 'grid4', cells: ['own1', 's2', null, null], created: '2026-01-03T00:00:00.000Z' },
        ],
        plans: {
          '2026-03-02': { itemIds: ['s1', 's2'], weather: null, worn: false },
          '2026-03-03': { itemIds: ['own1', 's1'], weather: null, worn: false },
        },
      };
      if (!host) await seedDocument(page, null, doc);
      else seedDocument(page, host, doc);
      const [shirt] = await garmentFiles(page, 1);
      const jpeg = `data:image/jpeg;base64,${shirt.buffer.toString('base64')}`;
      await page.evaluate((data) => Promise.all([QuenStore.putPhoto('pown1', data), QuenStore.putPhoto('oown1', data)]), jpeg);
      await reload(page);
      await page.evaluate(() => {
        __shell.locks.add('s1');
        __shell.locks.add('own1');
        __shell.studio.slots.splice(0, 3, 's1', 'own1', 's2');
      });
      await toWardrobe(page);
      await expect(page.locator('#samples-toggle')).toHaveText('Remove sample pieces');
      await page.locator('#samples-toggle').click();
      await expect(page.locator('#confirm-title')).toHaveText('Remove sample pieces?');
      await expect(page.locator('#confirm-yes')).toHaveClass('primary');
      await page.locator('#confirm-yes').click();
      await expect(page.locator('#grid .card')).toHaveCount(1);
      await expect(page.locator('#samples-toggle')).toHaveText('Add sample wardrobe');
      await flush(page);
      let stored = await storedDocument(page, host);
      expect(stored.items.map((p) => p.id)).toEqual(['own1']);
      expect(stored.looks).toEqual([expect.objectContaining({ id: 'lmixed', itemIds: ['own1'], cells: ['own1', null, null, null] })]);
      expect(stored.plans['2026-03-02'].itemIds).toEqual([]);
      expect(stored.plans['2026-03-03'].itemIds).toEqual(['own1']);
      expect(await page.evaluate(() => [[...__shell.locks], __shell.studio.slots.slice(0, 3)])).toEqual([['own1'], [null, 'own1', null]]);

      // Deleting the last piece asks first (Cancel keeps it), then takes it out everywhere. Its
      // photo and original stay stored while the write without it is held (host) or fails (files),
      // and so does the small version its card made.
      await expect(page.locator('#grid .card img')).not.toHaveClass(/pic-wait/);
      expect(await storedPhotoIds(page, host)).toEqual(['oown1', 'pown1', small('pown1')]);
      const writes = await holdWrites(page, host);
      await page.locator('#grid .card').first().click();
      await page.locator('#p-delete').click();
      await expect(page.locator('#confirm-title')).toHaveText('Delete “Blue shirt”?');
      await expect(page.locator('#confirm-yes')).toHaveClass('danger');
      await page.locator('#confirm-dialog button[value="no"]').click();
      await expect(page.locator('#piece-dialog')).toBeVisible();
      await page.locator('#p-delete').click();
      await page.locator('#confirm-yes').click();
      await expect(dialog(page)).not.toBeVisible();
      await expect(page.locator('#wardrobe-empty')).toBeVisible();
      const flushed = flush(page);
      await writes.held();
      if (!host) await expect(page.locator('#banner')).toBeVisible();
      // The stored document still names them; once the write lands they go.
      expect((await storedDocument(page, host)).items.map((p) => [p.id, p.photo, p.original])).toEqual([['own1', 'pown1', 'oown1']]);
      expect(await storedPhotoIds(page, host)).toEqual(['oown1', 'pown1', small('pown1')]);
      await writes.release();
      await page.evaluate(() => { __shell.save(); return __shell.flush(); });
      await flushed;
      await expect.poll(() => storedPhotoIds(page, host)).toEqual([]);
      stored = await storedDocument(page, host);
      expect(stored.items).toEqual([]);
      expect(stored.looks).toEqual([]);
      expect(Object.values(stored.plans).map((plan) => plan.itemIds)).toEqual([[], []]);
      expect(await page.evaluate(() => [__shell.locks.size, __shell.studio.slots.filter(Boolean)])).toEqual([0, []]);
    });

    test('a store refusal keeps the dialog open with its error and adds nothing, not even half a photo', async ({ page, openApp }) => {
      const store = await refusingPhotoStore(page, opening);
      const host = await start(page, openApp);
      await toWardrobe(page);
      await pickFiles(page, '#add-pieces', await garmentFiles(page, 1));
      await waitForPiece(page, 'New piece');
      await page.locator('#p-cat button', { hasText: 'Top' }).click();
      // 'photo': the first put fails; 'original': the photo is stored, the original refused.
      for (const step of ['photo', 'original']) {
        await store.refuse(step);
        await page.locator('#p-save').click();
        await expect(page.locator('#piece-error')).toHaveText('Could not save this photo: Disk full. Your storage may be full.');
        await expect(dialog(page)).toBeVisible();
        await expect(page.locator('#p-save')).toBeEnabled();
        expect(await page.evaluate(() => __shell.state.items.length)).toBe(0);
        await expect.poll(() => storedPhotoIds(page, host)).toEqual([]);
      }
      expect(await store.puts()).toBe(3);

      // The store takes it again: the same piece saves.
      await store.refuse(null);
      await page.locator('#p-save').click();
      await expect(dialog(page)).not.toBeVisible();
      await expect(page.locator('#toast')).toHaveText('Added 1 piece to your wardrobe.');
      await flush(page);
      const [piece] = (await storedDocument(page, host)).items;
      expect(await storedPhotoIds(page, host)).toEqual([piece.original, piece.photo, small(piece.photo)].sort());
    });
  });
}

// Counts the writes of the wardrobe document from now on: the host's save action, or the browser
// database's put of "state".
async function countWrites(page, host) {
  if (host) {
    let writes = 0;
    page.on('request', (request) => {
      if (request.url().endsWith('/api') && (request.postData() || '').startsWith('{"action":"save"')) writes += 1;
    });
    return () => writes;
  }
  await page.evaluate(() => {
    window.__stateWrites = 0;
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (value, key) {
      if (key === 'state') window.__stateWrites += 1;
      return put.call(this, value, key);
    };
  });
  return () => page.evaluate(() => window.__stateWrites);
}

for (const opening of ['files', 'served']) {
  test.describe(`the review grid ${opening === 'files' ? 'from the app\'s files' : 'under the host'}`, { tag: opening === 'served' ? '@host' : [] }, () => {
    test.use({ opening });

    test('many photos: a card each, a broken one that says why, edits of a selection and of one card in the editor, one write', async ({ page, openApp }) => {
      test.setTimeout(90_000);
      const host = await start(page, openApp);
      await toWardrobe(page);
      const photos = await garmentFiles(page, 4, { prefix: 'batch' });
      await pickFiles(page, '#add-pieces', [...photos.slice(0, 2),
        { name: 'broken.jpg', mimeType: 'image/jpeg', buffer: Buffer.from('not a picture') }, ...photos.slice(2)]);
      await expect(page.locator('#review-dialog')).toBeVisible();
      await expect(dialog(page)).not.toBeVisible();
      const cards = page.locator('#review-dialog .review-card');
      await expect(cards).toHaveCount(5);
      await expect(page.locator('#review-dialog .review-card[data-state="working"]')).toHaveCount(0, { timeout: 60_000 });
      await expect(page.locator('#review-count')).toHaveText('5 of 5');
      const card = (name) => page.locator(`#review-dialog .review-card[data-file="${name}"]`);
      const [a, b, c, d] = photos.map((photo) => photo.name);
      await expect(card('broken.jpg')).toHaveAttribute('data-state', 'failed');
      await expect(card('broken.jpg').locator('.review-failed')).toHaveText('This image could not be opened. Try a JPEG or PNG.');
      // Each card comes with its category guessed, and its warmth and name proposed for it.
      const guessed = await Promise.all([a, b, c, d].map((name) => card(name).locator('select.review-cat').inputValue()));
      const ids = await page.evaluate(() => QuenEngine.CATEGORY_IDS);
      expect(ids).toEqual(expect.arrayContaining(guessed));
      await expect(page.locator('#review-add')).toHaveText('Add 4 pieces');

      // A click picks a card, shift and a click the run up to another; the failed card is never picked.
      await card(a).locator('.review-pic').click();
      await card(d).locator('.review-pic').click({ modifiers: ['Shift'] });
      await expect(page.locator('#review-picked')).toHaveText('4 selected');
      expect(await cards.evaluateAll((all) => all.map((el) => el.classList.contains('picked')))).toEqual([true, true, false, true, true]);
      // Its box, by keyboard as by mouse, takes a card out of the selection.
      await card(d).locator('input.review-pick').uncheck();
      await card(c).locator('input.review-pick').focus();
      await page.keyboard.press('Space');
      await expect(page.locator('#review-picked')).toHaveText('2 selected');

      // The selection's category, occasion and flag go on each selected card; the names and warmths follow the category.
      await page.locator('select#review-set-cat').selectOption('top');
      await page.locator('#review-set-occ button', { hasText: 'Office' }).click();
      await page.locator('#review-set-pattern').click();
      for (const name of [a, b]) {
        await expect(card(name).locator('select.review-cat')).toHaveValue('top');
        await expect(card(name).locator('.review-warmth')).toHaveValue('2');
        await expect(card(name).locator('.review-name')).toHaveValue(/ top$/);
        await expect(card(name).locator('.review-flags')).toHaveText('Office · Patterned');
      }
      await expect(card(c).locator('select.review-cat')).toHaveValue(guessed[2]);
      await expect(page.locator('#review-set-pattern')).toHaveAttribute('aria-pressed', 'true');

      // Select all takes every card that was read, and again none.
      await page.locator('#review-all').click();
      await expect(page.locator('#review-picked')).toHaveText('4 selected');
      await expect(page.locator('#review-all')).toHaveText('Select none');
      await page.locator('#review-all').click();
      await expect(page.locator('#review-picked')).toHaveText('None selected');
      await expect(page.locator('select#review-set-cat')).toBeDisabled();

      // One card by itself, and one taken out of the batch.
      await card(d).locator('select.review-cat').selectOption('shoes');
      await expect(card(d).locator('.review-warmth')).toHaveValue('2');
      await card(d).locator('.review-warmth').selectOption('4');
      await card(c).locator('.review-pic').click();
      await page.locator('#review-drop').click();
      await expect(cards).toHaveCount(4);

      // Edit opens the editor on the photo with the card's fields, and its changes come back to the card.
      await card(b).locator('.review-edit').click();
      await waitForPiece(page, 'Photo of the batch');
      await expect(page.locator('#p-save')).toHaveText('Keep in the batch');
      await expect(page.locator('#p-cat button[aria-checked="true"]')).toHaveText('Top');
      await expect(page.locator('#p-occ button[aria-pressed="true"]')).toHaveText(['Office']);
      await expect(page.locator('#p-pattern')).toBeChecked();
      await page.locator('#p-name').fill('Striped tee');
      await page.locator('#p-rain').check();
      await page.locator('#rot-r').click();
      await page.locator('#p-save').click();
      await expect(dialog(page)).not.toBeVisible();
      await expect(page.locator('#review-dialog')).toBeVisible();
      await expect(card(b).locator('.review-name')).toHaveValue('Striped tee');
      await expect(card(b).locator('.review-flags')).toHaveText('Office · Patterned · Rain-friendly');
      // Closed without Save, the editor leaves the card as it was.
      await card(a).locator('.review-edit').click();
      await waitForPiece(page, 'Photo of the batch');
      await page.locator('#p-name').fill('Not kept');
      await page.keyboard.press('Escape');
      await expect(dialog(page)).not.toBeVisible();
      await expect(card(a).locator('.review-name')).not.toHaveValue('Not kept');

      // Add stores every photo, then writes the document once.
      const writes = await countWrites(page, host);
      await expect(page.locator('#review-add')).toHaveText('Add 3 pieces');
      await page.locator('#review-add').click();
      await expect(page.locator('#toast')).toHaveText('Added 3 pieces to your wardrobe.');
      // Only the broken photo is left, and nothing of it is to add: the grid closes.
      await expect(page.locator('#review-dialog')).not.toBeVisible();
      await flush(page);
      expect(await writes()).toBe(1);
      const doc = await storedDocument(page, host);
      expect(doc.items.map((p) => [p.category, p.warmth, p.occasions, p.pattern, p.rain])).toEqual([
        ['top', 2, ['office'], true, false], ['top', 2, ['office'], true, true], ['shoes', 4, [], false, false],
      ]);
      expect(doc.items[1].name).toBe('Striped tee');
      expect(doc.items[0].name).toMatch(/ top$/);
      expect(await storedPhotoIds(page, host)).toEqual(doc.items.flatMap((p) => [p.original, p.photo, small(p.photo)]).sort());
      await expect(page.locator('#grid .card')).toHaveCount(3);
      // The turned photo was stored turned: the original stands the other way round from the file's.
      const sizes = await page.evaluate((ids) => Promise.all(ids.map(async (id) => {
        const img = await QuenImaging.loadImage(await QuenStore.getPhoto(id));
        return img.naturalWidth > img.naturalHeight;
      })), [doc.items[0].original, doc.items[1].original]);
      expect(sizes[0]).not.toBe(sizes[1]);
    });

    test('marks: the same photo again and turned look like the piece kept, a repeat in the batch like its first, a garment off the frame is to check', async ({ page, openApp }) => {
      test.setTimeout(90_000);
      await start(page, openApp);
      await toWardrobe(page);
      const shirt = fs.readFileSync(path.join(fixturePhotos, 'shirt', fs.readdirSync(path.join(fixturePhotos, 'shirt')).filter((f) => f.endsWith('.jpg')).sort()[0]));
      const dress = fs.readFileSync(path.join(fixturePhotos, 'dress', fs.readdirSync(path.join(fixturePhotos, 'dress')).filter((f) => f.endsWith('.jpg')).sort()[0]));
      const jpeg = (name, buffer) => ({ name, mimeType: 'image/jpeg', buffer });
      // The shirt turned a quarter and saved again as a JPEG, as a phone would.
      const turned = Buffer.from(await page.evaluate(async (b64) => {
        const img = await QuenImaging.loadImage(`data:image/jpeg;base64,${b64}`);
        return QuenImaging.toCanvas(img, 2000, 90).toDataURL('image/jpeg', 0.8).split(',')[1];
      }, shirt.toString('base64')), 'base64');
      await pickFiles(page, '#add-pieces', [jpeg('kept.jpg', shirt)]);
      await waitForPiece(page, 'New piece');
      await page.locator('#p-name').fill('Checked shirt');
      await page.locator('#p-save').click();
      await expect(dialog(page)).not.toBeVisible();

      await pickFiles(page, '#add-pieces', [jpeg('again.jpg', shirt), jpeg('turned.jpg', turned), jpeg('dress.jpg', dress),
        jpeg('dress-again.jpg', dress), await offFrameFile(page)]);
      await expect(page.locator('#review-dialog .review-card[data-state="ready"]')).toHaveCount(5, { timeout: 60_000 });
      const marks = await page.locator('#review-dialog .review-card').evaluateAll((all) => all.map((card) => [card.dataset.file,
        card.querySelector('.review-dupe') ? card.querySelector('.review-dupe').textContent : null,
        Boolean(card.querySelector('.review-doubt'))]));
      expect(marks).toEqual([
        ['again.jpg', 'Looks like “Checked shirt”', false],
        ['turned.jpg', 'Looks like “Checked shirt”', false],
        ['dress.jpg', null, false],
        ['dress-again.jpg', 'Looks like dress.jpg in this batch', false],
        ['off-frame.png', null, true],
      ]);
      await expect(page.locator('#review-dialog .review-doubt')).toHaveText('Check the cut-out');
      // A mark that does not apply leaves nothing behind, not even a word of text.
      expect(await page.locator('#review-dialog .review-card').evaluateAll((all) => all.flatMap((card) =>
        [...card.childNodes].filter((node) => node.nodeType === Node.TEXT_NODE).map((node) => node.textContent)))).toEqual([]);
      // A mark suggests: every photo is still there to add.
      await expect(page.locator('#review-add')).toHaveText('Add 5 pieces');
      // Touched up in the editor, the cut-out is no longer in doubt.
      await page.locator('#review-dialog .review-card[data-file="off-frame.png"] .review-edit').click();
      await waitForPiece(page, 'Photo of the batch');
      await expect(page.locator('#lift-note')).toContainText('This cut-out may be off');
      await page.locator('#p-save').click();
      await expect(page.locator('#review-dialog .review-doubt')).toHaveCount(0);
    });

    test('closing with photos not added asks first; keeping them keeps the grid', async ({ page, openApp }) => {
      await start(page, openApp);
      await toWardrobe(page);
      await pickFiles(page, '#add-pieces', await garmentFiles(page, 2, { prefix: 'left' }));
      await expect(page.locator('#review-dialog')).toBeVisible();
      await page.locator('#review-cancel').click();
      await expect(page.locator('#confirm-text')).toHaveText('2 photos not added yet will be left out of your wardrobe.');
      await page.keyboard.press('Escape');
      await expect(page.locator('#review-dialog')).toBeVisible();
      await page.locator('#review-close').click();
      await page.locator('#confirm-yes').click();
      await expect(page.locator('#review-dialog')).not.toBeVisible();
      await flush(page);
      expect(await page.evaluate(() => __shell.state.items.length)).toBe(0);
    });
  });
}

test('the editor preselects the category guessed from the cut-out, so a photo is saved without a category click', async ({ page, openApp }) => {
  await start(page, openApp);
  await toWardrobe(page);
  const file = path.join(fixturePhotos, 'shoes', fs.readdirSync(path.join(fixturePhotos, 'shoes')).filter((f) => f.endsWith('.jpg')).sort()[0]);
  await pickFiles(page, '#add-pieces', [file]);
  await waitForPiece(page, 'New piece');
  // The guess of the cut-out the editor shows, worked out again from the same photo.
  const guess = await page.evaluate(async (b64) => {
    const base = QuenImaging.toCanvas(await QuenImaging.loadImage(`data:image/jpeg;base64,${b64}`), QuenPhotoFiles.PHOTO_SIDE, 0);
    const lift = QuenImaging.liftBackground(base);
    const id = QuenImaging.guessCategory(lift.ok ? lift.canvas : base)[0];
    return QuenEngine.CATEGORIES.find((c) => c.id === id);
  }, fs.readFileSync(file).toString('base64'));
  await expect(page.locator('#p-cat button[aria-checked="true"]')).toHaveText(guess.label);
  await page.locator('#p-save').click();
  await expect(dialog(page)).not.toBeVisible();
  await flush(page);
  const [piece] = (await storedDocument(page, null)).items;
  expect(piece.category).toBe(guess.id);
  expect(piece.print).toMatch(/^1:/);
});

test.describe('wardrobe from the app\'s files', () => {
  // Whether each stored piece's photo is what its cut-out flag says: a PNG cut-out or a framed JPEG.
  const photosMatchFlags = (page) => page.evaluate(async () => {
    const doc = JSON.parse(await QuenStore.loadState());
    return Promise.all(doc.items.map(async (p) => (await QuenStore.getPhoto(p.photo)).startsWith('data:image/png') === p.cutout));
  });
  const SAVING_LOCKS = ['#p-save', '#lift', '#tol', '#rot-l', '#rot-r', '#replace-photo', '#brush-keep', '#brush-remove', '#brush-size'];
  // Saves the piece with the store's answer to its new photo held; gives the release.
  async function saveWithPhotoHeld(page) {
    const answers = await holdPhotoAnswers(page, 'put', 'p');
    await page.locator('#p-save').click();
    await answers.held();
    return answers.release;
  }

  test('while a piece is on its way to the store, Save, Delete and the photo tools wait; closing then still tells of it', async ({ page, openApp }) => {
    await start(page, openApp);
    await toWardrobe(page);
    await pickFiles(page, '#add-pieces', await garmentFiles(page, 1));
    await waitForPiece(page, 'New piece');
    await page.locator('#p-cat button', { hasText: 'Top' }).click();
    let release = await saveWithPhotoHeld(page);
    for (const control of SAVING_LOCKS) await expect(page.locator(control), control).toBeDisabled();
    await release();
    await expect(dialog(page)).not.toBeVisible();
    await expect(page.locator('#toast')).toHaveText('Added 1 piece to your wardrobe.');

    // Closed while the second piece is on its way: the toast tells of it once it is stored.
    await pickFiles(page, '#add-pieces', await garmentFiles(page, 1, { prefix: 'second' }));
    await waitForPiece(page, 'New piece');
    for (const control of SAVING_LOCKS) await expect(page.locator(control), control).toBeEnabled();
    await page.locator('#p-cat button', { hasText: 'Shoes' }).click();
    await page.locator('#lift').uncheck();
    await page.evaluate(() => { document.getElementById('toast').hidden = true; });
    release = await saveWithPhotoHeld(page);
    await page.keyboard.press('Escape');
    await expect(dialog(page)).not.toBeVisible();
    await expect(page.locator('#toast')).toBeHidden();
    await release();
    await expect(page.locator('#toast')).toHaveText('Added 1 piece to your wardrobe.');
    await expect(page.locator('#grid .card')).toHaveCount(2);

    // Editing: Delete waits as well while the turned photo is stored.
    await page.locator('#grid .card').first().click();
    await expect(page.locator('#rot-r')).toBeEnabled();
    await page.locator('#rot-r').click();
    release = await saveWithPhotoHeld(page);
    for (const control of [...SAVING_LOCKS, '#p-delete']) await expect(page.locator(control), control).toBeDisabled();
    await release();
    await expect(dialog(page)).not.toBeVisible();
    await flush(page);
    expect(await photosMatchFlags(page)).toEqual([true, true]);
  });

  test('a piece still on its way when everything is deleted is kept nowhere, photos included', async ({ page, openApp }) => {
    await start(page, openApp);
    await toWardrobe(page);
    await pickFiles(page, '#add-pieces', await garmentFiles(page, 1));
    await waitForPiece(page, 'New piece');
    await page.locator('#p-cat button', { hasText: 'Top' }).click();
    const release = await saveWithPhotoHeld(page);
    await page.keyboard.press('Escape');
    await page.locator('.nav button[data-view="settings"]').click();
    await page.locator('#wipe').click();
    await page.locator('#confirm-yes').click();
    await expect(page.locator('#toast')).toHaveText('Everything was deleted.');
    await release();
    await expect(page.locator('#toast')).toHaveText('The wardrobe was replaced while this piece was being saved, so it was not kept.');
    await flush(page);
    expect((await storedDocument(page, null)).items).toEqual([]);
    await expect.poll(() => storedPhotoIds(page, null)).toEqual([]);
  });

  test('an original that arrives after a replacement photo was picked leaves the replacement in the editor', async ({ page, openApp }) => {
    await start(page, openApp);
    // The stored original lies wide; the replacement stands tall.
    const [wide] = await garmentFiles(page, 1, { width: 320, height: 240 });
    const [tall] = await garmentFiles(page, 1, { width: 300, height: 400, prefix: 'tall' });
    const stored = `data:image/jpeg;base64,${wide.buffer.toString('base64')}`;
    await page.evaluate((url) => Promise.all([QuenStore.putPhoto('pown', url), QuenStore.putPhoto('oown', url)]), stored);
    await seedDocument(page, null, { items: [{
      id: 'own', name: 'Blue shirt', category: 'top', colors: [{ family: 'navy', hex: '#1f2a44' }], photo: 'pown', original: 'oown', cutout: false,
    }] });
    await reload(page);
    const originals = await holdPhotoAnswers(page, 'get', 'o');
    await page.evaluate(() => { window.__editing = __shell.editPiece(__shell.byId('own')); });
    await originals.held();
    await pickFiles(page, '#replace-photo', [tall]);
    await expect(page.locator('#lift-note')).toHaveText('Background lifted. Touch up with Keep or Remove if an edge is off.');
    await originals.release();
    await page.evaluate(() => window.__editing);
    await expect(page.locator('#lift-note')).toHaveText('Background lifted. Touch up with Keep or Remove if an edge is off.');
    // Lifting turned off processes the editor's picture again, shown whole: the tall replacement.
    await page.locator('#lift').uncheck();
    await expect(page.locator('#lift-note')).toHaveText('Shown as a framed photo.');
    const shown = await page.locator('#photo-preview').evaluate(async (img) => { await img.decode(); return [img.naturalWidth, img.naturalHeight]; });
    expect(shown).toEqual([300, 400]);
  });

  test('a sample whose replacement photo the store refuses keeps its drawing, also in the next write', async ({ page, openApp }) => {
    const store = await refusingPhotoStore(page, 'files');
    await start(page, openApp);
    await toWardrobe(page);
    await page.locator('#samples-toggle').click();
    const card = page.locator('#grid .card', { hasText: 'Striped top' });
    const drawing = await card.locator('img').getAttribute('src');
    expect(drawing).toMatch(/^data:image\/svg\+xml/);
    await card.click();
    await pickFiles(page, '#replace-photo', await garmentFiles(page, 1, { prefix: 'replacement' }));
    await expect(page.locator('#lift-note')).toHaveText('Background lifted. Touch up with Keep or Remove if an edge is off.');
    await store.refuse('photo');
    await page.locator('#p-save').click();
    await expect(page.locator('#piece-error')).toHaveText('Could not save this photo: Disk full. Your storage may be full.');
    await page.keyboard.press('Escape');
    await expect(card.locator('img')).toHaveAttribute('src', drawing);
    await expect(card.locator('.badge')).toHaveText('Sample');
    await page.evaluate(() => { __shell.save(); return __shell.flush(); });
    const kept = (await storedDocument(page, null)).items.find((p) => p.name === 'Striped top');
    expect(kept).toMatchObject({ sample: true, art: expect.any(String) });
  });

  test('bad files each get a card that says why and the rest go on, storing nothing of them; a 12,000 × 9,000 picture is read reduced', async ({ page, openApp }) => {
    await start(page, openApp);
    await toWardrobe(page);
    const [good] = await garmentFiles(page, 1, { prefix: 'good' });
    const svg = '<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40"><rect width="40" height="40" fill="red"/></svg>';
    // Files on disk, since the chooser takes a file this large only by its path.
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vestrolande-bad-'));
    const files = [
      ['empty.jpg', Buffer.alloc(0)],
      ['notes.jpg', Buffer.from('not a picture at all')],
      ['wide.png', plainPng(12000, 9000)],
      ['cut-short.jpg', good.buffer.subarray(0, Math.floor(good.buffer.length * 0.6))],
      ['gone.jpg', good.buffer],
      ['huge.jpg', good.buffer],
      ['drawing.svg', Buffer.from(svg)],
      // What an iPhone takes: an "ftyp" box of the HEIC brand, then pictures no browser here decodes.
      ['IMG_0042.HEIC', Buffer.concat([Buffer.from([0, 0, 0, 24]), Buffer.from('ftypheic\0\0\0\0mif1heic'), Buffer.alloc(64, 7)])],
      ['good.jpg', good.buffer],
    ].map(([name, bytes]) => {
      fs.writeFileSync(path.join(dir, name), bytes);
      return path.join(dir, name);
    });
    fs.truncateSync(files[5], 60000001);
    const failed = [
      ['empty.jpg', 'This file is empty.'],
      ['notes.jpg', 'This image could not be opened. Try a JPEG or PNG.'],
      ['cut-short.jpg', 'This photo is incomplete (the file ends too early). Copy it again from the camera or phone.'],
      ['gone.jpg', 'This file could not be read.'],
      ['huge.jpg', 'This photo is too large.'],
      ['drawing.svg', 'This is a drawing (SVG), not a photo. Choose a JPEG, PNG or WebP photo.'],
      ['IMG_0042.HEIC', 'This is a HEIC photo, the format iPhones take, which this browser cannot open. Export it as a JPEG ' +
        'and add it again, or set the iPhone\'s camera to Most Compatible (Settings, Camera, Formats) for the photos to come.'],
    ];
    try {
      await pickFiles(page, '#add-pieces', files);
      // From its files the page reads one photo at a time, in order: the 108-megapixel picture
      // takes long enough for this one to be gone from the disk before its turn comes.
      fs.rmSync(files[4]);
      await expect(page.locator('#review-dialog .review-card[data-state="working"]')).toHaveCount(0, { timeout: 60_000 });
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
    const cards = page.locator('#review-dialog .review-card');
    expect(await cards.evaluateAll((all) => all.map((card) => [card.dataset.file, card.dataset.state,
      card.querySelector('.review-failed:not([hidden])') ? card.querySelector('.review-failed').textContent : null])))
      .toEqual([
        ...failed.slice(0, 2).map(([name, why]) => [name, 'failed', why]), ['wide.png', 'ready', null],
        ...failed.slice(2).map(([name, why]) => [name, 'failed', why]), ['good.jpg', 'ready', null],
      ]);
    // A failed card can only go.
    const notes = cards.filter({ has: page.locator('.review-file', { hasText: 'notes.jpg' }) });
    expect(await notes.locator('select, input, .review-edit').count()).toBe(0);
    await notes.locator('.review-remove').click();
    await expect(cards).toHaveCount(8);
    await page.locator('#review-dialog .review-card[data-file="wide.png"] select.review-cat').selectOption('top');
    await page.locator('#review-dialog .review-card[data-file="good.jpg"] .review-remove').click();
    await expect(page.locator('#review-add')).toHaveText('Add 1 piece');
    await page.locator('#review-add').click();
    await expect(page.locator('#toast')).toHaveText('Added 1 piece to your wardrobe.');

    // Only the large picture was stored, its photo and original no larger than the editor's size.
    await flush(page);
    const [wide] = (await storedDocument(page, null)).items;
    expect(await storedPhotoIds(page, null)).toEqual([wide.original, wide.photo, small(wide.photo)].sort());
    const side = await page.evaluate(() => QuenPhotoFiles.PHOTO_SIDE);
    const [photo, original, smallOne] = await page.evaluate((ids) => Promise.all(ids.map(async (id) => {
      const img = await QuenImaging.loadImage(await QuenStore.getPhoto(id));
      return [img.naturalWidth, img.naturalHeight];
    })), [wide.photo, wide.original, small(wide.photo)]);
    expect(original).toEqual([side, side * 0.75]);
    expect(Math.max(...photo)).toBeLessThanOrEqual(side);
    // Boards and cards show a version 360 pixels on its long side.
    expect(smallOne).toEqual([360, 270]);

    // Only photos that could not be read were left: the grid closed with the add.
    await expect(page.locator('#review-dialog')).not.toBeVisible();

    // Files that are not pictures at all open nothing.
    await pickFiles(page, '#add-pieces', [{ name: 'list.txt', mimeType: 'text/plain', buffer: Buffer.from('socks') }]);
    await expect(page.locator('#toast')).toHaveText('Choose image files (JPEG, PNG or WebP).');
    await expect(dialog(page)).not.toBeVisible();
    await expect(page.locator('#review-dialog')).not.toBeVisible();
  });

  test('grid: filter chips with counts, search over notes, the sorts, the empty state and the drop hint', async ({ page, openApp }) => {
    await start(page, openApp);
    const piece = (id, name, category, family, extra) => ({
      id, name, category, colors: [{ family, hex: '#777777' }], wornDates: [], ...extra,
    });
    await seedDocument(page, null, {
      items: [
        piece('a', 'beta shirt', 'top', 'red', { created: '2026-01-02T00:00:00.000Z', wornDates: ['2026-01-05'] }),
        piece('b', 'Alpha coat', 'outer', 'black', { created: '2026-01-03T00:00:00.000Z', notes: 'Wool from the market' }),
        piece('c', 'Ćelo top', 'top', 'navy', { wornDates: ['2026-01-05', '2026-01-06'] }),
        piece('d', 'Old jeans', 'bottom', 'denim', { created: '2026-01-01T00:00:00.000Z', archived: true }),
        piece('e', 'Zeta tee', 'top', 'black', { created: '2026-01-02T00:00:00.000Z', fav: true }),
      ],
    });
    await reload(page);
    await toWardrobe(page);
    const names = () => page.locator('#grid .card .nm').allTextContents();
    const chips = await page.locator('#cat-filter button').evaluateAll((buttons) => buttons.map((b) => b.textContent));
    expect(chips).toEqual(['All4', 'Tops3', 'Knits & layers0', 'Bottoms0', 'Dresses0', 'Outerwear1', 'Shoes0', 'Bags0', 'Accessories0',
      'In the wash0', 'Archived1']);
    expect(await names()).toEqual(['Alpha coat', 'beta shirt', 'Zeta tee', 'Ćelo top']);
    const sorts = { colour: ['Alpha coat', 'Zeta tee', 'Ćelo top', 'beta shirt'], worn: ['Ćelo top', 'beta shirt', 'Alpha coat', 'Zeta tee'],
      unworn: ['Alpha coat', 'Zeta tee', 'beta shirt', 'Ćelo top'], name: ['Alpha coat', 'beta shirt', 'Ćelo top', 'Zeta tee'] };
    for (const [value, order] of Object.entries(sorts)) {
      await page.locator('#sort').selectOption(value);
      expect(await names(), value).toEqual(order);
    }
    await expect(page.locator('#grid .card', { hasText: 'Zeta tee' }).locator('.fav')).toHaveText('★');
    await expect(page.locator('#grid .card', { hasText: 'Ćelo top' }).locator('.ct')).toHaveText('Top · worn 2×');
    await page.locator('#cat-filter button', { hasText: 'Tops' }).click();
    await expect(page.locator('#cat-filter button.active')).toHaveText('Tops3');
    expect(await names()).toEqual(['beta shirt', 'Ćelo top', 'Zeta tee']);
    await page.locator('#search').fill('WOOL');
    expect(await names()).toEqual([]);
    await expect(page.locator('#wardrobe-empty')).toBeHidden();
    await page.locator('#cat-filter button', { hasText: 'All' }).click();
    expect(await names()).toEqual(['Alpha coat']);

    // The drop hint: only for files, kept while passing over children, gone on leaving.
    const drag = (type, kind) => page.evaluate(([t, k]) => {
      const data = new DataTransfer();
      if (k === 'files') data.items.add(new File(['x'], 'a.jpg', { type: 'image/jpeg' }));
      else data.setData('text/plain', 'just text');
      document.getElementById('drop').dispatchEvent(new DragEvent(t, { bubbles: true, cancelable: true, dataTransfer: data }));
    }, [type, kind]);
    await drag('dragenter', 'text');
    await expect(page.locator('#drop-hint')).toBeHidden();
    await drag('dragenter', 'files');
    await drag('dragenter', 'files');
    await drag('dragleave', 'files');
    await expect(page.locator('#drop-hint')).toBeVisible();
    await expect(page.locator('#drop')).toHaveClass(/dragging/);
    await drag('dragleave', 'files');
    await expect(page.locator('#drop-hint')).toBeHidden();
    await expect(page.locator('#drop')).not.toHaveClass(/dragging/);
    await page.evaluate(() => {
      const data = new DataTransfer();
      data.items.add(new File(['socks'], 'list.txt', { type: 'text/plain' }));
      document.getElementById('drop').dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: data }));
    });
    await expect(page.locator('#toast')).toHaveText('Choose image files (JPEG, PNG or WebP).');
  });
});

// Real photographs of clothes on floors, beds and hangers, from the project's fixtures.
const FOLDER_CATEGORY = { dress: 'dress', hat: 'accessory', longsleeve: 'top', outwear: 'outer', pants: 'bottom', shoes: 'shoes' };

test.describe('real photos under the host', { tag: '@host' }, () => {
  test.use({ opening: 'served' });

  test('a dozen dropped on the wardrobe are read in workers into cut-outs or framed photos, then added with originals and colours on disk', async ({ page, openApp }) => {
    test.setTimeout(120_000);
    const host = await start(page, openApp);
    const workers = [];
    page.on('worker', (worker) => workers.push(worker.url()));
    await toWardrobe(page);
    const chosen = Object.keys(FOLDER_CATEGORY).flatMap((folder) => fs.readdirSync(path.join(fixturePhotos, folder))
      .filter((name) => name.endsWith('.jpg')).sort().slice(0, 2).map((name) => ({ folder, name })));
    const payload = chosen.map(({ folder, name }) => ({
      name, base64: fs.readFileSync(path.join(fixturePhotos, folder, name)).toString('base64'),
    }));
    // A drop of the files, as the browser delivers one from the file manager.
    await page.evaluate((files) => {
      const data = new DataTransfer();
      for (const { name, base64 } of files) {
        data.items.add(new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], name, { type: 'image/jpeg' }));
      }
      const zone = document.getElementById('drop');
      for (const type of ['dragenter', 'dragover', 'drop']) {
        zone.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: data }));
      }
    }, payload);
    const cards = page.locator('#review-dialog .review-card');
    await expect(cards).toHaveCount(chosen.length);
    await expect(page.locator('#review-dialog .review-card[data-state="ready"]')).toHaveCount(chosen.length, { timeout: 60_000 });
    expect(workers.length).toBeGreaterThan(0);
    expect(workers.every((url) => url.endsWith('/review-worker.js'))).toBe(true);
    const lifted = await cards.evaluateAll((all) => all.map((card) => card.querySelector('.review-pic').classList.contains('cut')));
    for (const { folder, name } of chosen) {
      await page.locator(`#review-dialog .review-card[data-file="${name}"] select.review-cat`).selectOption(FOLDER_CATEGORY[folder]);
    }
    await page.locator('#review-add').click();
    await expect(page.locator('#review-dialog')).not.toBeVisible();
    await expect(page.locator('#toast')).toHaveText(`Added ${chosen.length} pieces to your wardrobe.`);
    await flush(page);
    const pieces = (await storedDocument(page, host)).items;
    expect(pieces.map((piece) => piece.category)).toEqual(chosen.map(({ folder }) => FOLDER_CATEGORY[folder]));
    const families = await page.evaluate(() => QuenEngine.FAMILY_IDS);
    for (const [i, piece] of pieces.entries()) {
      expect(piece.cutout, `${chosen[i].folder}/${chosen[i].name}`).toBe(lifted[i]);
      const photo = fs.readFileSync(photoFile(host, piece.photo));
      const original = fs.readFileSync(photoFile(host, piece.original));
      expect(original.subarray(0, 3)).toEqual(Buffer.from([0xff, 0xd8, 0xff]));
      if (lifted[i]) {
        expect(photo.subarray(1, 4).toString()).toBe('PNG');
        expect(photo[25]).toBe(6); // colour type: RGB with alpha
      } else {
        expect(photo.subarray(0, 3)).toEqual(Buffer.from([0xff, 0xd8, 0xff]));
      }
      expect(piece.colors.length).toBeGreaterThanOrEqual(1);
      expect(families).toEqual(expect.arrayContaining(piece.colors.map((c) => c.family)));
    }
    // At the first tolerance no piece loses most of itself, the white trousers among them.
    const removed = await page.evaluate(async (urls) => {
      await QuenImaging.ready();
      return Promise.all(urls.map(async (url) => QuenImaging.liftBackground(QuenImaging.toCanvas(await QuenImaging.loadImage(url), 1000, 0)).removed));
    }, pieces.map((p) => `data:image/jpeg;base64,${fs.readFileSync(photoFile(host, p.original)).toString('base64')}`));
    expect(removed.filter((share) => share > 0.88)).toEqual([]);
    // Cut-outs are transparent where the background was, as drawn from the file on disk.
    const clearShares = await page.evaluate(async (urls) => Promise.all(urls.map(async (url) => {
      const img = await QuenImaging.loadImage(url);
      const c = document.createElement('canvas');
      c.width = img.naturalWidth;
      c.height = img.naturalHeight;
      const ctx = c.getContext('2d');
      ctx.drawImage(img, 0, 0);
      const data = ctx.getImageData(0, 0, c.width, c.height).data;
      let clear = 0;
      for (let i = 3; i < data.length; i += 4) if (data[i] === 0) clear += 1;
      return clear / (data.length / 4);
    })), pieces.filter((p) => p.cutout).map((p) => `data:image/png;base64,${fs.readFileSync(photoFile(host, p.photo)).toString('base64')}`));
    expect(clearShares.length).toBeGreaterThan(0);
    for (const share of clearShares) expect(share).toBeGreaterThan(0.02);
    await expect(page.locator('#grid .card')).toHaveCount(chosen.length);
  });
});

test('showing the wardrobe warms the cut-out up: eight made-up photos are lifted in idle moments, once a page', async ({ page, openApp }) => {
  await page.addInitScript(() => {
    window.__warmUps = 0;
    let imaging;
    Object.defineProperty(window, 'QuenImaging', {
      configurable: true,
      get: () => imaging,
      set: (value) => {
        imaging = Object.freeze({ ...value, warmUp: () => { window.__warmUps += 1; return value.warmUp(); } });
      },
    });
  });
  await start(page, openApp);
  expect(await page.evaluate(() => window.__warmUps)).toBe(0);
  await toWardrobe(page);
  await expect.poll(() => page.evaluate(() => window.__warmUps)).toBe(8);
  await page.locator('.nav button[data-view="style"]').click();
  await toWardrobe(page);
  await pickFiles(page, '#add-pieces', await garmentFiles(page, 1));
  await waitForPiece(page, 'New piece');
  expect(await page.evaluate(() => window.__warmUps)).toBe(8);
});

// What only a cut-out needs: the segmentation, its max-flow, the category guess and the fingerprint.
const CUTOUT_SCRIPTS = ['maxflow.js', 'segment.js', 'garment-kind-model.js', 'garment-kind.js', 'look-alike.js'];

for (const opening of ['files', 'served']) {
  test.describe(`the cut-out's scripts ${opening === 'files' ? 'from the app\'s files' : 'under the host'}`, { tag: opening === 'served' ? '@host' : [] }, () => {
    test.use({ opening });

    test('load only when a photo is first added, once, and ready() then resolves at once', async ({ page, openApp }) => {
      const asked = [];
      page.on('request', (request) => {
        const name = new URL(request.url()).pathname.split('/').pop();
        if (CUTOUT_SCRIPTS.includes(name)) asked.push(name);
      });
      await start(page, openApp);
      expect(await page.evaluate(() => [typeof window.QuenMaxflow, typeof window.QuenSegment, typeof window.QuenGarmentKind]))
        .toEqual(['undefined', 'undefined', 'undefined']);
      expect(asked).toEqual([]);
      // Today's welcome panel adds photos without the wardrobe's warm-up.
      await pickFiles(page, '#look-host button.primary', await garmentFiles(page, 1));
      await waitForPiece(page, 'New piece');
      expect(asked.sort()).toEqual([...CUTOUT_SCRIPTS].sort());
      // Loaded, ready() is already settled: it resolves before a task queued after it.
      const again = await page.evaluate(async () => {
        let settled = false;
        QuenImaging.ready().then(() => { settled = true; });
        await new Promise((resolve) => queueMicrotask(resolve));
        return { settled, loaded: typeof window.QuenSegment };
      });
      expect(again).toEqual({ settled: true, loaded: 'object' });
      expect(asked).toHaveLength(CUTOUT_SCRIPTS.length);
    });
  });
}
