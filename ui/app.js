/* Vestrolande interface: keeps the wardrobe document in memory, saves every change through one
   debounced path, and runs the page's views, dialogs, banner and toast. Loaded last, after the
   engine, samples, storage, imaging, weather, insights and pictures modules; publishes only
   window.quenActions. */
(function () {
  'use strict';

  const { QuenEngine, QuenSamples, QuenStore, QuenImaging, QuenWeather, QuenInsights, QuenPictures } = window;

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
  // Counts the swaps of the whole document (restore, delete everything): an answer that arrives
  // after one belongs to a wardrobe that is gone, and must not be written into the new one.
  let generation = 0;
  let forecastRun = null;             // the forecast request whose answer will be kept
  let searches = 0;                   // place searches under way
  const fetching = () => forecastRun !== null || searches > 0;
  let saveTimer = null;
  let saveChain = Promise.resolve();
  let revision = 0;                   // counts changes to the document: each save() and each document replaced
  let toastTimer = null;
  let insightsPeriod = '30d';         // the Insights view's period
  let allForgotten = false;           // the Insights view lists every forgotten piece, not the first few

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

  const isCut = (piece) => Boolean(piece.art || piece.cutout);
  const catLabel = (id) => (QuenEngine.CATEGORIES.find((c) => c.id === id) || { label: id }).label;
  const occLabel = (id) => (QuenEngine.OCCASIONS.find((o) => o.id === id) || { label: id }).label;
  const layoutDef = (id) => QuenEngine.LAYOUTS.find((l) => l.id === id) || QuenEngine.LAYOUTS[0];

  // The categories a look can do without.
  const OPTIONAL = ['outer', 'knit', 'bag', 'accessory'];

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
      fetching() ? ['Fetching weather…', true]
        : access === 'off' ? ['Offline only', false]
          : access === 'always' ? ['Weather online allowed', true]
            : ['Offline · weather on request', false];
    const el = $('net-state');
    el.classList.toggle('online', online);
    el.querySelector('span').textContent = text;
  }

  // ---- Boards: flat lays and grid layouts, drawn from a look ----

  // Flat-lay boxes by key: x, y, width, height (percent of the pieces area), turn in degrees, stacking.
  const FLAT = {
    outer: {
      outer: [1, 4, 40, 64, -4, 1], top: [36, 0, 34, 40, 3, 4], knit: [34, 0, 34, 40, 3, 4],
      topUnder: [46, -3, 26, 28, -7, 3], dress: [35, 0, 34, 74, 2, 3], bottom: [38, 40, 30, 58, -1, 2],
      shoes: [67, 76, 31, 22, 6, 6], bag: [69, 36, 29, 31, -6, 5], accessory: [70, 1, 27, 29, 8, 7],
    },
    none: {
      top: [4, 2, 44, 44, -3, 4], knit: [4, 2, 44, 44, -3, 4], topUnder: [26, -3, 30, 30, -8, 3],
      dress: [10, 0, 44, 88, -2, 3], bottom: [48, 22, 34, 62, 2, 2], shoes: [4, 68, 38, 27, -6, 6],
      bag: [56, -1, 32, 30, 6, 5], accessory: [9, 47, 30, 20, 4, 7],
    },
    // Without outerwear but with a dress, these three move out of the dress's way.
    noneDress: { shoes: [60, 70, 36, 25, 5, 6], bag: [60, 30, 33, 34, -5, 5], accessory: [62, 1, 30, 26, 8, 7] },
  };

  const has = (table, key) => Object.prototype.hasOwnProperty.call(table, key);

  /** The placed pieces of a flat lay, in list order: only the first piece of each key is placed. */
  function flatPositions(list) {
    const hasCat = (cat) => list.some((piece) => piece.category === cat);
    const outer = hasCat('outer');
    const dress = hasCat('dress');
    const topUnder = hasCat('knit') && hasCat('top');
    const table = outer ? FLAT.outer : FLAT.none;
    const taken = new Set();
    const placed = [];
    for (const piece of list) {
      const key = piece.category === 'top' && topUnder ? 'topUnder' : piece.category;
      if (taken.has(key)) continue;
      taken.add(key);
      const entry = !outer && dress && has(FLAT.noneDress, key) ? FLAT.noneDress[key]
        : has(table, key) ? table[key] : null;
      if (!entry) continue;
      const [x, y, w, hgt, turn, z] = entry;
      placed.push({ piece, x, y, w, h: hgt, turn, z });
    }
    return placed;
  }

  /** Piece ids by cell for a layout: the lead piece (a dress, else outerwear) takes cell 0, the large one. */
  function autoSlots(list, layoutId) {
    const cells = layoutDef(layoutId).cells.length || 9;
    const sorted = QuenEngine.sortSlots(list);
    const lead = sorted.find((p) => p.category === 'dress') || sorted.find((p) => p.category === 'outer') || sorted[0];
    const ordered = lead ? [lead, ...sorted.filter((p) => p !== lead)] : [];
    const slots = ordered.map((p) => p.id);
    while (slots.length < Math.max(9, cells)) slots.push(null);
    return slots;
  }

  /** The layout that shows `count` pieces: a grid too small grows to 2 × 3, then 3 × 3. */
  function effectiveLayout(layoutId, count) {
    const def = layoutDef(layoutId);
    if (!def.cells.length || count <= def.cells.length) return def.id;
    return count <= 6 ? 'grid6' : 'grid9';
  }

  function padSlots(cells) {
    return Array.from({ length: 9 }, (_, i) => (cells && cells[i]) || null);
  }

  /** Days from midnight on 31 December of the year before to noon on the date, rounded: 2 on 1 January. */
  function lookNumber(key) {
    const date = parse(key);
    const start = new Date(2000, 11, 31, 0, 0, 0);
    start.setFullYear(date.getFullYear() - 1);
    return Math.floor((date - start) / 86400000 + 0.5);
  }

  function pieceImage(piece) {
    return pictureOf(piece, { alt: piece.name, draggable: 'false' });
  }

  function removeButton(piece, onClick) {
    return h('button', {
      type: 'button', class: 'fl-remove', text: '×', 'aria-label': `Remove ${piece.name}`,
      onclick: (event) => { event.stopPropagation(); onClick(); },
    });
  }

  const dragText = (event) => (event.dataTransfer ? event.dataTransfer.getData('text/plain') : '');

  /** Marks `el` while something is dragged over it; `onDrop` gets the dragged text. */
  function dropTarget(el, onDrop) {
    el.addEventListener('dragover', (event) => { event.preventDefault(); el.classList.add('over'); });
    el.addEventListener('dragleave', () => el.classList.remove('over'));
    el.addEventListener('drop', (event) => {
      event.preventDefault();
      event.stopPropagation();
      el.classList.remove('over');
      onDrop(dragText(event));
    });
  }

  function flatArea(list, opts) {
    const area = h('div', { class: 'fl-area' });
    for (const spot of flatPositions(list)) {
      const { piece } = spot;
      const box = h('div', {
        class: `fl-piece ${isCut(piece) ? 'cut' : 'photo'}${locks.has(piece.id) && !opts.small ? ' locked' : ''}`,
        title: piece.name,
        style: `left:${spot.x}%;top:${spot.y}%;width:${spot.w}%;height:${spot.h}%;z-index:${spot.z};--r:${spot.turn}deg`,
      }, pieceImage(piece));
      if (opts.interactive) box.append(removeButton(piece, () => opts.onRemove(piece.id)));
      area.append(box);
    }
    return area;
  }

  function fillerCell(kind, lk, style, w) {
    const palette = (lk.palette || []).slice(0, 5);
    if (kind === 'palette' && palette.length) {
      return h('div', { class: 'fl-cell fl-fill palette', style, 'aria-hidden': 'true' },
        palette.map((family) => h('i', { style: `background:${familyHex(family)}` })));
    }
    if (kind === 'weather' && w) {
      const wx = QuenEngine.analyseWeather(w);
      return h('div', { class: 'fl-cell fl-fill weather', style },
        iconEl(wx.icon),
        h('span', { class: 'fl-temp', text: fmtT(w.tmax) }),
        h('small', { text: wx.label }));
    }
    if (kind === 'title') {
      return h('div', { class: 'fl-cell fl-fill title', style },
        h('small', { text: 'Vestrolande' }), h('strong', { text: lk.name || '' }));
    }
    return h('div', { class: 'fl-cell fl-fill blank', style });
  }

  const familyHex = (family) => (has(QuenEngine.FAMILIES, family) ? QuenEngine.FAMILIES[family].hex : '#9b9a97');
  const familyLabel = (family) => (has(QuenEngine.FAMILIES, family) ? QuenEngine.FAMILIES[family].label : family);

  /** The studio's behaviour on one of its cells: select, drop, drag between cells and remove. */
  function wireCell(cell, index, piece, opts) {
    if (studio.selected === index) cell.classList.add('selected');
    const toggle = () => {
      studio.selected = studio.selected === index ? -1 : index;
      renderStudio();
    };
    cell.addEventListener('click', toggle);
    cell.addEventListener('keydown', (event) => {
      if (event.target !== cell || (event.key !== 'Enter' && event.key !== ' ')) return;
      event.preventDefault();
      toggle();
    });
    dropTarget(cell, (text) => {
      if (text.startsWith('item:')) opts.onDropItem(text.slice(5), index);
      else if (/^cell:\d+$/.test(text)) opts.onSwap(Number(text.slice(5)), index);
    });
    if (!piece) return;
    cell.draggable = true;
    cell.addEventListener('dragstart', (event) => {
      event.dataTransfer.setData('text/plain', `cell:${index}`);
      event.dataTransfer.effectAllowed = 'move';
    });
    cell.append(removeButton(piece, () => opts.onRemove(piece.id, index)));
  }

  function gridArea(list, lk, layout, opts, date) {
    const grid = h('div', { class: 'fl-grid' });
    const slots = opts.slots || autoSlots(list, layout.id);
    const fillers = opts.interactive ? [] : ['palette', 'weather', 'title'];
    const weather = opts.weather || weatherFor(date);
    layout.cells.forEach(([col, row, colSpan, rowSpan], i) => {
      const piece = slots[i] ? byId(slots[i]) : null;
      const style = `grid-column:${col + 1} / span ${colSpan};grid-row:${row + 1} / span ${rowSpan}`;
      let cell;
      if (piece) {
        const held = locks.has(piece.id) && !opts.small && !opts.interactive;
        cell = h('div', { class: `fl-cell ${isCut(piece) ? 'cut' : 'photo'}${held ? ' locked' : ''}`, style, title: piece.name },
          pieceImage(piece),
          opts.captions && h('span', { class: 'fl-cap', text: piece.name }));
        if (opts.interactive) cell.tabIndex = 0;
      } else if (opts.interactive) {
        // Selected by click, Enter or Space: a button to assistive technology, which a bare div's label is not.
        cell = h('div', { class: 'fl-cell empty-slot', style, role: 'button', tabindex: '0', 'aria-label': `Empty frame ${i + 1}` });
      } else {
        cell = fillerCell(fillers.shift() || 'blank', lk, style, weather);
      }
      if (opts.interactive) wireCell(cell, i, piece, opts);
      grid.append(cell);
    });
    return grid;
  }

  /** Draws a look as a board; see the callers for the options each uses. */
  function board(lk, opts = {}) {
    const list = lk.items || [];
    const date = opts.date || selectedDate;
    const layout = layoutDef(opts.interactive ? opts.layout : effectiveLayout(opts.layout || 'flatlay', list.length));
    const classes = ['flatlay', opts.small && 'small', opts.interactive && 'interactive', opts.enter && 'enter'];
    const sheet = h('div', { class: classes.filter(Boolean).join(' ') }, h('div', { class: 'fl-frame' }));
    if (!opts.small) {
      sheet.append(h('div', { class: 'fl-head' },
        h('span', { text: `Look N° ${lookNumber(date)}` }), h('span', { text: fmtShort(date) })));
    }
    if (!layout.cells.length) {
      sheet.append(flatArea(list, opts));
      if (opts.interactive) {
        dropTarget(sheet, (text) => { if (text.startsWith('item:')) opts.onDropItem(text.slice(5), -1); });
      }
    } else {
      sheet.append(gridArea(list, lk, layout, opts, date));
    }
    sheet.append(h('div', { class: 'fl-foot' },
      h('div', { class: 'fl-text' },
        h('div', { class: 'fl-title', text: lk.name || '' }),
        h('div', { class: 'fl-sub', text: lk.subtitle || '' })),
      h('div', { class: 'fl-dots' }, (lk.palette || []).slice(0, 5).map((family) =>
        h('i', { style: `background:${familyHex(family)}`, title: familyLabel(family) })))));
    if (opts.enter) {
      requestAnimationFrame(() => requestAnimationFrame(() => sheet.classList.remove('enter')));
    }
    return sheet;
  }

  /** One button per layout, with a miniature of its frames; `onPick` gets the chosen id. */
  function layoutButtons(host, current, onPick) {
    host.replaceChildren(...QuenEngine.LAYOUTS.map((layout) => {
      const glyph = layout.cells.length
        ? h('span', { class: 'glyph', 'aria-hidden': 'true' }, layout.cells.map(([col, row, colSpan, rowSpan]) =>
          h('i', { style: `grid-column:${col + 1} / span ${colSpan};grid-row:${row + 1} / span ${rowSpan}` })))
        : h('span', { class: 'glyph flat', 'aria-hidden': 'true' }, h('i'), h('i'), h('i'));
      return h('button', {
        type: 'button', 'aria-pressed': String(layout.id === current), onclick: () => onPick(layout.id),
      }, glyph, layout.label);
    }));
  }

  // ---- Plans and lookbook entries: the only two ways a look is kept ----

  /** The day's plan, made empty when the day has none yet. */
  function planOf(date) {
    if (!has(state.plans, date)) state.plans[date] = { itemIds: [], weather: null, worn: false };
    return state.plans[date];
  }

  const planFor = (date) => (has(state.plans, date) ? state.plans[date] : null);

  /** The pieces of a plan (or look) that still exist, archived ones included. */
  const piecesOf = (ids) => ids.map(byId).filter(Boolean);

  /**
   * Sets a day's planned pieces and its worn mark; every change of either goes through here, so
   * that a piece carries the day in its wear history exactly when the plan is worn and names it.
   * The date moves from the pieces that leave the worn plan to those that join it.
   */
  function setPlanPieces(date, itemIds, worn) {
    const plan = planOf(date);
    plan.itemIds = itemIds.slice();
    plan.worn = worn;
    const joined = [];
    const left = [];
    for (const piece of state.items) {
      const wore = worn && plan.itemIds.includes(piece.id);
      const listed = piece.wornDates.includes(date);
      if (listed && !wore) {
        piece.wornDates = piece.wornDates.filter((day) => day !== date);
        left.push(piece);
      } else if (wore && !listed) {
        piece.wornDates.push(date);
        joined.push(piece);
      }
    }
    return { plan, ...launder(date, joined, left) };
  }

  /** Writes a look into a day's plan, not worn unless `worn`; the plan's occasion and weather stay. Gives what went into the wash. */
  function planLook(date, itemIds, name, layout, cells, worn = false) {
    const { plan, washed, released } = setPlanPieces(date, itemIds, worn);
    if (name) plan.name = name;
    else delete plan.name;
    setBoardFields(plan, layout, cells);
    save();
    lookDate = null;
    toast(`Planned for ${fmtShort(date)}.`);
    return { washed, released };
  }

  /** Board fields that are not passed stay out of the record, which then follows the layout setting. */
  function setBoardFields(record, layout, cells) {
    if (layout) record.layout = layout;
    else delete record.layout;
    if (cells) record.cells = cells.slice();
    else delete record.cells;
  }

  /** Asks for a name and keeps the look at the front of the lookbook. */
  async function saveToLookbook(lk, layout, cells) {
    const answer = await promptBox('Save to lookbook', 'Name this outfit', lk.name);
    if (answer === null) return;
    const entry = {
      id: `l${uid()}`,
      name: answer || lk.name,
      itemIds: lk.items.map((piece) => piece.id),
      occasion: occasionFor(selectedDate),
      created: new Date().toISOString(),
      note: '',
    };
    setBoardFields(entry, layout, cells);
    state.looks.unshift(entry);
    save();
    renderAll();
    toast('Saved to your lookbook.');
  }

  // ---- Laundry: pieces in the wash stay out of suggestions until they are back ----

  /** In the wash on that day: from today up to and including its last day in the wash. */
  const inWash = (piece, day) => QuenInsights.inWash(piece, day, todayStr());
  const washable = (piece) => QuenInsights.washDays(state.settings)[piece.category] > 0;
  // Offered where a piece is washed, and always to a piece in the wash, so it can come back.
  const washOffered = (piece) => washable(piece) || inWash(piece, todayStr());
  const washNote = (piece) => (inWash(piece, todayStr()) ? `In the wash until ${fmtShort(piece.washUntil)}` : '');

  /**
   * Puts pieces worn on `day` into the wash for their category's days, keeping a later day already
   * set; pieces never washed, and washes already over by today, are passed by. Held pieces are let
   * go. Gives the pieces that went in and those of them that were held.
   */
  function sendToWash(pieces, day) {
    const today = todayStr();
    const washed = [];
    const released = [];
    for (const piece of pieces) {
      const until = QuenInsights.washUntil(piece.category, state.settings, day);
      if (!until || until < today) continue;
      if (!inWash(piece, today) || piece.washUntil < until) piece.washUntil = until;
      washed.push(piece);
      if (locks.delete(piece.id)) released.push(piece);
      if (look && !look.planned && look.items.includes(piece)) lookDate = null;
    }
    return { washed, released };
  }

  /**
   * "Send worn pieces to the wash", part of every change of a day's worn plan: the pieces it gains
   * go into the wash from that day; those it loses come back from the wash that day gave them.
   */
  function launder(date, joined, left) {
    if (!state.settings.washWorn) return { washed: [], released: [] };
    for (const piece of left) {
      if (piece.washUntil && piece.washUntil === QuenInsights.washUntil(piece.category, state.settings, date)) delete piece.washUntil;
    }
    return sendToWash(joined, date);
  }

  const releasedText = (released) => `${released.map((piece) => `“${piece.name}”`).join(', ')} ` +
    `${released.length === 1 ? 'is' : 'are'} no longer kept`;

  /** The "In the wash" and "Back from the wash" buttons: asks nothing, saves, draws what shows. */
  function toggleWash(piece) {
    if (inWash(piece, todayStr())) {
      delete piece.washUntil;
      toast(`“${piece.name}” is back from the wash.`);
    } else {
      delete piece.washUntil;
      const { washed, released } = sendToWash([piece], todayStr());
      if (released.length) toast(`“${piece.name}” went into the wash and is no longer kept.`);
      else if (washed.length) toast(`“${piece.name}” is in the wash until ${fmtShort(piece.washUntil)}.`);
    }
    save();
    renderAll();
  }

  // ---- Today: the day's weather, occasion and suggestions ----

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

  const fmtT = (c) => QuenEngine.formatTemp(c, unit());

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

  const samePlace = (a, b) => a.name === b.name && a.lat === b.lat && a.lon === b.lon;

  /**
   * Fetches and stores a place's forecast, and the approval ends with the request. Asked again for
   * the place already on its way, it does nothing; for another place, the newer request wins and
   * the older one's answer is dropped, as is any answer for a document that was replaced meanwhile.
   */
  async function refreshForecast(place, quiet) {
    if (forecastRun && forecastRun.generation === generation && samePlace(forecastRun.place, place)) return;
    const run = { place, generation };
    forecastRun = run;
    renderNet();
    const current = () => forecastRun === run && run.generation === generation;
    try {
      const forecast = await QuenWeather.forecast(place);
      if (!current()) return;
      state.forecast = forecast;
      state.settings.place = forecast.place;
      save();
      if (!quiet) toast(`Forecast updated for ${forecast.place.name}.`);
      lookDate = null;
      renderAll();
    } catch (err) {
      if (current() && !quiet) toast(`${(err && err.message) || err} You can still set the weather by hand.`);
    } finally {
      QuenWeather.revoke();
      if (forecastRun === run) forecastRun = null;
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

  // The look for the selected day: the day's plan unless `fresh`, else the engine's first suggestion
  // (`suggested`, when they were worked out beforehand).
  function computeLook(fresh, suggested) {
    lookDate = selectedDate;
    alts = suggested || (QuenEngine.canStyle(items()) ? suggestFor(selectedDate) : []);
    const plan = planFor(selectedDate);
    const planned = plan ? piecesOf(plan.itemIds) : [];
    if (!fresh && planned.length) {
      const base = describe(planned, selectedDate);
      look = { ...base, planned: true, autoName: base.name, named: false };
      if (plan.layout) look.layout = plan.layout;
      if (plan.cells) look.cells = plan.cells.slice();
      if (plan.name && plan.name !== base.name) Object.assign(look, { name: plan.name, named: true });
      return;
    }
    look = alts.length ? copyOfSuggestion(alts[0]) : null;
  }

  const copyOfSuggestion = (suggestion) => ({ ...suggestion, planned: false, autoName: suggestion.name, named: false });

  /** Shows these pieces as the day's look, placed automatically; a typed name stays. Nothing is saved. */
  function setLookItems(list) {
    const base = describe(list, selectedDate);
    const typed = look && look.named ? look.name : null;
    look = { ...base, planned: false, autoName: base.name, named: Boolean(typed) };
    if (typed) look.name = typed;
    renderLook();
  }

  const lookIsStale = () => lookDate !== selectedDate || Boolean(look && look.items.some((piece) => !byId(piece.id)));
  const sameIds = (a, b) => a.length === b.length && a.every((piece, i) => piece.id === b[i].id);
  const isOptional = (category) => OPTIONAL.includes(category);

  function renderStyle() {
    if (lookIsStale()) computeLook(false);
    const today = todayStr();
    $('style-eyebrow').textContent = (selectedDate === today ? 'Today · '
      : selectedDate === addDays(today, 1) ? 'Tomorrow · ' : '') + fmtLong(selectedDate);
    renderDayStrip(today);
    renderWeatherPanel();
    renderOccasions();
    renderLook(today);
  }

  let altsDrawn = 0;

  /** The parts of the view that follow the shown look, after a new look on the same day (Style again, a swap, Keep). */
  function renderLook(today = todayStr()) {
    const layout = (look && look.layout) || state.settings.layout;
    $('style-title').textContent = look && look.planned ? 'Planned look'
      : selectedDate === today ? 'Today’s look' : `Look for ${WDL[parse(selectedDate).getDay()]}`;
    const switcher = $('layout-switch');
    if (switcher.dataset.layout !== layout) {
      layoutButtons(switcher, layout, pickLayout);
      switcher.dataset.layout = layout;
    }
    renderLookName();
    renderLookHost(layout);
    // The alternatives stand below the board: they are drawn in the frame after it.
    const drawing = ++altsDrawn;
    requestAnimationFrame(() => requestAnimationFrame(() => { if (drawing === altsDrawn) renderAlternatives(layout); }));
    renderLookPieces();
    $('look-notes').replaceChildren(...(look
      ? QuenEngine.stylistNotes(look.items, weatherFor(selectedDate), unit()).map((note) => h('li', { text: note }))
      : []));
    renderActions(today);
    prepareStyleAgain();
  }

  function renderDayStrip(today) {
    const days = Array.from({ length: 8 }, (_, i) => addDays(today, i));
    if (!days.includes(selectedDate)) days.unshift(selectedDate);
    $('day-strip').replaceChildren(...days.map((day) => {
      const plan = planFor(day);
      const active = day === selectedDate;
      return h('button', {
        type: 'button',
        class: [active && 'active', plan && piecesOf(plan.itemIds).length && 'planned'].filter(Boolean).join(' ') || null,
        'aria-pressed': String(active),
        onclick: () => { selectedDate = day; renderStyle(); },
      },
      h('b', { text: day === today ? 'Today' : WD[parse(day).getDay()] }),
      h('span', { text: String(parse(day).getDate()) }),
      h('small', { text: fmtT(weatherFor(day).tmax) }));
    }));
  }

  function renderOccasions() {
    const current = occasionFor(selectedDate);
    $('occasions').replaceChildren(...QuenEngine.OCCASIONS.map((occasion) => h('button', {
      type: 'button', text: occasion.label, 'aria-pressed': String(occasion.id === current),
      onclick: () => {
        planOf(selectedDate).occasion = occasion.id;
        state.settings.occasion = occasion.id;
        save();
        computeLook(true);
        renderStyle();
      },
    })));
  }

  function pickLayout(id) {
    state.settings.layout = id;
    save();
    if (look) {
      delete look.layout;
      delete look.cells;
    }
    renderStyle();
  }

  function renderLookName() {
    const input = $('look-name');
    input.hidden = !look;
    $('to-studio').hidden = !look;
    if (!look || document.activeElement === input) return;
    input.value = look.named ? look.name : '';
    input.placeholder = look.named ? 'Name this outfit' : (look.autoName || look.name);
  }

  function emptyLookPanel(eyebrow, heading, text, ...buttons) {
    return h('div', { class: 'empty-look' },
      h('p', { class: 'eyebrow', text: eyebrow }), h('h2', { text: heading }), h('p', { text }),
      h('div', { class: 'row' }, buttons));
  }

  const addPhotosButton = (kind) => h('button', {
    type: 'button', class: kind, text: 'Add photos', onclick: () => $('file-input').click(),
  });

  function renderLookHost(layout) {
    let content;
    if (!items().length) {
      content = emptyLookPanel('Welcome', 'Your wardrobe is empty',
        'Add photos of your pieces, or explore with the illustrated sample wardrobe.',
        addPhotosButton('primary'),
        h('button', { type: 'button', class: 'secondary', text: 'Sample wardrobe', onclick: addSamples }));
    } else if (!look && heldClash()) {
      content = emptyLookPanel('Kept pieces', 'These pieces don’t go together',
        `You are keeping ${listText(heldPieces().map((piece) => piece.name))}, and no look can hold them all. ` +
        'Release them to see suggestions again.',
        h('button', { type: 'button', class: 'primary', text: 'Release held pieces', onclick: releaseHeld }));
    } else if (!look) {
      content = emptyLookPanel('Almost there', 'A few more pieces',
        'Looks need a top and a bottom, or a dress. Add them in your wardrobe, or build a board by hand in the Studio.',
        addPhotosButton('primary'));
    } else {
      content = board(look, {
        layout, slots: look.cells ? padSlots(look.cells) : undefined, captions: state.settings.captions, enter: true,
      });
    }
    $('look-host').replaceChildren(content);
  }

  const heldPieces = () => [...locks].map(byId).filter(Boolean);

  /** Whether the held pieces alone stand between the day and a look (a held dress and a held top). */
  function heldClash() {
    return heldPieces().length > 0 && QuenEngine.canStyle(items()) &&
      suggestFor(selectedDate, { locked: [], count: 1 }).length > 0;
  }

  function releaseHeld() {
    locks.clear();
    lookDate = null;
    renderStyle();
  }

  /** "a", "a and b", "a, b and c". */
  function listText(names) {
    return names.length > 1 ? `${names.slice(0, -1).join(', ')} and ${names[names.length - 1]}` : names.join('');
  }

  function renderAlternatives(layout) {
    const others = look ? alts.filter((alt) => !sameIds(alt.items, look.items)).slice(0, 3) : [];
    $('alts').replaceChildren(...others.map((alt) => h('button', {
      type: 'button', 'aria-label': `Use alternative: ${alt.name}`,
      onclick: () => { look = copyOfSuggestion(alt); renderLook(); },
    }, board(alt, { small: true, layout: layout === 'flatlay' ? 'flatlay' : 'grid4' }),
    h('span', { class: 'alt-cap', text: 'Alternative' }))));
  }

  function renderLookPieces() {
    if (!look) {
      $('look-pieces').replaceChildren();
      return;
    }
    const rows = look.items.map((piece) => {
      const held = locks.has(piece.id);
      const note = washNote(piece);
      return h('li', {},
        pictureOf(piece, { alt: '' }),
        h('span', { class: 'lp-name' }, piece.name,
          h('small', { text: catLabel(piece.category) + (note ? ` · ${note}` : '') }),
          washOffered(piece) && h('button', {
            type: 'button', class: 'lp-wash', text: note ? 'Back from the wash' : 'In the wash',
            'aria-label': `${note ? 'Back from the wash' : 'In the wash'}: ${piece.name}`, onclick: () => toggleWash(piece),
          })),
        h('span', { class: 'lp-tools' },
          h('button', {
            type: 'button', class: 'tool', text: held ? 'Kept' : 'Keep', 'aria-pressed': String(held),
            title: held ? 'Unlock' : 'Keep this piece when restyling', onclick: () => toggleHeld(piece.id),
          }),
          h('button', {
            type: 'button', class: 'tool', text: 'Swap', title: `Choose another ${catLabel(piece.category).toLowerCase()}`,
            onclick: () => swapPiece(piece),
          }),
          isOptional(piece.category) && h('button', {
            type: 'button', class: 'tool', text: '×', 'aria-label': `Remove ${piece.name}`,
            onclick: () => { locks.delete(piece.id); setLookItems(look.items.filter((p) => p !== piece)); },
          })));
    });
    const missing = OPTIONAL.filter((cat) =>
      !look.items.some((p) => p.category === cat) && items().some((p) => p.category === cat));
    if (missing.length) {
      rows.push(h('li', { class: 'lp-add' }, h('span', { class: 'label', text: 'Add' }),
        h('span', { class: 'chips small' }, missing.map((cat) => h('button', {
          type: 'button', text: catLabel(cat), onclick: () => swapPiece({ category: cat }),
        })))));
    }
    $('look-pieces').replaceChildren(...rows);
  }

  function toggleHeld(id) {
    if (locks.has(id)) locks.delete(id);
    else locks.add(id);
    renderLook();
  }

  function renderActions(today) {
    for (const id of ['shuffle', 'plan-day', 'save-look', 'worn', 'export-look']) $(id).disabled = !look;
    $('shuffle').disabled = !QuenEngine.canStyle(items());
    $('plan-day').textContent = look && look.planned ? 'Planned ✓'
      : `Plan for ${selectedDate === today ? 'today' : fmtShort(selectedDate)}`;
    const future = selectedDate > today;
    const worn = $('worn');
    if (future) worn.disabled = true;
    if (future) worn.title = 'You can mark a look as worn on the day';
    else worn.removeAttribute('title');
    worn.textContent = wornPlanShown() ? 'Worn ✓' : 'Mark as worn';
  }

  /** Whether the look on screen is the day's plan and marked worn; the worn button follows it. */
  function wornPlanShown() {
    const plan = planFor(selectedDate);
    return Boolean(look && look.planned && plan && plan.worn);
  }

  // ---- Today: the swap dialog ----

  /** Offers the wardrobe's other pieces for one piece of the look, or, given only a category, one to add. */
  function swapPiece(target) {
    const cat = target.category;
    const cats = cat === 'top' || cat === 'knit' ? ['top', 'knit'] : [cat];
    $('swap-eyebrow').textContent = catLabel(cat);
    $('swap-title').textContent = target.id ? 'Swap piece' : `Add ${catLabel(cat).toLowerCase()}`;
    $('swap-grid').replaceChildren(...items().filter((p) => cats.includes(p.category)).map((option) => h('button', {
      type: 'button', class: option.id === target.id ? 'current' : null, onclick: () => chooseSwap(target, option),
    }, h('span', { class: `tile${inWash(option, selectedDate) ? ' washing' : ''}` },
      pictureOf(option, { alt: '', class: isCut(option) ? 'cutimg' : 'photoimg' })),
    h('span', { text: option.name }),
    inWash(option, selectedDate) && h('small', { class: 'wash-tag', text: 'In the wash' }))));
    openDialog($('swap-dialog'));
  }

  function chooseSwap(target, option) {
    let list = look.items.filter((p) => (target.id ? p.id !== target.id : p.category !== target.category));
    if (option.category === 'dress') list = list.filter((p) => p.category !== 'top' && p.category !== 'bottom');
    if (option.category === 'top' || option.category === 'bottom') list = list.filter((p) => p.category !== 'dress');
    if (target.id) locks.delete(target.id);
    locks.add(option.id);
    $('swap-dialog').close();
    const keep = (p) => option.category === 'accessory' || p.category !== option.category;
    setLookItems([...list.filter(keep), option]);
  }

  // ---- Today: the weather panel ----

  function flagsOf(w) {
    const { icon: drawn } = QuenEngine.describeCode(w.code);
    return { rain: ['rain', 'drizzle', 'storm'].includes(drawn), snow: drawn === 'snow', wind: w.wind >= 35 };
  }

  /** Sets the selected day's weather by hand; the preset and flags also become every open day's weather. */
  function setManual(preset, flags) {
    const w = QuenEngine.manualWeather(preset, flags);
    planOf(selectedDate).weather = w;
    state.manual = { preset: w.preset, rain: Boolean(flags.rain), wind: Boolean(flags.wind), snow: Boolean(flags.snow) };
    save();
    computeLook(true);
    renderStyle();
  }

  function useForecast() {
    planOf(selectedDate).weather = null;
    save();
    computeLook(true);
    renderStyle();
  }

  /** "12 Mar 09:05" in local time, or nothing when the stored time does not read as a date. */
  function fetchedText(fetched) {
    const date = new Date(fetched);
    if (Number.isNaN(date.getTime())) return '';
    return ` · updated ${date.getDate()} ${MO[date.getMonth()]} ${pad(date.getHours(), 2)}:${pad(date.getMinutes(), 2)}`;
  }

  function sourceLine(source) {
    if (source === 'forecast') {
      const { place, fetched } = state.forecast;
      return [`Forecast · ${place.name}${place.country ? `, ${place.country}` : ''}${fetchedText(fetched)}`];
    }
    if (source === 'override') {
      return ['Set by hand for this day', forecastFor(selectedDate) && ' · ',
        forecastFor(selectedDate) && h('button', { type: 'button', class: 'link-light', text: 'Use forecast', onclick: useForecast })];
    }
    return [state.forecast ? 'No forecast for this day · set by hand' : 'Set by hand · works offline'];
  }

  function renderWeatherPanel() {
    const w = weatherFor(selectedDate);
    const wx = QuenEngine.analyseWeather(w);
    const source = weatherSource(selectedDate);
    const byHand = source !== 'forecast';
    const flags = flagsOf(w);
    $('wx-icon').replaceChildren(iconEl(wx.icon));
    $('wx-temp').textContent = fmtT(w.tmax);
    $('wx-label').textContent = `${wx.label} · low ${fmtT(w.tmin)}${w.pp >= 20 ? ` · ${Math.round(w.pp)}% rain` : ''}`;
    $('wx-source').replaceChildren(...sourceLine(source).filter(Boolean));
    $('wx-presets').replaceChildren(...QuenEngine.PRESETS.map((preset) => {
      const pressed = byHand && w.preset === preset.id;
      return h('button', {
        type: 'button', text: preset.label, class: pressed ? 'active' : null, 'aria-pressed': String(pressed),
        onclick: () => setManual(preset.id, byHand ? flags : {}),
      });
    }));
    const flagsRow = $('wx-flags');
    flagsRow.hidden = !byHand;
    flagsRow.replaceChildren(...[['rain', 'Rain'], ['snow', 'Snow'], ['wind', 'Windy']].map(([flag, label]) => h('button', {
      type: 'button', text: label, 'aria-pressed': String(flags[flag]),
      onclick: () => setManual(w.preset || 'mild', flipFlag(flags, flag)),
    })));
    const { weatherAccess, place } = state.settings;
    $('wx-fetch-label').textContent = weatherAccess === 'off' ? 'Online weather is off'
      : place ? 'Change place' : 'Get forecast for a place';
    $('wx-refresh').hidden = weatherAccess === 'off' || !place;
    $('wx-credit').hidden = !state.forecast;
  }

  /** Rain and snow exclude each other: turning one on turns the other off. */
  function flipFlag(flags, flag) {
    const next = { ...flags, [flag]: !flags[flag] };
    if (flag === 'rain' && next.rain) next.snow = false;
    if (flag === 'snow' && next.snow) next.rain = false;
    return next;
  }

  // ---- Today: going online for a forecast ----

  /** True when the user allows an online request now; under "ask" the consent dialog decides. */
  async function askOnline(includesPlace) {
    const access = state.settings.weatherAccess;
    if (access === 'off') {
      toast('Online weather is off. You can turn it on in Settings.');
      return false;
    }
    if (access === 'ask') {
      $('consent-geo').hidden = !includesPlace;
      const answer = await openDialog($('consent-dialog'));
      if (answer !== 'always' && answer !== 'once') return false;
      if (answer === 'always') {
        state.settings.weatherAccess = 'always';
        save();
        if (view === 'settings') renderAll();
        else renderNet();
      }
    }
    QuenWeather.approve();
    return true;
  }

  function openPlaceDialog() {
    if (state.settings.weatherAccess === 'off') {
      go('settings');
      return;
    }
    $('place-results').replaceChildren();
    $('place-error').textContent = '';
    $('place-q').value = state.settings.place ? state.settings.place.name : '';
    openDialog($('place-dialog'));
  }

  async function searchPlaces(event) {
    event.preventDefault();
    const query = $('place-q').value.trim();
    const error = $('place-error');
    error.textContent = '';
    if (query.length < 2) {
      error.textContent = 'Type at least two letters.';
      return;
    }
    if (!(await askOnline(true))) return;
    $('place-search').disabled = true;
    searches += 1;
    renderNet();
    try {
      const places = await QuenWeather.searchPlaces(query);
      if (!places.length) error.textContent = 'No places found. Try another spelling.';
      $('place-results').replaceChildren(...places.map((place) => h('button', {
        type: 'button', onclick: () => choosePlace(place),
      }, place.name, h('small', { text: [place.region, place.country].filter(Boolean).join(', ') }))));
    } catch (err) {
      error.textContent = (err && err.message) || String(err);
      QuenWeather.revoke();
    } finally {
      $('place-search').disabled = false;
      searches -= 1;
      renderNet();
    }
  }

  async function choosePlace(place) {
    if (!QuenWeather.approved() && !(await askOnline(false))) return;
    // The refresh marks itself running and sends its request before the dialog's close handler runs,
    // so the approval it needs is not withdrawn under it.
    refreshForecast(place);
    $('place-dialog').close();
  }

  async function refreshSavedPlace() {
    const { place } = state.settings;
    if (place && (await askOnline(false))) refreshForecast(place);
  }

  // ---- Today: the actions ----

  // "Style again" comes at a person's pace: the suggestions it shows next are worked out while the
  // page is idle, for the seed it will use, and the pictures of the first fetched and decoded. A
  // change to the document or to the held pieces, or another day, leaves them unused.
  let upcoming = null;
  const upcomingKey = () => `${revision}|${selectedDate}|${[...locks].sort().join(',')}`;

  /** The suggestions worked out for this very state, when every piece in them is still in use. */
  function upcomingNow() {
    const ready = upcoming && upcoming.key === upcomingKey() && upcoming.items === state.items ? upcoming : null;
    const inUse = (piece) => byId(piece.id) === piece && !piece.archived;
    return ready && ready.alts.every((alt) => alt.items.every(inUse)) ? ready : null;
  }

  const whenIdle = (work) => (window.requestIdleCallback ? requestIdleCallback(work, { timeout: 1000 }) : setTimeout(work, 100));

  function prepareStyleAgain() {
    if (upcomingNow()) return;
    upcoming = null;
    whenIdle(() => {
      const key = upcomingKey();
      if (view !== 'style' || upcomingNow() || !QuenEngine.canStyle(items())) return;
      const next = newSeed();
      upcoming = { key, items: state.items, seed: next, alts: suggestFor(selectedDate, { seed: next }) };
      warmAhead(upcoming);
    });
  }

  // The board's own pictures come first; the next look's are asked for once those are in.
  function warmAhead(next) {
    if (upcoming !== next || view !== 'style') return;
    if (document.querySelector('#look-host img.pic-wait')) {
      setTimeout(() => warmAhead(next), 100);
      return;
    }
    pictures.warm(next.alts.length ? next.alts[0].items : []);
  }

  function styleAgain() {
    const ready = upcomingNow();
    upcoming = null;
    seed = ready ? ready.seed : newSeed();
    computeLook(true, ready && ready.alts);
    renderLook();
  }

  function planShownLook(worn) {
    return planLook(selectedDate, look.items.map((p) => p.id), look.named ? look.name : '', look.layout, look.cells, worn);
  }

  // Planning the worn plan that is on screen again keeps it worn; any other look clears the mark.
  function planDayLook() {
    if (!look) return;
    planShownLook(wornPlanShown());
    renderStyle();
  }

  /** Unmarks the day's worn plan when it is on screen; otherwise the look on screen becomes the worn plan. */
  function markWorn() {
    if (!look || selectedDate > todayStr()) return;
    const unmark = wornPlanShown();
    const { washed, released } = planShownLook(!unmark);
    renderStyle();
    if (unmark) toast('Unmarked.');
    else if (!washed.length) toast('Marked as worn. Vestrolande will rest these pieces for a few days.');
    else {
      toast(`Marked as worn. ${washed.length} ${washed.length === 1 ? 'piece went' : 'pieces went'} into the wash` +
        `${released.length ? `; ${releasedText(released)}` : ''}.`);
    }
  }

  function renameLook() {
    if (!look) return;
    const text = $('look-name').value.trim().slice(0, 80);
    look.name = text || look.autoName;
    look.named = Boolean(text);
    const title = document.querySelector('#look-host .fl-title');
    if (title) title.textContent = look.name;
    const plan = planFor(selectedDate);
    if (!look.planned || !plan) return;
    if (text) plan.name = text;
    else delete plan.name;
    save();
  }

  function bindToday() {
    $('shuffle').addEventListener('click', styleAgain);
    $('plan-day').addEventListener('click', planDayLook);
    $('save-look').addEventListener('click', () => { if (look) saveToLookbook(look, look.layout, look.cells); });
    $('worn').addEventListener('click', markWorn);
    $('look-name').addEventListener('input', renameLook);
    $('look-name').addEventListener('keydown', (event) => { if (event.key === 'Enter') event.target.blur(); });
    $('export-look').addEventListener('click', () => {
      if (look) exportImage(look, look.layout || state.settings.layout, look.cells ? padSlots(look.cells) : null, selectedDate);
    });
    $('to-studio').addEventListener('click', () => {
      if (look) openInStudio(look.items, look.layout || state.settings.layout, look.cells, look.planned || look.named ? look.name : '');
    });
    $('wx-fetch').addEventListener('click', openPlaceDialog);
    $('wx-refresh').addEventListener('click', refreshSavedPlace);
    $('place-form').addEventListener('submit', searchPlaces);
    $('place-dialog').addEventListener('close', () => { if (!fetching()) QuenWeather.revoke(); });
  }

  viewRenderers.style = renderStyle;

  // ---- Studio: a board composed by hand ----

  /** Opens the studio on a look: its layout (a flat-lay setting gives 2 × 3), grown for its pieces. */
  function openInStudio(list, layout, cells, name) {
    const chosen = layout || (state.settings.layout === 'flatlay' ? 'grid6' : state.settings.layout);
    studio.layout = effectiveLayout(chosen, list.length);
    studio.slots = cells ? padSlots(cells) : autoSlots(list, studio.layout);
    studio.name = name || '';
    studio.selected = -1;
    go('studio');
  }

  /** The number of frames: the layout's cells, or nine for the flat lay. */
  function studioCount() {
    return layoutDef(studio.layout).cells.length || 9;
  }

  // A slot counts as empty when it holds nothing or a piece that is no longer in the wardrobe.
  const slotPiece = (i) => (studio.slots[i] ? byId(studio.slots[i]) || null : null);

  /** The ids of the pieces on the board, in frame order; pieces past the frames are not on it. */
  function studioIds() {
    const ids = [];
    for (let i = 0; i < studioCount(); i++) if (slotPiece(i)) ids.push(studio.slots[i]);
    return ids;
  }

  const studioPieces = () => studioIds().map(byId);

  /** The board's pieces as a look for the selected day; a typed name wins over the engine's. */
  function studioLook() {
    const list = studioPieces();
    const lk = describe(list, selectedDate);
    const typed = studio.name.trim();
    return { ...lk, name: typed || (list.length ? lk.name : 'Untitled look') };
  }

  const firstEmptyFrame = () => {
    for (let i = 0; i < studioCount(); i++) if (!slotPiece(i)) return i;
    return -1;
  };

  /** Puts a piece on the board: in frame `index`, or wherever it fits with -1. */
  function placeInStudio(id, index) {
    const piece = byId(id);
    if (!piece) return;
    const n = studioCount();
    const old = studio.slots.indexOf(id);
    if (!layoutDef(studio.layout).cells.length) {
      if (old !== -1 && old < n) return;
      // One piece per category on a flat lay, except accessories, which lie side by side.
      let target = -1;
      if (piece.category !== 'accessory') {
        for (let i = 0; i < n && target === -1; i++) {
          if (slotPiece(i) && slotPiece(i).category === piece.category) target = i;
        }
      }
      if (target === -1) target = firstEmptyFrame();
      if (target === -1) {
        toast('This board is full.');
        return;
      }
      // A piece parked past the frames moves onto the board rather than standing twice.
      if (old !== -1) studio.slots[old] = null;
      studio.slots[target] = id;
    } else {
      let target = index;
      if (target === -1) target = studio.selected >= 0 && studio.selected < n ? studio.selected : firstEmptyFrame();
      if (target === -1) {
        toast('Every frame is full. Remove a piece or choose a larger layout.');
        return;
      }
      if (old !== -1 && old !== target) studio.slots[old] = slotPiece(target) ? studio.slots[target] : null;
      studio.slots[target] = id;
    }
    studio.selected = -1;
    renderStudio();
  }

  /** A frame dragged onto another: the two trade places, and the selection stays. */
  function swapFrames(from, to) {
    if (from === to || from < 0 || to < 0 || from >= studio.slots.length || to >= studio.slots.length) return;
    [studio.slots[from], studio.slots[to]] = [studio.slots[to], studio.slots[from]];
    renderStudio();
  }

  /** A remove button: the frame's slot, or on a flat lay the first slot holding the piece, is emptied. */
  function removeFromStudio(id, index) {
    const slot = index === undefined ? studio.slots.indexOf(id) : index;
    if (slot >= 0 && slot < studio.slots.length) studio.slots[slot] = null;
    renderStudio();
  }

  /** A new layout packs the pieces from the first frame; pieces past its frames wait off the board. */
  function pickStudioLayout(id) {
    const pieces = studio.slots.filter((slot) => slot && byId(slot));
    studio.layout = id;
    const m = studioCount();
    studio.slots = Array.from({ length: Math.max(9, pieces.length) }, (_, i) => pieces[i] || null);
    if (pieces.length > m) {
      toast(`Showing ${m} of ${pieces.length} pieces. Choose a larger layout to see them all.`);
    }
    studio.selected = -1;
    renderStudio();
  }

  /** "Fill the gaps": the engine's best look around the board's pieces, added where categories are missing. */
  function studioFill() {
    const n = studioCount();
    const current = studioIds();
    const [best] = suggestFor(selectedDate, { locked: current, count: 1 });
    if (!best) {
      toast('Add a top and a bottom, or a dress, to fill the board.');
      return;
    }
    const categories = new Set(current.map((id) => byId(id).category));
    let added = 0;
    for (const piece of QuenEngine.sortSlots(best.items)) {
      if (current.includes(piece.id) || categories.has(piece.category)) continue;
      const frame = firstEmptyFrame();
      if (frame === -1) break;
      // The piece may wait past the frames after a layout change; it moves rather than doubles.
      const parked = studio.slots.indexOf(piece.id);
      if (parked !== -1) studio.slots[parked] = null;
      studio.slots[frame] = piece.id;
      added++;
    }
    toast(added
      ? `Added ${added} ${added === 1 ? 'piece' : 'pieces'} for ${fmtShort(selectedDate)}’s weather.`
      : 'Nothing to add. The board already works.');
    renderStudio();
  }

  // Every redraw replaces the board and the tray, so the keyboard's place is found again afterwards.
  const FOCUS_HOLDERS = ['#st-host .fl-grid', '#st-host .fl-area', '#tray', '#tray-filter', '#st-layouts'];

  function studioFocus() {
    const el = document.activeElement;
    for (const selector of FOCUS_HOLDERS) {
      const holder = document.querySelector(selector);
      if (!holder || !holder.contains(el) || holder === el) continue;
      const child = [...holder.children].find((kid) => kid.contains(el));
      return { selector, index: [...holder.children].indexOf(child) };
    }
    return null;
  }

  function restoreFocus(place) {
    if (!place) return;
    const holder = document.querySelector(place.selector);
    const child = holder && holder.children[place.index];
    // A flat-lay box cannot take the focus itself; its remove button can.
    const target = child && (child.tabIndex >= 0 ? child : child.querySelector('button'));
    if (target) target.focus({ preventScroll: true });
  }

  function renderStudio() {
    const focus = studioFocus();
    const lk = studioLook();
    const empty = studioIds().length === 0;
    layoutButtons($('st-layouts'), studio.layout, pickStudioLayout);
    $('st-captions').checked = Boolean(state.settings.captions);
    const name = $('st-name');
    if (document.activeElement !== name) name.value = studio.name;
    name.placeholder = empty ? 'Name this look' : lk.name;
    $('st-host').replaceChildren(board(lk, {
      layout: studio.layout,
      slots: studio.slots,
      interactive: true,
      captions: state.settings.captions,
      onDropItem: placeInStudio,
      onSwap: swapFrames,
      onRemove: removeFromStudio,
    }));
    for (const id of ['st-save', 'st-plan', 'st-export', 'st-clear']) $(id).disabled = empty;
    $('st-fill').disabled = !QuenEngine.canStyle(items());
    renderTray();
    restoreFocus(focus);
  }

  // The tray's pictures cost far more to build than the board, and most redraws only move pieces
  // on the board: the tray is built again only when what it lists changes, else its marks follow.
  let trayShown = null;

  const trayEntry = (piece) => [piece.id, piece.name, piece.category, piece.cutout, piece.art, piece.accent,
    piece.colors[0] && piece.colors[0].hex, piece.photo].join('\u0001');

  function renderTray() {
    const pieces = items();
    const present = QuenEngine.CATEGORIES.filter((cat) => pieces.some((piece) => piece.category === cat.id));
    // A filter whose last piece left the wardrobe would show an empty tray with no chip to undo it.
    if (trayFilter !== 'all' && !present.some((cat) => cat.id === trayFilter)) trayFilter = 'all';
    const chip = (id, label) => h('button', {
      type: 'button', text: label, 'aria-pressed': String(trayFilter === id),
      onclick: () => { trayFilter = id; renderStudio(); },
    });
    $('tray-filter').replaceChildren(chip('all', 'All'), ...present.map((cat) => chip(cat.id, cat.plural)));
    const query = $('tray-search').value.trim().toLowerCase();
    const onBoard = new Set(studioIds());
    const shown = pieces.filter((piece) => (trayFilter === 'all' || piece.category === trayFilter) &&
      piece.name.toLowerCase().includes(query));
    const key = `${pieces.length}\u0002${shown.map(trayEntry).join('\u0002')}`;
    const tray = $('tray');
    if (key === trayShown && tray.firstChild) {
      for (const button of tray.children) {
        if (button.dataset.id) button.classList.toggle('in-board', onBoard.has(button.dataset.id));
      }
      return;
    }
    trayShown = key;
    tray.replaceChildren(...(shown.length ? shown.map((piece) => trayButton(piece, onBoard.has(piece.id)))
      : [h('p', { text: pieces.length ? 'No pieces match.' : 'Add photos in your wardrobe first.' })]));
  }

  function trayButton(piece, inBoard) {
    return h('button', {
      type: 'button', class: inBoard ? 'in-board' : null, title: piece.name, 'aria-label': `Place ${piece.name}`,
      draggable: 'true', dataset: { id: piece.id },
      onclick: () => placeInStudio(piece.id, -1),
      ondragstart: (event) => {
        event.dataTransfer.setData('text/plain', `item:${piece.id}`);
        event.dataTransfer.effectAllowed = 'copyMove';
      },
    }, pictureOf(piece, { class: isCut(piece) ? 'cutimg' : 'photoimg', alt: '', draggable: 'false', loading: 'lazy' }));
  }

  function clearStudio() {
    studio.slots = Array(9).fill(null);
    studio.name = '';
    studio.selected = -1;
    renderStudio();
  }

  /** The slots within the frames, as a lookbook look or a plan keeps them. */
  const studioCells = () => studio.slots.slice(0, studioCount());

  async function planStudioLook() {
    const date = await dateBox('Plan this look', selectedDate);
    if (!date) return;
    planLook(date, studioIds(), studio.name.trim(), studio.layout, studioCells());
  }

  function bindStudio() {
    $('st-name').addEventListener('input', (event) => {
      studio.name = event.target.value.slice(0, 80);
      const title = document.querySelector('#st-host .fl-title');
      if (title) title.textContent = studioLook().name;
    });
    $('st-captions').addEventListener('change', (event) => {
      state.settings.captions = event.target.checked;
      save();
      renderStudio();
    });
    $('st-clear').addEventListener('click', clearStudio);
    $('st-fill').addEventListener('click', studioFill);
    $('st-save').addEventListener('click', () => {
      if (studioIds().length) saveToLookbook(studioLook(), studio.layout, studioCells());
    });
    $('st-plan').addEventListener('click', () => { if (studioIds().length) planStudioLook(); });
    $('st-export').addEventListener('click', () => {
      if (studioIds().length) exportImage(studioLook(), studio.layout, studio.slots.slice(), selectedDate);
    });
    $('tray-search').addEventListener('input', renderStudio);
  }

  viewRenderers.studio = renderStudio;

  // ---- The week: seven days from a Monday ----

  /** The existing pieces a day's plan names. */
  const plannedPieces = (date) => {
    const plan = planFor(date);
    return plan ? piecesOf(plan.itemIds) : [];
  };

  /** A day's plan as a look record: the engine's name unless the plan was given one. */
  function planLookRecord(date, pieces) {
    const lk = describe(pieces, date);
    const plan = planFor(date);
    return plan && plan.name ? { ...lk, name: plan.name } : lk;
  }

  /** Plans a day with a fresh suggestion that weighs against the rest of its week; false when none. */
  function planDay(date, reroll) {
    seed = newSeed();
    const [best] = suggestFor(date, { count: 1, locked: [] });
    if (!best) return false;
    const { plan } = setPlanPieces(date, best.items.map((piece) => piece.id), false);
    delete plan.name;
    setBoardFields(plan, null, null);
    lookDate = null;
    if (reroll) {
      save();
      renderWeek();
    }
    return true;
  }

  /** Empties a day's plan and clears its worn mark; its occasion and weather stay. */
  function clearDay(date) {
    const { plan } = setPlanPieces(date, [], false);
    delete plan.name;
    setBoardFields(plan, null, null);
  }

  const weekDays = () => Array.from({ length: 7 }, (_, i) => addDays(weekStart, i));

  function planOpenDays() {
    const today = todayStr();
    let planned = 0;
    for (const day of weekDays()) {
      if (day < today || plannedPieces(day).length) continue;
      if (planDay(day, false)) planned++;
    }
    save();
    lookDate = null;
    renderWeek();
    toast(planned ? `Planned ${planned} ${planned === 1 ? 'day' : 'days'}, avoiding repeats.` : 'No open days left this week.');
  }

  async function clearWeek() {
    const yes = await confirmBox('Clear this week?',
      'Planned looks for today and later this week will be removed. Days marked as worn stay.', 'Clear', false);
    if (!yes) return;
    const today = todayStr();
    for (const day of weekDays()) {
      const plan = planFor(day);
      if (day >= today && plan && !plan.worn) clearDay(day);
    }
    save();
    lookDate = null;
    renderWeek();
  }

  function showWeek(start) {
    weekStart = start;
    renderWeek();
  }

  function openDay(date) {
    selectedDate = date;
    lookDate = null;
    go('style');
  }

  async function renameDay(date, shown) {
    const answer = await promptBox('Name this outfit', 'Name', shown);
    if (answer === null) return;
    const plan = planOf(date);
    if (answer) plan.name = answer;
    else delete plan.name;
    save();
    lookDate = null;
    renderWeek();
  }

  function dayWeather(date) {
    const w = weatherFor(date);
    const forecast = weatherSource(date) === 'forecast';
    return h('div', { class: 'day-wx' },
      iconEl(QuenEngine.analyseWeather(w).icon),
      h('span', { text: `${fmtT(w.tmax)} / ${fmtT(w.tmin)}` }),
      forecast ? h('span', { class: 'src forecast', title: 'Forecast', text: 'Forecast' })
        : h('span', { class: 'src', title: 'Set by hand', text: 'By hand' }));
  }

  function occasionSelect(date) {
    const current = occasionFor(date);
    return h('select', {
      'aria-label': `Occasion for ${fmtLong(date)}`,
      onchange: (event) => {
        planOf(date).occasion = event.target.value;
        save();
        lookDate = null;
      },
    }, QuenEngine.OCCASIONS.map((occasion) => h('option', {
      value: occasion.id, text: occasion.label, selected: occasion.id === current,
    })));
  }

  function dayCard(date, today, canStyle) {
    const plan = planFor(date);
    const pieces = plannedPieces(date);
    const past = date < today;
    const when = parse(date);
    let body;
    let nameButton = null;
    if (pieces.length) {
      const lk = planLookRecord(date, pieces);
      body = h('button', {
        type: 'button', class: 'day-open', 'aria-label': `Open ${fmtLong(date)}`, onclick: () => openDay(date),
      },
        board(lk, {
          small: true,
          layout: plan.layout || state.settings.layout,
          slots: plan.cells ? padSlots(plan.cells) : undefined,
          date,
        }));
      nameButton = h('button', {
        type: 'button', class: 'day-name', title: 'Rename this outfit', text: lk.name,
        onclick: () => renameDay(date, lk.name),
      });
    } else {
      body = h('button', {
        type: 'button', class: 'day-open', text: past ? 'Nothing planned' : 'Open day', onclick: () => openDay(date),
      });
    }
    return h('div', { class: ['day', date === today && 'today', past && 'past'].filter(Boolean).join(' ') },
      h('div', { class: 'day-head' }, WD[when.getDay()], h('span', { text: String(when.getDate()) })),
      dayWeather(date),
      occasionSelect(date),
      body,
      nameButton,
      plan && plan.worn && h('span', { class: 'day-worn', text: 'Worn' }),
      h('div', { class: 'day-actions' },
        h('button', {
          type: 'button', class: 'text-btn', text: 'Style', disabled: !canStyle, onclick: () => planDay(date, true),
        }),
        pieces.length > 0 && h('button', {
          type: 'button', class: 'text-btn', text: 'Clear',
          onclick: () => { clearDay(date); save(); lookDate = null; renderWeek(); },
        })));
  }

  function renderWeek() {
    const today = todayStr();
    const canStyle = QuenEngine.canStyle(items());
    $('week-eyebrow').textContent = `${fmtShort(weekStart)} – ${fmtShort(addDays(weekStart, 6))}`;
    $('week').replaceChildren(...weekDays().map((day) => dayCard(day, today, canStyle)));
    const preset = QuenEngine.PRESETS.find((p) => p.id === state.manual.preset);
    const label = (preset ? preset.label : state.manual.preset).toLowerCase();
    $('week-note').textContent = state.forecast
      ? `Days without forecast use the weather you set by hand (${label}).`
      : `Weather is set by hand (${label}). Get a forecast on the Today page to plan with real weather.`;
    $('week-plan').disabled = !canStyle;
  }

  function bindWeek() {
    $('week-prev').addEventListener('click', () => showWeek(addDays(weekStart, -7)));
    $('week-next').addEventListener('click', () => showWeek(addDays(weekStart, 7)));
    $('week-today').addEventListener('click', () => showWeek(monday(todayStr())));
    $('week-plan').addEventListener('click', planOpenDays);
    $('week-clear').addEventListener('click', clearWeek);
  }

  viewRenderers.week = renderWeek;

  // ---- Wardrobe and piece editor ----

  const DEFAULT_WARMTH = { top: 2, knit: 4, bottom: 3, dress: 2, outer: 4, shoes: 2, bag: 1, accessory: 2 };
  const WARMTH_LABELS = ['Airy', 'Light', 'Medium', 'Warm', 'Very warm'];
  const QUEUE_LIMIT = 60;
  const LARGEST_FILE = 60000000;
  const PHOTO_SIDE = 1000;
  const DEFAULT_TOL = 30;
  const IMAGE_NAME = /\.(jpe?g|png|webp|gif|avif|heic|heif)$/i;
  const NOTE_LIFTED = 'Background lifted. Touch up with Keep or Remove if an edge is off.';
  const NOTE_NO_PLAIN = 'No plain background found. Raise the tolerance, or use a photo on a plain surface. ' +
    'The photo will be shown framed.';
  const NOTE_FRAMED = 'Shown as a framed photo.';
  // Past this share of the picture lifted, the fill has most likely run into a pale garment.
  const BITTEN_SHARE = 0.88;
  const NOTE_BITTEN = ' Most of the picture was lifted: if the piece looks bitten into, paint Keep over ' +
    'what is missing, or turn lifting off.';
  const BRUSH_SIZE = 18;    // brush diameter on screen, in CSS pixels
  const VEIL = 200; // of 255: how far what the cut-out leaves out fades while touching up
  const WARM_UPS = 8; // small made-up cut-outs once the wardrobe is first shown
  const collate = new Intl.Collator().compare;

  // The editor's whole state; one record for the life of the page. `img` is the photo as a
  // canvas at most PHOTO_SIDE on its longer side, `base` that turned as the user asked.
  const pd = {
    queue: [], index: 0, added: 0, mode: 'new', item: null, img: null, base: null, canvas: null,
    cut: false, rotate: 0, lift: true, tol: DEFAULT_TOL, photoDirty: false, nameTouched: false,
    colorsTouched: false, warmthTouched: false, cat: null, colors: [], warmth: 2, occ: [],
    session: null, strokes: [], brush: null, brushSize: BRUSH_SIZE, alpha: null, crop: null,
  };
  let opening = 0;          // counts openings, so a late original or picture finds its piece gone
  let walk = 0;             // counts walks of the queue, so only the latest one opens a file
  let saving = false;       // a piece is on its way to the store: what would change it waits
  let tolTimer = null;
  let dragDepth = 0;
  let warmed = false;       // the cut-out's warm-up has started

  viewRenderers.wardrobe = () => {
    warmCutout();
    renderWardrobe();
  };

  // Photos are added from here, so this is where the cut-out warms up: a few small made-up
  // photos, one at each idle moment, have the browser compile it before the user's first
  // photo comes (cut by code run cold, that photo took about a third longer). A photo on its
  // way ends the warm-up.
  function warmCutout() {
    if (warmed) return;
    warmed = true;
    const idle = window.requestIdleCallback || ((run) => setTimeout(run, 50));
    let left = WARM_UPS;
    const step = () => {
      if (left <= 0 || pd.queue.length || $('piece-dialog').open) return;
      left -= 1;
      QuenImaging.warmUp();
      idle(step);
    };
    idle(step);
  }

  const hasSamples = () => state.items.some((piece) => piece.sample);

  const SORTS = {
    recent: (a, b) => collate(b.created || '', a.created || ''),
    colour: (a, b) => familyRank(a) - familyRank(b),
    worn: (a, b) => b.wornDates.length - a.wornDates.length,
    unworn: (a, b) => a.wornDates.length - b.wornDates.length,
    name: (a, b) => collate(a.name, b.name),
  };

  function familyRank(piece) {
    const rank = QuenEngine.FAMILY_IDS.indexOf(piece.colors[0] && piece.colors[0].family);
    return rank < 0 ? QuenEngine.FAMILY_IDS.length : rank;
  }

  /** The pieces the grid shows for a category filter, a query and a sort; sorting is stable. */
  function wardrobeList(list, filter, query, sort) {
    const q = query.trim().toLowerCase();
    const shown = list.filter((piece) => (filter === 'all' || piece.category === filter) &&
      (!q || piece.name.toLowerCase().includes(q) || (piece.notes || '').toLowerCase().includes(q)));
    return shown.sort(has(SORTS, sort) ? SORTS[sort] : SORTS.recent);
  }

  function filterChip(id, label, count) {
    return h('button', {
      type: 'button', class: wardrobeFilter === id ? 'active' : null, 'aria-pressed': String(wardrobeFilter === id),
      onclick: () => { wardrobeFilter = id; renderWardrobe(); },
    }, label, h('span', { class: 'n', text: count }));
  }

  // Cards are kept per piece and made again only when what they show changes, so a keystroke of
  // search or a sort moves existing cards instead of building a thousand new ones.
  const cards = new WeakMap();

  function pieceCard(piece) {
    const worn = piece.wornDates.length;
    const note = washNote(piece);
    const offered = washOffered(piece);
    const key = JSON.stringify([piece.name, piece.category, piece.colors, worn, piece.fav, piece.sample, isCut(piece), note, offered,
      piece.photo, piece.art, piece.accent]);
    const kept = cards.get(piece);
    if (kept && kept.key === key) return kept.el;
    const card = h('button', { type: 'button', class: 'card', onclick: () => editPiece(piece) },
      h('span', { class: `tile${note ? ' washing' : ''}` },
        pictureOf(piece, { loading: 'lazy', alt: '', class: isCut(piece) ? 'cutimg' : 'photoimg' }),
        piece.fav && h('span', { class: 'fav', text: '★' }),
        piece.sample && h('span', { class: 'badge', text: 'Sample' })),
      h('span', { class: 'meta' },
        h('span', { class: 'nm', text: piece.name }),
        h('span', { class: 'dots' }, piece.colors.map((colour) => h('i', { style: `background:${colour.hex}` })))),
      h('span', { class: 'ct', text: catLabel(piece.category) + (worn ? ` · worn ${worn}×` : '') }),
      note && h('span', { class: 'wash-note', text: note }));
    // The wash button stands beside the card's own button, which cannot hold another.
    const el = h('div', { class: 'card-cell' }, card, offered && h('button', {
      type: 'button', class: `card-wash${note ? ' on' : ''}`, text: note ? 'Back from the wash' : 'In the wash',
      'aria-label': `${note ? 'Back from the wash' : 'In the wash'}: ${piece.name}`, onclick: () => toggleWash(piece),
    }));
    cards.set(piece, { key, el });
    return el;
  }

  function renderWardrobe() {
    const list = items();
    const today = todayStr();
    const archived = state.items.filter((piece) => piece.archived);
    const washing = list.filter((piece) => inWash(piece, today));
    // The last archived piece taken back leaves no chip to click away from an empty list.
    if (wardrobeFilter === 'archived' && !archived.length) wardrobeFilter = 'all';
    const counts = {};
    for (const piece of list) counts[piece.category] = (counts[piece.category] || 0) + 1;
    $('cat-filter').replaceChildren(filterChip('all', 'All', list.length),
      ...QuenEngine.CATEGORIES.map((c) => filterChip(c.id, c.plural, counts[c.id] || 0)),
      filterChip('wash', 'In the wash', washing.length),
      ...(archived.length ? [filterChip('archived', 'Archived', archived.length)] : []));
    const pool = { wash: washing, archived }[wardrobeFilter] || list;
    const byCategory = pool === list ? wardrobeFilter : 'all';
    const shown = wardrobeList(pool, byCategory, $('search').value, $('sort').value);
    $('grid').replaceChildren(...shown.map(pieceCard));
    $('wardrobe-empty').hidden = list.length > 0 || wardrobeFilter === 'archived';
    $('samples-toggle').textContent = hasSamples() ? 'Remove sample pieces' : 'Add sample wardrobe';
  }

  /** Adds the illustrated sample wardrobe; descending times keep "Newest" in the table's order. */
  function addSamples() {
    const now = Date.now();
    QuenSamples.SAMPLE_WARDROBE.forEach(([name, category, art, hex, options = {}], k) => {
      const piece = {
        id: `s${uid()}`, name, category, art, sample: true,
        colors: [{ family: QuenEngine.familyOf(hex), hex }],
        pattern: Boolean(options.pattern), rain: Boolean(options.rain),
        warmth: options.warmth || 3, occasions: (options.occasions || []).slice(),
        fav: false, archived: false, notes: '', photo: null, original: null, cutout: true,
        created: new Date(now - k * 1000).toISOString(), wornDates: [],
      };
      if (options.accent) piece.accent = options.accent;
      state.items.push(piece);
    });
    save();
    lookDate = null;
    toast(`Sample wardrobe added: ${QuenSamples.SAMPLE_WARDROBE.length} illustrated pieces.`);
    renderAll();
  }

  async function removeSamples() {
    const yes = await confirmBox('Remove sample pieces?', 'The illustrated sample pieces will be removed, along ' +
      'with saved looks and plans that use them. Your own photos stay.', 'Remove');
    if (!yes) return;
    const ids = state.items.filter((piece) => piece.sample).map((piece) => piece.id);
    state.items = state.items.filter((piece) => !piece.sample);
    scrubIds(ids);
    save();
    lookDate = null;
    renderAll();
  }

  /** Takes piece ids out of looks (dropping looks left empty), plans, held pieces and studio frames. */
  function scrubIds(ids) {
    const gone = new Set(ids);
    const clean = (record) => {
      record.itemIds = record.itemIds.filter((id) => !gone.has(id));
      if (Array.isArray(record.cells)) record.cells = record.cells.map((id) => (gone.has(id) ? null : id));
    };
    for (const id of gone) locks.delete(id);
    state.looks = state.looks.filter((entry) => {
      clean(entry);
      return entry.itemIds.length > 0;
    });
    Object.values(state.plans).forEach(clean);
    studio.slots = studio.slots.map((id) => (id !== null && gone.has(id) ? null : id));
  }

  // -- The queue of photos --

  function addFiles(files) {
    const usable = Array.from(files).filter((file) => /^image\//.test(file.type) || IMAGE_NAME.test(file.name));
    if (!usable.length) {
      toast('Choose image files (JPEG, PNG or WebP).');
      return;
    }
    pd.queue = usable.slice(0, QUEUE_LIMIT);
    pd.index = 0;
    pd.added = 0;
    if (usable.length > QUEUE_LIMIT) {
      toast(`Only the first ${QUEUE_LIMIT} photos are taken at a time; add the other ${usable.length - QUEUE_LIMIT} afterwards.`);
    }
    nextInQueue();
  }

  /** Reads and decodes a file; each refusal is a sentence the user can act on. */
  async function decodeFile(file) {
    if (file.size > LARGEST_FILE) throw new Error('This photo is too large.');
    if (file.size === 0) {
      // A file gone from the disk since it was picked also shows no size; reading tells them apart.
      const gone = await file.arrayBuffer().then(() => false, () => true);
      throw new Error(gone ? 'This file could not be read.' : 'This file is empty.');
    }
    if (file.type === 'image/svg+xml' || /\.svgz?$/i.test(file.name)) {
      throw new Error('This is a drawing (SVG), not a photo. Choose a JPEG, PNG or WebP photo.');
    }
    // The file is checked for a cut-short end while the decoder works on it.
    const [short, photo] = await Promise.allSettled([cutShort(file), QuenImaging.loadPhoto(file, PHOTO_SIDE)]);
    if (short.status === 'rejected') throw new Error('This file could not be read.');
    if (short.value) throw new Error('This photo is incomplete (the file ends too early). Copy it again from the camera or phone.');
    if (photo.status === 'rejected') throw photo.reason;
    return photo.value;
  }

  /**
   * Whether a JPEG file stops before its end-of-picture marker: browsers show such a file with
   * its lower part grey instead of refusing it. The marker is sought after the first scan, past
   * the header segments (which may hold a thumbnail with a marker of its own).
   */
  async function cutShort(file) {
    if (typeof file.arrayBuffer !== 'function') return false;
    const head = new Uint8Array(await file.slice(0, 2).arrayBuffer());
    if (head[0] !== 0xff || head[1] !== 0xd8) return false;
    const bytes = new Uint8Array(await file.arrayBuffer());
    let i = 2;
    while (i + 4 <= bytes.length && bytes[i] === 0xff) {
      const marker = bytes[i + 1];
      if (marker === 0xda) break;
      if (marker === 0xff) { i += 1; continue; }
      i += 2 + ((bytes[i + 2] << 8) | bytes[i + 3]);
    }
    for (let j = i; j + 1 < bytes.length; j++) {
      if (bytes[j] === 0xff && bytes[j + 1] === 0xd9) return false;
    }
    return true;
  }

  /** Opens the file at `index`, passing over those that fail; a newer walk or a closed queue stops this one. */
  async function nextInQueue() {
    const mine = ++walk;
    while (pd.index < pd.queue.length) {
      const file = pd.queue[pd.index];
      try {
        const img = await decodeFile(file);
        if (mine !== walk) return;
        openPiece('new', null, img);
        return;
      } catch (err) {
        if (mine !== walk) return;
        toast(`${file.name}: ${(err && err.message) || err}`);
        pd.index += 1;
      }
    }
    finishQueue();
    if ($('piece-dialog').open) $('piece-dialog').close();
  }

  /** Ends the queue and says how many pieces it added. */
  function finishQueue() {
    walk += 1;
    const added = pd.added;
    pd.queue = [];
    pd.index = 0;
    pd.added = 0;
    if (added > 0) toast(`Added ${added} piece${added > 1 ? 's' : ''} to your wardrobe.`);
  }

  // -- The editor --

  function openPiece(mode, item, img) {
    opening += 1;
    Object.assign(pd, {
      mode, item, img, base: null, canvas: null, cut: false, rotate: 0, photoDirty: mode === 'new',
      session: null, strokes: [], brush: null, alpha: null, crop: null,
      nameTouched: mode === 'edit', colorsTouched: mode === 'edit', warmthTouched: mode === 'edit',
    });
    const queued = pd.queue.length > 1;
    const isNew = mode === 'new';
    $('piece-step').textContent = isNew ? (queued ? `Piece ${pd.index + 1} of ${pd.queue.length}` : 'New piece')
      : catLabel(item.category);
    $('piece-title').textContent = isNew ? 'Describe this piece' : item.name;
    $('p-delete').hidden = isNew;
    $('p-skip').hidden = !(isNew && queued);
    $('p-save').textContent = isNew && queued && pd.index < pd.queue.length - 1 ? 'Save & next' : 'Save piece';
    $('piece-error').textContent = '';
    if (isNew) {
      Object.assign(pd, { cat: null, colors: [], warmth: 2, occ: [], lift: true, tol: DEFAULT_TOL });
      $('p-name').value = '';
      $('p-notes').value = '';
      for (const id of ['p-pattern', 'p-rain', 'p-fav', 'p-archived']) $(id).checked = false;
    } else {
      Object.assign(pd, {
        cat: item.category, colors: item.colors.map((c) => ({ ...c })), warmth: item.warmth,
        occ: item.occasions.slice(), lift: isCut(item), tol: DEFAULT_TOL,
      });
      $('p-name').value = item.name;
      $('p-notes').value = item.notes || '';
      $('p-pattern').checked = Boolean(item.pattern);
      $('p-rain').checked = Boolean(item.rain);
      $('p-fav').checked = Boolean(item.fav);
      $('p-archived').checked = Boolean(item.archived);
    }
    $('p-price').value = !isNew && typeof item.price === 'number' ? String(item.price) : '';
    $('p-acquired').value = (!isNew && item.acquired) || '';
    $('p-currency').textContent = currency() ? `in ${currency()}` : '';
    renderPieceWash();
    $('lift').checked = pd.lift;
    $('tol').value = String(pd.tol);
    renderPieceFields();
    if (img) reprocess();
    else {
      showStoredPicture(item);
      $('lift-note').textContent = '';
    }
    syncPhotoTools();
    const dialog = $('piece-dialog');
    if (!dialog.open) dialog.showModal();
    if (isNew) setTimeout(() => $('p-name').focus(), 50);
  }

  /** The preview shows the piece's stored picture until the editor has processed one of its own. */
  async function showStoredPicture(item) {
    const mine = opening;
    const preview = $('photo-preview');
    preview.removeAttribute('src');
    const url = await fullPicture(item);
    if (mine === opening && !pd.canvas) preview.src = url;
  }

  function syncPhotoTools() {
    const ready = Boolean(pd.img);
    const usable = ready && !saving;
    $('lift').disabled = !usable;
    $('rot-l').disabled = !usable;
    $('rot-r').disabled = !usable;
    $('tol').disabled = !usable || !pd.lift;
    $('tol-row').style.opacity = ready && pd.lift ? '1' : '0.45';
    if (!ready && pd.item) {
      $('lift-note').textContent = pd.item.art ? 'Illustrated sample. Replace the photo to use your own.'
        : 'Loading original…';
    }
    $('replace-photo').disabled = saving;
    syncBrushTools();
  }

  /** While a piece is on its way to the store, the controls that would change what is saved wait. */
  function setSaving(on) {
    saving = on;
    for (const id of ['p-save', 'p-skip', 'p-delete']) $(id).disabled = on;
    syncPhotoTools();
  }

  // The touch-up tools work on a decoded picture with lifting on, and wait while a save runs.
  function syncBrushTools() {
    const ready = Boolean(pd.img && pd.lift);
    const usable = ready && !saving;
    if (!ready) pd.brush = null;
    for (const [id, kind] of [['brush-keep', 'keep'], ['brush-remove', 'remove']]) {
      $(id).disabled = !usable;
      $(id).setAttribute('aria-pressed', String(pd.brush === kind));
    }
    $('brush-size').disabled = !usable;
    $('brush-row').style.opacity = ready ? '1' : '0.45';
    $('brush-undo').disabled = !usable || pd.strokes.length === 0;
    $('brush-reset').disabled = !usable || pd.strokes.length === 0;
    const painting = ready && Boolean(pd.brush && pd.session);
    $('touch-canvas').hidden = !painting;
    $('photo-preview').hidden = painting;
    $('photo-frame').classList.toggle('painting', painting);
  }

  function reprocess() {
    if (!pd.img) return;
    // The photo is already at its working size; only a turn needs a new canvas.
    pd.base = pd.rotate % 360 === 0 ? pd.img : QuenImaging.toCanvas(pd.img, PHOTO_SIDE, pd.rotate);
    pd.session = pd.lift ? QuenImaging.cutout(pd.base, pd.tol) : null;
    showCut();
  }

  // The kept canvas for the strokes so far: the cut-out, or the framed base; then the
  // preview, the note, the colours and the proposed name follow it.
  function showCut() {
    let canvas = pd.base;
    let cut = false;
    let note = NOTE_FRAMED;
    pd.alpha = null;
    pd.crop = null;
    if (pd.session) {
      const lifted = pd.session.lift(pd.strokes);
      cut = lifted.ok;
      canvas = lifted.ok ? lifted.canvas : pd.base;
      pd.alpha = lifted.alpha;
      pd.crop = lifted.crop || null;
      note = !lifted.ok ? NOTE_NO_PLAIN : NOTE_LIFTED + (lifted.removed > BITTEN_SHARE ? NOTE_BITTEN : '');
    }
    Object.assign(pd, { canvas, cut });
    $('lift-note').textContent = note;
    syncBrushTools();
    // While painting, the picture to paint on is the preview; the cut-out's own picture waits
    // until the brush is put down.
    if (pd.brush) drawTouch();
    else showPreview();
    if (!pd.colorsTouched) {
      pd.colors = QuenImaging.readColours(canvas, cut);
      renderPieceFields();
    }
    autoName();
  }

  // The whole picture with what the cut-out leaves out faded, sized to the frame, for painting on.
  function drawTouch() {
    const canvas = $('touch-canvas');
    const { width, height } = pd.base;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    const frame = $('photo-frame');
    const k = Math.min((0.86 * frame.clientWidth) / width, (0.86 * frame.clientHeight) / height);
    canvas.style.width = `${Math.round(width * k)}px`;
    canvas.style.height = `${Math.round(height * k)}px`;
    const ctx = canvas.getContext('2d');
    ctx.clearRect(0, 0, width, height);
    // What the cut-out leaves out is faded towards the frame's checkerboard, as a cut-out shows:
    // the whole picture faded, and the cut-out itself over it where it was taken from.
    if (pd.cut && pd.crop) {
      ctx.globalAlpha = 1 - VEIL / 255;
      ctx.drawImage(pd.base, 0, 0);
      ctx.globalAlpha = 1;
      ctx.drawImage(pd.canvas, pd.crop.x, pd.crop.y);
      return;
    }
    ctx.drawImage(pd.base, 0, 0);
    if (!pd.alpha) return;
    // A cut too small or too large to keep shows what it would take all the same.
    const veil = new ImageData(width, height);
    for (let i = 0; i < pd.alpha.length; i++) veil.data[i * 4 + 3] = ((255 - pd.alpha[i]) * VEIL) / 255;
    const layer = document.createElement('canvas');
    layer.width = width;
    layer.height = height;
    layer.getContext('2d').putImageData(veil, 0, 0);
    ctx.globalCompositeOperation = 'destination-out';
    ctx.drawImage(layer, 0, 0);
    ctx.globalCompositeOperation = 'source-over';
  }

  function showPreview() {
    $('photo-preview').src = pd.canvas.toDataURL('image/png');
  }

  function chooseBrush(kind) {
    // An original opened for editing is cut out again only when a tool asks for it.
    if (!pd.session) reprocess();
    pd.brush = pd.brush === kind ? null : kind;
    syncBrushTools();
    if (pd.brush) drawTouch();
    else showPreview();
  }

  // A stroke of the brush, painted with mouse, pen or touch, becomes a hard constraint of the
  // cut-out once the pointer lifts; the points are kept in the picture's own pixels.
  function bindBrush() {
    const canvas = $('touch-canvas');
    let stroke = null;
    const point = (event) => {
      const box = canvas.getBoundingClientRect();
      return [((event.clientX - box.left) * canvas.width) / box.width, ((event.clientY - box.top) * canvas.height) / box.height];
    };
    const dab = (from, to) => {
      const ctx = canvas.getContext('2d');
      ctx.strokeStyle = stroke.keep ? 'rgba(184, 154, 94, 0.8)' : 'rgba(138, 42, 34, 0.7)';
      ctx.lineWidth = 2 * stroke.size;
      ctx.lineCap = 'round';
      ctx.lineJoin = 'round';
      ctx.beginPath();
      ctx.moveTo(from[0], from[1]);
      ctx.lineTo(to[0], to[1]);
      ctx.stroke();
    };
    canvas.addEventListener('pointerdown', (event) => {
      if (!pd.brush || !pd.session || saving || event.button > 0) return;
      event.preventDefault();
      canvas.setPointerCapture(event.pointerId);
      const at = point(event);
      const box = canvas.getBoundingClientRect();
      stroke = { keep: pd.brush === 'keep', size: (pd.brushSize / 2) * (canvas.width / box.width), points: at };
      dab(at, at);
    });
    canvas.addEventListener('pointermove', (event) => {
      if (!stroke) return;
      const n = stroke.points.length;
      const at = point(event);
      dab([stroke.points[n - 2], stroke.points[n - 1]], at);
      stroke.points.push(...at);
    });
    const end = () => {
      if (!stroke || saving) {
        stroke = null;
        return;
      }
      pd.strokes.push(stroke);
      stroke = null;
      pd.photoDirty = true;
      showCut();
    };
    canvas.addEventListener('pointerup', end);
    canvas.addEventListener('pointercancel', end);
    $('brush-keep').addEventListener('click', () => chooseBrush('keep'));
    $('brush-remove').addEventListener('click', () => chooseBrush('remove'));
    $('brush-size').addEventListener('input', (event) => { pd.brushSize = Number(event.target.value); });
    $('brush-undo').addEventListener('click', () => {
      pd.strokes.pop();
      showCut();
    });
    $('brush-reset').addEventListener('click', () => {
      pd.strokes = [];
      showCut();
    });
  }

  function autoName() {
    if (pd.nameTouched || !pd.cat) return;
    const family = pd.colors[0] ? familyLabel(pd.colors[0].family) : '';
    $('p-name').value = `${family} ${catLabel(pd.cat).toLowerCase()}`.trim();
  }

  function renderPieceFields() {
    $('p-cat').replaceChildren(...QuenEngine.CATEGORIES.map((c) => h('button', {
      type: 'button', role: 'radio', 'aria-checked': String(pd.cat === c.id), title: c.hint,
      onclick: () => {
        pd.cat = c.id;
        if (!pd.warmthTouched) pd.warmth = DEFAULT_WARMTH[c.id];
        renderPieceFields();
        autoName();
      },
    }, c.label)));
    const two = pd.colors.length === 2;
    $('p-colours').replaceChildren(...QuenEngine.FAMILY_IDS.map((family) => {
      const at = pd.colors.findIndex((c) => c.family === family);
      return h('button', {
        type: 'button', title: familyLabel(family), 'aria-label': familyLabel(family),
        'aria-pressed': String(at >= 0), style: `background:${at >= 0 ? pd.colors[at].hex : familyHex(family)}`,
        dataset: two && at >= 0 ? { rank: String(at + 1) } : null,
        onclick: () => pickColour(family),
      });
    }));
    $('p-warmth').replaceChildren(...WARMTH_LABELS.map((label, i) => h('button', {
      type: 'button', role: 'radio', 'aria-checked': String(pd.warmth === i + 1),
      onclick: () => {
        pd.warmth = i + 1;
        pd.warmthTouched = true;
        renderPieceFields();
      },
    }, label)));
    $('p-occ').replaceChildren(...QuenEngine.OCCASIONS.map((o) => h('button', {
      type: 'button', 'aria-pressed': String(pd.occ.includes(o.id)),
      onclick: () => {
        pd.occ = pd.occ.includes(o.id) ? pd.occ.filter((id) => id !== o.id) : [...pd.occ, o.id];
        renderPieceFields();
      },
    }, o.label)));
  }

  /** The last colour stays; a third family takes the second one's place. */
  function pickColour(family) {
    pd.colorsTouched = true;
    const at = pd.colors.findIndex((c) => c.family === family);
    const entry = { family, hex: familyHex(family) };
    if (at >= 0) {
      if (pd.colors.length > 1) pd.colors.splice(at, 1);
    } else if (pd.colors.length < 2) pd.colors.push(entry);
    else pd.colors[1] = entry;
    renderPieceFields();
    autoName();
  }

  async function editPiece(item) {
    openPiece('edit', item, null);
    if (!item.original && !item.photo) {
      // Neither a drawing nor any stored photo: nothing will load, so say how to go on.
      if (!item.art) $('lift-note').textContent = 'Original photo unavailable; replace the photo to adjust it.';
      return;
    }
    const mine = opening;
    // A replacement picked while the original was on its way wins over it.
    const stillHere = () => mine === opening && $('piece-dialog').open && !pd.img;
    try {
      const data = item.original ? await QuenStore.getPhoto(item.original) : null;
      if (!stillHere()) return;
      if (!data) {
        $('lift-note').textContent = 'Original photo unavailable; replace the photo to adjust it.';
        return;
      }
      const img = await QuenImaging.loadImage(data);
      if (!stillHere()) return;
      pd.img = QuenImaging.toCanvas(img, PHOTO_SIDE, 0);
      $('lift-note').textContent = '';
      syncPhotoTools();
    } catch {
      if (stillHere()) $('lift-note').textContent = 'Original photo unavailable.';
    }
  }

  function replacePhoto() {
    const input = h('input', { type: 'file', accept: 'image/*', hidden: true });
    const mine = opening;
    input.addEventListener('change', async () => {
      const file = input.files[0];
      input.remove();
      if (!file) return;
      try {
        // The same checks as a photo added to the wardrobe: too large, empty, a drawing, cut short.
        const img = await decodeFile(file);
        if (mine !== opening || !$('piece-dialog').open) return;
        Object.assign(pd, { img, rotate: 0, lift: true, photoDirty: true, colorsTouched: false, strokes: [] });
        $('piece-error').textContent = '';
        $('lift').checked = true;
        syncPhotoTools();
        reprocess();
      } catch (err) {
        if (mine === opening) $('piece-error').textContent = (err && err.message) || String(err);
      }
    });
    input.addEventListener('cancel', () => input.remove());
    document.body.append(input);
    input.click();
  }

  function pieceFields(name) {
    const colors = pd.colors.length ? pd.colors.slice(0, 2) : [{ family: 'grey', hex: familyHex('grey') }];
    return {
      name: name.slice(0, 80), category: pd.cat, colors, warmth: pd.warmth, occasions: pd.occ.slice(),
      pattern: $('p-pattern').checked, rain: $('p-rain').checked, fav: $('p-fav').checked,
      archived: $('p-archived').checked, notes: $('p-notes').value.slice(0, 1000),
    };
  }

  /** The price typed, kept to cents: undefined when the field is empty, null when it is no price. */
  function readPrice() {
    const input = $('p-price');
    if (input.value === '') return input.validity.badInput ? null : undefined;
    const value = Number(input.value);
    return Number.isFinite(value) && value >= 0 && value <= 10000000 ? QuenInsights.roundCents(value) : null;
  }

  /** Price and day acquired are left out of the piece while unknown. */
  function setKnown(piece, price, acquired) {
    if (price === undefined) delete piece.price;
    else piece.price = price;
    if (acquired) piece.acquired = acquired;
    else delete piece.acquired;
  }

  /** The editor's wash line, for a stored piece that is washed or in the wash. */
  function renderPieceWash() {
    const item = pd.mode === 'edit' ? pd.item : null;
    $('p-wash').hidden = !item || !washOffered(item);
    if ($('p-wash').hidden) return;
    const note = washNote(item);
    $('p-wash-text').textContent = note || 'Not in the wash';
    $('p-wash-toggle').textContent = note ? 'Back from the wash' : 'In the wash';
  }

  async function savePiece() {
    const name = $('p-name').value.trim();
    const error = $('piece-error');
    if (!pd.cat) {
      error.textContent = 'Choose a category.';
      return;
    }
    if (!name) {
      error.textContent = 'Give the piece a name.';
      return;
    }
    const price = readPrice();
    if (price === null) {
      error.textContent = 'Give the price as a number from 0 to 10,000,000, or leave it empty.';
      return;
    }
    const acquired = /^\d{4}-\d{2}-\d{2}$/.test($('p-acquired').value) ? $('p-acquired').value : '';
    // A tolerance still waiting for its pause is applied first, so what is saved is what was chosen.
    if (tolTimer !== null) {
      clearTimeout(tolTimer);
      tolTimer = null;
      reprocess();
    }
    const { mode, item, queue } = pd;
    const mine = opening;
    const wardrobe = generation;
    let failure = null;
    setSaving(true);
    try {
      const fields = pieceFields(name);
      if (mode === 'new') {
        const piece = { id: uid(), ...fields, sample: false, created: new Date().toISOString(), wornDates: [] };
        setKnown(piece, price, acquired);
        await storePhoto(piece, wardrobe);
        state.items.push(piece);
        if (pd.queue === queue) pd.added += 1;
      } else {
        Object.assign(item, fields);
        setKnown(item, price, acquired);
        if (pd.photoDirty && pd.canvas) {
          await storePhoto(item, wardrobe);
          // A drawing gives way only once the photo that replaces it is stored.
          delete item.art;
          delete item.accent;
          item.sample = false;
        }
      }
      save();
      lookDate = null;
    } catch (err) {
      failure = err instanceof WardrobeReplaced ? err.message
        : `Could not save this photo: ${(err && err.message) || 'storage error'}. Your storage may be full.`;
    } finally {
      setSaving(false);
    }
    if (mine !== opening || !$('piece-dialog').open) {
      // Closed while saving: the queue ends now, counting this piece.
      if (pd.queue === queue && queue.length) finishQueue();
      if (failure) toast(failure);
      renderAll();
    } else if (failure) {
      error.textContent = failure;
    } else if (mode === 'new' && queue.length) {
      pd.index += 1;
      renderAll();
      await nextInQueue();
    } else {
      $('piece-dialog').close();
      renderAll();
    }
  }

  class WardrobeReplaced extends Error {}

  /**
   * Stores the photo, then the original, for a piece of the wardrobe `wardrobe` (a generation); the
   * ones replaced go once the document without them is written. When a restore or Delete everything
   * replaced that wardrobe meanwhile, the piece belongs to none: its new photos go and it fails.
   */
  async function storePhoto(item, wardrobe) {
    const photoId = `p${uid()}`;
    const originalId = `o${uid()}`;
    const { canvas, cut } = pd;
    const photo = QuenImaging.encode(canvas, cut);
    const original = QuenImaging.encode(pd.base, false);
    await QuenStore.putPhoto(photoId, photo);
    try {
      await QuenStore.putPhoto(originalId, original);
    } catch (err) {
      // Nothing names the new photo yet, so it can go at once.
      Promise.resolve(QuenStore.deletePhoto(photoId)).catch(() => {});
      throw err;
    }
    if (wardrobe !== generation) {
      for (const id of [photoId, originalId]) Promise.resolve(QuenStore.deletePhoto(id)).catch(() => {});
      throw new WardrobeReplaced('The wardrobe was replaced while this piece was being saved, so it was not kept.');
    }
    // A small version that could not be stored is made again when it is first shown.
    await pictures.storeSmall(photoId, canvas, cut).catch(() => {});
    deleteAfterSave(item.photo, item.original);
    item.photo = photoId;
    item.original = originalId;
    item.cutout = cut;
  }

  async function deletePiece() {
    const item = pd.item;
    if (!item) return;
    const yes = await confirmBox(`Delete “${item.name}”?`, 'It will be removed from your wardrobe, saved looks ' +
      'and plans. This cannot be undone.', 'Delete', true);
    if (!yes) return;
    state.items = state.items.filter((piece) => piece !== item);
    scrubIds([item.id]);
    deleteAfterSave(item.photo, item.original);
    save();
    lookDate = null;
    $('piece-dialog').close();
    renderAll();
  }

  const carriesFiles = (event) => Boolean(event.dataTransfer) && Array.from(event.dataTransfer.types).includes('Files');

  function showDrop(on) {
    $('drop').classList.toggle('dragging', on);
    $('drop-hint').hidden = !on;
  }

  function bindDrop() {
    const zone = $('drop');
    zone.addEventListener('dragenter', (event) => {
      if (!carriesFiles(event)) return;
      event.preventDefault();
      dragDepth += 1;
      showDrop(true);
    });
    zone.addEventListener('dragover', (event) => {
      if (carriesFiles(event)) event.preventDefault();
    });
    zone.addEventListener('dragleave', (event) => {
      if (!carriesFiles(event)) return;
      dragDepth -= 1;
      if (dragDepth > 0) return;
      dragDepth = 0;
      showDrop(false);
    });
    zone.addEventListener('drop', (event) => {
      event.preventDefault();
      dragDepth = 0;
      showDrop(false);
      const files = event.dataTransfer ? event.dataTransfer.files : [];
      if (files && files.length) addFiles(files);
    });
  }

  function bindWardrobe() {
    const pick = () => $('file-input').click();
    $('add-pieces').addEventListener('click', pick);
    $('empty-add').addEventListener('click', pick);
    $('empty-samples').addEventListener('click', addSamples);
    $('samples-toggle').addEventListener('click', () => (hasSamples() ? removeSamples() : addSamples()));
    $('file-input').addEventListener('change', (event) => {
      const files = Array.from(event.target.files || []);
      event.target.value = '';
      if (files.length) addFiles(files);
    });
    $('search').addEventListener('input', renderWardrobe);
    $('sort').addEventListener('change', renderWardrobe);
    bindDrop();
    $('piece-form').addEventListener('submit', (event) => {
      event.preventDefault();
      savePiece();
    });
    $('p-name').addEventListener('input', () => { pd.nameTouched = true; });
    $('p-skip').addEventListener('click', () => {
      pd.index += 1;
      nextInQueue();
    });
    $('p-delete').addEventListener('click', deletePiece);
    $('piece-dialog').addEventListener('close', () => {
      clearTimeout(tolTimer);
      tolTimer = null;
      // A save under way ends the queue itself once it knows whether its piece was added.
      if (pd.queue.length && !saving) finishQueue();
    });
    $('lift').addEventListener('change', (event) => {
      pd.lift = event.target.checked;
      pd.photoDirty = true;
      syncPhotoTools();
      reprocess();
    });
    $('tol').addEventListener('input', (event) => {
      pd.tol = Number(event.target.value);
      pd.photoDirty = true;
      clearTimeout(tolTimer);
      tolTimer = setTimeout(() => {
        tolTimer = null;
        reprocess();
      }, 140);
    });
    for (const [id, turn] of [['rot-l', -90], ['rot-r', 90]]) {
      $(id).addEventListener('click', () => {
        pd.rotate += turn;
        pd.photoDirty = true;
        pd.strokes = [];
        reprocess();
      });
    }
    $('replace-photo').addEventListener('click', replacePhoto);
    // Only a stored photo can fail to load here (a processed one is drawn in the page).
    $('photo-preview').addEventListener('error', (event) => { event.target.src = QuenPictures.MISSING; });
    bindBrush();
    $('p-wash-toggle').addEventListener('click', () => {
      if (pd.mode !== 'edit' || !pd.item) return;
      toggleWash(pd.item);
      renderPieceWash();
    });
  }

  // ---- Lookbook ----

  /** A saved look as a look record for the selected day, under its saved name. */
  function savedLookRecord(saved) {
    const base = describe(piecesOf(saved.itemIds), selectedDate);
    return { ...base, name: saved.name || base.name, autoName: base.name };
  }

  function renderLooks() {
    $('lookbook').replaceChildren(...state.looks.map(lookCard));
    $('looks-empty').hidden = state.looks.length > 0;
  }

  function lookCard(saved) {
    const lk = savedLookRecord(saved);
    const name = lk.name;
    const text = (label, onclick) => h('button', { type: 'button', class: 'text-btn', text: label, onclick });
    return h('article', { class: 'look-card' },
      h('button', { type: 'button', class: 'open', 'aria-label': `Wear ${name}`, onclick: () => wearLook(saved, lk) },
        board(lk, {
          small: true,
          layout: saved.layout || state.settings.layout,
          slots: saved.cells ? padSlots(saved.cells) : undefined,
        })),
      h('h3', { text: name, title: name }),
      h('p', { class: 'lc-meta', text: cardMeta(saved) }),
      h('div', { class: 'row' },
        text('Arrange', () => openInStudio(piecesOf(saved.itemIds), saved.layout, saved.cells, saved.name)),
        text('Plan', () => planSavedLook(saved, name)),
        text('Rename', () => renameSavedLook(saved, name)),
        text('Delete', () => deleteSavedLook(saved, name))));
  }

  /** The occasion and the day the look was saved, for instance "Office · Mon 3 Feb". */
  function cardMeta(saved) {
    const day = (saved.created || '').slice(0, 10);
    const parts = [saved.occasion ? occLabel(saved.occasion) : '', /^\d{4}-\d{2}-\d{2}$/.test(day) ? fmtShort(day) : ''];
    return parts.filter(Boolean).join(' · ');
  }

  /** Shows the saved look on the Today view for the selected day, without planning it. */
  function wearLook(saved, lk) {
    look = { ...lk, planned: false, named: true };
    if (saved.layout) look.layout = saved.layout;
    if (saved.cells) look.cells = saved.cells.slice();
    alts = QuenEngine.canStyle(items()) ? suggestFor(selectedDate) : [];
    lookDate = selectedDate;
    go('style');
  }

  async function planSavedLook(saved, name) {
    const day = await dateBox(`Plan “${name}”`, selectedDate);
    if (day) planLook(day, saved.itemIds, saved.name, saved.layout, saved.cells);
  }

  async function renameSavedLook(saved, name) {
    const answer = await promptBox('Rename look', 'Name', name);
    if (!answer) return;
    saved.name = answer;
    save();
    renderLooks();
  }

  async function deleteSavedLook(saved, name) {
    if (!(await confirmBox(`Delete “${name}”?`, 'The pieces stay in your wardrobe.', 'Delete', true))) return;
    state.looks = state.looks.filter((entry) => entry !== saved);
    save();
    renderAll();
  }

  viewRenderers.looks = renderLooks;

  // ---- Insights: what the wear history says about the wardrobe ----

  const FORGOTTEN_SHOWN = 12;
  const PERCENT = '\u00a0%';

  /** "Thu 17 Dec", with the year for a day of another year. */
  function fmtDay(key) {
    const year = key.slice(0, 4);
    return year === todayStr().slice(0, 4) ? fmtShort(key) : `${fmtShort(key)} ${Number(year)}`;
  }

  const lastWornText = (day) => (day ? `Last worn ${fmtDay(day)}` : 'Never worn');

  function thumb(piece) {
    return h('span', { class: 'in-thumb' },
      pictureOf(piece, { alt: '', loading: 'lazy', class: isCut(piece) ? 'cutimg' : 'photoimg' }));
  }

  function insightsPanel(title, hint, ...content) {
    return h('section', { class: 'panel in-panel' },
      h('div', { class: 'panel-top' }, h('h2', { class: 'label', text: title }), hint && h('span', { class: 'hint', text: hint })),
      ...content);
  }

  /** One piece in a list: picture, name with a line below, and a figure on the right. */
  function pieceRow(piece, line, figure, ...tools) {
    return h('li', {}, thumb(piece),
      h('span', { class: 'in-name' }, piece.name, h('small', { text: line })),
      figure !== null && h('span', { class: 'in-figure', text: figure }),
      tools.length > 0 && h('span', { class: 'in-tools' }, tools));
  }

  function renderInsights() {
    const today = todayStr();
    const pieces = items();
    const period = QuenInsights.periodOf(insightsPeriod, today);
    $('insights-eyebrow').textContent = `Your wardrobe · ${period.label}`;
    $('in-periods').replaceChildren(...QuenInsights.PERIODS.map((p) => h('button', {
      type: 'button', role: 'radio', 'aria-checked': String(p.id === period.id), class: p.id === period.id ? 'active' : null,
      text: p.short, onclick: () => { insightsPeriod = p.id; renderInsights(); },
    })));
    $('in-export').disabled = !pieces.length;
    $('insights-empty').hidden = pieces.length > 0;
    if (!pieces.length) {
      $('insights').replaceChildren();
      return;
    }
    const entries = QuenInsights.index(pieces, today);
    const { most, least } = QuenInsights.ranking(entries, period);
    $('insights').replaceChildren(
      headlineBand(QuenInsights.headline(entries, period), period),
      h('div', { class: 'in-pair' },
        rankPanel('Most worn', most, 'Nothing was marked as worn in this period. “Mark as worn” on the Today page records what you wear.'),
        rankPanel('Least worn', least, 'Every piece is among the most worn.')),
      forgottenPanel(QuenInsights.forgotten(entries, today)),
      valuePanel(QuenInsights.value(entries)),
      calendarPanel(QuenInsights.calendar(entries, today), today),
      h('div', { class: 'in-pair' },
        categoryPanel(QuenInsights.categories(entries, period, QuenEngine.CATEGORY_IDS)),
        colourPanel(QuenInsights.families(entries, period, QuenEngine.FAMILY_IDS))));
  }

  function headlineBand(figures, period) {
    const before = figures.previous;
    const stat = (value, caption, previous) => h('div', { class: 'in-stat' },
      h('strong', { text: value }), h('span', { text: caption }),
      before && h('small', { text: `${previous} ${period.before}` }));
    const when = period.start ? ` in the ${period.label.toLowerCase()}` : '';
    return h('section', { class: 'in-headline', 'aria-label': 'Headline figures' },
      h('p', { class: 'in-sentence', text: `You wore ${figures.share}${PERCENT} of your wardrobe${when}.` }),
      h('div', { class: 'in-stats' },
        stat(`${figures.share}${PERCENT}`, 'of your wardrobe worn', before && `${before.share}${PERCENT}`),
        stat(String(figures.wears), figures.wears === 1 ? 'wear recorded' : 'wears recorded', before && before.wears),
        stat(String(figures.worn), `${figures.worn === 1 ? 'piece' : 'pieces'} worn, of ${figures.owned}`,
          before && `${before.worn} of ${before.owned}`)));
  }

  function rankPanel(title, rows, empty) {
    return insightsPanel(title, null, rows.length
      ? h('ol', { class: 'in-list' }, rows.map((row) => pieceRow(row.piece, lastWornText(row.lastWorn), plural(row.wears, 'wear'))))
      : h('p', { class: 'small', text: empty }));
  }

  function forgottenPanel(rows) {
    const shown = allForgotten ? rows : rows.slice(0, FORGOTTEN_SHOWN);
    const tool = (text, onclick) => h('button', { type: 'button', class: 'text-btn', text, onclick });
    return insightsPanel('Forgotten', 'Not worn for 90 days or more',
      rows.length
        ? h('ul', { class: 'in-list in-forgotten' }, shown.map((row) => pieceRow(row.piece, lastWornText(row.lastWorn), null,
          tool('Style around it', () => styleAround(row.piece)), tool('Archive', () => archivePiece(row.piece)))))
        : h('p', { class: 'small', text: 'Nothing forgotten: every piece was worn in the last 90 days or joined your wardrobe lately.' }),
      rows.length > shown.length && h('button', {
        type: 'button', class: 'text-btn in-more', text: `Show all ${rows.length}`,
        onclick: () => { allForgotten = true; renderInsights(); },
      }));
  }

  function valuePanel(value) {
    const { total } = value;
    if (!total.priced) {
      return insightsPanel('Cost per wear', null,
        h('p', { class: 'small', text: 'Give your pieces a price (open a piece in your wardrobe) to see what each wear costs.' }));
    }
    const row = (r) => pieceRow(r.piece, r.wears ? `${money(r.price)} · ${plural(r.wears, 'wear')}` : 'Not worn yet',
      r.wears ? `${money(r.costPerWear)} a wear` : money(r.price));
    const list = (title, rows) => h('div', {}, h('h3', { class: 'in-sub', text: title }),
      rows.length ? h('ol', { class: 'in-list' }, rows.map(row)) : h('p', { class: 'small', text: 'Too few pieces with a price yet.' }));
    return insightsPanel('Cost per wear', 'Price ÷ wears',
      h('div', { class: 'in-stats' },
        h('div', { class: 'in-stat' }, h('strong', { text: money(total.spent) }),
          h('span', { text: `for ${plural(total.priced, 'piece')} with a price` })),
        h('div', { class: 'in-stat' }, h('strong', { text: total.costPerWear === null ? '–' : money(total.costPerWear) }),
          h('span', { text: total.costPerWear === null ? 'a wear, once they are worn' : `a wear, over ${plural(total.wears, 'wear')}` }))),
      h('div', { class: 'in-pair' }, list('Best value', value.best), list('Worst value', value.worst)));
  }

  function calendarPanel(cal, today) {
    const weeks = cal.weeks;
    // A month is named over the week of its first day; the first week's month only when it has room.
    const starts = weeks.map((week) => week.find((day) => day && day.date.endsWith('-01')));
    const named = weeks.map((week, i) => starts[i] || (i === 0 && !starts[1] && !starts[2] && week.find(Boolean)));
    const months = h('div', { class: 'in-months', 'aria-hidden': 'true' }, h('span'),
      named.map((day) => h('span', { text: day ? MO[Number(day.date.slice(5, 7)) - 1] : '' })));
    // Each row is one weekday, so a day's label is read off its key without a date object each.
    const year = today.slice(0, 4);
    const dayText = (key, row) => `${WD[(row + 1) % 7]} ${Number(key.slice(8))} ${MO[Number(key.slice(5, 7)) - 1]}` +
      (key.startsWith(year) ? '' : ` ${Number(key.slice(0, 4))}`);
    const grid = h('div', { class: 'in-cal', role: 'grid', 'aria-label': 'Wear calendar, last 12 months', onkeydown: moveInCalendar },
      Array.from({ length: 7 }, (_, row) => h('div', { role: 'row' },
        h('span', { class: 'in-wd', 'aria-hidden': 'true', text: row % 2 === 0 ? WD[(row + 1) % 7] : '' }),
        weeks.map((week) => {
          const day = week[row];
          if (!day) return h('span', { class: 'in-day out', 'aria-hidden': 'true' });
          const label = `${dayText(day.date, row)}: ${day.count ? `${plural(day.count, 'piece')} worn` : 'nothing worn'}`;
          return h('span', {
            role: 'gridcell', class: `in-day s${day.shade}`, tabindex: day.date === today ? '0' : '-1',
            'aria-label': label, title: label, dataset: { date: day.date },
          });
        }))));
    const legend = h('p', { class: 'in-legend' }, 'Less', [0, 1, 2, 3, 4].map((shade) => h('i', { class: `in-day s${shade}` })), 'More',
      h('span', { text: `Worn on ${plural(cal.daysWorn, 'day')} of the last 12 months` }));
    return insightsPanel('Wear calendar', 'Pieces worn each day', h('div', { class: 'in-cal-wrap', style: `--weeks:${weeks.length}` }, months, grid), legend);
  }

  // The calendar is one stop for the keyboard: arrows move a day up and down, a week left and right.
  function moveInCalendar(event) {
    const steps = { ArrowUp: -1, ArrowDown: 1, ArrowLeft: -7, ArrowRight: 7 };
    const cell = event.target.closest('[data-date]');
    if (!cell || !(event.key in steps || event.key === 'Home' || event.key === 'End')) return;
    const cells = [...event.currentTarget.querySelectorAll('[data-date]')].sort((a, b) => (a.dataset.date < b.dataset.date ? -1 : 1));
    const to = event.key === 'Home' ? cells[0] : event.key === 'End' ? cells[cells.length - 1]
      : event.currentTarget.querySelector(`[data-date="${addDays(cell.dataset.date, steps[event.key])}"]`);
    event.preventDefault();
    if (!to) return;
    cell.tabIndex = -1;
    to.tabIndex = 0;
    to.focus();
  }

  function categoryPanel(rows) {
    return insightsPanel('By category', 'Pieces worn of those owned', h('div', { class: 'in-bars' }, rows.map((row) =>
      h('div', { class: 'in-bar-row' },
        h('span', { class: 'in-bar-label', text: (QuenEngine.CATEGORIES.find((c) => c.id === row.id) || { plural: row.id }).plural }),
        h('span', { class: 'in-bar', 'aria-hidden': 'true' }, h('i', { style: `width:${(100 * row.worn) / row.owned}%` })),
        h('span', { class: 'in-bar-figure', text: `${row.worn} of ${row.owned} · ${plural(row.wears, 'wear')}` })))));
  }

  function colourPanel(rows) {
    const strip = (label, key, word) => {
      const parts = rows.filter((row) => row[key] > 0);
      const said = parts.map((row) => `${familyLabel(row.family)} ${row[key]}`).join(', ') || 'none';
      return h('div', { class: 'in-bar-row' }, h('span', { class: 'in-bar-label', text: label }),
        h('span', { class: 'in-strip', role: 'img', 'aria-label': `${label}: ${said}` }, parts.map((row) => h('i', {
          style: `flex-grow:${row[key]};background:${familyHex(row.family)}`, title: `${familyLabel(row.family)}: ${plural(row[key], word)}`,
        }))));
    };
    return insightsPanel('Colours', 'Main colour, owned against worn',
      h('div', { class: 'in-bars' }, strip('Owned', 'owned', 'piece'), strip('Worn', 'wears', 'wear')));
  }

  /** "Style around it": Today, with the piece held and a fresh look around it. */
  function styleAround(piece) {
    locks.add(piece.id);
    selectedDate = todayStr();
    seed = newSeed();
    computeLook(true);
    go('style');
  }

  function archivePiece(piece) {
    piece.archived = true;
    locks.delete(piece.id);
    save();
    lookDate = null;
    renderAll();
    toast(`“${piece.name}” is archived and stays out of looks. Find it under Archived in your wardrobe.`);
  }

  /** The wardrobe as a CSV file, through the store's download. */
  function exportCsv() {
    const today = todayStr();
    const text = QuenInsights.csv(QuenInsights.index(items(), today), QuenInsights.periodOf(insightsPeriod, today),
      { category: catLabel, family: familyLabel, currency: currency() });
    QuenStore.download(new Blob([text], { type: 'text/csv;charset=utf-8' }), `Vestrolande-wardrobe-${today}.csv`);
    toast('CSV exported.');
  }

  function bindInsights() {
    $('in-export').addEventListener('click', exportCsv);
  }

  viewRenderers.insights = renderInsights;

  // ---- Settings and backups ----

  function renderSettings() {
    const { settings } = state;
    for (const button of $('unit').querySelectorAll('button')) {
      const on = button.dataset.unit === settings.unit;
      button.setAttribute('aria-checked', String(on));
      button.classList.toggle('active', on);
    }
    for (const radio of $('access').querySelectorAll('input')) radio.checked = radio.value === settings.weatherAccess;
    $('place-line').textContent = placeLine();
    $('forget-place').disabled = !settings.place && !state.forecast;
    const desktop = QuenStore.kind === 'desktop';
    $('desktop-panel').hidden = !desktop;
    if (desktop) {
      const menu = menuName();
      $('desktop-line').textContent = `Vestrolande runs from wherever you keep it. Add it to your ${menu} to open it like any other app.`;
      $('add-shortcut').textContent = `Add to the ${menu}`;
    }
    $('data-line').textContent = dataLine();
    renderMoneyAndLaundry();
  }

  const WASH_CHOICES = [0, 1, 2, 3, 4, 5, 6, 7, 10, 14];

  function renderMoneyAndLaundry() {
    const { settings } = state;
    const input = $('currency');
    const local = QuenInsights.currencyOf(navigator.language || 'en');
    if (document.activeElement !== input) input.value = settings.currency || '';
    input.placeholder = local || 'None';
    $('currency-note').textContent = local
      ? `Left empty, prices show in your browser’s currency, ${local}.`
      : 'Left empty, prices show without a currency.';
    const days = QuenInsights.washDays(settings);
    $('wash-days').replaceChildren(...QuenEngine.CATEGORIES.map((cat) => h('label', { class: 'wash-day' },
      h('span', { text: cat.plural }),
      h('select', { 'aria-label': `Days in the wash for ${cat.plural.toLowerCase()}`, onchange: (event) => setWashDays(cat.id, Number(event.target.value)) },
        [...new Set([...WASH_CHOICES, days[cat.id]])].sort((a, b) => a - b).map((n) => h('option', {
          value: String(n), text: n === 0 ? 'Never' : plural(n, 'day'), selected: n === days[cat.id],
        }))))));
    $('wash-worn').checked = Boolean(settings.washWorn);
  }

  /** Keeps only the categories whose days differ from the defaults, so a default setting stays absent. */
  function setWashDays(category, days) {
    const chosen = { ...QuenInsights.washDays(state.settings), [category]: days };
    const differing = Object.fromEntries(Object.entries(chosen).filter(([id, n]) => n !== QuenInsights.WASH_DAYS[id]));
    if (Object.keys(differing).length) state.settings.washDays = differing;
    else delete state.settings.washDays;
    save();
    renderAll();
  }

  function setCurrency(text) {
    const value = text.trim().slice(0, 3);
    if (value) state.settings.currency = value;
    else delete state.settings.currency;
    save();
  }

  function setWashWorn(on) {
    if (on) state.settings.washWorn = true;
    else delete state.settings.washWorn;
    save();
  }

  const menuName = () => (QuenStore.platform === 'windows' ? 'Start menu' : 'application menu');
  const plural = (n, word) => `${n} ${word}${n === 1 ? '' : 's'}`;

  function placeLine() {
    const { place } = state.settings;
    if (!place) return 'No place saved.';
    const where = [place.name, place.region, place.country].filter(Boolean).join(', ');
    const fetched = state.forecast ? new Date(state.forecast.fetched) : null;
    const when = fetched && !Number.isNaN(fetched.getTime()) ? ` · forecast from ${fetched.toLocaleString()}` : '';
    return `Saved place: ${where}${when}`;
  }

  /** "12 photographed pieces, 1 sample piece, 3 saved looks. Stored in …"; archived pieces count too. */
  function dataLine() {
    const samples = state.items.filter((piece) => piece.sample).length;
    const own = state.items.length - samples;
    return `${plural(own, 'photographed piece')}${samples > 0 ? `, ${plural(samples, 'sample piece')}` : ''}` +
      `, ${plural(state.looks.length, 'saved look')}. Stored in ${QuenStore.location}.`;
  }

  const messageOf = (err) => (err && err.message) || String(err);
  const cancelled = (err) => /cancel/i.test((err && err.message) || '');

  function setUnit(value) {
    state.settings.unit = value;
    save();
    lookDate = null;
    renderAll();
  }

  function setAccess(value) {
    state.settings.weatherAccess = value;
    if (value !== 'always') QuenWeather.revoke();
    save();
    renderAll();
  }

  function forgetPlace() {
    state.settings.place = null;
    state.forecast = null;
    save();
    lookDate = null;
    renderAll();
    toast('Place and forecast forgotten.');
  }

  async function addShortcut() {
    try {
      const place = await QuenStore.shortcut();
      toast(`Vestrolande is now in your ${place || menuName()}.`);
    } catch (err) {
      toast((err && err.message) || 'Could not add the shortcut.');
    }
  }

  // ---- Settings and backups: the backup file ----

  // Only a whole data URL of the three photo formats, with nothing but base64 after the comma.
  const PHOTO_DATA_URL = /^data:image\/(png|jpeg|webp);base64,[A-Za-z0-9+/=]+$/;

  // While a restore or a deletion of everything runs, another one would interleave its photo steps.
  let replacing = false;

  /** The photo and original ids the pieces name, in document order, each once. */
  function photoIdsOf(doc) {
    const ids = [];
    for (const piece of doc.items) {
      for (const id of [piece.photo, piece.original]) if (id && !ids.includes(id)) ids.push(id);
    }
    return ids;
  }

  /**
   * Writes `doc` after every earlier write and, once it is written, makes it the document in use
   * (restore, delete everything). Until then the wardrobe in use stays as it was, and no write of it
   * may follow this one; a failed write rejects and leaves everything as it was.
   */
  async function replaceWith(doc) {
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
    state = doc;
    revision += 1;
    generation += 1;
    blocked = false;
    banner(null);
    pictures.reset();
    locks.clear();
    lookDate = null;
    studio.slots = Array(9).fill(null);
    studio.selected = -1;
  }

  async function exportBackup() {
    await flush();
    const stateText = JSON.stringify(state);
    const ids = photoIdsOf(state);
    const found = [];
    try {
      await fewAtOnce(ids, async (id, i) => { found[i] = await QuenStore.getPhoto(id); });
    } catch (err) {
      toast(`Export failed: ${messageOf(err)}`);
      return;
    }
    const entries = ids.map((id, i) => found[i] && `${JSON.stringify(id)}:${JSON.stringify(found[i])}`).filter(Boolean);
    // Written by hand so that the members keep their order, photos included, whatever the ids look like.
    const text = `{"app":"Vestrolande","version":1,"kind":"backup","exported":${JSON.stringify(new Date().toISOString())},` +
      `"state":${stateText},"photos":{${entries.join(',')}}}`;
    try {
      await QuenStore.exportBackup(text);
      toast('Backup exported.');
    } catch (err) {
      if (!cancelled(err)) toast(`Export failed: ${messageOf(err)}`);
    }
  }

  /** A backup's text as a validated document and its photos; throws with the sentence to show. */
  function readBackup(text) {
    let parsed;
    try {
      parsed = JSON.parse(text);
    } catch {
      throw new Error('That is not a Vestrolande backup.');
    }
    const isBackup = parsed !== null && typeof parsed === 'object' && parsed.kind === 'backup';
    const doc = QuenEngine.validate(isBackup ? parsed.state : parsed);
    const incoming = isBackup && parsed.photos !== null && typeof parsed.photos === 'object' &&
      !Array.isArray(parsed.photos) ? parsed.photos : {};
    return { doc, incoming };
  }

  async function importBackup() {
    if (replacing) {
      toast('Wait until the restore or deletion under way has finished.');
      return;
    }
    let text;
    try {
      text = await QuenStore.importBackup();
    } catch (err) {
      if (!cancelled(err)) toast((err && err.message) || 'Could not read that file.');
      return;
    }
    if (!text) return;
    let backup;
    try {
      backup = readBackup(text);
    } catch (err) {
      toast((err && err.message) || 'That is not a Vestrolande backup.');
      return;
    }
    const { doc } = backup;
    const yes = await confirmBox('Restore this backup?', `It contains ${plural(doc.items.length, 'piece')} and ` +
      `${plural(doc.looks.length, 'look')}, and will replace everything currently in Vestrolande. Export first if you ` +
      'might need the current version.',
    'Replace');
    if (!yes || replacing) return;
    replacing = true;
    try {
      await restore(backup);
    } catch (err) {
      toast(`Restore failed: ${messageOf(err)}`);
    } finally {
      replacing = false;
    }
  }

  /**
   * The wardrobe in use stays whole until the restored document is written: its photos are stored
   * first, then the document, and only then go the photos nothing names any more. A failure before
   * the write leaves the old wardrobe as it was (photos stored for the restore are cleared by a
   * later restore or deletion).
   */
  async function restore({ doc, incoming }) {
    const accepted = photoIdsOf(doc).filter((id) => Object.prototype.hasOwnProperty.call(incoming, id) &&
      typeof incoming[id] === 'string' && PHOTO_DATA_URL.test(incoming[id]));
    await fewAtOnce(accepted, (id) => QuenStore.putPhoto(id, incoming[id]));
    await replaceWith(doc);
    renderAll();
    await deleteUnusedPhotos();
    toast('Backup restored.');
  }

  /** Deletes every stored photo the document in use does not need; true when all went. */
  async function deleteUnusedPhotos() {
    try {
      const listed = await QuenStore.listPhotos();
      const used = QuenPictures.keptIds(state);
      await fewAtOnce(listed.filter((id) => !used.has(id)), (id) => QuenStore.deletePhoto(id));
      return true;
    } catch {
      // What stays is named by nothing; the next restore or deletion of everything clears it.
      return false;
    }
  }

  async function wipe() {
    if (replacing) {
      toast('Wait until the restore or deletion under way has finished.');
      return;
    }
    const where = { native: 'Mac', desktop: 'computer' }[QuenStore.kind] || 'browser';
    const yes = await confirmBox('Delete everything?', `All pieces, photos, looks, plans and settings will be removed ` +
      `from this ${where}. Export a backup first if you might want them back.`, 'Delete everything', true);
    if (!yes || replacing) return;
    replacing = true;
    try {
      // The empty document is written before any photo goes, so a failure never leaves pieces without photos.
      try {
        await replaceWith(QuenEngine.emptyState());
      } catch (err) {
        toast(`Nothing was deleted: ${messageOf(err)}`);
        return;
      }
      renderAll();
      toast(await deleteUnusedPhotos() ? 'Everything was deleted.'
        : 'Everything was deleted, but some photo files could not be removed. Delete everything again to remove them.');
    } finally {
      replacing = false;
    }
  }

  function bindSettings() {
    for (const button of $('unit').querySelectorAll('button')) {
      button.addEventListener('click', () => setUnit(button.dataset.unit));
    }
    for (const radio of $('access').querySelectorAll('input')) {
      radio.addEventListener('change', () => setAccess(radio.value));
    }
    $('forget-place').addEventListener('click', forgetPlace);
    $('add-shortcut').addEventListener('click', addShortcut);
    for (const id of ['export', 'export2']) $(id).addEventListener('click', exportBackup);
    for (const id of ['import', 'import2']) $(id).addEventListener('click', importBackup);
    $('wipe').addEventListener('click', wipe);
    $('currency').addEventListener('input', (event) => setCurrency(event.target.value));
    $('currency').addEventListener('change', renderSettings);
    $('wash-worn').addEventListener('change', (event) => setWashWorn(event.target.checked));
  }

  viewRenderers.settings = renderSettings;

  // ---- Look image export ----

  const CARD_W = 1200;
  const CARD_H = 1500;
  const CARD_FONTS = '"Quen Couture", Montserrat, Arial, sans-serif';
  const FLAT_AREA = { x: 0.06 * CARD_W, y: 0.11 * CARD_H, w: 0.88 * CARD_W, h: 0.72 * CARD_H };
  const GRID_AREA = { x: 0.065 * CARD_W, y: 0.105 * CARD_H, w: 0.87 * CARD_W, h: 0.725 * CARD_H };
  const GRID_GAP = 0.014 * CARD_W;
  const GRID_UNIT = { w: (GRID_AREA.w - 5 * GRID_GAP) / 6, h: (GRID_AREA.h - 5 * GRID_GAP) / 6 };
  const FALLBACK_SIZE = 300;

  const roundHalfUp = (x) => Math.floor(x + 0.5);
  const cardFont = (weight, px) => `${weight} ${px}px ${CARD_FONTS}`;

  /** A decoded picture; rejects when it does not load. */
  function loadImg(url) {
    return new Promise((resolve, reject) => {
      const img = new Image();
      img.onload = () => resolve(img);
      img.onerror = () => reject(new Error('The picture could not be loaded.'));
      img.src = url;
    });
  }

  /** Letter-spaced text: each character drawn on its own, `spacing` pixels between neighbours. */
  function tracked(ctx, text, x, y, spacing, align) {
    const chars = Array.from(text);
    const advances = chars.map((ch) => ctx.measureText(ch).width);
    const width = advances.reduce((sum, a) => sum + a, 0) + spacing * Math.max(0, chars.length - 1);
    let pen = align === 'right' ? x - width : align === 'center' ? x - width / 2 : x;
    ctx.textAlign = 'left';
    chars.forEach((ch, i) => {
      ctx.fillText(ch, pen, y);
      pen += advances[i] + spacing;
    });
  }

  /** The size of a picture fitted into a box, times `scale`; it may grow. */
  function contain(iw, ih, bw, bh, scale = 1) {
    const k = Math.min(bw / iw, bh / ih) * scale;
    return { w: iw * k, h: ih * k };
  }

  const naturalSize = (img) => (img.naturalWidth && img.naturalHeight
    ? { w: img.naturalWidth, h: img.naturalHeight } : { w: FALLBACK_SIZE, h: FALLBACK_SIZE });

  function shadow(ctx, on) {
    ctx.shadowColor = on ? 'rgba(40,30,20,.26)' : 'rgba(0,0,0,0)';
    ctx.shadowBlur = on ? 30 : 0;
    ctx.shadowOffsetX = 0;
    ctx.shadowOffsetY = on ? 16 : 0;
  }

  // A piece picture that does not load stops the export; the message names the piece.
  class PictureError extends Error {}

  async function pieceImg(piece) {
    try {
      return await loadImg(await fullPicture(piece));
    } catch {
      throw new PictureError(`The image was not exported: the picture of “${piece.name}” could not be loaded. ` +
        'Replace its photo in the wardrobe and try again.');
    }
  }

  async function loadCardFonts() {
    try {
      await Promise.all(['300 50px', '500 20px', '200 40px'].map((spec) => document.fonts.load(`${spec} "Quen Couture"`)));
      await document.fonts.ready;
    } catch {
      // The card is drawn in the fallback fonts.
    }
  }

  function drawPaper(ctx) {
    ctx.fillStyle = '#efe8dc';
    ctx.fillRect(0, 0, CARD_W, CARD_H);
    const glow = ctx.createRadialGradient(0.3 * CARD_W, 0.2 * CARD_H, 10, 0.3 * CARD_W, 0.2 * CARD_H, 0.8 * CARD_W);
    glow.addColorStop(0, 'rgba(255,255,255,.5)');
    glow.addColorStop(1, 'rgba(255,255,255,0)');
    ctx.fillStyle = glow;
    ctx.fillRect(0, 0, CARD_W, CARD_H);
    const inset = 0.026 * CARD_W;
    ctx.strokeStyle = 'rgba(20,20,20,.75)';
    ctx.lineWidth = 2;
    ctx.strokeRect(inset, inset, CARD_W - 2 * inset, CARD_H - 2 * inset);
    ctx.strokeStyle = 'rgba(20,20,20,.18)';
    ctx.lineWidth = 1.5;
    ctx.strokeRect(inset + 9, inset + 9, CARD_W - 2 * inset - 18, CARD_H - 2 * inset - 18);
  }

  function drawHead(ctx, date) {
    ctx.fillStyle = '#3a362f';
    ctx.font = cardFont(500, 21);
    ctx.textBaseline = 'alphabetic';
    tracked(ctx, `Look N° ${lookNumber(date)}`.toUpperCase(), 0.07 * CARD_W, 0.068 * CARD_H, 7, 'left');
    tracked(ctx, fmtShort(date).toUpperCase(), 0.93 * CARD_W, 0.068 * CARD_H, 7, 'right');
  }

  async function drawFlatLay(ctx, list) {
    const spots = flatPositions(list).sort((a, b) => a.z - b.z);
    for (const spot of spots) {
      const img = await pieceImg(spot.piece);
      const size = naturalSize(img);
      const box = contain(size.w, size.h, (spot.w / 100) * FLAT_AREA.w, (spot.h / 100) * FLAT_AREA.h);
      ctx.save();
      ctx.translate(FLAT_AREA.x + ((spot.x + spot.w / 2) / 100) * FLAT_AREA.w,
        FLAT_AREA.y + ((spot.y + spot.h / 2) / 100) * FLAT_AREA.h);
      ctx.rotate((spot.turn * Math.PI) / 180);
      shadow(ctx, true);
      if (isCut(spot.piece)) {
        ctx.drawImage(img, -box.w / 2, -box.h / 2, box.w, box.h);
      } else {
        ctx.fillStyle = '#fbf9f4';
        ctx.fillRect(-box.w / 2 - 12, -box.h / 2 - 12, box.w + 24, box.h + 24);
        shadow(ctx, false);
        ctx.drawImage(img, -box.w / 2, -box.h / 2, box.w, box.h);
      }
      ctx.restore();
      shadow(ctx, false);
    }
  }

  function cellRect([col, row, colSpan, rowSpan]) {
    return {
      x: GRID_AREA.x + col * (GRID_UNIT.w + GRID_GAP),
      y: GRID_AREA.y + row * (GRID_UNIT.h + GRID_GAP),
      w: colSpan * GRID_UNIT.w + (colSpan - 1) * GRID_GAP,
      h: rowSpan * GRID_UNIT.h + (rowSpan - 1) * GRID_GAP,
    };
  }

  async function drawGrid(ctx, lk, layout, slots, weather) {
    const fillers = ['palette', 'weather', 'title'];
    for (const [k, cell] of layout.cells.entries()) {
      const r = cellRect(cell);
      const piece = slots[k] ? byId(slots[k]) : null;
      ctx.save();
      ctx.beginPath();
      ctx.rect(r.x, r.y, r.w, r.h);
      ctx.clip();
      if (piece) await drawPieceCell(ctx, piece, r);
      else await drawFiller(ctx, fillers.shift() || 'blank', lk, r, weather);
      ctx.restore();
      shadow(ctx, false);
    }
  }

  async function drawPieceCell(ctx, piece, r) {
    ctx.fillStyle = 'rgba(250,247,241,.72)';
    ctx.fillRect(r.x, r.y, r.w, r.h);
    const img = await pieceImg(piece);
    const size = naturalSize(img);
    const cut = isCut(piece);
    if (cut) {
      const box = contain(size.w, size.h, r.w, r.h, 0.8);
      shadow(ctx, true);
      ctx.drawImage(img, r.x + (r.w - box.w) / 2, r.y + (r.h - box.h) / 2, box.w, box.h);
      shadow(ctx, false);
    } else {
      const k = Math.max(r.w / size.w, r.h / size.h);
      ctx.drawImage(img, r.x + (r.w - size.w * k) / 2, r.y + (r.h - size.h * k) / 2, size.w * k, size.h * k);
    }
    if (state.settings.captions) {
      ctx.fillStyle = cut ? '#4a453d' : '#fff';
      ctx.font = cardFont(500, 15);
      tracked(ctx, Array.from(piece.name.toUpperCase()).slice(0, 28).join(''), r.x + r.w / 2, r.y + r.h - 14, 4, 'center');
    }
  }

  async function drawFiller(ctx, kind, lk, r, weather) {
    const m = Math.min(r.w, r.h);
    const palette = (lk.palette || []).slice(0, 5);
    if (kind === 'palette' && palette.length) {
      const pw = r.w / palette.length;
      palette.forEach((family, i) => {
        ctx.fillStyle = familyHex(family);
        ctx.fillRect(r.x + i * pw, r.y, pw + 1, r.h);
      });
    } else if (kind === 'weather' && weather) {
      ctx.fillStyle = '#151515';
      ctx.fillRect(r.x, r.y, r.w, r.h);
      const wx = QuenEngine.analyseWeather(weather);
      const markup = icon(wx.icon, '#f0eadf').replace('<svg ', '<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" ');
      const img = await loadImg(`data:image/svg+xml;charset=utf-8,${encodeURIComponent(markup)}`);
      const side = 0.32 * m;
      ctx.drawImage(img, r.x + (r.w - side) / 2, r.y + 0.2 * r.h, side, side);
      ctx.fillStyle = '#f0eadf';
      ctx.font = cardFont(200, roundHalfUp(0.2 * m));
      ctx.textAlign = 'center';
      ctx.fillText(fmtT(weather.tmax), r.x + r.w / 2, r.y + 0.2 * r.h + side + 0.22 * m);
      ctx.fillStyle = '#b3aa9b';
      ctx.font = cardFont(500, 14);
      tracked(ctx, wx.label.toUpperCase(), r.x + r.w / 2, r.y + 0.86 * r.h, 4, 'center');
    } else if (kind === 'title') {
      ctx.fillStyle = '#e3dacb';
      ctx.fillRect(r.x, r.y, r.w, r.h);
      ctx.fillStyle = '#151515';
      ctx.font = cardFont(300, roundHalfUp(0.075 * m));
      tracked(ctx, (lk.name || '').toUpperCase(), r.x + r.w / 2, r.y + 0.58 * r.h, roundHalfUp(0.012 * m), 'center');
      ctx.fillStyle = '#6f685e';
      ctx.font = cardFont(500, 14);
      tracked(ctx, 'VESTROLANDE', r.x + r.w / 2, r.y + 0.36 * r.h, 5, 'center');
    } else {
      ctx.fillStyle = 'rgba(250,247,241,.45)';
      ctx.fillRect(r.x, r.y, r.w, r.h);
    }
  }

  function drawFoot(ctx, lk) {
    if (lk.name) {
      ctx.fillStyle = '#151515';
      ctx.font = cardFont(300, 50);
      tracked(ctx, lk.name.toUpperCase(), 0.07 * CARD_W, 0.9 * CARD_H, 8, 'left');
    }
    if (lk.subtitle) {
      ctx.fillStyle = '#5b554b';
      ctx.font = cardFont(500, 20);
      tracked(ctx, lk.subtitle.toUpperCase(), 0.07 * CARD_W, 0.935 * CARD_H, 6, 'left');
    }
    const dots = (lk.palette || []).slice(0, 5);
    dots.forEach((family, i) => {
      ctx.beginPath();
      ctx.arc(0.93 * CARD_W - 18 - (dots.length - 1 - i) * 46, 0.925 * CARD_H, 17, 0, 2 * Math.PI);
      ctx.fillStyle = familyHex(family);
      ctx.fill();
      ctx.strokeStyle = 'rgba(0,0,0,.25)';
      ctx.lineWidth = 1.5;
      ctx.stroke();
    });
  }

  /** "Black & ecru" gives black-ecru; a name of no ASCII letter or digit gives nothing. */
  function imageSlug(name) {
    return (name || 'look').replace(/[^A-Za-z0-9]+/g, '-').replace(/^-+|-+$/g, '').toLowerCase();
  }

  /** Draws the look as a 1200 × 1500 card, as its board shows it, and hands the PNG to the store. */
  async function exportImage(lk, layout, slots, date) {
    let data;
    try {
      await loadCardFonts();
      const canvas = document.createElement('canvas');
      canvas.width = CARD_W;
      canvas.height = CARD_H;
      const ctx = canvas.getContext('2d');
      const list = lk.items || [];
      drawPaper(ctx);
      drawHead(ctx, date);
      const drawn = layoutDef(effectiveLayout(layout, list.length));
      if (!drawn.cells.length) await drawFlatLay(ctx, list);
      else await drawGrid(ctx, lk, drawn, slots || autoSlots(list, drawn.id), weatherFor(date));
      drawFoot(ctx, lk);
      data = canvas.toDataURL('image/png');
    } catch (err) {
      toast(err instanceof PictureError ? err.message : `Export failed: ${messageOf(err)}`);
      return;
    }
    try {
      await QuenStore.saveImage(data, `Vestrolande-${date}-${imageSlug(lk.name)}.png`);
      toast('Image exported.');
    } catch (err) {
      if (!cancelled(err)) toast(`Export failed: ${messageOf(err)}`);
    }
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
    exportBackup();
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
    bindToday();
    bindStudio();
    bindWeek();
    bindWardrobe();
    bindInsights();
    bindSettings();
  }

  window.quenActions = Object.freeze({
    addPieces() {
      if (dialogOpen()) return;
      warmCutout();
      $('file-input').click();
    },
    exportBackup() {
      return exportBackup();
    },
    importBackup() {
      if (!dialogOpen()) return importBackup();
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
    forecastOnOpen();
  }

  boot();
})();
