/* Vestrolande interface, the shell: keeps the wardrobe document in memory, saves every change
   through one debounced path, shows the banner, the toast and the small dialogs, and moves
   between the views. The views and the parts they share are scripts of their own under views/
   and parts/, loaded before this one; each registers in window.quenParts, and the boot starts
   them in that order with the one `shell` object below, which names all they may touch.
   Publishes only window.quenActions. */
(function () {
  'use strict';

  const { QuenEngine, QuenSamples, QuenStore, QuenImaging, QuenInsights, QuenPictures } = window;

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

  /** The weather icon as an element, for building with h. */
  function iconEl(name, colour) {
    const holder = document.createElement('span');
    holder.innerHTML = icon(name, colour);
    return holder.firstChild;
  }

  // ---- State ----

  let state = QuenEngine.emptyState();
  let view = 'style';
  let selectedDate = todayStr();      // the day Today shows, and the day other views plan for by default
  let seed = 1;                       // the seed of the suggestions shown
  const locks = new Set();            // held pieces: kept while restyling, never saved
  let blocked = false;                // the stored document could not be read: never write over it
  // Counts the swaps of the whole document (restore, delete everything): an answer that arrives
  // after one belongs to a wardrobe that is gone, and must not be written into the new one.
  let generation = 0;
  let saveTimer = null;
  let saveChain = Promise.resolve();
  let revision = 0;                   // counts changes to the document: each save() and each document replaced
  let toastTimer = null;

  const items = () => state.items.filter((piece) => !piece.archived);
  const byId = (id) => state.items.find((piece) => piece.id === id);
  const unit = () => state.settings.unit;
  // The currency symbol set, else the one of the browser's region ('' when it has none).
  const currency = () => state.settings.currency || QuenInsights.currencyOf(navigator.language || 'en');
  const money = (amount) => QuenInsights.formatAmount(amount, currency(), navigator.language);

  // Every picture of a piece on the page comes through these two: an image element of its small
  // version (boards, the wardrobe, the tray, lists) that fills in once the picture is there, and
  // the address of the whole picture (the editor, the image export).
  const pictures = QuenPictures.create(QuenStore, QuenImaging, QuenSamples);

  /** An image element showing a piece's small picture; it waits quietly until the picture arrives. */
  const pictureOf = (piece, attrs) => pictures.img(h('img', attrs), piece, 'small');

  /** The address of a piece's whole picture: its drawing, its photo or the missing-photo card. */
  const fullPicture = (piece) => pictures.full(piece);

  const has = (table, key) => Object.prototype.hasOwnProperty.call(table, key);
  const isCut = (piece) => Boolean(piece.art || piece.cutout);
  const catLabel = (id) => (QuenEngine.CATEGORIES.find((c) => c.id === id) || { label: id }).label;
  const occLabel = (id) => (QuenEngine.OCCASIONS.find((o) => o.id === id) || { label: id }).label;
  const layoutDef = (id) => QuenEngine.LAYOUTS.find((l) => l.id === id) || QuenEngine.LAYOUTS[0];
  const familyHex = (family) => (has(QuenEngine.FAMILIES, family) ? QuenEngine.FAMILIES[family].hex : '#9b9a97');
  const familyLabel = (family) => (has(QuenEngine.FAMILIES, family) ? QuenEngine.FAMILIES[family].label : family);
  const fmtT = (c) => QuenEngine.formatTemp(c, unit());
  const plural = (n, word) => `${n} ${word}${n === 1 ? '' : 's'}`;
  const messageOf = (err) => (err && err.message) || String(err);
  const cancelled = (err) => /cancel/i.test((err && err.message) || '');

  /** "a", "a and b", "a, b and c". */
  function listText(names) {
    return names.length > 1 ? `${names.slice(0, -1).join(', ')} and ${names[names.length - 1]}` : names.join('');
  }

  // ---- Saving: a burst of changes becomes one write, and writes run one at a time ----

  // Stored photos that the document stopped naming. The stored document still names them until
  // the next write succeeds, so they are deleted only then; a failed write keeps them waiting.
  const unusedPhotos = [];

  function save() {
    revision += 1;
    clearTimeout(saveTimer);
    saveTimer = setTimeout(flush, 250);
  }

  /** Writes the document now. The returned promise settles after this and every earlier write, never rejecting. */
  function flush() {
    clearTimeout(saveTimer);
    saveTimer = null;
    if (blocked) return saveChain;
    const text = JSON.stringify(state);
    const unused = unusedPhotos.splice(0);
    saveChain = saveChain
      .then(() => QuenStore.saveState(text))
      .then(
        () => {
          if ($('banner').dataset.kind === 'save') banner(null);
          deleteUnused(unused);
        },
        (err) => {
          unusedPhotos.push(...unused);
          banner(`Your changes could not be saved (${(err && err.message) || 'storage error'}). ` +
            'Export a backup before closing.', 'save');
        });
    return saveChain;
  }

  /** Marks a piece's photo (with its small version) and original for deletion after the next successful write. */
  function deleteAfterSave(photo, original) {
    pictures.forget([photo]);
    for (const id of [...(photo ? QuenPictures.withSmall(photo) : []), original]) if (id) unusedPhotos.push(id);
  }

  /** Deletes, without waiting, each photo that no piece needs again (a restore may bring one back). */
  function deleteUnused(ids) {
    const named = QuenPictures.keptIds(state);
    for (const id of ids) {
      if (!named.has(id)) Promise.resolve().then(() => QuenStore.deletePhoto(id)).catch(() => {});
    }
  }

  // Photos move by the hundred (backups and their restore): the store is called a few times at once, as
  // many as a browser opens connections to one host, each of which the host answers on its own.
  const STORE_CALLS_AT_ONCE = 6;

  /** Runs `work(entry, index)` on every entry, a few at a time; after a failure no new entry starts, and it rejects with the first failure. */
  async function fewAtOnce(list, work) {
    let next = 0;
    let failed = false;
    let failure;
    const worker = async () => {
      while (!failed && next < list.length) {
        const i = next++;
        try {
          await work(list[i], i);
        } catch (err) {
          if (!failed) failure = err;
          failed = true;
        }
      }
    };
    await Promise.all(Array.from({ length: Math.min(STORE_CALLS_AT_ONCE, list.length) }, worker));
    if (failed) throw failure;
  }

  /**
   * Writes `doc` after every earlier write and, once it is written, makes it the document in use
   * (restore, delete everything). Until then the wardrobe in use stays as it was, and no write of it
   * may follow this one; a failed write rejects and leaves everything as it was. Each part then
   * lets go of what it held of the old wardrobe.
   */
  async function replaceDocument(doc) {
    const wasBlocked = blocked;
    blocked = true;
    clearTimeout(saveTimer);
    saveTimer = null;
    const text = JSON.stringify(doc);
    const written = saveChain.then(() => QuenStore.saveState(text));
    saveChain = written.catch(() => {});
    try {
      await written;
    } catch (err) {
      blocked = wasBlocked;
      // Changes made to the old wardrobe meanwhile were held back; they are written now.
      if (!blocked) save();
      throw err;
    }
    adopt(doc);
  }

  /**
   * Lets `change` replace the stored document itself (the host restoring a snapshot), with every
   * change of this page written first and none written while it runs; then reads what it left
   * and makes it the document in use, as after a restore. A failure changes nothing here.
   */
  async function replaceStored(change) {
    await flush();
    const wasBlocked = blocked;
    const before = revision;
    blocked = true;
    let doc;
    try {
      await change();
      doc = QuenEngine.validate(JSON.parse(await QuenStore.loadState()));
    } catch (err) {
      blocked = wasBlocked;
      // Changes made meanwhile were held back; they are written now.
      if (!blocked && revision !== before) save();
      throw err;
    }
    // The stored text is the restored one: writing it again would put it in the place of the one it replaced.
    clearTimeout(saveTimer);
    saveTimer = null;
    adopt(doc);
  }

  // The new document is the one in use: each part lets go of what it held of the old one.
  function adopt(doc) {
    state = doc;
    revision += 1;
    generation += 1;
    blocked = false;
    banner(null);
    pictures.reset();
    locks.clear();
    for (const part of started) if (part.reset) part.reset();
  }

  // ---- Banner, toast and dialogs ----

  const BANNER_MEMORY = 'This browser is not allowing storage for local files, so changes will be lost when ' +
    'you close the window. Open the file in Chrome, Edge or Firefox (not a private window), or export backups.';
  const BANNER_UNREADABLE = 'Your saved wardrobe could not be read. Nothing will be overwritten until you ' +
    'restore a backup (Restore, bottom left).';
  const bannerNotLoaded = (reason) => `Saved wardrobe could not be loaded: ${/[.!?]$/.test(reason) ? reason : `${reason}.`} ` +
    'Changes are not being saved, so that the stored wardrobe is not overwritten. Reload to try again, or restore a ' +
    'backup (Restore, bottom left).';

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

  // ---- The days: what a day's weather, occasion and suggestions are, for every view ----

  const planFor = (date) => (has(state.plans, date) ? state.plans[date] : null);

  /** The pieces of a plan (or look) that still exist, archived ones included. */
  const piecesOf = (ids) => ids.map(byId).filter(Boolean);

  /** In the wash on that day: from today up to and including its last day in the wash. */
  const inWash = (piece, day) => QuenInsights.inWash(piece, day, todayStr());

  /** The stored forecast's record for a day, with the place's name, or null. */
  function forecastFor(date) {
    const forecast = state.forecast;
    const day = forecast && forecast.days.find((d) => d.date === date);
    return day ? { ...day, place: forecast.place.name } : null;
  }

  function weatherSource(date) {
    const plan = planFor(date);
    if (plan && plan.weather) return 'override';
    return forecastFor(date) ? 'forecast' : 'manual';
  }

  /** A day's weather: its hand-set override, else the forecast, else the hand-set preset. */
  function weatherFor(date) {
    const plan = planFor(date);
    if (plan && plan.weather) return plan.weather;
    return forecastFor(date) || QuenEngine.manualWeather(state.manual.preset, state.manual);
  }

  /** For each piece id, on how many of the week's other six days it is planned. */
  function weekUsage(date) {
    const start = monday(date);
    const used = {};
    for (let i = 0; i < 7; i++) {
      const day = addDays(start, i);
      const plan = planFor(day);
      if (day === date || !plan) continue;
      for (const id of new Set(plan.itemIds)) used[id] = (has(used, id) ? used[id] : 0) + 1;
    }
    return used;
  }

  function occasionFor(date) {
    const plan = planFor(date);
    return (plan && plan.occasion) || state.settings.occasion;
  }

  /** The base fields of a look record for these pieces on a day, score 0. */
  function describe(list, date) {
    return QuenEngine.describeLook(QuenEngine.sortSlots(list), weatherFor(date), 0, unit());
  }

  /** The engine's looks for a day; pieces in the wash that day are left out unless held. */
  function suggestFor(date, extra) {
    const locked = (extra && extra.locked) || [...locks].filter((id) => byId(id));
    return QuenEngine.suggest({
      items: items().filter((piece) => !inWash(piece, date) || locked.includes(piece.id)),
      weather: weatherFor(date),
      occasion: occasionFor(date),
      date,
      locked,
      seed,
      count: 3,
      unit: unit(),
      used: weekUsage(date),
      ...extra,
    });
  }

  const newSeed = () => Math.floor(Math.random() * 1e9);

  // ---- Views and the parts they share ----

  // What each started part published, by name; its `render` draws its view.
  const parts = {};
  const started = [];
  const viewRenderers = {};

  // All a part may touch. The document is read through `state` at each use, since a restore replaces it.
  const shell = {
    get state() { return state; },
    get view() { return view; },
    get selectedDate() { return selectedDate; },
    set selectedDate(day) { selectedDate = day; },
    get seed() { return seed; },
    set seed(value) { seed = value; },
    get revision() { return revision; },
    get generation() { return generation; },
    locks,
    parts,
    save, flush, deleteAfterSave, fewAtOnce, replaceDocument, replaceStored,
    banner, toast, openDialog, confirmBox, promptBox, dateBox,
    pictures, pictureOf, fullPicture, isCut,
    go, renderAll, renderNet,
    h, $, WD, WDL, MO, pad, iso, parse, addDays, monday, todayStr, fmtShort, fmtLong, uid, icon, iconEl,
    items, byId, unit, currency, money, has, catLabel, occLabel, layoutDef, familyHex, familyLabel, fmtT,
    plural, listText, messageOf, cancelled, newSeed,
    planFor, piecesOf, inWash, forecastFor, weatherSource, weatherFor, occasionFor, describe, suggestFor,
  };

  /**
   * Starts every registered part in the order of the page's scripts. A view whose page is not in
   * the page yet gets its section, and a button in the sidebar after the view it names. The list
   * is read once: the page publishes only quenActions.
   */
  function startParts() {
    const registered = window.quenParts || [];
    delete window.quenParts;
    for (const part of registered) {
      const api = part.start(shell) || {};
      parts[part.name] = Object.freeze(api);
      started.push(api);
      if (part.view) {
        if (api.render) viewRenderers[part.view] = api.render;
        if (part.nav && !$(`view-${part.view}`)) addViewPage(part.view, part.nav);
      }
    }
    Object.freeze(parts);
  }

  function addViewPage(name, nav) {
    const after = document.querySelector(`.nav button[data-view="${nav.after}"]`);
    const button = h('button', { type: 'button', dataset: { view: name } }, h('span', { class: 'nav-num' }), nav.label);
    if (after) after.after(button);
    else document.querySelector('.nav').append(button);
    document.querySelectorAll('.nav .nav-num').forEach((num, i) => { num.textContent = pad(i + 1, 2); });
    document.querySelector('main').append(h('section', { id: `view-${name}`, class: 'view', hidden: true }));
  }

  // ---- Navigation ----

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
      parts.forecast.fetching() ? ['Fetching weather…', true]
        : access === 'off' ? ['Offline only', false]
          : access === 'always' ? ['Weather online allowed', true]
            : ['Offline · weather on request', false];
    const el = $('net-state');
    el.classList.toggle('online', online);
    el.querySelector('span').textContent = text;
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
    parts.backups.exportBackup();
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
    for (const part of started) if (part.bind) part.bind();
  }

  window.quenActions = Object.freeze({
    addPieces() {
      if (dialogOpen()) return;
      parts.editor.warm();
      $('file-input').click();
    },
    exportBackup() {
      return parts.backups.exportBackup();
    },
    importBackup() {
      if (!dialogOpen()) return parts.backups.importBackup();
      return undefined;
    },
  });

  // ---- Boot ----

  async function boot() {
    // The wardrobe is asked for first, so that the parts start while it is on its way.
    const storeReady = QuenStore.init();
    const loading = storeReady.then(() => QuenStore.loadState());
    loading.catch(() => {}); // met below, once the parts have started
    startParts();
    bind();
    await storeReady;
    if (QuenStore.kind === 'memory') banner(BANNER_MEMORY);
    let text = null;
    try {
      text = await loading;
    } catch (err) {
      // What is stored may be whole and only out of reach, so nothing is written over it either.
      blocked = true;
      banner(bannerNotLoaded(String((err && err.message) || err)));
    }
    if (text) {
      try {
        state = QuenEngine.validate(JSON.parse(text));
        revision += 1;
      } catch {
        blocked = true;
        banner(BANNER_UNREADABLE);
      }
    }
    // Drawn at once: each picture fills its place as it arrives, those on screen first. A view
    // chosen while the wardrobe loaded stays, drawn again with what loaded.
    go(view);
    parts.forecast.onOpen();
    parts.snapshots.remindOnOpen();
  }

  boot();
})();
