// Keeping the wardrobe safe: the host's snapshots in Settings (listed, taken by hand, restored,
// kept in another folder, deleted), Delete everything keeping one of what it deletes, and from
// the app's files the last backup's line and the weekly reminder.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test, expect, underWine, toHostPath } = require('./support/fixtures');
const {
  TINY_PNG, piece, wardrobe, start, reload, seedWardrobe, storedDocument, download, toastText, answerConfirm, wipedText,
} = require('./support/backups');

const toSettings = (page) => page.locator('.nav button[data-view="settings"]').click();
const rows = (page) => page.locator('#snapshot-list li:has(button)');
const snapshotFiles = (folder) => (fs.existsSync(path.join(folder, 'snapshots'))
  ? fs.readdirSync(path.join(folder, 'snapshots')).filter((name) => name.endsWith('.json')).sort() : []);

test.describe('snapshots under the host', { tag: '@host' }, () => {
  test.use({ opening: 'served' });

  test('the panel lists what is taken; a restore gives back the document byte for byte, shows it, and keeps what it replaced', async ({ page, openApp }) => {
    const host = await start(page, openApp);
    const backups = path.join(host.dataDir, 'backups');
    await seedWardrobe(page, host, wardrobe({ items: [piece('a', { photo: 'pa', original: 'oa' }), piece('b')],
      looks: [{ id: 'l1', name: 'Kept', itemIds: ['a', 'b'] }] }), { pa: TINY_PNG, oa: TINY_PNG });
    await toSettings(page);
    await expect(page.locator('#snapshots-panel')).toBeVisible();
    await expect(page.locator('#backup-age')).toBeHidden();
    await expect(page.locator('#snapshot-list')).toContainText('No snapshot yet');
    await expect(page.locator('#snapshot-folder-line')).toHaveText(`Kept in ${toHostPath(backups)}`);

    await page.locator('#snapshot-take').click();
    await toastText(page, 'Snapshot taken: 2 pieces and 1 look.');
    await expect(rows(page)).toHaveCount(1);
    await expect(rows(page).first().locator('.snap-what')).toHaveText('2 pieces · 1 look');
    await expect(rows(page).first().locator('.snap-when')).toHaveText(/^\w{3} \d{1,2} \w{3} \d{4}, \d{2}:\d{2}$/);
    const [taken] = snapshotFiles(backups);
    const snapshotText = fs.readFileSync(path.join(backups, 'snapshots', taken), 'utf8');
    expect(snapshotText).toBe(fs.readFileSync(path.join(host.dataDir, 'wardrobe.json'), 'utf8'));

    // The wardrobe changes: a piece deleted, its photo gone from photos/ once the document is written.
    await page.evaluate(() => {
      __shell.state.items = __shell.state.items.filter((p) => p.id !== 'a');
      __shell.state.looks = [];
      __shell.save();
      return __shell.flush();
    });
    const replaced = fs.readFileSync(path.join(host.dataDir, 'wardrobe.json'), 'utf8');
    fs.rmSync(path.join(host.dataDir, 'photos', 'pa.png'));

    await rows(page).first().getByRole('button', { name: /^Restore the snapshot of/ }).click();
    expect(await answerConfirm(page, true)).toMatchObject({
      title: 'Restore this snapshot?', yes: 'Replace', danger: false,
      text: expect.stringMatching(/^The snapshot of .* holds 2 pieces and 1 look, and will replace everything currently in Vestrolande\. A snapshot of what is there now is taken first\.$/),
    });
    await toastText(page, 'Snapshot restored.');
    expect(fs.readFileSync(path.join(host.dataDir, 'wardrobe.json'), 'utf8')).toBe(snapshotText);
    expect(fs.readFileSync(path.join(host.dataDir, 'wardrobe.previous.json'), 'utf8')).toBe(replaced);
    expect(fs.existsSync(path.join(host.dataDir, 'photos', 'pa.png'))).toBe(true);
    await expect(page.locator('#data-line')).toHaveText(/^2 photographed pieces, 1 saved look\./);
    expect(await page.evaluate(() => __shell.state.items.map((p) => p.id))).toEqual(['a', 'b']);
    // What it replaced is itself a snapshot, the newest of the day and so the one the day keeps; and
    // no write of the page came after the restore.
    await expect(rows(page)).toHaveCount(1);
    await expect(rows(page).first().locator('.snap-what')).toHaveText('1 piece · 0 looks');
    const texts = snapshotFiles(backups).map((name) => fs.readFileSync(path.join(backups, 'snapshots', name), 'utf8'));
    expect(texts).toEqual([replaced]);
    expect(await page.evaluate(() => __shell.saveTimer)).toBe(null);
  });

  test('Delete everything keeps a snapshot of what it deleted, and Delete all snapshots leaves none', async ({ page, openApp }) => {
    const host = await start(page, openApp);
    const backups = path.join(host.dataDir, 'backups');
    await seedWardrobe(page, host, wardrobe({ items: [piece('a', { photo: 'pa', original: 'oa' }), piece('b'), piece('c')] }),
      { pa: TINY_PNG, oa: TINY_PNG });
    await toSettings(page);
    await page.locator('#wipe').click();
    expect((await answerConfirm(page, true)).text).toContain('A snapshot of them is taken first and kept in Settings under Snapshots');
    await toastText(page, wipedText(host));
    expect((await storedDocument(page, host)).items).toEqual([]);
    await expect(rows(page)).toHaveCount(1);
    await expect(rows(page).first().locator('.snap-what')).toHaveText('3 pieces · 0 looks');
    expect(fs.readdirSync(path.join(backups, 'photos')).sort()).toEqual(['oa.png', 'pa.png']);

    // Restored, the wardrobe is back.
    await rows(page).first().getByRole('button', { name: /^Restore/ }).click();
    await answerConfirm(page, true);
    await toastText(page, 'Snapshot restored.');
    await expect(page.locator('#data-line')).toHaveText(/^3 photographed pieces/);

    await page.locator('#snapshot-delete').click();
    const asked = await answerConfirm(page, true);
    expect(asked).toMatchObject({ title: 'Delete all snapshots?', yes: 'Delete all snapshots', danger: true });
    expect(asked.text).toBe(`All 1 snapshot and the photos kept for them will be removed from ${toHostPath(backups)}. ` +
      'Your wardrobe stays as it is.');
    await toastText(page, 'All snapshots were deleted.');
    await expect(page.locator('#snapshot-list')).toContainText('No snapshot yet');
    expect(snapshotFiles(backups)).toEqual([]);
    expect(fs.readdirSync(path.join(backups, 'photos'))).toEqual([]);
    expect((await storedDocument(page, host)).items).toHaveLength(3);
  });

  test('another folder: typed in full, used for the next snapshots; one that cannot be written is named and the old one stays', async ({ page, openApp }) => {
    test.skip(underWine, 'Windows picks the folder in the system\'s dialog, which opens no window under Wine here');
    const host = await start(page, openApp);
    await seedWardrobe(page, host, wardrobe({ items: [piece('a')] }));
    await toSettings(page);
    const elsewhere = fs.mkdtempSync(path.join(os.tmpdir(), 'vestrolande-snapshots-'));
    try {
      await page.locator('#snapshot-folder').click();
      await expect(page.locator('#snapshot-folder-input')).toHaveValue(path.join(host.dataDir, 'backups'));
      await page.locator('#snapshot-folder-input').fill(elsewhere);
      await page.locator('#snapshot-folder-form button[type="submit"]').click();
      const kept = path.join(elsewhere, 'Vestrolande snapshots');
      await toastText(page, `Snapshots are now kept in ${kept}.`);
      await expect(page.locator('#snapshot-folder-line')).toHaveText(`Kept in ${kept}`);
      await expect(page.locator('#snapshot-folder-form')).toBeHidden();
      await page.locator('#snapshot-take').click();
      await toastText(page, 'Snapshot taken: 1 piece and 0 looks.');
      expect(snapshotFiles(kept)).toHaveLength(1);
      expect(snapshotFiles(path.join(host.dataDir, 'backups'))).toEqual([]);

      // A file stands where the folder would be: refused in a sentence naming it.
      const blocked = path.join(elsewhere, 'not-a-folder');
      fs.writeFileSync(blocked, 'x');
      await page.locator('#snapshot-folder').click();
      await page.locator('#snapshot-folder-input').fill(blocked);
      await page.locator('#snapshot-folder-form button[type="submit"]').click();
      await expect(page.locator('#snapshot-error')).toContainText(blocked);
      await expect(page.locator('#snapshot-folder-line')).toHaveText(`Kept in ${kept}`);
      await page.locator('#snapshot-folder-default').click();
      await toastText(page, `Snapshots are now kept in ${path.join(host.dataDir, 'backups')}.`);
    } finally {
      fs.rmSync(elsewhere, { recursive: true, force: true });
    }
  });
});

