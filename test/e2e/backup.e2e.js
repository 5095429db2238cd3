// Backups, both ways (from the app's files and under the host): the file an export writes, a
// restore's checks, photo rule and order of steps, the store failing at each step, delete
// everything, and a whole wardrobe that comes back exactly after export, delete and restore.
const fs = require('node:fs');
const path = require('node:path');
const { test, expect } = require('./support/fixtures');
const {
  realPhoto, TINY_PNG, piece, wardrobe, start, seedWardrobe, storedPhotos, storedDocument, seed, stored,
  pickFile, download, toastText, answerConfirm, failingStore, wipedText,
} = require('./support/backups');
const { FORECAST } = require('./support/network');

const UNREADABLE = 'Your saved wardrobe could not be read. Nothing will be overwritten until you restore a backup (Restore, bottom left).';
const JPEG = realPhoto('shirt', 0);
const backupOf = (state, photos) => JSON.stringify({ app: 'Vestrolande', version: 1, kind: 'backup', exported: '2025-03-03T09:00:00.000Z', state, photos });

/** Restores `text` through the sidebar's Restore and answers the confirmation; gives its texts. */
async function restoreByClicking(page, text, yes = true) {
  await pickFile(page, page.locator('#import'), text);
  return answerConfirm(page, yes);
}

const inUse = (page) => page.evaluate(() => JSON.stringify(__shell.state));

/** The stored small versions: each one of a photo that a piece of the wardrobe names. */
const smallVersions = (page) => page.evaluate(async () => {
  const named = __shell.state.items.map((piece) => QuenPictures.smallIdOf(piece.photo)).filter(Boolean);
  const smalls = (await QuenStore.listPhotos()).filter((id) => /-small$/.test(id));
  if (smalls.some((id) => !named.includes(id))) throw new Error(`A small version of no named photo: ${smalls}`);
  return smalls;
});

