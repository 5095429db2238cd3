// The page as written: its head, policy, elements, texts and limits, and the host's copy of it.
const fs = require('node:fs');
const path = require('node:path');
const { test, expect, openFromFiles, openServed, fileUrl } = require('./support/fixtures');
const { uiDir } = require('./support/paths');

const PLACEHOLDER = '<meta name="quen-desktop" content="">';
const POLICY = "default-src 'none'; script-src 'self'; style-src 'self' 'unsafe-inline'; " +
  "img-src 'self' data: blob:; font-src 'self' data:; " +
  'connect-src https://geocoding-api.open-meteo.com https://api.open-meteo.com https://archive-api.open-meteo.com; ' +
  "base-uri 'none'; form-action 'none'";
const SERVED_POLICY = POLICY.replace('connect-src ', "connect-src 'self' ");
// The scripts in the order they run: the services, the parts the views share, the views in the
// order of the sidebar, and the shell that starts them. The cut-out's scripts (segment.js,
// maxflow.js, and the category guess and fingerprint that read a cut-out) are not among them:
// they load when a photo is first cut out.
const SCRIPTS = ['engine', 'samples', 'storage', 'imaging', 'photo-files', 'photo-review', 'weather', 'insights', 'pictures', 'trips',
  'parts/boards', 'parts/laundry', 'parts/plans', 'parts/forecast', 'parts/day-weather', 'parts/swap',
  'parts/piece-editor', 'parts/review-grid', 'parts/look-image', 'parts/backups', 'parts/snapshots',
  'views/today', 'views/studio', 'views/week', 'views/trips', 'views/wardrobe', 'views/lookbook', 'views/insights',
  'views/settings',
  'app'].map((name) => `${name}.js`);

const IDS = `
  nav-count nav-looks net-state export import tarmolin banner
  view-style view-studio view-week view-wardrobe view-looks view-insights view-settings
  style-eyebrow style-title day-strip layout-switch to-studio look-name look-host alts wx-icon wx-temp
  wx-label wx-source wx-presets wx-flags wx-fetch wx-fetch-label wx-refresh wx-credit occ-title
  occasions pieces-title look-pieces look-notes shuffle plan-day save-look worn export-look
  studio-title st-clear st-fill st-save st-plan st-export st-layouts st-captions st-name st-host
  tray-filter tray-search tray
  week-eyebrow week-title week-prev week-today week-next week-clear week-plan week week-note
  wardrobe-title samples-toggle add-pieces cat-filter search sort drop grid wardrobe-empty empty-add
  empty-samples drop-hint
  looks-title lookbook looks-empty
  insights-eyebrow insights-title in-periods in-export insights insights-empty
  settings-title unit access place-line forget-place data-line export2 import2 wipe currency currency-note
  wash-days wash-worn desktop-panel desktop-line add-shortcut
  backup-age snapshots-panel snapshot-list snapshot-error snapshot-take snapshot-delete snapshot-folder-line snapshot-folder
  snapshot-folder-form snapshot-folder-input snapshot-folder-default
  piece-dialog consent-dialog place-dialog swap-dialog confirm-dialog date-dialog prompt-dialog
  piece-form piece-step piece-title photo-frame photo-preview touch-canvas photo-tools lift tol-row tol
  brush-keep brush-remove brush-undo brush-reset brush-row brush-size rot-l rot-r replace-photo lift-note
  p-name p-cat p-colours p-warmth p-occ p-pattern p-rain p-fav p-archived
  p-currency p-price p-acquired p-wash p-wash-text p-wash-toggle p-notes
  piece-error p-delete p-save
  review-dialog review-form review-step review-title review-close review-progress-row review-progress review-count
  review-all review-picked review-set-cat review-set-warmth review-set-occ review-set-pattern review-set-rain review-drop
  review-grid review-error review-cancel review-add
  consent-title consent-geo place-form place-title place-q place-search place-results place-error
  swap-eyebrow swap-title swap-grid confirm-title confirm-text confirm-yes date-form date-title
  date-input prompt-form prompt-title prompt-label prompt-input
  trip-dialog trip-form trip-title trip-place trip-find trip-no-place trip-name trip-from trip-to trip-days trip-error
  trip-save
  file-input toast`.trim().split(/\s+/);