test.describe('backups from the app\'s files', () => {
  const DAY = 24 * 60 * 60 * 1000;
  const REMINDER = 'It is over a week since your wardrobe was last exported as a backup. Export one now ' +
    '(Export backup, bottom left), so that it is safe if this browser\'s data is cleared.';

  test('a quiet line tells when a backup was last exported; no snapshot panel', async ({ page, openApp }) => {
    await start(page, openApp);
    await seedWardrobe(page, null, wardrobe({ items: [piece('a', { created: new Date().toISOString() })] }));
    await toSettings(page);
    await expect(page.locator('#snapshots-panel')).toBeHidden();
    await expect(page.locator('#backup-age')).toHaveText('No backup exported yet.');
    await download(page, page.locator('#export2'));
    await toastText(page, 'Backup exported.');
    await expect(page.locator('#backup-age')).toHaveText(/^Last backup exported \w{3} \d{1,2} \w{3} \d{4} at \d{2}:\d{2}\.$/);
    await page.evaluate(() => __shell.flush());
    expect((await storedDocument(page, null)).settings.backupExported).toEqual(expect.any(String));
  });

  test('after a week without a backup the banner says so, once a week, until one is exported', async ({ page, openApp }) => {
    const now = new Date('2027-01-20T10:00:00');
    await page.clock.install({ time: now });
    await start(page, openApp);
    const created = new Date(now.getTime() - 10 * DAY).toISOString();
    await seedWardrobe(page, null, wardrobe({ items: [piece('a', { created })] }));
    await expect(page.locator('#banner')).toHaveText(REMINDER);
    await page.evaluate(() => __shell.flush());
    // Told today: the next opening says nothing, a week later it says it again.
    await reload(page);
    await expect(page.locator('#banner')).toBeHidden();
    await page.clock.setSystemTime(new Date(now.getTime() + 8 * DAY));
    await reload(page);
    await expect(page.locator('#banner')).toHaveText(REMINDER);
    // An export ends it; the week then runs from the export.
    await download(page, page.locator('#export'));
    await toastText(page, 'Backup exported.');
    await expect(page.locator('#banner')).toBeHidden();
    await page.evaluate(() => __shell.flush());
    await page.clock.setSystemTime(new Date(now.getTime() + 14 * DAY));
    await reload(page);
    await expect(page.locator('#banner')).toBeHidden();
    await page.clock.setSystemTime(new Date(now.getTime() + 16 * DAY));
    await reload(page);
    await expect(page.locator('#banner')).toHaveText(REMINDER);
    // A wardrobe exported lately is not reminded of, however old it is.
    const lately = new Date(now.getTime() + 14 * DAY).toISOString();
    await seedWardrobe(page, null, wardrobe({ items: [piece('a', { created })], settings: { backupExported: lately } }));
    await expect(page.locator('#banner')).toBeHidden();
    // The sample wardrobe alone is nothing to lose.
    await seedWardrobe(page, null, wardrobe({ items: [piece('s', { sample: true, art: 'tee', created })] }));
    await expect(page.locator('#banner')).toBeHidden();
  });
});
