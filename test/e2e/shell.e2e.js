// The application shell: navigation, counts, network line, dialog helpers, saving, the banner,
// the blocked state, the backup key and quenActions, from the app's files and under the host.
const fs = require('node:fs');
const path = require('node:path');
const { test, expect } = require('./support/fixtures');
const { exposeShell, reloadShell: reload } = require('./shell-internals');
const { seed, stored } = require('./support/documents');
const { FORECAST } = require('./support/network');
const { fixturesDir } = require('./support/paths');

const VIEWS = ['style', 'studio', 'week', 'wardrobe', 'looks', 'insights', 'settings'];
const UNREADABLE = 'Your saved wardrobe could not be read. Nothing will be overwritten until you restore a backup (Restore, bottom left).';
const MEMORY_ONLY = 'This browser is not allowing storage for local files, so changes will be lost when you close the window. Open the file in Chrome, Edge or Firefox (not a private window), or export backups.';

const piece = (id, extra) => ({ id, name: `Piece ${id}`, category: 'top', colors: [{ family: 'navy', hex: '#1f2a44' }], ...extra });
const documentWith = (extra) => JSON.stringify({ app: 'Vestrolande', version: 1, items: [], ...extra });

// Opens the app with its helpers reachable as window.__shell and waits for the boot to finish.
async function start(page, openApp) {
  await exposeShell(page);
  const host = await openApp();
  await page.evaluate(() => __shell.booted);
  return host;
}

// Stops the page's clock (installed before opening) a moment ahead: from here its timers fire
// only when the test moves time, so a slow machine cannot let one expire early.
async function holdClock(page) {
  await page.clock.pauseAt(await page.evaluate(() => Date.now() + 1000));
}

// Records every write of the wardrobe document: the host's save action, or the browser
// database's put of "state". Call before opening the page.
async function watchWrites(page, opening) {
  if (opening === 'served') {
    const writes = [];
    page.on('request', (request) => {
      if (!request.url().endsWith('/api') || request.method() !== 'POST') return;
      const body = JSON.parse(request.postData() || '{}');
      if (body.action === 'save') writes.push(body.payload);
    });
    return async () => writes;
  }
  await page.addInitScript(() => {
    window.__writes = [];
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (value, key) {
      if (key === 'state') window.__writes.push(value);
      return put.call(this, value, key);
    };
  });
  return () => page.evaluate(() => window.__writes);
}

const bannerState = (page) => page.evaluate(() => {
  const el = document.getElementById('banner');
  return { hidden: el.hidden, text: el.textContent, kind: el.dataset.kind ?? null };
});