const HIDDEN = ['banner', 'wx-refresh', 'wx-credit', 'wardrobe-empty', 'drop-hint', 'looks-empty', 'insights-empty',
  'desktop-panel', 'touch-canvas', 'p-delete', 'p-wash', 'file-input', 'toast',
  'trip-no-place', 'backup-age', 'snapshots-panel', 'snapshot-folder-form',
  'view-studio', 'view-week', 'view-wardrobe', 'view-looks', 'view-insights', 'view-settings'];

const EMPTY = ['nav-count', 'nav-looks', 'banner', 'style-eyebrow', 'day-strip', 'layout-switch', 'look-host',
  'alts', 'wx-icon', 'wx-temp', 'wx-label', 'wx-source', 'wx-presets', 'wx-flags', 'occasions',
  'look-pieces', 'look-notes', 'st-layouts', 'st-host', 'tray-filter', 'tray', 'week-eyebrow', 'week',
  'week-note', 'samples-toggle', 'cat-filter', 'grid', 'lookbook', 'insights-eyebrow', 'in-periods', 'insights',
  'place-line', 'data-line', 'currency-note', 'wash-days', 'p-currency', 'p-wash-text', 'p-wash-toggle',
  'desktop-line', 'piece-step', 'p-cat', 'p-colours', 'p-warmth', 'p-occ', 'lift-note', 'piece-error',
  'place-results', 'place-error', 'swap-eyebrow', 'swap-grid', 'confirm-title', 'confirm-text',
  'prompt-title', 'prompt-label', 'review-step', 'review-count', 'review-picked', 'review-set-cat', 'review-set-warmth',
  'review-set-occ', 'review-grid', 'review-error', 'toast',
  'trip-place', 'trip-days', 'trip-error', 'backup-age', 'snapshot-list', 'snapshot-error', 'snapshot-folder-line'];

// [selector, what to read, expected]
const ATTRIBUTES = [
  ['#look-name', 'maxlength placeholder aria-label', ['80', 'Name this outfit', 'Outfit name']],
  ['#st-name', 'maxlength placeholder aria-label', ['80', 'Name this look', 'Look name']],
  ['#tray-search', 'type maxlength placeholder aria-label', ['search', '60', 'Search pieces', 'Search pieces']],
  ['#search', 'type maxlength placeholder aria-label', ['search', '60', 'Search pieces', 'Search pieces']],
  ['#p-name', 'type maxlength required', ['text', '80', '']],
  ['#p-notes', 'maxlength rows placeholder', ['1000', '2', 'Fabric, fit, care…']],
  ['#tol', 'type min max value', ['range', '6', '80', '30']],
  ['#place-q', 'maxlength placeholder aria-label', ['80', 'City or town, e.g. Zürich', 'Place']],
  ['#date-input', 'type required', ['date', '']],
  ['#prompt-input', 'type maxlength', ['text', null]],
  ['#file-input', 'type accept multiple', ['file', 'image/*', '']],
  ['#toast', 'class role', ['toast', 'status']],
  ['#banner', 'class role', ['banner', 'alert']],
  ['.nav', 'aria-label', ['Sections']],
  ['#day-strip', 'class aria-label', ['day-strip', 'Choose a day']],
  ['#layout-switch', 'class aria-label', ['layouts', 'Layout']],
  ['#st-layouts', 'class aria-label', ['layouts', 'Layout']],
  ['#alts', 'class aria-label', ['alts', 'Alternative looks']],
  ['#wx-presets', 'class aria-label', ['wx-presets', 'Manual weather']],
  ['#occasions', 'class aria-labelledby', ['chips', 'occ-title']],
  ['#tray-filter', 'class aria-label', ['chips small', 'Filter']],
  ['#cat-filter', 'class aria-label', ['chips', 'Filter by category']],
  ['#sort', 'aria-label', ['Sort']],
  ['#in-periods', 'class role aria-label', ['seg', 'radiogroup', 'Period']],
  ['#in-export', 'type class', ['button', 'secondary']],
  ['#currency', 'type maxlength', ['text', '3']],
  ['#wash-worn', 'type', ['checkbox']],
  ['#p-price', 'type step', ['number', 'any']],
  ['#p-acquired', 'type', ['date']],
  ['#unit', 'class aria-label', ['seg', 'Temperature unit']],
  ['#p-cat', 'class role aria-label', ['cat-grid', 'radiogroup', 'Category']],
  ['#p-colours', 'class aria-label', ['swatches', 'Colours']],
  ['#p-warmth', 'class role aria-label', ['seg warmth', 'radiogroup', 'Warmth']],
  ['#p-occ', 'class aria-label', ['chips small', 'Occasions']],
  ['#week-prev', 'aria-label', ['Previous week']],
  ['#week-next', 'aria-label', ['Next week']],
  ['#tarmolin', 'class', ['studio-link']],
  ['#p-save', 'type class', ['submit', 'primary']],
  ['#confirm-yes', 'value class', ['yes', 'primary']],
  ['.weather-panel', 'class aria-label', ['panel dark weather-panel', 'Weather']],
  ['aside.tray', 'aria-label', ['Your wardrobe']],
  ['#photo-preview', 'alt', ['']],
  ['#trip-form', 'method novalidate', ['dialog', '']],
  ['#trip-name', 'type maxlength', ['text', '80']],
  ['#trip-from', 'type', ['date']],
  ['#trip-to', 'type', ['date']],
  ['#trip-save', 'type class', ['submit', 'primary']],
];

