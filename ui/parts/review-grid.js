// The review grid: many photos added at once, each read and cut out in the background and shown
// as a card to check, edit alone or with others selected, and add to the wardrobe in one write.
(function () {
  'use strict';

  const { QuenEngine, QuenImaging, QuenPhotoReview, QuenStore } = window;

  const BATCH_LIMIT = 100;
  const MAX_WORKERS = 8;

  function start(shell) {
    const { save, fewAtOnce, toast, confirmBox, openDialog, pictures, renderAll, h, $, uid, occLabel,
      familyHex, familyLabel, plural, messageOf } = shell;
    const { reviewPiece, storePictures, proposedName, DEFAULT_WARMTH, WARMTH_LABELS } = shell.parts.editor;

    // The batch on show; a new one replaces it. Each card: { file, el, state ('working', 'ready'
    // or 'failed'), error, picked, fields, named, warmthSet, review, url, saveError, doubtful,
    // lookAlike (what it looks like, to say so) }.
    let batch = null;

    /** Opens the grid on these files and starts reading them. */
    function open(files) {
      if (files.length > BATCH_LIMIT) {
        toast(`Only the first ${BATCH_LIMIT} photos are taken at a time; add the other ${files.length - BATCH_LIMIT} afterwards.`);
      }
      stopBatch();
      batch = { cards: [], anchor: -1, runners: null, waiting: [], adding: false, wardrobe: shell.generation };
      batch.cards = files.slice(0, BATCH_LIMIT).map((file) => ({
        file, state: 'working', error: '', picked: false, fields: null, named: false, warmthSet: false,
        review: null, url: null, saveError: '', doubtful: false, lookAlike: '',
      }));
      $('review-grid').replaceChildren(...batch.cards.map(cardElement));
      $('review-error').textContent = '';
      renderBar();
      openDialog($('review-dialog'));
      const mine = batch;
      // The page compares fingerprints with the cut-out's own scripts, which load with the first batch.
      QuenImaging.ready().then(() => {
        if (batch !== mine) return;
        process(mine);
        printsOfWardrobe(mine);
      }, (err) => {
        if (batch === mine) $('review-error').textContent = messageOf(err);
      });
    }

    // ---- Reading the photos: in workers where they can start, else on the page between its tasks ----

    /** Runners that review a file each: workers under the host, else one on the page's thread. */
    function runners() {
      const count = Math.max(1, Math.min(MAX_WORKERS, navigator.hardwareConcurrency || 2));
      const made = [];
      try {
        for (let i = 0; i < count; i++) made.push(workerRunner(new Worker('review-worker.js')));
      } catch {
        // A page opened from its files may start no worker.
        for (const runner of made) runner.stop();
        return [pageRunner()];
      }
      return made;
    }

    function workerRunner(worker) {
      let pending = null;
      worker.onmessage = (event) => {
        const settle = pending;
        pending = null;
        if (settle) settle.resolve(event.data.result);
      };
      worker.onerror = (event) => {
        event.preventDefault();
        const settle = pending;
        pending = null;
        if (settle) settle.reject(new Error('worker'));
      };
      return {
        run: (file) => new Promise((resolve, reject) => {
          pending = { resolve, reject };
          worker.postMessage({ id: 0, file });
        }),
        stop: () => worker.terminate(),
      };
    }

    // A pause between the steps lets the page draw and answer what the user does.
    const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));

    function pageRunner() {
      return { run: (file) => QuenPhotoReview.review(file, nextTask), stop: () => {} };
    }

    function process(mine) {
      mine.runners = runners();
      mine.waiting = mine.cards.slice();
      for (const runner of mine.runners) runNext(mine, runner);
    }

    async function runNext(mine, runner) {
      while (batch === mine && mine.waiting.length) {
        const card = mine.waiting.shift();
        if (!mine.cards.includes(card)) continue;
        let result;
        try {
          result = await runner.run(card.file);
        } catch {
          // A worker that failed to start or broke hands its file to the page's own runner.
          runner.stop();
          result = await pageRunner().run(card.file);
        }
        if (batch !== mine || !mine.cards.includes(card)) continue;
        fill(card, result);
        renderBar();
      }
      runner.stop();
    }

    function stopBatch() {
      if (!batch) return;
      for (const card of batch.cards) if (card.url) URL.revokeObjectURL(card.url);
      if (batch.runners) for (const runner of batch.runners) runner.stop();
      batch = null;
    }

    /** A card's review has come: its fields as the editor would propose them. */
    function fill(card, result) {
      if (!result.ok) {
        Object.assign(card, { state: 'failed', error: result.error });
        updateCard(card);
        return;
      }
      const [category] = result.categories;
      card.review = result;
      card.url = URL.createObjectURL(result.photo);
      card.fields = {
        name: '', category, colors: result.colors.slice(0, 2), warmth: 2, occasions: [], pattern: false, rain: false,
        fav: false, archived: false, notes: '', lift: true,
      };
      setCategory(card, category);
      card.state = 'ready';
      card.doubtful = result.doubtful;
      card.lookAlike = lookAlike(card);
      updateCard(card);
      // Photos come in any order: a later photo read before this one may look like it.
      const at = batch.cards.indexOf(card);
      for (const later of batch.cards.slice(at + 1)) {
        if (later.state !== 'ready' || later.lookAlike || !window.QuenLookAlike.alike(later.review.print, result.print)) continue;
        later.lookAlike = `${card.file.name} in this batch`;
        updateCard(later);
      }
    }

    // ---- Photos that look like a piece already kept, or like another photo of the batch ----

    // Fingerprints of the wardrobe's photos that have none stored (pieces added before they were
    // kept), made once a page from the stored photos, in the background.
    const madePrints = new Map();
    let printing = null;

    function printsOfWardrobe(mine) {
      if (!printing) printing = makePrints();
      printing.then(() => {
        if (batch !== mine) return;
        for (const card of mine.cards) {
          if (card.state !== 'ready' || card.lookAlike) continue;
          card.lookAlike = lookAlike(card);
          if (card.lookAlike) updateCard(card);
        }
      });
    }

    async function makePrints() {
      const waiting = shell.state.items.filter((piece) => piece.photo && !piece.print && !piece.art && !madePrints.has(piece.photo));
      for (const piece of waiting) {
        try {
          const img = await QuenImaging.loadImage(await shell.fullPicture(piece));
          madePrints.set(piece.photo, QuenImaging.fingerprint(QuenImaging.toCanvas(img, 1000, 0)));
        } catch {
          // A photo that does not load is compared with nothing.
        }
        await nextTask();
      }
      printing = null;
    }

    /** What the card looks like: "“Navy top”" of the wardrobe, or another photo of the batch before it; else ''. */
    function lookAlike(card) {
      const print = card.review.print;
      for (const piece of shell.state.items) {
        const other = piece.print || madePrints.get(piece.photo);
        if (other && window.QuenLookAlike.alike(print, other)) return `“${piece.name}”`;
      }
      for (const other of batch.cards) {
        if (other === card) break;
        if (other.state === 'ready' && window.QuenLookAlike.alike(print, other.review.print)) return `${other.file.name} in this batch`;
      }
      return '';
    }

    /** A category for a card: its warmth and name follow unless the user chose them. */
    function setCategory(card, category) {
      card.fields.category = category;
      if (!category) return;
      if (!card.warmthSet) card.fields.warmth = DEFAULT_WARMTH[category];
      if (!card.named) card.fields.name = proposedName(card.fields.colors, category);
    }

    // ---- The cards ----

    function cardElement(card) {
      card.el = h('div', {
        class: 'review-card', role: 'group', 'aria-label': card.file.name,
        dataset: { file: card.file.name, state: card.state },
        onclick: (event) => onCardClick(card, event),
      });
      updateCard(card);
      return card.el;
    }

    const categoryOptions = (current, empty) => [
      h('option', { value: '', text: empty, selected: !current, disabled: true }),
      ...QuenEngine.CATEGORIES.map((c) => h('option', { value: c.id, text: c.label, selected: c.id === current })),
    ];

    /** Draws a card for its state: its controls are made once a photo is read, and follow its fields after. */
    function updateCard(card) {
      const { el, file } = card;
      el.dataset.state = card.state;
      el.classList.toggle('picked', card.picked);
      if (card.state === 'working') {
        el.replaceChildren(h('span', { class: 'review-file', text: file.name }),
          h('div', { class: 'review-pic working' }, h('span', { text: 'Working…' })));
      } else if (card.state === 'failed') {
        el.replaceChildren(h('span', { class: 'review-file', text: file.name }),
          h('p', { class: 'review-failed', text: card.error }),
          h('div', { class: 'review-tools' }, h('button', {
            type: 'button', class: 'text-btn review-remove', text: 'Remove', onclick: () => removeCards([card]),
          })));
      } else {
        el.replaceChildren(...readyParts(card).filter(Boolean));
        syncCard(card);
      }
    }

    // A ready card's controls, kept on the card so that edits touch only what changed.
    function readyParts(card) {
      const { file } = card;
      const label = (text) => `${text}: ${file.name}`;
      card.ui = {
        pick: h('input', {
          type: 'checkbox', class: 'review-pick', 'aria-label': label('Select'), onclick: (event) => onPickClick(card, event),
        }),
        saveError: h('p', { class: 'review-failed' }),
        name: h('input', {
          type: 'text', class: 'review-name', maxlength: '80', 'aria-label': label('Name'), placeholder: 'Name this piece',
          oninput: (event) => {
            card.fields.name = event.target.value.slice(0, 80);
            card.named = true;
          },
        }),
        cat: h('select', {
          class: 'review-cat', 'aria-label': label('Category'),
          onchange: (event) => {
            setCategory(card, event.target.value);
            syncCard(card);
            renderBar();
          },
        }, categoryOptions(null, 'Category…')),
        warmth: h('select', {
          class: 'review-warmth', 'aria-label': label('Warmth'),
          onchange: (event) => {
            card.fields.warmth = Number(event.target.value);
            card.warmthSet = true;
          },
        }, WARMTH_LABELS.map((text, i) => h('option', { value: String(i + 1), text }))),
        flags: h('span', { class: 'review-flags' }),
      };
      const { colors } = card.fields;
      return [
        h('label', { class: 'review-top' }, card.ui.pick, h('span', { class: 'review-file', text: file.name })),
        h('div', { class: `review-pic${card.review.cut ? ' cut' : ''}` }, h('img', { src: card.url, alt: '' })),
        card.doubtful && h('p', {
          class: 'review-doubt', text: 'Check the cut-out',
          title: 'It may have kept some floor or lost part of the piece: Edit to touch it up.',
        }),
        card.lookAlike && h('p', { class: 'review-dupe', text: `Looks like ${card.lookAlike}` }),
        card.ui.saveError,
        card.ui.name,
        h('div', { class: 'review-row' }, card.ui.cat, card.ui.warmth),
        h('div', { class: 'review-row' },
          h('span', { class: 'dots', role: 'img', 'aria-label': `Colours: ${colors.map((c) => familyLabel(c.family)).join(', ')}` },
            colors.map((colour) => h('i', { style: `background:${colour.hex || familyHex(colour.family)}` }))),
          card.ui.flags),
        h('div', { class: 'review-tools' },
          h('button', { type: 'button', class: 'text-btn review-edit', text: 'Edit', onclick: () => editCard(card) }),
          h('button', { type: 'button', class: 'text-btn review-remove', text: 'Remove', onclick: () => removeCards([card]) })),
      ];
    }

    /** A ready card's controls follow its fields and its selection. */
    function syncCard(card) {
      const { ui, fields } = card;
      card.el.classList.toggle('picked', card.picked);
      ui.pick.checked = card.picked;
      if (document.activeElement !== ui.name) ui.name.value = fields.name;
      ui.cat.value = fields.category || '';
      ui.warmth.value = String(fields.warmth);
      ui.flags.textContent = flagsText(fields);
      ui.saveError.textContent = card.saveError;
      ui.saveError.hidden = !card.saveError;
    }

    function flagsText(fields) {
      const parts = [...fields.occasions.map(occLabel), fields.pattern && 'Patterned', fields.rain && 'Rain-friendly'];
      return parts.filter(Boolean).join(' · ');
    }

    // ---- Selecting: a click, shift and a click for a run, Select all, and the boxes by keyboard ----

    const readyCards = () => batch.cards.filter((card) => card.state === 'ready');
    const pickedCards = () => readyCards().filter((card) => card.picked);

    function onCardClick(card, event) {
      if (card.state !== 'ready' || event.target.closest('input, select, button, label, a')) return;
      pick(card, !card.picked, event.shiftKey);
    }

    function onPickClick(card, event) {
      event.stopPropagation();
      pick(card, event.target.checked, event.shiftKey);
    }

    /** Picks a card, or with shift the run from the last one clicked, as the click asked. */
    function pick(card, on, run) {
      const at = batch.cards.indexOf(card);
      const from = run && batch.anchor >= 0 ? Math.min(batch.anchor, at) : at;
      const to = run && batch.anchor >= 0 ? Math.max(batch.anchor, at) : at;
      for (let i = from; i <= to; i++) markPicked(batch.cards[i], on);
      batch.anchor = at;
      renderBar();
    }

    function markPicked(card, on) {
      if (card.state !== 'ready' || card.picked === on) return;
      card.picked = on;
      card.el.classList.toggle('picked', on);
      card.ui.pick.checked = on;
    }

    function pickAll() {
      const on = pickedCards().length < readyCards().length;
      for (const card of readyCards()) markPicked(card, on);
      renderBar();
    }

    // ---- Editing the selected cards at once ----

    function forPicked(change) {
      for (const card of pickedCards()) {
        change(card);
        syncCard(card);
      }
      renderBar();
    }

    function setPickedCategory(category) {
      forPicked((card) => setCategory(card, category));
    }

    function setPickedWarmth(warmth) {
      forPicked((card) => {
        card.fields.warmth = warmth;
        card.warmthSet = true;
      });
    }

    /** An occasion or a flag goes on every selected card, or off them all when all had it. */
    function togglePicked(has, set) {
      const all = pickedCards().every((card) => has(card.fields));
      forPicked((card) => set(card.fields, !all));
    }

    function toggleOccasion(id) {
      togglePicked((f) => f.occasions.includes(id), (f, on) => {
        f.occasions = on ? [...new Set([...f.occasions, id])] : f.occasions.filter((o) => o !== id);
      });
    }

    function removeCards(cards) {
      for (const card of cards) {
        card.el.remove();
        if (card.url) URL.revokeObjectURL(card.url);
      }
      batch.cards = batch.cards.filter((card) => !cards.includes(card));
      batch.anchor = -1;
      renderBar();
      if (!batch.cards.length) closeGrid();
    }

    /** The counts, the progress, the selection's controls and the add button follow the cards. */
    function renderBar() {
      if (!batch) return;
      const cards = batch.cards;
      const done = cards.filter((card) => card.state !== 'working').length;
      const ready = readyCards();
      const picked = ready.filter((card) => card.picked);
      $('review-progress').max = Math.max(1, cards.length);
      $('review-progress').value = done;
      $('review-count').textContent = `${done} of ${cards.length}`;
      $('review-progress-row').hidden = done === cards.length;
      $('review-step').textContent = done === cards.length ? `${plural(cards.length, 'photo')} read` : 'Reading your photos…';
      $('review-picked').textContent = picked.length ? `${picked.length} selected` : 'None selected';
      $('review-all').textContent = ready.length && picked.length === ready.length ? 'Select none' : 'Select all';
      $('review-all').disabled = !ready.length;
      for (const id of ['review-set-cat', 'review-set-warmth', 'review-set-pattern', 'review-set-rain', 'review-drop']) {
        $(id).disabled = !picked.length;
      }
      for (const button of $('review-set-occ').querySelectorAll('button')) button.disabled = !picked.length;
      $('review-set-pattern').setAttribute('aria-pressed', String(picked.length > 0 && picked.every((c) => c.fields.pattern)));
      $('review-set-rain').setAttribute('aria-pressed', String(picked.length > 0 && picked.every((c) => c.fields.rain)));
      for (const button of $('review-set-occ').querySelectorAll('button')) {
        button.setAttribute('aria-pressed', String(picked.length > 0 && picked.every((c) => c.fields.occasions.includes(button.value))));
      }
      const addable = ready.filter((card) => card.fields.category).length;
      const add = $('review-add');
      add.textContent = `Add ${plural(addable, 'piece')}`;
      add.disabled = !addable || batch.adding;
      $('review-error').textContent = ready.length > addable && done === cards.length
        ? `Choose a category for ${plural(ready.length - addable, 'photo')} to add ${ready.length - addable === 1 ? 'it' : 'them'} too.` : '';
    }

    // ---- One card in the editor ----

    async function editCard(card) {
      const mine = batch;
      let kept;
      try {
        kept = await reviewPiece(card.file, { ...card.fields, named: card.named, warmthSet: card.warmthSet });
      } catch (err) {
        card.saveError = messageOf(err);
        syncCard(card);
        return;
      }
      if (!kept || batch !== mine || !mine.cards.includes(card)) return;
      const [photo, original] = await Promise.all([QuenImaging.encodeBlob(kept.canvas, kept.cut),
        QuenImaging.encodeBlob(kept.base, false)]);
      if (batch !== mine) return;
      if (card.url) URL.revokeObjectURL(card.url);
      // Looked at and touched up by hand, the cut-out is no longer in doubt.
      Object.assign(card, {
        fields: kept.fields, named: true, warmthSet: true, saveError: '', url: URL.createObjectURL(photo), doubtful: false,
        review: { ...card.review, cut: kept.cut, photo, original, print: QuenImaging.fingerprint(kept.canvas) },
      });
      updateCard(card);
      renderBar();
    }

    // ---- Adding: every photo stored as the editor stores one, then one write of the document ----

    /** Stores a card's photo, original and small version; gives the piece, or throws with the reason. */
    async function storeCard(card, wardrobe) {
      const { review, fields } = card;
      const [photo, original] = await Promise.all([QuenStore.blobToDataUrl(review.photo), QuenStore.blobToDataUrl(review.original)]);
      const { photoId, originalId } = await storePictures(photo, original, wardrobe);
      // A small version that could not be stored is made again when it is first shown.
      await createImageBitmap(review.photo).then((bitmap) => pictures.storeSmall(photoId, bitmap, review.cut)
        .finally(() => bitmap.close())).catch(() => {});
      // What the editor keeps of a piece: the batch's own `lift` stays behind.
      const kept = { ...fields };
      delete kept.lift;
      return {
        id: uid(), ...kept, name: (kept.name || proposedName(kept.colors, kept.category)).trim().slice(0, 80),
        sample: false, created: new Date().toISOString(), wornDates: [], photo: photoId, original: originalId, cutout: review.cut,
        print: review.print,
      };
    }

    async function addAll() {
      const mine = batch;
      const cards = readyCards().filter((card) => card.fields.category);
      if (!cards.length || mine.adding) return;
      mine.adding = true;
      renderBar();
      const wardrobe = shell.generation;
      const pieces = new Map();
      const failures = [];
      await fewAtOnce(cards, async (card) => {
        try {
          pieces.set(card, await storeCard(card, wardrobe));
        } catch (err) {
          failures.push(card);
          card.saveError = `Not saved: ${messageOf(err)}`;
        }
      });
      mine.adding = false;
      // In the order of the cards, whichever was stored first, and in one write.
      const added = cards.filter((card) => pieces.has(card));
      if (added.length) {
        shell.state.items.push(...added.map((card) => pieces.get(card)));
        save();
        shell.parts.today.forgetLook();
        renderAll();
        toast(`Added ${plural(added.length, 'piece')} to your wardrobe.`);
      }
      if (batch !== mine) return;
      for (const card of failures) syncCard(card);
      removeCards(added);
      // What is left of photos that could not be read is nothing to add.
      if (batch && batch.cards.every((card) => card.state === 'failed')) closeGrid();
      if (batch && failures.length) {
        $('review-error').textContent = `${plural(failures.length, 'photo')} could not be saved; ` +
          'they stay here. Your storage may be full.';
      }
    }

    // ---- Closing ----

    /** Closing with photos not added asks first. */
    async function askToClose() {
      const left = batch ? batch.cards.filter((card) => card.state !== 'failed').length : 0;
      if (left && !(await confirmBox('Leave these photos?', `${plural(left, 'photo')} not added yet will be left out ` +
        'of your wardrobe.', 'Leave them', true))) return;
      closeGrid();
    }

    function closeGrid() {
      stopBatch();
      const dialog = $('review-dialog');
      if (dialog.open) dialog.close();
      $('review-grid').replaceChildren();
    }

    function bind() {
      $('review-set-cat').replaceChildren(...categoryOptions(null, 'Category…'));
      $('review-set-warmth').replaceChildren(h('option', { value: '', text: 'Warmth…', selected: true, disabled: true }),
        ...WARMTH_LABELS.map((text, i) => h('option', { value: String(i + 1), text })));
      $('review-set-occ').replaceChildren(...QuenEngine.OCCASIONS.map((o) => h('button', {
        type: 'button', value: o.id, text: o.label, 'aria-pressed': 'false', onclick: () => toggleOccasion(o.id),
      })));
      $('review-set-cat').addEventListener('change', (event) => {
        setPickedCategory(event.target.value);
        event.target.value = '';
      });
      $('review-set-warmth').addEventListener('change', (event) => {
        setPickedWarmth(Number(event.target.value));
        event.target.value = '';
      });
      $('review-set-pattern').addEventListener('click', () => togglePicked((f) => f.pattern, (f, on) => { f.pattern = on; }));
      $('review-set-rain').addEventListener('click', () => togglePicked((f) => f.rain, (f, on) => { f.rain = on; }));
      $('review-drop').addEventListener('click', () => removeCards(pickedCards()));
      $('review-all').addEventListener('click', pickAll);
      $('review-add').addEventListener('click', addAll);
      for (const id of ['review-close', 'review-cancel']) $(id).addEventListener('click', askToClose);
      // Enter in a card's name is no way out of the grid.
      $('review-form').addEventListener('submit', (event) => event.preventDefault());
      $('review-dialog').addEventListener('cancel', (event) => {
        event.preventDefault();
        askToClose();
      });
    }

    return { bind, open, reset: closeGrid };
  }

  (window.quenParts = window.quenParts || []).push({ name: 'review', start });
})();