for (const opening of ['files', 'served']) {
  test.describe(`shell ${opening === 'files' ? 'from the app\'s files' : 'under the host'}`, { tag: opening === 'served' ? '@host' : [] }, () => {
    test.use({ opening });

    test('navigation shows one view at a time, marks its button and returns to the top', async ({ page, openApp }) => {
      await page.setViewportSize({ width: 1100, height: 400 });
      await start(page, openApp);
      for (const name of [...VIEWS.slice(1), 'style', 'style']) {
        await page.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
        await page.locator(`.nav button[data-view="${name}"]`).click();
        const shown = await page.evaluate(() => ({
          views: [...document.querySelectorAll('section.view')].filter((s) => !s.hidden).map((s) => s.id),
          active: [...document.querySelectorAll('.nav button.active')].map((b) => b.dataset.view),
          current: [...document.querySelectorAll('.nav [aria-current="page"]')].map((b) => b.dataset.view),
          view: __shell.view,
          top: window.scrollY,
        }));
        expect(shown).toEqual({ views: [`view-${name}`], active: [name], current: [name], view: name, top: 0 });
      }
    });

    test('three changes 100 ms apart give exactly one write, 250 ms after the last, holding all three', async ({ page, openApp }) => {
      const writes = await watchWrites(page, opening);
      await page.clock.install();
      const host = await start(page, openApp);
      await holdClock(page);
      const changes = [
        () => { __shell.state.settings.unit = 'F'; __shell.save(); },
        () => { __shell.state.settings.captions = true; __shell.save(); },
        () => { __shell.state.settings.occasion = 'office'; __shell.save(); },
      ];
      for (const [i, change] of changes.entries()) {
        if (i > 0) await page.clock.runFor(100);
        await page.evaluate(change);
      }
      await page.clock.runFor(249);
      await page.waitForTimeout(300);
      expect(await writes()).toHaveLength(0);
      await page.clock.runFor(1);
      await expect.poll(async () => (await writes()).length).toBe(1);
      await page.clock.runFor(2000);
      await page.waitForTimeout(300);
      const [text] = await writes();
      expect(await writes()).toHaveLength(1);
      expect(JSON.parse(text).settings).toMatchObject({ unit: 'F', captions: true, occasion: 'office' });
      await expect.poll(() => stored(page, host)).toBe(text);
    });

    for (const [what, text] of [
      ['not JSON', '{"app":"Vestrolande","version":1,"items":['],
      ['not a wardrobe document', JSON.stringify({ app: 'Wardrobe', version: 1, items: [] })],
    ]) {
      test(`a stored document that is ${what} blocks every write and stays as it was`, async ({ page, openApp }) => {
        const writes = await watchWrites(page, opening);
        const host = await start(page, openApp);
        await seed(page, host, text);
        await reload(page);
        expect(await bannerState(page)).toEqual({ hidden: false, text: UNREADABLE, kind: null });
        const after = await page.evaluate(async () => {
          __shell.state.items.push({ id: 's1', name: 'Shirt', category: 'top', colors: [{ family: 'white', hex: '#f8f7f3' }] });
          __shell.save();
          await __shell.flush();
          __shell.renderAll();
          return { blocked: __shell.blocked, items: __shell.state.items.length, count: document.getElementById('nav-count').textContent };
        });
        expect(after).toEqual({ blocked: true, items: 1, count: '1' });
        await page.waitForTimeout(400);
        expect(await writes()).toEqual([]);
        expect(await stored(page, host)).toBe(text);
      });
    }

    test('counts of zero show nothing; archived pieces are not counted', async ({ page, openApp }) => {
      const host = await start(page, openApp);
      const counts = () => page.evaluate(() => [document.getElementById('nav-count').textContent, document.getElementById('nav-looks').textContent]);
      expect(await counts()).toEqual(['', '']);
      await seed(page, host, documentWith({
        items: [piece('a'), piece('b'), piece('c', { archived: true })],
        looks: [{ id: 'l1', name: 'One', itemIds: ['a', 'b'] }],
      }));
      await reload(page);
      expect(await counts()).toEqual(['2', '1']);
      await seed(page, host, documentWith({ items: [piece('c', { archived: true })] }));
      await reload(page);
      expect(await counts()).toEqual(['', '']);
    });
  });
}