// [selector, exact text]
const TEXTS = [
  ['title', 'Vestrolande · Wardrobe stylist by Tarmolin'],
  ['.brand-word', 'Vestrolande'],
  ['.brand-sub', 'Wardrobe stylist'],
  ['#export', 'Export backup'],
  ['#import', 'Restore'],
  ['#tarmolin', 'tarmolin↗'],
  ['#style-title', 'Today’s look'],
  ['#to-studio', 'Arrange in Studio →'],
  ['#wx-fetch-label', 'Get forecast for a place'],
  ['#wx-refresh', 'Refresh'],
  ['#wx-credit', 'Weather data by open-meteo.com (CC BY 4.0)'],
  ['#occ-title', 'Occasion'],
  ['#pieces-title', 'In this look'],
  ['.panel-top .hint', 'Keep holds a piece when restyling'],
  ['.actions', 'Style againPlan for this daySave to lookbookMark as wornExport image ↓'],
  ['#view-studio .eyebrow', 'Compose by hand'],
  ['#view-studio .row', 'ClearFill the gapsSave to lookbookPlan for…Export image'],
  ['.studio-tools .check-row', ' Captions'],
  ['.studio-help', 'Drag pieces from your wardrobe into the frames, or click a frame and then a piece. Drag between frames to rearrange. Empty frames show the look’s palette and weather.'],
  ['.tray .label', 'Your wardrobe'],
  ['#view-week .row', '‹This week›Clear weekPlan open days'],
  ['#view-wardrobe .eyebrow', 'Your pieces'],
  ['#add-pieces', '＋ Add photos'],
  ['#wardrobe-empty', 'BeginPhotograph your piecesLay each piece flat on a plain floor, bed or wall, then drop the photos here. Vestrolande lifts them off the background and reads their colours, on this computer.Add photosTry the sample wardrobe'],
  ['#drop-hint', 'Drop photos to add them'],
  ['#view-looks .eyebrow', 'Saved'],
  ['#looks-empty', 'Nothing saved yetKeep the looks you loveUse “Save to lookbook” on the Today page.'],
  ['#insights-title', 'Insights'],
  ['#in-export', 'Export CSV'],
  ['#insights-empty', 'Nothing to count yetKnow your wardrobeAdd your pieces and mark each day’s look as worn. Here you will see what you wear most, what you forget, and what each wear costs.'],
  ['#wash-days + .check-row', ' Send worn pieces to the wash'],
  ['#view-settings .eyebrow', 'Preferences'],
  ['#unit', '°C · km/h°F · mph'],
  ['#access', 'Off Never go online. Set the weather by hand.Ask every time Each forecast request needs your OK.Allowed Fetch when you ask, and refresh a saved place’s forecast when the app opens.'],
  ['#access + p.small', 'When used, the place name you type goes to geocoding-api.open-meteo.com and the place’s coordinates (rounded to about 1 km) go to api.open-meteo.com. Open-Meteo sees your IP address, as any website would. Your wardrobe, photos and plans never leave this computer.'],
  ['#forget-place', 'Forget place and forecast'],
  ['#wipe', 'Delete everything'],
  ['#add-shortcut', 'Add to the Start menu'],
  ['.about', 'AboutVestrolande 1.0.0 by Tarmolin.No accounts, analytics, ads or cloud sync. Photos are processed on this computer. Weather data by open-meteo.com, licensed CC BY 4.0. Fonts: Montserrat, Mona Sans and Instrument Sans (SIL Open Font License 1.1).'],
  ['#piece-title', 'New piece'],
  ['#tol-row', 'Background tolerance '],
  ['#photo-tools .row', '↺ RotateRotate ↻Replace photo'],
  ['#piece-dialog .dialog-actions', 'Delete pieceCancelSave piece'],
  ['#review-dialog .dialog-header', 'Review your photos×'],
  ['#review-dialog .dialog-actions', 'CancelAdd pieces'],
  ['#consent-dialog', 'Online requestGo online for the weather?Vestrolande works offline. To fetch a forecast it contacts Open-Meteo, a free weather service:The place name you type is sent to geocoding-api.open-meteo.com.The place’s coordinates, rounded to about 1 km, go to api.open-meteo.com.Like any website, Open-Meteo sees your IP address.Your wardrobe, photos and plans never leave this computer. You can change this anytime in Settings.Not nowAlways allowAllow once'],
  ['#place-dialog .dialog-header', 'ForecastWhere will you be?×'],
  ['#place-search', 'Search'],
  ['#swap-title', 'Swap piece'],
  ['#confirm-dialog .dialog-actions', 'CancelContinue'],
  ['#date-dialog', 'Plan this lookDayCancelPlan'],
  ['#prompt-dialog .dialog-actions', 'CancelSave'],
  ['#trip-dialog .dialog-header', 'New tripWhere are you going?×'],
  ['#trip-dialog .dialog-actions', 'CancelMake the trip'],
];

