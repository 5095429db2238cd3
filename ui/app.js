/* Vestrolande interface: keeps the wardrobe document in memory, saves every change through one
   debounced path, and runs the page's views, dialogs, banner and toast. Loaded last, after the
   engine, samples, storage, imaging and weather modules; publishes only window.quenActions. */
(function () {
  'use strict';

  const { QuenEngine, QuenSamples, QuenStore, QuenWeather } = window;

  const MAKER_PAGE = 'https://tarmolin.com/quentools/';

  // ---- Helpers: element builder, dates, ids, weather icons ----

  const $ = (id) => document.getElementById(id);

  /** Makes an element: h('button', {class: 'tool', onclick: fn}, 'Keep'). */
  function h(tag, attrs, ...kids) {
    const el = document.createElement(tag);
    for (const [name, value] of Object.entries(attrs || {})) {
      if (value === null || value === undefined || value === false) continue;
      if (name === 'class') el.className = value;
      else if (name === 'text') el.textContent = value;
      else if (name === 'html') el.innerHTML = value;
      else if (name === 'dataset') Object.assign(el.dataset, value);
      else if (name.startsWith('on')) el.addEventListener(name.slice(2), value);
      else el.setAttribute(name, value === true ? '' : value);
    }
    for (const kid of kids.flat()) {
      if (kid === null || kid === undefined || kid === false) continue;
      el.append(kid instanceof Node ? kid : String(kid));
    }
    return el;
  }

  const WD = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];
  const WDL = ['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday'];
  const MO = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
  const MOL = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September',
    'October', 'November', 'December'];

  const pad = (n, width) => String(n).padStart(width, '0');

  /** The local calendar day of a Date as a date key, YYYY-MM-DD. */
  function iso(date) {
    return `${pad(date.getFullYear(), 4)}-${pad(date.getMonth() + 1, 2)}-${pad(date.getDate(), 2)}`;
  }

  /** A date key as noon local time, so that day arithmetic never crosses into the wrong day. */
  function parse(key) {
    const [year, month, day] = key.split('-').map(Number);
    const date = new Date(2000, 0, 1, 12);
    date.setFullYear(year, month - 1, day);
    return date;
  }

  function addDays(key, n) {
    const date = parse(key);
    date.setDate(date.getDate() + n);
    return iso(date);
  }

  /** The Monday on or before the day: weeks run Monday to Sunday. */
  function monday(key) {
    return addDays(key, -((parse(key).getDay() + 6) % 7));
  }

  function todayStr() {
    return iso(new Date());
  }

  function fmtShort(key) {
    const date = parse(key);
    return `${WD[date.getDay()]} ${date.getDate()} ${MO[date.getMonth()]}`;
  }

  function fmtLong(key) {
    const date = parse(key);
    return `${WDL[date.getDay()]} ${date.getDate()} ${MOL[date.getMonth()]}`;
  }

  /** Time in base 36 and six random base-36 digits; callers add the prefix of the id's kind. */
  function uid() {
    return Date.now().toString(36) + Math.random().toString(36).slice(2, 8);
  }

  const round2 = (n) => Math.round(n * 100) / 100;

  /** One closed cloud outline from x0, `width` wide, with its flat base at y = base. */
  function cloud(x0, width, base) {
    const s = width / 32;
    const left = round2(x0 + 5 * s);
    const right = round2(x0 + 26 * s);
    const r = (n) => round2(n * s);
    return `<path d="M${left} ${base}A${r(5)} ${r(5)} 0 0 1 ${left} ${round2(base - 10 * s)}` +
      `A${r(10.6)} ${r(10.6)} 0 0 1 ${right} ${round2(base - 12 * s)}` +
      `A${r(6)} ${r(6)} 0 0 1 ${right} ${base}Z"/>`;
  }

  /** Rays around (cx, cy) from radius r0 to r1, at the given angles in degrees (0 is right, 90 down). */
  function rays(cx, cy, r0, r1, angles) {
    return angles.map((deg) => {
      const a = (deg * Math.PI) / 180;
      const x = (r) => round2(cx + r * Math.cos(a));
      const y = (r) => round2(cy + r * Math.sin(a));
      return `<path d="M${x(r0)} ${y(r0)}L${x(r1)} ${y(r1)}"/>`;
    }).join('');
  }

  const line = (x1, y1, x2, y2) => `<path d="M${x1} ${y1}L${x2} ${y2}"/>`;
  const cross = (cx, cy) => line(cx - 3, cy, cx + 3, cy) + line(cx, cy - 3, cx, cy + 3);

  const ICON_ART = {
    clear: '<circle cx="24" cy="24" r="8"/>' + rays(24, 24, 13, 18, [0, 45, 90, 135, 180, 225, 270, 315]),
    'mostly-clear': '<circle cx="20" cy="20" r="7"/>' +
      rays(20, 20, 10, 13, [0, 90, 135, 180, 225, 270, 315]) + rays(20, 20, 10, 11, [45]) +
      cloud(22, 24, 38),
    // The sun's lower-right quarter stands behind the cloud, so it is left out.
    partly: '<path d="M24 18A6 6 0 1 0 18 24"/>' + rays(18, 18, 9, 12, [180, 225, 270, 315]) +
      cloud(16, 30, 40),
    cloudy: cloud(8, 32, 37),
    fog: cloud(9, 30, 28) + line(9, 34, 39, 34) + line(13, 40, 35, 40),
    drizzle: cloud(10, 28, 29) + line(18, 35, 16.5, 38) + line(26, 35, 24.5, 38) + line(34, 35, 32.5, 38),
    rain: cloud(10, 28, 28) + line(18.5, 33, 15.5, 40) + line(26.5, 33, 23.5, 40) + line(34.5, 33, 31.5, 40),
    snow: cloud(10, 28, 27) + cross(16, 37) + cross(25, 36) + cross(34, 37),
    storm: cloud(10, 28, 27) + '<path d="M25 30L20 38L26 38L22 45"/>',
  };

  /** Inline SVG markup of a weather icon by the engine's icon name; unknown names draw a cloud. */
  function icon(name, colour) {
    const art = Object.prototype.hasOwnProperty.call(ICON_ART, name) ? ICON_ART[name] : ICON_ART.cloudy;
    return `<svg viewBox="0 0 48 48" fill="none" stroke="${colour || 'currentColor'}" stroke-width="1.6" ` +
      `stroke-linecap="round" stroke-linejoin="round" aria-hidden="true" focusable="false">${art}</svg>`;
  }

  // ---- State ----

  let state = QuenEngine.emptyState();
  const photos = new Map();           // photo id -> data URL of each piece's display photo
  let view = 'style';
  let selectedDate = todayStr();
  let weekStart = monday(selectedDate);
  let look = null;
  let lookDate = null;
  let alts = [];
  let seed = 1;
  const locks = new Set();
  let wardrobeFilter = 'all';
  let trayFilter = 'all';
  let blocked = false;                // the stored document could not be read: never write over it
  const studio = { layout: 'grid4', slots: Array(9).fill(null), name: '', selected: -1 };
  let fetching = false;
  let saveTimer = null;
  let saveChain = Promise.resolve();
  let toastTimer = null;

  const items = () => state.items.filter((piece) => !piece.archived);
  const byId = (id) => state.items.find((piece) => piece.id === id);
  const unit = () => state.settings.unit;

  const MISSING_PHOTO = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(
    '<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">' +
    '<rect width="100" height="100" fill="#e7dfd0"/>' +
    '<text x="50" y="54" text-anchor="middle" font-family="sans-serif" font-size="9" fill="#6f685e">PHOTO MISSING</text>' +
    '</svg>');

  /** The picture of a piece: its sample drawing, its cached photo, or the missing-photo card. */
  function src(piece) {
    if (piece.art) return QuenSamples.artUrl(piece.art, piece.colors[0].hex, piece.accent);
    return photos.get(piece.photo) || MISSING_PHOTO;
  }

  const isCut = (piece) => Boolean(piece.art || piece.cutout);
  const catLabel = (id) => (QuenEngine.CATEGORIES.find((c) => c.id === id) || { label: id }).label;
  const occLabel = (id) => (QuenEngine.OCCASIONS.find((o) => o.id === id) || { label: id }).label;
  const layoutDef = (id) => QuenEngine.LAYOUTS.find((l) => l.id === id) || QuenEngine.LAYOUTS[0];

  // ---- Saving: a burst of changes becomes one write, and writes run one at a time ----

  function save() {
    clearTimeout(saveTimer);
    saveTimer = setTimeout(flush, 250);
  }

  /** Writes the document now. The returned promise settles after this and every earlier write, never rejecting. */
  function flush() {
    clearTimeout(saveTimer);
    saveTimer = null;
    if (blocked) return saveChain;
    const text = JSON.stringify(state);
    saveChain = saveChain
      .then(() => QuenStore.saveState(text))
      .then(
        () => { if ($('banner').dataset.kind === 'save') banner(null); },
        (err) => banner(`Your changes could not be saved (${(err && err.message) || 'storage error'}). ` +
          'Export a backup before closing.', 'save'));
    return saveChain;
  }

  // ---- Banner, toast and dialogs ----

  const BANNER_MEMORY = 'This browser is not allowing storage for local files, so changes will be lost when ' +
    'you close the window. Open the file in Chrome, Edge or Firefox (not a private window), or export backups.';
  const BANNER_UNREADABLE = 'Your saved wardrobe could not be read. Nothing will be overwritten until you ' +
    'restore a backup (Restore, bottom left).';

  /** Shows one lasting message above the views; no text hides it. */
  function banner(text, kind) {
    const el = $('banner');
    el.textContent = text || '';
    el.hidden = !text;
    if (text && kind) el.dataset.kind = kind;
    else delete el.dataset.kind;
  }

  function toast(text) {
    const el = $('toast');
    el.textContent = text;
    el.hidden = false;
    raise(el);
    clearTimeout(toastTimer);
    toastTimer = setTimeout(() => {
      el.hidden = true;
      if (el.matches(':popover-open')) el.hidePopover();
    }, 3400);
  }

  /** Puts the toast in the top layer, so that it shows above a dialog opened before it. */
  function raise(el) {
    if (typeof el.showPopover !== 'function') return;
    if (!el.popover) el.popover = 'manual';
    if (el.matches(':popover-open')) el.hidePopover();
    el.showPopover();
  }

  const dialogOpen = () => document.querySelector('dialog[open]') !== null;

  /** Opens a modal dialog and resolves with its return value; Escape and data-close give "". */
  function openDialog(dialog) {
    dialog.returnValue = '';
    if (!dialog.open) dialog.showModal();
    return new Promise((resolve) => {
      dialog.addEventListener('close', () => resolve(dialog.returnValue), { once: true });
    });
  }

  async function confirmBox(title, text, yes, danger) {
    $('confirm-title').textContent = title;
    $('confirm-text').textContent = text;
    const button = $('confirm-yes');
    button.textContent = yes || 'Continue';
    button.className = danger ? 'danger' : 'primary';
    return (await openDialog($('confirm-dialog'))) === 'yes';
  }

  /** Asks for a name: the trimmed text (at most 80 characters, possibly empty), or null when cancelled. */
  async function promptBox(title, label, value) {
    $('prompt-title').textContent = title;
    $('prompt-label').textContent = label;
    const input = $('prompt-input');
    input.value = value || '';
    input.maxLength = 80;
    const closed = openDialog($('prompt-dialog'));
    setTimeout(() => input.select(), 30);
    return (await closed) === 'yes' ? input.value.trim().slice(0, 80) : null;
  }

  /** Asks for a day: a date key, or null when cancelled. */
  async function dateBox(title, value) {
    $('date-title').textContent = title;
    const input = $('date-input');
    input.value = value || selectedDate;
    const answer = await openDialog($('date-dialog'));
    return answer === 'yes' && /^\d{4}-\d{2}-\d{2}$/.test(input.value) ? input.value : null;
  }

  // ---- Navigation ----

  // Each view's section puts its renderer here; a view without one shows its page as it stands.
  const viewRenderers = {};

  function go(name) {
    view = name;
    for (const button of document.querySelectorAll('.nav button')) {
      const current = button.dataset.view === name;
      button.classList.toggle('active', current);
      if (current) button.setAttribute('aria-current', 'page');
      else button.removeAttribute('aria-current');
    }
    for (const section of document.querySelectorAll('.view')) section.hidden = section.id !== `view-${name}`;
    renderAll();
    window.scrollTo(0, 0);
  }

  const countText = (n) => (n > 0 ? String(n) : '');

  /** Refreshes the counts and the network line, and draws the shown view only. */
  function renderAll() {
    $('nav-count').textContent = countText(items().length);
    $('nav-looks').textContent = countText(state.looks.length);
    renderNet();
    if (viewRenderers[view]) viewRenderers[view]();
  }

  function renderNet() {
    const access = state.settings.weatherAccess;
    const [text, online] =
      fetching ? ['Fetching weather…', true]
        : access === 'off' ? ['Offline only', false]
          : access === 'always' ? ['Weather online allowed', true]
            : ['Offline · weather on request', false];
    const el = $('net-state');
    el.classList.toggle('online', online);
    el.querySelector('span').textContent = text;
  }

  // ---- Photos ----

  /** Fills the cache with each piece's display photo, one at a time; a photo that fails stays missing. */
  async function loadPhotos() {
    for (const piece of state.items) {
      if (!piece.photo || photos.has(piece.photo)) continue;
      try {
        const data = await QuenStore.getPhoto(piece.photo);
        if (data) photos.set(piece.photo, data);
      } catch {
        // The piece shows the missing-photo card.
      }
    }
  }

  // ---- Forecast ----

  /** Fetches and stores a place's forecast; at most one request runs, and the approval ends with it. */
  async function refreshForecast(place, quiet) {
    if (fetching) return;
    fetching = true;
    renderNet();
    try {
      state.forecast = await QuenWeather.forecast(place);
      state.settings.place = state.forecast.place;
      save();
      if (!quiet) toast(`Forecast updated for ${state.forecast.place.name}.`);
      lookDate = null;
      renderAll();
    } catch (err) {
      if (!quiet) toast(`${(err && err.message) || err} You can still set the weather by hand.`);
    } finally {
      QuenWeather.revoke();
      fetching = false;
      renderNet();
    }
  }

  const THREE_HOURS = 3 * 60 * 60 * 1000;

  /** With standing approval and a saved place, refreshes a forecast older than three hours, quietly. */
  function forecastOnOpen() {
    const { weatherAccess, place } = state.settings;
    if (weatherAccess !== 'always' || !place || navigator.onLine === false) return;
    if (state.forecast) {
      const fetched = Date.parse(state.forecast.fetched);
      if (Number.isNaN(fetched) || Date.now() - fetched <= THREE_HOURS) return;
    }
    QuenWeather.approve(30000);
    refreshForecast(place, true);
  }

  // ---- Backups ----

  // The settings and backups section puts exportBackup and importBackup here.
  const backupActions = {};

  function runBackupAction(name) {
    if (backupActions[name]) return backupActions[name]();
    return undefined;
  }

  // ---- Wiring ----

  function openLink(url) {
    Promise.resolve(QuenStore.open(url)).catch((err) => {
      const message = (err && err.message) || 'Could not open the link.';
      if (!/cancel/i.test(message)) toast(message);
    });
  }

  function onDocumentClick(event) {
    const closer = event.target.closest('[data-close]');
    if (closer) {
      const dialog = closer.closest('dialog');
      if (dialog) dialog.close('');
      return;
    }
    const link = event.target.closest('[data-url]');
    if (link) openLink(link.dataset.url);
  }

  function onKeyDown(event) {
    if (!(event.ctrlKey || event.metaKey) || event.key.toLowerCase() !== 'e' || dialogOpen()) return;
    event.preventDefault();
    runBackupAction('exportBackup');
  }

  /** A change still waiting for its debounce is written now, and the browser asks before leaving. */
  function onBeforeUnload(event) {
    if (saveTimer === null) return;
    flush();
    event.preventDefault();
    event.returnValue = '';
  }

  function bind() {
    for (const button of document.querySelectorAll('.nav button')) {
      button.addEventListener('click', () => go(button.dataset.view));
    }
    document.addEventListener('click', onDocumentClick);
    $('tarmolin').addEventListener('click', () => openLink(MAKER_PAGE));
    window.addEventListener('beforeunload', onBeforeUnload);
    window.addEventListener('keydown', onKeyDown);
  }

  window.quenActions = Object.freeze({
    addPieces() {
      if (!dialogOpen()) $('file-input').click();
    },
    exportBackup() {
      return runBackupAction('exportBackup');
    },
    importBackup() {
      if (!dialogOpen()) return runBackupAction('importBackup');
      return undefined;
    },
  });

  // ---- Boot ----

  async function boot() {
    bind();
    await QuenStore.init();
    if (QuenStore.kind === 'memory') banner(BANNER_MEMORY);
    let text = null;
    try {
      text = await QuenStore.loadState();
    } catch (err) {
      // What is stored may be whole and only out of reach, so nothing is written over it either.
      blocked = true;
      banner(`Saved wardrobe could not be loaded: ${(err && err.message) || err}`);
    }
    if (text) {
      try {
        state = QuenEngine.validate(JSON.parse(text));
      } catch {
        blocked = true;
        banner(BANNER_UNREADABLE);
      }
    }
    await loadPhotos();
    go('style');
    forecastOnOpen();
  }

  boot();
})();