test.describe('saving under the host', { tag: '@host' }, () => {
  test.use({ opening: 'served' });

  test('a refused write shows the save banner and the next successful write hides it', async ({ page, openApp }) => {
    const host = await start(page, openApp);
    await page.evaluate(async () => {
      __shell.state.app = 'Not Vestrolande';
      __shell.save();
      await __shell.flush();
    });
    expect(await bannerState(page)).toEqual({
      hidden: false,
      text: 'Your changes could not be saved (Invalid wardrobe data). Export a backup before closing.',
      kind: 'save',
    });
    expect(await stored(page, host)).toBeNull();
    await page.evaluate(async () => {
      __shell.state.app = 'Vestrolande';
      __shell.state.settings.unit = 'F';
      __shell.save();
      await __shell.flush();
    });
    expect(await bannerState(page)).toEqual({ hidden: true, text: '', kind: null });
    expect(JSON.parse(await stored(page, host)).settings.unit).toBe('F');
  });

  test('a failed load is reported and nothing is written over the stored document', async ({ page, openApp }) => {
    const writes = await watchWrites(page, 'served');
    const host = await start(page, openApp);
    const text = documentWith({ items: [piece('a')] });
    await seed(page, host, text);
    await page.route((url) => url.pathname === '/api', async (route) => {
      if (JSON.parse(route.request().postData()).action !== 'load') return route.fallback();
      return route.fulfill({ json: { ok: false, error: 'The data folder could not be read.' } });
    });
    await reload(page);
    // The banner says that changes are not being saved, and why, and stays while the user works.
    const notSaved = {
      hidden: false,
      text: 'Saved wardrobe could not be loaded: The data folder could not be read. Changes are not being saved, so that ' +
        'the stored wardrobe is not overwritten. Reload to try again, or restore a backup (Restore, bottom left).',
      kind: null,
    };
    expect(await bannerState(page)).toEqual(notSaved);
    await page.locator('#look-host').getByRole('button', { name: 'Sample wardrobe' }).click();
    await page.evaluate(async () => { await __shell.flush(); });
    expect(await writes()).toEqual([]);
    expect(await stored(page, host)).toBe(text);
    expect(await bannerState(page)).toEqual(notSaved);
  });

  test('a view chosen while the wardrobe loads stays shown once it has loaded', async ({ page, openApp }) => {
    const host = await start(page, openApp);
    await seed(page, host, documentWith({ items: [piece('a'), piece('b')] }));
    let answer;
    const answered = new Promise((resolve) => { answer = resolve; });
    const asked = new Promise((resolve) => {
      page.route((url) => url.pathname === '/api', async (route) => {
        if (JSON.parse(route.request().postData()).action !== 'load') return route.fallback();
        resolve();
        await answered;
        return route.fallback();
      });
    });
    await page.reload();
    await asked;
    await page.locator('.nav button[data-view="settings"]').click();
    answer();
    await page.evaluate(() => __shell.booted);
    await expect(page.locator('#nav-count')).toHaveText('2');
    expect(await page.evaluate(() => [...document.querySelectorAll('section.view')].filter((s) => !s.hidden).map((s) => s.id)))
      .toEqual(['view-settings']);
    await expect(page.locator('#desktop-panel')).toBeVisible();
  });

  test('leaving within the debounce writes the change and asks first; leaving later asks nothing', async ({ context, host }) => {
    for (const [wait, asks] of [[0, true], [600, false]]) {
      const page = await context.newPage();
      await exposeShell(page);
      await page.clock.install();
      await page.goto(host.url);
      await page.evaluate(() => __shell.booted);
      await holdClock(page);
      await page.locator('#style-title').click(); // the browser asks only on a page the user touched
      const dialogs = [];
      page.on('dialog', (dialog) => { dialogs.push(dialog.type()); dialog.accept(); });
      await page.evaluate((unit) => { __shell.state.settings.unit = unit; __shell.save(); }, asks ? 'F' : 'C');
      if (wait) {
        await page.clock.runFor(wait);
        await expect.poll(async () => JSON.parse(await stored(null, host) || '{}').settings?.unit).toBe('C');
      }
      await page.close({ runBeforeUnload: true });
      await expect.poll(() => page.isClosed()).toBe(true);
      expect(dialogs).toEqual(asks ? ['beforeunload'] : []);
      await expect.poll(async () => JSON.parse(await stored(null, host) || '{}').settings?.unit).toBe(asks ? 'F' : 'C');
    }
  });

  const PARIS = { name: 'Paris', region: 'Île-de-France', country: 'FR', lat: 48.85, lon: 2.35 };
  const hoursAgo = (h) => new Date(Date.now() - h * 3600 * 1000).toISOString();
  // The recorded forecast with its 16 days moved to start on the given day (first day: 13.4 °C).
  const forecastFrom = (today) => {
    const answer = JSON.parse(fs.readFileSync(path.join(fixturesDir, 'forecast-paris.json'), 'utf8'));
    const start = Date.parse(`${today}T00:00:00Z`);
    answer.daily.time = answer.daily.time.map((_, i) => new Date(start + i * 86400000).toISOString().slice(0, 10));
    return answer;
  };
  for (const [what, access, forecast, requests] of [
    ['access always, forecast fetched four hours ago', 'always', hoursAgo(4), 1],
    ['access always, forecast fetched two hours ago', 'always', hoursAgo(2), 0],
    ['access always, no forecast stored', 'always', null, 1],
    ['access always, a fetch time that is no date', 'always', 'yesterday', 0],
    ['access ask, forecast fetched four hours ago', 'ask', hoursAgo(4), 0],
  ]) {
    test(`forecast on open: ${what}`, async ({ page, openApp, openMeteo }) => {
      const host = await start(page, openApp);
      const today = await page.evaluate(() => __shell.todayStr());
      openMeteo.answer((url) => (url.origin === FORECAST ? { json: forecastFrom(today) } : undefined));
      await seed(page, host, documentWith({
        settings: { weatherAccess: access, place: PARIS },
        forecast: forecast && { place: PARIS, fetched: forecast, days: [] },
      }));
      await reload(page);
      const origins = () => openMeteo.requests.map((r) => new URL(r.url).origin);
      if (requests) await expect.poll(origins).toEqual(Array(requests).fill('https://api.open-meteo.com'));
      else await page.waitForTimeout(500);
      expect(origins()).toEqual(Array(requests).fill('https://api.open-meteo.com'));
      if (requests) {
        await expect.poll(async () => JSON.parse(await stored(page, host) || '{}').forecast?.days?.length).toBe(16);
        expect(await page.locator('#toast').isHidden()).toBe(true);
        expect(await page.evaluate(() => QuenWeather.approved())).toBe(false);
        // The Today view shows the fetched forecast for today.
        const { fetched } = JSON.parse(await stored(page, host)).forecast;
        const updated = await page.evaluate((iso) => {
          const at = new Date(iso);
          const two = (n) => String(n).padStart(2, '0');
          const month = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'][at.getMonth()];
          return `${at.getDate()} ${month} ${two(at.getHours())}:${two(at.getMinutes())}`;
        }, fetched);
        await expect(page.locator('#wx-source')).toHaveText(`Forecast · Paris, FR · updated ${updated}`);
        await expect(page.locator('#wx-temp')).toHaveText('13°');
      }
    });
  }
});

