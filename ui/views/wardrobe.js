// The wardrobe: the grid of pieces with its filters, search and sort, the sample wardrobe, and
// photos dropped or picked to add.
(function () {
  'use strict';

  const { QuenEngine, QuenSamples } = window;

  function start(shell) {
    const { save, toast, confirmBox, pictureOf, isCut, renderAll, h, $, todayStr, uid, items, has, catLabel, inWash } = shell;
    const { washNote, washOffered, toggleWash } = shell.parts.laundry;
    const { scrubIds } = shell.parts.plans;
    const { editPiece, addFiles } = shell.parts.editor;

    const collate = new Intl.Collator().compare;
    let wardrobeFilter = 'all';
    let dragDepth = 0;

    const hasSamples = () => shell.state.items.some((piece) => piece.sample);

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
        type: 'button', class: `card-wash${note ? ' on' : ''}`, text: note ? 'Back from the wash' : 'Send to the wash',
        'aria-label': `${note ? 'Back from the wash' : 'Send to the wash'}: ${piece.name}`, onclick: () => toggleWash(piece),
      }));
      cards.set(piece, { key, el });
      return el;
    }

    function renderWardrobe() {
      const list = items();
      const today = todayStr();
      const archived = shell.state.items.filter((piece) => piece.archived);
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
        shell.state.items.push(piece);
      });
      save();
      shell.parts.today.forgetLook();
      toast(`Sample wardrobe added: ${QuenSamples.SAMPLE_WARDROBE.length} illustrated pieces.`);
      renderAll();
    }

    async function removeSamples() {
      const yes = await confirmBox('Remove sample pieces?', 'The illustrated sample pieces will be removed, along ' +
        'with saved looks and plans that use them. Your own photos stay.', 'Remove');
      if (!yes) return;
      const ids = shell.state.items.filter((piece) => piece.sample).map((piece) => piece.id);
      shell.state.items = shell.state.items.filter((piece) => !piece.sample);
      scrubIds(ids);
      save();
      shell.parts.today.forgetLook();
      renderAll();
    }

    const carriesFiles = (event) => Boolean(event.dataTransfer) && Array.from(event.dataTransfer.types).includes('Files');

    function showDrop(on) {
      $('drop').classList.toggle('dragging', on);
      $('drop-hint').hidden = !on;
    }

    /** The files dropped, those in dropped folders (and their folders) included, in name order within each folder. */
    async function droppedFiles(transfer) {
      const entries = [...(transfer.items || [])].map((item) => item.webkitGetAsEntry && item.webkitGetAsEntry()).filter(Boolean);
      if (!entries.some((entry) => entry.isDirectory)) return [...transfer.files];
      const files = [];
      const walk = async (entry) => {
        if (entry.isFile) {
          files.push(await new Promise((resolve, reject) => entry.file(resolve, reject)).catch(() => null));
          return;
        }
        const reader = entry.createReader();
        const children = [];
        // A folder gives its entries a batch at a time, until an empty one.
        for (;;) {
          const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject)).catch(() => []);
          if (!batch.length) break;
          children.push(...batch);
        }
        children.sort((a, b) => collate(a.name, b.name));
        for (const child of children) await walk(child);
      };
      for (const entry of entries) await walk(entry);
      return files.filter(Boolean);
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
      zone.addEventListener('drop', async (event) => {
        event.preventDefault();
        dragDepth = 0;
        showDrop(false);
        const files = event.dataTransfer ? await droppedFiles(event.dataTransfer) : [];
        if (files.length) addFiles(files);
      });
    }

    function bind() {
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
    }

    // Photos are added from here, so this is where the cut-out warms up.
    function render() {
      shell.parts.editor.warm();
      renderWardrobe();
    }

    return { render, bind, addSamples };
  }

  (window.quenParts = window.quenParts || []).push({ name: 'wardrobe', view: 'wardrobe', start });
})();