const DIALOGS = [
  ['piece-dialog', 'piece-title', 'piece-form', false],
  ['review-dialog', 'review-title', 'review-form', false],
  ['consent-dialog', 'consent-title', null, true],
  ['place-dialog', 'place-title', 'place-form', true],
  ['swap-dialog', 'swap-title', null, true],
  ['confirm-dialog', 'confirm-title', null, true],
  ['date-dialog', 'date-title', 'date-form', true],
  ['prompt-dialog', 'prompt-title', 'prompt-form', true],
  ['trip-dialog', 'trip-title', 'trip-form', false],
];

function readStructure(page) {
  return page.evaluate(({ IDS, HIDDEN, EMPTY, ATTRIBUTES, TEXTS, DIALOGS }) => {
    const all = [...document.querySelectorAll('[id]')].map((el) => el.id);
    const one = (selector) => document.querySelector(selector);
    return {
      ids: all,
      counts: IDS.map((id) => [id, document.querySelectorAll(`[id="${id}"]`).length]),
      hidden: HIDDEN.map((id) => [id, document.getElementById(id).hidden]),
      visibleViews: [...document.querySelectorAll('section.view')].filter((s) => !s.hidden).map((s) => s.id),
      labelledViews: [...document.querySelectorAll('section.view')].map((s) =>
        [s.id, s.getAttribute('aria-labelledby') === s.querySelector('h1').id, !!s.querySelector(':scope > .view-head .eyebrow + h1')]),
      empty: EMPTY.map((id) => [id, document.getElementById(id).childNodes.length]),
      attributes: ATTRIBUTES.map(([selector, names]) => [selector, names.split(' ').map((n) => one(selector).getAttribute(n))]),
      texts: TEXTS.map(([selector]) => [selector, one(selector).textContent.replace(/\s*\n\s*/g, '')]),
      nav: [...document.querySelectorAll('.nav button')].map((b) =>
        [b.dataset.view, b.querySelector('.nav-num').textContent, b.textContent, b.className]),
      sort: [...document.querySelectorAll('#sort option')].map((o) => [o.value, o.textContent, o.selected]),
      radios: [...document.querySelectorAll('#access input')].map((r) => [r.type, r.name, r.value, r.checked]),
      units: [...document.querySelectorAll('#unit button')].map((b) => b.dataset.unit),
      dialogs: DIALOGS.map(([id]) => {
        const d = document.getElementById(id);
        const form = d.querySelector(':scope > form');
        return [id, d.getAttribute('aria-labelledby'), form.id || null, d.classList.contains('narrow'), d.open, form.getAttribute('method')];
      }),
      closers: [...document.querySelectorAll('[data-close]')].map((b) => [b.closest('dialog').id, b.type, b.textContent]),
      spacers: [...document.querySelectorAll('.dialog-actions')].map((row) => row.querySelectorAll(':scope > span:empty').length),
      consentAutofocus: one('#consent-dialog [autofocus]').value,
      credits: [...document.querySelectorAll('[data-url]')].map((b) => [b.dataset.url, b.textContent, b.className]),
      settingsPanels: [...document.querySelectorAll('.settings > .panel > h2.label')].map((h) => h.textContent),
      stylesheets: [...document.querySelectorAll('link[rel=stylesheet]')].map((l) => l.getAttribute('href')),
      icon: one('link[rel=icon]').getAttribute('href'),
      lang: document.documentElement.lang,
      preloads: [...document.querySelectorAll('link[rel=preload]')].map((l) => [l.getAttribute('href'), l.getAttribute('as'), l.parentElement.tagName]),
      scripts: [...document.querySelectorAll('script')].map((s) =>
        [s.getAttribute('src'), s.type, s.defer, s.async, s.parentElement.tagName]),
      // The file input and the toast, then the scripts.
      lastBodyChildren: [...document.body.children].slice(-(document.scripts.length + 2)).map((el) => el.tagName + (el.id ? `#${el.id}` : '')),
      shell: [...document.querySelector('.shell').children].map((el) => `${el.tagName}.${el.className}`),
    };
  }, { IDS, HIDDEN, EMPTY, ATTRIBUTES, TEXTS, DIALOGS });
}

