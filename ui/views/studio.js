// The studio: a board composed by hand from the tray of pieces.
(function () {
  'use strict';

  const { QuenEngine } = window;

  function start(shell) {
    const { save, toast, dateBox, pictureOf, isCut, go, h, $, fmtShort, items, byId, layoutDef, describe, suggestFor } = shell;
    const { board, layoutButtons, effectiveLayout, padSlots, autoSlots } = shell.parts.boards;
    const { planLook, saveToLookbook } = shell.parts.plans;
    const { exportImage } = shell.parts.image;

    const studio = { layout: 'grid4', slots: Array(9).fill(null), name: '', selected: -1 };
    let trayFilter = 'all';

    /** Opens the studio on a look: its layout (a flat-lay setting gives 2 × 3), grown for its pieces. */
    function openInStudio(list, layout, cells, name) {
      const chosen = layout || (shell.state.settings.layout === 'flatlay' ? 'grid6' : shell.state.settings.layout);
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
      const lk = describe(list, shell.selectedDate);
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

    /** A click, Enter or Space on a frame selects it, or lets it go when it was selected. */
    function selectFrame(index) {
      studio.selected = studio.selected === index ? -1 : index;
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
      const current = studioIds();
      const [best] = suggestFor(shell.selectedDate, { locked: current, count: 1 });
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
        ? `Added ${added} ${added === 1 ? 'piece' : 'pieces'} for ${fmtShort(shell.selectedDate)}’s weather.`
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
      $('st-captions').checked = Boolean(shell.state.settings.captions);
      const name = $('st-name');
      if (document.activeElement !== name) name.value = studio.name;
      name.placeholder = empty ? 'Name this look' : lk.name;
      $('st-host').replaceChildren(board(lk, {
        layout: studio.layout,
        slots: studio.slots,
        interactive: true,
        captions: shell.state.settings.captions,
        selected: studio.selected,
        onSelect: selectFrame,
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
      const date = await dateBox('Plan this look', shell.selectedDate);
      if (!date) return;
      planLook(date, studioIds(), studio.name.trim(), studio.layout, studioCells());
    }

    function bind() {
      $('st-name').addEventListener('input', (event) => {
        studio.name = event.target.value.slice(0, 80);
        const title = document.querySelector('#st-host .fl-title');
        if (title) title.textContent = studioLook().name;
      });
      $('st-captions').addEventListener('change', (event) => {
        shell.state.settings.captions = event.target.checked;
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
        if (studioIds().length) exportImage(studioLook(), studio.layout, studio.slots.slice(), shell.selectedDate);
      });
      $('tray-search').addEventListener('input', renderStudio);
    }

    /** Pieces gone from the wardrobe leave their frames. */
    function forget(gone) {
      studio.slots = studio.slots.map((id) => (id !== null && gone.has(id) ? null : id));
    }

    /** Another wardrobe came in: the board starts empty. */
    function reset() {
      studio.slots = Array(9).fill(null);
      studio.selected = -1;
    }

    return { render: renderStudio, bind, openInStudio, forget, reset };
  }

  (window.quenParts = window.quenParts || []).push({ name: 'studio', view: 'studio', start });
})();