for (const opening of ['files', 'served']) {
  test.describe(`backups ${opening === 'files' ? 'from the app\'s files' : 'under the host'}`, { tag: opening === 'served' ? '@host' : [] }, () => {
    test.use({ opening });

    test('a restore stores the photos the rule accepts, deletes every other photo, lifts the blocked state and writes at once', async ({ page, openApp }) => {
      const host = await start(page, openApp);
      // An unreadable stored document, and photos of a wardrobe the restore replaces.
      await seedWardrobe(page, host, '{"app":"Vestrolande","items":', { pold: TINY_PNG, oold: JPEG });
      expect(await page.locator('#banner').textContent()).toBe(UNREADABLE);
      await page.evaluate(() => { __shell.locks.add('a'); __shell.studio.slots[0] = 'a'; });

      const state = wardrobe({
        items: [
          piece('a', { photo: 'pa', original: 'oa', cutout: true }),
          piece('b', { category: 'bottom', photo: 'pb', original: 'ob', archived: true }),
          piece('c', { category: 'shoes', photo: 'pc', original: 'oc' }),
        ],
        looks: [{ id: 'l1', name: 'One', itemIds: ['a', 'c'] }, { id: 'l2', name: 'Two', itemIds: ['b'] }],
      });
      const photos = {
        pa: TINY_PNG, oa: JPEG, pb: TINY_PNG.replace('png', 'webp'), ob: JPEG,
        pc: 'data:image/gif;base64,R0lGODlhAQABAAAAACw=', oc: `${JPEG.slice(0, 200)}\n${JPEG.slice(200)}`,
        pz: TINY_PNG, // named by no piece
      };
      const asked = await restoreByClicking(page, backupOf(state, photos));
      expect(asked).toEqual({
        title: 'Restore this backup?',
        text: 'It contains 3 pieces and 2 looks, and will replace everything currently in Vestrolande. Export first if you might need the current version.',
        yes: 'Replace',
        danger: false,
      });
      await toastText(page, 'Backup restored.');
      expect(await storedPhotos(page)).toEqual({ oa: JPEG, ob: JPEG, pa: TINY_PNG, pb: photos.pb });
      const after = await page.evaluate(() => ({
        blocked: __shell.blocked, banner: document.getElementById('banner').hidden, locks: __shell.locks.size,
        slots: __shell.studio.slots, items: __shell.state.items.length,
      }));
      expect(after).toEqual({ blocked: false, banner: true, locks: 0, slots: Array(9).fill(null), items: 3 });
      // Written at once, not after the debounce.
      expect(await stored(page, host)).toBe(await inUse(page));
      expect(await page.locator('#nav-looks').textContent()).toBe('2');
    });

    test('a plain wardrobe document restores without photos; what it names stays, every other photo goes', async ({ page, openApp }) => {
      const host = await start(page, openApp);
      await seedWardrobe(page, host, wardrobe({ items: [piece('x', { photo: 'px', original: 'ox' })] }), { px: TINY_PNG, ox: JPEG, stray: TINY_PNG });
      const plain = wardrobe({ items: [piece('x', { photo: 'px' }), piece('y')], settings: { unit: 'F' } });
      await restoreByClicking(page, JSON.stringify(plain));
      await toastText(page, 'Backup restored.');
      expect(Object.keys(await storedPhotos(page))).toEqual(['px']);
      expect((await storedDocument(page, host)).settings.unit).toBe('F');
      expect(await page.evaluate(async () => {
        const img = new Image();
        img.src = await __shell.fullPicture(__shell.byId('x'));
        await img.decode();
        return [img.naturalWidth, img.naturalHeight];
      })).toEqual([2, 2]);
    });

    test('refused files, a cancelled confirmation and a store failing at each step leave the wardrobe in use and its photos whole', async ({ page, openApp }) => {
      const fail = await failingStore(page, opening);
      const host = await start(page, openApp);
      const current = wardrobe({ items: [piece('k', { photo: 'pk', original: 'ok' })], looks: [{ id: 'l1', name: 'Kept', itemIds: ['k'] }] });
      await seedWardrobe(page, host, current, { pk: TINY_PNG, ok: JPEG });
      const before = { doc: await stored(page, host), state: await inUse(page), photos: await storedPhotos(page) };
      const incoming = wardrobe({ items: [piece('n', { name: 'Restored coat', photo: 'pn', original: 'on' })] });
      const good = backupOf(incoming, { pn: TINY_PNG, on: JPEG });

      const cases = [
        ['truncated JSON', good.slice(0, 120), 'That is not a Vestrolande backup.'],
        ['a backup of another app', backupOf({ ...incoming, app: 'Wardrobe' }, {}), 'This is not a Vestrolande wardrobe file.'],
        ['a backup of version 2', backupOf({ ...incoming, version: 2 }, {}), 'This is not a Vestrolande wardrobe file.'],
        ['a backup without its document', JSON.stringify({ app: 'Vestrolande', version: 1, kind: 'backup' }), 'This is not a Vestrolande wardrobe file.'],
        ['the JSON value null', 'null', 'This is not a Vestrolande wardrobe file.'],
        ['the store refusing a photo', good, 'Restore failed: The disk is full.', { photo: 'on' }],
        ['the write of the document failing', good, /^Restore failed: ./, { save: 'Restored coat' }],
      ];
      for (const [what, text, message, refuse] of cases) {
        await test.step(what, async () => {
          await fail(refuse || {});
          // Cases follow one another with the same message: emptied, the toast waits for this
          // file's own answer, so nothing is read or changed while the file is still being handled.
          await page.evaluate(() => { document.getElementById('toast').textContent = ''; });
          await pickFile(page, page.locator('#import'), text);
          if (refuse) await answerConfirm(page, true);
          await toastText(page, message);
          expect(await inUse(page)).toBe(before.state);
          // As it was, or the same wardrobe written again by the save that a failed write re-arms.
          expect([before.doc, before.state]).toContain(await stored(page, host));
          expect(await storedPhotos(page)).toMatchObject(before.photos);
        });
      }
      await fail({});
      await test.step('a cancelled confirmation', async () => {
        await page.evaluate(() => { document.getElementById('toast').textContent = ''; });
        await restoreByClicking(page, good, false);
        expect(await page.locator('#toast').textContent()).toBe('');
        expect(await inUse(page)).toBe(before.state);
      });
      // A restore after the failed ones clears the photos they left behind.
      await restoreByClicking(page, good);
      await toastText(page, 'Backup restored.');
      expect(Object.keys(await storedPhotos(page))).toEqual(['on', 'pn']);
    });

    test('delete everything writes the empty document first, then deletes every photo, and keeps the view', async ({ page, openApp }) => {
      const fail = await failingStore(page, opening);
      const host = await start(page, openApp);
      await seedWardrobe(page, host, wardrobe({ items: [piece('k', { photo: 'pk', original: 'ok' })], settings: { unit: 'F' } }), { pk: TINY_PNG, ok: JPEG });
      await page.locator('.nav button[data-view="settings"]').click();
      const word = opening === 'served' ? 'computer' : 'browser';

      await page.locator('#wipe').click();
      expect(await answerConfirm(page, false)).toEqual({
        title: 'Delete everything?',
        text: `All pieces, photos, looks, plans and settings will be removed from this ${word}. ${host
          ? 'A snapshot of them is taken first and kept in Settings under Snapshots; delete all snapshots there to leave nothing behind.'
          : 'Export a backup first if you might want them back.'}`,
        yes: 'Delete everything',
        danger: true,
      });
      await fail({ save: '"items":[]' });
      await page.locator('#wipe').click();
      await answerConfirm(page, true);
      await toastText(page, /^Nothing was deleted: ./);
      expect(Object.keys(await storedPhotos(page))).toEqual(['ok', 'pk']);
      expect((await storedDocument(page, host)).items).toHaveLength(1);

      await fail({});
      await page.locator('#wipe').click();
      await answerConfirm(page, true);
      await toastText(page, wipedText(host));
      expect(await storedPhotos(page)).toEqual({});
      expect(await storedDocument(page, host)).toEqual(await page.evaluate(() => QuenEngine.emptyState()));
      expect(await page.evaluate(() => __shell.view)).toBe('settings');
      await expect(page.locator('#data-line')).toHaveText(/^0 photographed pieces, 0 saved looks\./);
    });

    test('export, delete everything and restore give back the same document and the same photos, byte for byte, and show them again', async ({ page, openApp }) => {
      const host = await start(page, openApp);
      const today = await page.evaluate(() => __shell.todayStr());
      // The sample wardrobe by clicking, then two photographed pieces and settings beside it.
      await page.locator('#look-host').getByRole('button', { name: 'Sample wardrobe' }).click();
      await page.evaluate(() => __shell.flush());
      const samples = await storedDocument(page, host);
      const photos = { pshirt: TINY_PNG, oshirt: realPhoto('shirt', 1), pdress: realPhoto('dress', 0), odress: realPhoto('dress', 0) };
      await seedWardrobe(page, host, {
        ...samples,
        items: [
          piece('shirt', { name: 'Linen shirt', photo: 'pshirt', original: 'oshirt', cutout: true, wornDates: ['2025-03-01', today] }),
          piece('dress', { name: 'Navy dress', category: 'dress', photo: 'pdress', original: 'odress', archived: true }),
          ...samples.items,
        ],
        settings: { unit: 'F', weatherAccess: 'off', occasion: 'office', layout: 'grid6', captions: true },
        manual: { preset: 'cold', rain: true },
      }, photos);
      // A look kept in the lookbook and a planned, worn day, by clicking.
      await page.locator('#save-look').click();
      await page.locator('#prompt-input').fill('Black & ecru');
      await page.locator('#prompt-dialog').getByRole('button', { name: 'Save' }).click();
      await page.locator('#worn').click();
      await page.evaluate(() => __shell.flush());
      const first = await storedDocument(page, host);
      expect(first.items.length).toBeGreaterThan(20);
      expect(Object.keys(first.plans)).toEqual([today]);
      // The shirt's card shows its small version, made from its photo; small versions stay out of the backup.
      await page.locator('.nav button[data-view="wardrobe"]').click();
      await page.locator('#search').fill('Linen');
      const shirtPicture = page.locator('#grid .card img');
      await expect(shirtPicture).toHaveCount(1);
      await expect(shirtPicture).not.toHaveClass(/pic-wait/);
      expect(await smallVersions(page)).toEqual(['pshirt-small']);
      const photoFiles = () => fs.readdirSync(path.join(host.dataDir, 'photos')).filter((f) => !f.includes('-small.'));
      const filesBefore = host && Object.fromEntries(photoFiles().map((f) => [f, fs.readFileSync(path.join(host.dataDir, 'photos', f))]));

      const backup = await download(page, page.locator('#export'));
      expect(backup.name).toBe(`Vestrolande-backup-${today}.json`);
      expect(Object.keys(JSON.parse(backup.text).photos)).toEqual(['pshirt', 'oshirt', 'pdress', 'odress']);
      await toastText(page, 'Backup exported.');

      await page.locator('.nav button[data-view="settings"]').click();
      await page.locator('#wipe').click();
      await answerConfirm(page, true);
      await toastText(page, wipedText(host));
      expect(await storedPhotos(page)).toEqual({});

      await pickFile(page, page.locator('#import2'), backup.text);
      await answerConfirm(page, true);
      await toastText(page, 'Backup restored.');
      expect(await storedDocument(page, host)).toEqual(first);
      // The shirt's card shows its photo again: its small version made anew from the files, or,
      // under the host, kept by the browser, as a photo id always names the same picture.
      await page.locator('.nav button[data-view="wardrobe"]').click();
      await expect(shirtPicture).not.toHaveClass(/pic-wait/);
      expect(await shirtPicture.evaluate((img) => [img.naturalWidth, img.src.startsWith('data:image/svg')])).toEqual([2, false]);
      expect(await smallVersions(page)).toEqual(host ? expect.any(Array) : ['pshirt-small']);
      const restored = await storedPhotos(page);
      delete restored['pshirt-small'];
      expect(restored).toEqual(photos);
      if (host) {
        for (const [file, bytes] of Object.entries(filesBefore)) {
          expect(fs.readFileSync(path.join(host.dataDir, 'photos', file)).equals(bytes)).toBe(true);
        }
        expect(photoFiles().sort()).toEqual(Object.keys(filesBefore).sort());
      }
    });
  });
}