test.describe('shell helpers', () => {
  test('the memory-only banner stays after a successful write', async ({ page, openApp }) => {
    await page.addInitScript(() => { delete window.indexedDB; });
    await start(page, openApp);
    expect(await bannerState(page)).toEqual({ hidden: false, text: MEMORY_ONLY, kind: null });
    await page.evaluate(async () => { __shell.state.settings.unit = 'F'; __shell.save(); await __shell.flush(); });
    expect(await bannerState(page)).toEqual({ hidden: false, text: MEMORY_ONLY, kind: null });
  });

  test('a toast lasts 3,400 ms after the latest one and shows above an open dialog', async ({ page, openApp }) => {
    await page.clock.install();
    await start(page, openApp);
    await holdClock(page);
    // In the top layer the toast stands above the modal dialog opened before it.
    const toast = () => page.evaluate(() => {
      const el = document.getElementById('toast');
      return { hidden: el.hidden, text: el.textContent, onTop: el.matches(':popover-open') };
    });
    await page.evaluate(() => { __shell.toast('Planned for Mon 3 Mar.'); });
    expect(await toast()).toEqual({ hidden: false, text: 'Planned for Mon 3 Mar.', onTop: true });
    await page.clock.runFor(3000);
    await page.evaluate(() => { __shell.confirmBox('Sure?', 'Really.'); __shell.toast('Saved to your lookbook.'); });
    await page.clock.runFor(3399);
    expect(await toast()).toEqual({ hidden: false, text: 'Saved to your lookbook.', onTop: true });
    await page.clock.runFor(1);
    expect(await toast()).toEqual({ hidden: true, text: 'Saved to your lookbook.', onTop: false });
  });

  test('derived values: pieces in use, pictures, labels and layouts', async ({ page, openApp }) => {
    await start(page, openApp);
    const derived = await page.evaluate(async () => {
      const s = __shell;
      s.state.items.push(
        { id: 'a', name: 'Tee', category: 'top', colors: [{ family: 'white', hex: '#f6f5f1' }], art: 'tee' },
        { id: 'b', name: 'Coat', category: 'outer', colors: [{ family: 'camel', hex: '#b98a5c' }], photo: 'pb', cutout: true },
        { id: 'c', name: 'Old', category: 'bottom', colors: [{ family: 'navy', hex: '#1f2a44' }], photo: null, archived: true },
      );
      await QuenStore.putPhoto('pb', 'data:image/png;base64,AAAA');
      const missingUrl = await s.fullPicture(s.byId('c'));
      const missing = decodeURIComponent(missingUrl.split(',')[1]);
      return {
        items: s.items().map((p) => p.id),
        byId: [s.byId('c').name, s.byId('zz')],
        unit: s.unit(),
        art: await s.fullPicture(s.byId('a')) === QuenSamples.artUrl('tee', '#f6f5f1'),
        photo: await s.fullPicture(s.byId('b')),
        missing: [missingUrl.startsWith('data:image/svg+xml;charset=utf-8,'), /<text x="50" y="54"[^>]*>PHOTO MISSING</.test(missing), missing.includes('#e7dfd0')],
        cut: ['a', 'b', 'c'].map((id) => s.isCut(s.byId(id))),
        labels: [s.catLabel('outer'), s.catLabel('hat'), s.occLabel('office'), s.occLabel('gala')],
        layouts: [s.layoutDef('grid9').id, s.layoutDef('tiles').id],
      };
    });
    expect(derived).toEqual({
      items: ['a', 'b'],
      byId: ['Old', undefined],
      unit: 'C',
      art: true,
      photo: 'data:image/png;base64,AAAA',
      missing: [true, true, true],
      cut: [true, true, false],
      labels: ['Outerwear', 'hat', 'Office', 'gala'],
      layouts: ['grid9', 'flatlay'],
    });
  });

  test('the network line follows fetching and weather access', async ({ page, openApp }) => {
    await start(page, openApp);
    const rows = await page.evaluate(() => [[false, 'ask'], [false, 'off'], [false, 'always'], [true, 'off']].map(([fetching, access]) => {
      __shell.state.settings.weatherAccess = access;
      __shell.setFetching(fetching);
      __shell.renderNet();
      const el = document.getElementById('net-state');
      return [el.querySelector('span').textContent, el.classList.contains('online')];
    }));
    expect(rows).toEqual([
      ['Offline · weather on request', false],
      ['Offline only', false],
      ['Weather online allowed', true],
      ['Fetching weather…', true],
    ]);
  });

  test('the dialog helpers answer for yes, cancel and Escape', async ({ page, openApp }) => {
    await start(page, openApp);
    // Opens a helper, lets `act` close it, and gives back what the helper resolved with.
    const answer = async (call, args, act) => {
      await page.evaluate(([name, values]) => { window.__answer = __shell[name](...values); }, [call, args]);
      await expect(page.locator('dialog[open]')).toHaveCount(1);
      await act();
      await expect(page.locator('dialog[open]')).toHaveCount(0);
      return page.evaluate(() => window.__answer);
    };
    const press = (name) => () => page.locator('dialog[open]').getByRole('button', { name, exact: true }).click();
    const escape = () => page.keyboard.press('Escape');
    const long = 'x'.repeat(100);

    expect(await answer('promptBox', ['Save to lookbook', 'Name this outfit', '  Evening out  '], press('Save'))).toBe('Evening out');
    expect(await answer('promptBox', ['Rename', 'Name', long], press('Save'))).toBe('x'.repeat(80));
    expect(await answer('promptBox', ['Rename', 'Name', 'Old'], async () => {
      await page.locator('#prompt-input').fill('');
      await page.keyboard.press('Enter');
    })).toBe('');
    expect(await answer('promptBox', ['Rename', 'Name', 'Old'], press('Cancel'))).toBeNull();
    expect(await answer('promptBox', ['Rename', 'Name', 'Old'], escape)).toBeNull();

    expect(await answer('confirmBox', ['Clear this week?', 'Planned looks go.', 'Clear', false], press('Clear'))).toBe(true);
    expect(await answer('confirmBox', ['Delete?', 'Gone.', 'Delete', true], press('Cancel'))).toBe(false);
    expect(await answer('confirmBox', ['Sure?', 'Really.'], escape)).toBe(false);

    expect(await answer('dateBox', ['Plan this look', '2025-03-30'], press('Plan'))).toBe('2025-03-30');
    expect(await answer('dateBox', ['Plan this look'], press('Cancel'))).toBeNull();
    expect(await answer('dateBox', ['Plan this look', '2025-03-30'], escape)).toBeNull();
  });

  test('the dialogs show what the helpers were given', async ({ page, openApp }) => {
    await start(page, openApp);
    await page.evaluate(() => { __shell.promptBox('Save to lookbook', 'Name this outfit', 'Black & ecru'); });
    // The text is selected a moment after the dialog opens.
    await expect.poll(() => page.evaluate(() => document.getElementById('prompt-input').selectionStart)).toBe(0);
    expect(await page.evaluate(() => {
      const input = document.getElementById('prompt-input');
      return [document.getElementById('prompt-title').textContent, document.getElementById('prompt-label').textContent,
        input.value, input.maxLength, input.selectionStart, input.selectionEnd];
    })).toEqual(['Save to lookbook', 'Name this outfit', 'Black & ecru', 80, 0, 12]);
    await page.keyboard.press('Escape');

    for (const [args, expected] of [
      [['Delete “Soft”?', 'The pieces stay in your wardrobe.', 'Delete', true], ['Delete “Soft”?', 'The pieces stay in your wardrobe.', 'Delete', 'danger']],
      [['Restore this backup?', 'It contains 3 pieces.'], ['Restore this backup?', 'It contains 3 pieces.', 'Continue', 'primary']],
    ]) {
      await page.evaluate((values) => { __shell.confirmBox(...values); }, args);
      expect(await page.evaluate(() => ['confirm-title', 'confirm-text', 'confirm-yes'].map((id) => document.getElementById(id).textContent)
        .concat(document.getElementById('confirm-yes').className))).toEqual(expected);
      await page.keyboard.press('Escape');
    }

    // The day starts at the selected day, and a required day cannot be confirmed empty.
    await page.evaluate(() => { window.__day = __shell.dateBox('Plan this look'); });
    expect(await page.locator('#date-input').inputValue()).toBe(await page.evaluate(() => __shell.selectedDate));
    await page.locator('#date-input').fill('');
    await page.getByRole('button', { name: 'Plan', exact: true }).click();
    await expect(page.locator('#date-dialog')).toHaveAttribute('open', '');
    await page.getByRole('button', { name: 'Cancel', exact: true }).click();
    expect(await page.evaluate(() => window.__day)).toBeNull();
  });

  test('data-close closes its dialog with an empty value; data-url and the maker\'s link open their pages', async ({ page, openApp, openMeteo }) => {
    await start(page, openApp);
    const closed = await page.evaluate(() => {
      const dialog = document.getElementById('piece-dialog');
      const result = __shell.openDialog(dialog);
      dialog.querySelector('.dialog-header [data-close]').click();
      return result;
    });
    expect(closed).toBe('');

    await page.locator('.nav button[data-view="settings"]').click();
    for (const [locator, url] of [
      [page.locator('.about [data-url]'), 'https://open-meteo.com/'],
      [page.locator('#tarmolin'), 'https://tarmolin.com/quentools/'],
    ]) {
      const popup = page.waitForEvent('popup');
      await locator.click();
      await (await popup).close();
      await expect.poll(() => openMeteo.refused).toContain(url);
    }
  });

  test('Ctrl or Cmd with E is taken from the browser only while no dialog is open; quenActions is frozen', async ({ page, openApp }) => {
    await start(page, openApp);
    await page.evaluate(() => {
      window.__prevented = [];
      window.addEventListener('keydown', (event) => {
        if (!['Control', 'Shift', 'Meta'].includes(event.key)) window.__prevented.push(event.defaultPrevented);
      });
    });
    for (const keys of ['Control+e', 'Control+Shift+E', 'Meta+e', 'Control+f']) await page.keyboard.press(keys);
    await page.evaluate(() => { __shell.confirmBox('Sure?', 'Really.'); });
    await page.keyboard.press('Control+e');
    expect(await page.evaluate(() => window.__prevented)).toEqual([true, true, true, false, false]);

    // The cut-out's two modules come once a photo needs them.
    const lazy = ['QuenMaxflow', 'QuenSegment', 'QuenGarmentKindModel', 'QuenGarmentKind', 'QuenLookAlike'];
    expect(await page.evaluate((names) => names.filter((name) => name in window), lazy)).toEqual([]);
    await page.evaluate(() => QuenImaging.ready());
    const actions = await page.evaluate(() => ({
      frozen: Object.isFrozen(window.quenActions),
      members: Object.keys(window.quenActions),
      globals: Object.keys(window).filter((name) => /^quen/i.test(name)).sort(),
    }));
    expect(actions).toEqual({
      frozen: true,
      members: ['addPieces', 'exportBackup', 'importBackup'],
      globals: ['QuenEngine', 'QuenGarmentKind', 'QuenGarmentKindModel', 'QuenImaging', 'QuenInsights', 'QuenLookAlike', 'QuenMaxflow',
        'QuenPhotoFiles', 'QuenPhotoReview', 'QuenPictures', 'QuenSamples', 'QuenSegment', 'QuenStore', 'QuenTrips', 'QuenWeather',
        'quenActions'],
    });
    // With a dialog open the file chooser stays shut; with none it opens.
    let chooser = false;
    page.on('filechooser', () => { chooser = true; });
    await page.evaluate(() => window.quenActions.addPieces());
    await page.waitForTimeout(300);
    expect(chooser).toBe(false);
    await page.keyboard.press('Escape');
    const opened = page.waitForEvent('filechooser');
    await page.evaluate(() => window.quenActions.addPieces());
    expect((await opened).isMultiple()).toBe(true);
  });
});