function expectStructure(s) {
  expect(s.counts.filter(([, n]) => n !== 1)).toEqual([]);
  expect([...s.ids].sort()).toEqual([...IDS].sort());
  expect(s.hidden.filter(([, hidden]) => !hidden)).toEqual([]);
  expect(s.visibleViews).toEqual(['view-style']);
  expect(s.labelledViews.filter(([, labelled, head]) => !labelled || !head)).toEqual([]);
  expect(s.attributes).toEqual(ATTRIBUTES.map(([selector, , values]) => [selector, values]));
  expect(s.texts).toEqual(TEXTS);
  expect(s.nav).toEqual([
    ['style', '01', '01Today', 'active'],
    ['studio', '02', '02Studio', ''],
    ['week', '03', '03The week', ''],
    ['wardrobe', '04', '04Wardrobe ', ''],
    ['looks', '05', '05Lookbook ', ''],
    ['insights', '06', '06Insights', ''],
    ['settings', '07', '07Settings', ''],
  ]);
  expect(s.sort).toEqual([['recent', 'Newest', true], ['colour', 'By colour', false], ['worn', 'Most worn', false],
    ['unworn', 'Least worn', false], ['name', 'A–Z', false]]);
  expect(s.radios).toEqual([['radio', 'access', 'off', false], ['radio', 'access', 'ask', false],
    ['radio', 'access', 'always', false]]);
  expect(s.units).toEqual(['C', 'F']);
  expect(s.dialogs).toEqual(DIALOGS.map(([id, title, form, narrow]) => [id, title, form, narrow, false, 'dialog']));
  expect(s.closers).toEqual([
    ['piece-dialog', 'button', '×'], ['piece-dialog', 'button', 'Cancel'], ['place-dialog', 'button', '×'],
    ['swap-dialog', 'button', '×'], ['date-dialog', 'button', 'Cancel'], ['prompt-dialog', 'button', 'Cancel'],
    ['trip-dialog', 'button', '×'], ['trip-dialog', 'button', 'Cancel'],
  ]);
  expect(s.spacers).toEqual([1, 1, 1, 1, 1, 1, 1]);
  expect(s.consentAutofocus).toBe('once');
  expect(s.credits).toEqual([
    ['https://open-meteo.com/', 'open-meteo.com', 'link-light'],
    ['https://open-meteo.com/', 'open-meteo.com', 'text-btn inline'],
  ]);
  expect(s.settingsPanels).toEqual(['Temperature', 'Online weather', 'Your data', 'Snapshots', 'Prices', 'Laundry', 'App', 'About']);
  expect(s.stylesheets).toEqual(['fonts.css', 'couture-font.css', 'style.css']);
  expect(s.icon).toBe('assets/vestrolande-icon.png');
  expect(s.lang).toBe('en');
  expect(s.scripts).toEqual(SCRIPTS.map((src) => [src, '', false, false, 'BODY']));
  expect(s.preloads).toEqual(s.scripts.map(([src]) => [src, 'script', 'HEAD']));
  expect(s.lastBodyChildren).toEqual(['INPUT#file-input', 'DIV#toast', ...s.scripts.map(() => 'SCRIPT')]);
  expect(s.shell).toEqual(['ASIDE.sidebar', 'MAIN.']);
}