test('the restore question counts one piece and one look in the singular', async ({ page, openApp }) => {
  await start(page, openApp);
  const one = wardrobe({ items: [piece('r')], looks: [{ id: 'l1', name: 'Single', itemIds: ['r'] }] });
  expect((await restoreByClicking(page, backupOf(one, {}), false)).text).toBe('It contains 1 piece and 1 look, and will ' +
    'replace everything currently in Vestrolande. Export first if you might need the current version.');
});

test.describe('a forecast on its way while the wardrobe is replaced, from the app\'s files', () => {
  const OSLO = { name: 'Oslo', region: 'Oslo', country: 'NO', lat: 59.91, lon: 10.75 };
  const BERGEN = { name: 'Bergen', region: 'Vestland', country: 'NO', lat: 60.39, lon: 5.32 };
  const restored = wardrobe({
    items: [piece('r', { name: 'Restored coat' })],
    settings: { weatherAccess: 'always', place: BERGEN }, forecast: { place: BERGEN, fetched: new Date().toISOString(), days: [] },
  });
  const swaps = {
    'Delete everything': async (page) => {
      await page.locator('#wipe').click();
      await answerConfirm(page, true);
      await toastText(page, wipedText(null));
    },
    'a restore': async (page) => {
      await restoreByClicking(page, backupOf(restored, {}));
      await toastText(page, 'Backup restored.');
    },
  };

  for (const [swap, run] of Object.entries(swaps)) {
    test(`a refresh that answers after ${swap} changes nothing in the new wardrobe and says nothing`, async ({ page, openApp, openMeteo }) => {
      const host = await start(page, openApp);
      await seedWardrobe(page, host, wardrobe({
        items: [piece('k')], settings: { weatherAccess: 'always', place: OSLO }, forecast: { place: OSLO, fetched: new Date().toISOString(), days: [] },
      }));
      let release;
      const held = new Promise((resolve) => { release = resolve; });
      openMeteo.answer(async (url) => { if (url.origin === FORECAST) await held; });
      await page.locator('#wx-refresh').click();
      await expect(page.locator('#net-state')).toHaveText('Fetching weather…');
      await expect.poll(() => openMeteo.requests.length).toBe(1);

      await page.locator('.nav button[data-view="settings"]').click();
      await run(page);
      const replaced = await inUse(page);
      const said = await page.locator('#toast').textContent();
      release();
      // The refresh has ended once the network line stops saying it is fetching.
      await expect(page.locator('#net-state')).not.toHaveText('Fetching weather…');
      expect(await inUse(page)).toBe(replaced);
      await page.evaluate(() => __shell.flush());
      expect(await storedDocument(page, host)).toEqual(JSON.parse(replaced));
      expect(await page.locator('#toast').textContent()).toBe(said);
    });
  }
});