// A view added by one script alone: it registers before the page's own scripts run, and the
// shell gives it its button after the view it names, the numbers that follow, and its section.
test('a view registered with a place in the sidebar gets its button, its number and its page', async ({ page, openApp }) => {
  await page.addInitScript(() => {
    window.quenParts = [{
      name: 'extra',
      view: 'extra',
      nav: { label: 'Extra', after: 'week' },
      start: (shell) => ({
        render() {
          shell.$('view-extra').replaceChildren(shell.h('h1', { text: `${shell.items().length} pieces` }));
        },
      }),
    }];
  });
  await start(page, openApp);
  const nav = () => page.evaluate(() => [...document.querySelectorAll('.nav button')]
    .map((button) => `${button.querySelector('.nav-num').textContent} ${button.dataset.view}`));
  // Trips, which names the week too, is started after it and so stands before it.
  expect(await nav()).toEqual(['01 style', '02 studio', '03 week', '04 trips', '05 extra', '06 wardrobe', '07 looks',
    '08 insights', '09 settings']);
  expect(await page.locator('#view-extra').isHidden()).toBe(true);
  await page.locator('.nav button[data-view="extra"]').click();
  await expect(page.locator('#view-extra h1')).toHaveText('0 pieces');
  expect(await page.evaluate(() => [...document.querySelectorAll('section.view')].filter((s) => !s.hidden).map((s) => s.id)))
    .toEqual(['view-extra']);
  await expect(page.locator('.nav button[data-view="extra"]')).toHaveAttribute('aria-current', 'page');
  expect(await page.evaluate(() => 'quenParts' in window)).toBe(false);
});