test.describe('the page as written', () => {
  const source = fs.readFileSync(path.join(uiDir, 'index.html'), 'utf8');

  test('head: placeholder, policy, title, icon, style sheets and the scripts fetched early, in order', () => {
    const head = source.slice(source.indexOf('<head>') + 6, source.indexOf('</head>')).trim().split('\n');
    expect(head).toEqual([
      '<meta charset="utf-8">',
      '<meta name="viewport" content="width=device-width,initial-scale=1">',
      PLACEHOLDER,
      `<meta http-equiv="Content-Security-Policy" content="${POLICY}">`,
      '<title>Vestrolande · Wardrobe stylist by Tarmolin</title>',
      '<link rel="icon" href="assets/vestrolande-icon.png">',
      '<link rel="stylesheet" href="fonts.css">',
      '<link rel="stylesheet" href="couture-font.css">',
      '<link rel="stylesheet" href="style.css">',
      // The scripts run at the end of the body, one after another; asked for here, they arrive
      // while the style sheets load, instead of each once the one before it has run.
      ...SCRIPTS.map((src) => `<link rel="preload" href="${src}" as="script">`),
    ]);
    expect(source.startsWith('<!DOCTYPE html>\n<html lang="en">\n')).toBe(true);
    expect(PLACEHOLDER).toHaveLength(37);
    expect(source.split(PLACEHOLDER)).toHaveLength(2);
    expect(source.split('connect-src ')).toHaveLength(2);
  });

  test('before any script runs, every element stands as written', async ({ browser }) => {
    const context = await browser.newContext({ javaScriptEnabled: false });
    const page = await context.newPage();
    await page.goto(fileUrl);
    expectStructure(await readStructure(page));
    await context.close();
  });

  // Without the interface, which would draw its views over the page as written.
  test('opened from its files: no host, the browser store, and a policy with only Open-Meteo', async ({ page }) => {
    await openFromFiles(page, { withInterface: false });
    const found = await page.evaluate(() => ({
      desktop: document.querySelector('meta[name="quen-desktop"]').outerHTML,
      policy: document.querySelector('meta[http-equiv="Content-Security-Policy"]').content,
      store: window.QuenStore.kind,
    }));
    expect(found).toEqual({ desktop: PLACEHOLDER, policy: POLICY, store: 'browser' });
    expectStructure(await readStructure(page));
  });
});

test.describe('the page under the host', { tag: '@host' }, () => {
  test('the host writes its token into the placeholder and inserts \'self\' once', async ({ page, host }) => {
    await openServed(page, host, { withInterface: false });
    const found = await page.evaluate(() => {
      const meta = document.querySelector('meta[name="quen-desktop"]');
      return {
        token: meta.content,
        platform: meta.dataset.platform,
        version: meta.dataset.version,
        policy: document.querySelector('meta[http-equiv="Content-Security-Policy"]').content,
        store: window.QuenStore.kind,
      };
    });
    expect(found.token).toMatch(/^[0-9a-f]{64}$/);
    expect(found).toMatchObject({ version: '1.0.0', policy: SERVED_POLICY, store: 'desktop' });
    expect(typeof found.platform).toBe('string');
    expectStructure(await readStructure(page));
  });

  test('every served file is the file in ui/, the page changed only by the two insertions', async ({ request, host }) => {
    const files = fs.readdirSync(uiDir, { recursive: true })
      .filter((name) => fs.statSync(path.join(uiDir, name)).isFile())
      .map((name) => name.split(path.sep).join('/'));
    expect(files).toContain('index.html');
    for (const name of files) {
      const reply = await request.get(`${host.url}${name}`);
      expect(reply.status(), name).toBe(200);
      const body = await reply.body();
      let expected = fs.readFileSync(path.join(uiDir, name));
      if (name === 'index.html') {
        const text = body.toString('utf8');
        const token = /<meta name="quen-desktop" content="([0-9a-f]{64})"/.exec(text)[1];
        const written = `<meta name="quen-desktop" content="${token}" data-platform="` +
          /data-platform="([^"]*)"/.exec(text)[1] + '" data-version="1.0.0">';
        expected = Buffer.from(expected.toString('utf8')
          .replace(PLACEHOLDER, written)
          .replace('connect-src ', "connect-src 'self' "));
      }
      expect(body.equals(expected), name).toBe(true);
    }
  });
});
