// Boards: a look drawn as a flat lay or in a grid layout, for every view that shows one, and the
// row of layout buttons.
(function () {
  'use strict';

  const { QuenEngine } = window;

  function start(shell) {
    const { h, parse, fmtShort, iconEl, fmtT, byId, has, layoutDef, familyHex, familyLabel, pictureOf, isCut, weatherFor, locks } = shell;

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

    /** An interactive board's behaviour on one of its cells: select, drop, drag between cells and remove. */
    function wireCell(cell, index, piece, opts) {
      if (opts.selected === index) cell.classList.add('selected');
      const toggle = () => opts.onSelect(index);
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
      const date = opts.date || shell.selectedDate;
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

    return { board, layoutButtons, flatPositions, autoSlots, effectiveLayout, padSlots, lookNumber };
  }

  (window.quenParts = window.quenParts || []).push({ name: 'boards', start });
})();