// From the files: under the host the tests' network guard would carry every 4 MB photo request.
test.describe('hostile backups from the app\'s files', () => {
  test('a 40 MB backup with markup in every name and photos that are no data URLs: restored as text, nothing runs', async ({ page, openApp }) => {
    const host = await start(page, openApp);
    // Short enough to pass whole through the document's 80-character name limit.
    const markup = (field) => `${field}<img src=x onerror="window.__ran=1"><script>window.__ran=2</script>`;
    const place = { name: markup('place'), region: markup('region'), country: markup('country'), lat: 1, lon: 2 };
    // Ten photos of 3 MB each (4 MB as base64), random bytes: the store keeps them as they are.
    const big = Object.fromEntries([...Array(10)].map((_, i) => [`pbig${i}`, `data:image/jpeg;base64,${require('node:crypto').randomBytes(3e6).toString('base64')}`]));
    const state = wardrobe({
      items: [
        ...Object.keys(big).map((id, i) => piece(`big${i}`, { name: markup(`piece${i}`), notes: markup('notes'), photo: id })),
        piece('x1', { name: markup('x1'), photo: 'pjs', original: 'ohtml' }),
        piece('x2', { category: 'bottom', name: markup('x2'), photo: 'pnum', original: 'oobj' }),
      ],
      looks: [{ id: 'l1', name: markup('look'), itemIds: ['x1', 'x2'], occasion: 'office', created: '<b>2025</b>' }],
      plans: { [await page.evaluate(() => __shell.todayStr())]: { itemIds: ['x1', 'x2'], name: markup('plan'), weather: null, worn: false } },
      settings: { place },
      forecast: { place, fetched: new Date().toISOString(), days: [] },
    });
    const photos = {
      ...big, pjs: 'javascript:window.__ran=1', ohtml: 'data:text/html;base64,PHNjcmlwdD5ydW4oKTwvc2NyaXB0Pg==', pnum: 42, oobj: { src: 'data:image/png;base64,AAAA' },
    };
    const text = backupOf(state, photos);
    expect(text.length).toBeGreaterThan(40e6);
    await pickFile(page, page.locator('#import'), text);
    // Reading 40 MB takes a moment on a busy machine before the question shows.
    await expect(page.locator('#confirm-dialog')).toHaveAttribute('open', '', { timeout: 30000 });
    await answerConfirm(page, true);
    await toastText(page, 'Backup restored.', 30000);
    expect((await page.evaluate(() => QuenStore.listPhotos())).sort()).toEqual(Object.keys(big).sort());

    for (const view of ['style', 'looks', 'settings', 'wardrobe']) await page.locator(`.nav button[data-view="${view}"]`).click();
    await expect(page.locator('#place-line')).toContainText(`Saved place: ${markup('place')}, ${markup('region')}`);
    await page.locator('.nav button[data-view="looks"]').click();
    await expect(page.locator('#lookbook h3')).toHaveText(markup('look'));
    await page.locator('.nav button[data-view="style"]').click();
    await expect(page.locator('#look-host .fl-title')).toHaveText(markup('plan'));
    expect(await page.evaluate(() => [window.__ran, document.querySelectorAll('main img[src="x"], main script').length])).toEqual([undefined, 0]);
    expect((await storedDocument(page, host)).looks[0].name).toBe(markup('look'));
  });
});