test.describe('dates, ids, the element builder and the icons', () => {
  test.use({ timezoneId: 'Europe/Paris' });

  test('date keys hold across the daylight-saving changes of Europe/Paris', async ({ page, openApp }) => {
    await page.clock.install({ time: new Date('2025-03-30T00:30:00+01:00') });
    await start(page, openApp);
    const results = await page.evaluate(() => {
      const s = __shell;
      const noon = (key) => { const d = s.parse(key); return [s.iso(d), d.getHours()]; };
      return {
        today: s.todayStr(),
        parse: ['2025-03-30', '2025-10-26', '2024-02-29', '0099-01-01'].map(noon),
        addDays: [['2025-03-29', 1], ['2025-03-30', 1], ['2025-03-24', 7], ['2025-10-20', 7], ['2025-10-27', -1],
          ['2024-12-31', 1], ['2024-02-28', 1], ['2025-03-01', -1], ['2025-03-31', -7]].map(([k, n]) => s.addDays(k, n)),
        monday: ['2025-03-30', '2025-03-31', '2025-10-26', '2025-10-29', '2025-01-01'].map(s.monday),
        short: ['2025-03-03', '2025-03-30', '2024-12-25'].map(s.fmtShort),
        long: ['2025-03-03', '2025-10-26'].map(s.fmtLong),
        week: s.monday(s.todayStr()),
      };
    });
    expect(results).toEqual({
      today: '2025-03-30',
      parse: [['2025-03-30', 12], ['2025-10-26', 12], ['2024-02-29', 12], ['0099-01-01', 12]],
      addDays: ['2025-03-30', '2025-03-31', '2025-03-31', '2025-10-27', '2025-10-26',
        '2025-01-01', '2024-02-29', '2025-02-28', '2025-03-24'],
      monday: ['2025-03-24', '2025-03-31', '2025-10-20', '2025-10-27', '2024-12-30'],
      short: ['Mon 3 Mar', 'Sun 30 Mar', 'Wed 25 Dec'],
      long: ['Monday 3 March', 'Sunday 26 October'],
      week: '2025-03-24',
    });
  });

  test('uid makes ids that follow the id rule with any prefix, all different', async ({ page, openApp }) => {
    await start(page, openApp);
    const ids = await page.evaluate(() => ['', 's', 'p', 'o', 'l'].flatMap((prefix) =>
      Array.from({ length: 400 }, () => prefix + __shell.uid())));
    expect(ids.filter((id) => !/^[A-Za-z0-9_-]{1,40}$/.test(id))).toEqual([]);
    expect(new Set(ids).size).toBe(ids.length);
    expect(ids[0]).toMatch(new RegExp(`^${Date.now().toString(36).slice(0, 5)}`));
  });

  test('h builds elements from attributes and children', async ({ page, openApp }) => {
    await start(page, openApp);
    const built = await page.evaluate(() => {
      let clicks = 0;
      const el = __shell.h('button', {
        class: 'tool', title: 'Keep', disabled: false, hidden: null, 'aria-pressed': 'true', draggable: true,
        dataset: { id: 'p1', rank: 2 }, onclick: () => { clicks += 1; },
      }, 'Keep', [__shell.h('span', { text: '<b>' }), null, 3], false, undefined, [['nested']]);
      el.click();
      const icon = __shell.h('span', { html: __shell.icon('rain') });
      return { html: el.outerHTML, clicks, iconTag: icon.firstChild.tagName };
    });
    expect(built).toEqual({
      html: '<button class="tool" title="Keep" aria-pressed="true" draggable="" data-id="p1" data-rank="2">Keep<span>&lt;b&gt;</span>3nested</button>',
      clicks: 1,
      iconTag: 'svg',
    });
  });

  test('weather icons: every engine icon name has its drawing; unknown names draw the cloud', async ({ page, openApp }) => {
    await start(page, openApp);
    const icons = await page.evaluate(() => {
      const names = ['clear', 'mostly-clear', 'partly', 'cloudy', 'fog', 'drizzle', 'rain', 'snow', 'storm'];
      const parse = (markup) => new DOMParser().parseFromString(markup.replace('<svg', '<svg xmlns="http://www.w3.org/2000/svg"'), 'image/svg+xml').documentElement;
      const svg = parse(__shell.icon('clear', '#f0eadf'));
      const codes = [0, 1, 2, 3, 45, 51, 61, 71, 95].map((code) => QuenEngine.describeCode(code).icon);
      return {
        attributes: ['viewBox', 'fill', 'stroke', 'stroke-width', 'stroke-linecap', 'stroke-linejoin', 'aria-hidden']
          .map((name) => svg.getAttribute(name)),
        plainStroke: parse(__shell.icon('fog')).getAttribute('stroke'),
        distinct: new Set(names.map((name) => __shell.icon(name))).size,
        fallback: [__shell.icon('tornado'), __shell.icon(undefined), __shell.icon('toString')].every((m) => m === __shell.icon('cloudy')),
        engineNamesDrawn: codes.filter((name) => !names.includes(name)),
        wellFormed: names.every((name) => parse(__shell.icon(name)).querySelector('parsererror') === null),
      };
    });
    expect(icons).toEqual({
      attributes: ['0 0 48 48', 'none', '#f0eadf', '1.6', 'round', 'round', 'true'],
      plainStroke: 'currentColor',
      distinct: 9,
      fallback: true,
      engineNamesDrawn: [],
      wellFormed: true,
    });
  });
});
