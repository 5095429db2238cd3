// The piece editor: one new photo, a stored piece, or a photo of the review grid's batch; the
// cut-out with its tolerance, turns and brush, the piece's fields, and storing its photos.
(function () {
  'use strict';

  const { QuenEngine, QuenStore, QuenImaging, QuenInsights, QuenPictures, QuenPhotoFiles } = window;

  function start(shell) {
    const { save, deleteAfterSave, toast, confirmBox, pictures, fullPicture, isCut, renderAll, h, $, uid, currency,
      catLabel, familyHex, familyLabel, messageOf } = shell;
    const { PHOTO_SIDE, isImageFile, decodeFile } = QuenPhotoFiles;
    const { washOffered, washNote, toggleWash } = shell.parts.laundry;
    const { scrubIds } = shell.parts.plans;
    const forgetLook = () => shell.parts.today.forgetLook();

    const DEFAULT_WARMTH = { top: 2, knit: 4, bottom: 3, dress: 2, outer: 4, shoes: 2, bag: 1, accessory: 2 };
    const WARMTH_LABELS = ['Airy', 'Light', 'Medium', 'Warm', 'Very warm'];
    const DEFAULT_TOL = 30;
    const NOTE_LIFTED = 'Background lifted. Touch up with Keep or Remove if an edge is off.';
    const NOTE_NO_PLAIN = 'No plain background found. Raise the tolerance, or use a photo on a plain surface. ' +
      'The photo will be shown framed.';
    const NOTE_FRAMED = 'Shown as a framed photo.';
    // Past this share of the picture lifted, the fill has most likely run into a pale garment.
    const BITTEN_SHARE = 0.88;
    const NOTE_BITTEN = ' Most of the picture was lifted: if the piece looks bitten into, paint Keep over ' +
      'what is missing, or turn lifting off.';
    const NOTE_DOUBT = ' This cut-out may be off: check its edges, and paint Keep over what is missing or Remove over floor it kept.';
    const BRUSH_SIZE = 18;    // brush diameter on screen, in CSS pixels
    const VEIL = 200; // of 255: how far what the cut-out leaves out fades while touching up
    const WARM_UPS = 8; // small made-up cut-outs once the wardrobe is first shown
    const ADDED_ONE = 'Added 1 piece to your wardrobe.';

    // The editor's whole state; one record for the life of the page. `img` is the photo as a
    // canvas at most PHOTO_SIDE on its longer side, `base` that turned as the user asked.
    // In the 'review' mode `item` holds the batch photo's fields and `review` what its Save resolves.
    const pd = {
      mode: 'new', item: null, review: null, img: null, base: null, canvas: null,
      cut: false, rotate: 0, lift: true, tol: DEFAULT_TOL, photoDirty: false, nameTouched: false,
      colorsTouched: false, warmthTouched: false, cat: null, colors: [], warmth: 2, occ: [],
      session: null, strokes: [], brush: null, brushSize: BRUSH_SIZE, alpha: null, crop: null,
    };
    let opening = 0;          // counts openings, so a late original or picture finds its piece gone
    let picked = 0;           // counts photos picked, so only the latest one opens
    let decoding = 0;         // photos on their way to the editor
    let saving = false;       // a piece is on its way to the store: what would change it waits
    let tolTimer = null;
    let warmed = false;       // the cut-out's warm-up has started

    // Photos are added from the wardrobe, so its first showing warms the cut-out up: a few small
    // made-up photos, one at each idle moment, have the browser compile it before the user's first
    // photo comes (cut by code run cold, that photo took about a third longer). A photo on its
    // way ends the warm-up.
    function warmCutout() {
      if (warmed) return;
      warmed = true;
      const idle = window.requestIdleCallback || ((run) => setTimeout(run, 50));
      let left = WARM_UPS;
      const step = () => {
        if (left <= 0 || decoding || $('piece-dialog').open) return;
        left -= 1;
        QuenImaging.warmUp();
        idle(step);
      };
      // A failed load is told when a photo needs the cut-out.
      QuenImaging.ready().then(() => idle(step), () => {});
    }

    /** One photo opens in the editor; several go to the review grid, at most its batch's size. */
    function addFiles(files) {
      const usable = Array.from(files).filter(isImageFile);
      if (!usable.length) {
        toast('Choose image files (JPEG, PNG or WebP).');
        return;
      }
      if (usable.length > 1) shell.parts.review.open(usable);
      else openNewPhoto(usable[0]);
    }

    async function openNewPhoto(file) {
      const mine = ++picked;
      decoding += 1;
      try {
        // The first time, the cut-out's scripts load while the photo decodes.
        const [img] = await Promise.all([decodeFile(file), QuenImaging.ready()]);
        if (mine === picked) openPiece('new', null, img);
      } catch (err) {
        if (mine === picked) toast(`${file.name}: ${messageOf(err)}`);
      } finally {
        decoding -= 1;
      }
    }

    /**
     * Opens the editor on a photo of the review grid's batch with the fields it has so far; resolves
     * with what Save keeps ({ fields, canvas, base, cut }) or with null when it is closed without.
     */
    async function reviewPiece(file, fields) {
      const mine = ++picked;
      const [img] = await Promise.all([decodeFile(file), QuenImaging.ready()]);
      if (mine !== picked) return null;
      return new Promise((resolve) => openPiece('review', fields, img, resolve));
    }

    // -- The editor --

    function openPiece(mode, item, img, done = null) {
      opening += 1;
      if (pd.review) pd.review(null);
      // A batch photo's name and warmth follow its category until the user chose them.
      const edit = mode === 'edit';
      const review = mode === 'review';
      Object.assign(pd, {
        mode, item, img, review: done, base: null, canvas: null, cut: false, rotate: 0, photoDirty: !edit,
        session: null, strokes: [], brush: null, alpha: null, crop: null,
        nameTouched: edit || (review && item.named), colorsTouched: edit, warmthTouched: edit || (review && item.warmthSet),
        catTouched: false,
      });
      const isNew = mode === 'new';
      $('piece-step').textContent = isNew ? 'New piece' : review ? 'Photo of the batch' : catLabel(item.category);
      $('piece-title').textContent = isNew ? 'Describe this piece' : item.name;
      $('p-delete').hidden = !edit;
      $('p-save').textContent = review ? 'Keep in the batch' : 'Save piece';
      $('piece-error').textContent = '';
      if (isNew) {
        Object.assign(pd, { cat: null, colors: [], warmth: 2, occ: [], lift: true, tol: DEFAULT_TOL });
        $('p-name').value = '';
        $('p-notes').value = '';
        for (const id of ['p-pattern', 'p-rain', 'p-fav', 'p-archived']) $(id).checked = false;
      } else {
        Object.assign(pd, {
          cat: item.category, colors: item.colors.map((c) => ({ ...c })), warmth: item.warmth,
          occ: item.occasions.slice(), lift: review ? item.lift !== false : isCut(item), tol: DEFAULT_TOL,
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
      for (const id of ['p-save', 'p-delete']) $(id).disabled = on;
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
        note = !lifted.ok ? NOTE_NO_PLAIN : NOTE_LIFTED + (lifted.removed > BITTEN_SHARE ? NOTE_BITTEN
          : lifted.doubtful ? NOTE_DOUBT : '');
      }
      Object.assign(pd, { canvas, cut });
      $('lift-note').textContent = note;
      // A new photo's category is guessed from what it shows, until the user chooses one.
      const guessing = pd.mode === 'new' && !pd.catTouched;
      if (guessing) {
        pd.cat = QuenImaging.guessCategory(canvas)[0];
        if (!pd.warmthTouched) pd.warmth = DEFAULT_WARMTH[pd.cat];
      }
      syncBrushTools();
      // While painting, the picture to paint on is the preview; the cut-out's own picture waits
      // until the brush is put down.
      if (pd.brush) drawTouch();
      else showPreview();
      if (!pd.colorsTouched) pd.colors = QuenImaging.readColours(canvas, cut);
      if (guessing || !pd.colorsTouched) renderPieceFields();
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
      $('p-name').value = proposedName(pd.colors, pd.cat);
    }

    function renderPieceFields() {
      $('p-cat').replaceChildren(...QuenEngine.CATEGORIES.map((c) => h('button', {
        type: 'button', role: 'radio', 'aria-checked': String(pd.cat === c.id), title: c.hint,
        onclick: () => {
          pd.cat = c.id;
          pd.catTouched = true;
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
        const [img] = await Promise.all([QuenImaging.loadImage(data), QuenImaging.ready()]);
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
          const [img] = await Promise.all([decodeFile(file), QuenImaging.ready()]);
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
      $('p-wash-toggle').textContent = note ? 'Back from the wash' : 'Send to the wash';
    }

    // A restore or Delete everything replaced the wardrobe while a piece was being stored.
    class WardrobeReplaced extends Error {}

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
      const { mode, item } = pd;
      if (mode === 'review') {
        const fields = pieceFields(name);
        setKnown(fields, price, acquired);
        const { review, canvas, base, cut, lift } = pd;
        pd.review = null;
        review({ fields: { ...fields, lift }, canvas, base, cut });
        $('piece-dialog').close();
        return;
      }
      const mine = opening;
      const wardrobe = shell.generation;
      let failure = null;
      setSaving(true);
      try {
        const fields = pieceFields(name);
        if (mode === 'new') {
          const piece = { id: uid(), ...fields, sample: false, created: new Date().toISOString(), wornDates: [] };
          setKnown(piece, price, acquired);
          await storePhoto(piece, wardrobe);
          shell.state.items.push(piece);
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
        forgetLook();
      } catch (err) {
        failure = err instanceof WardrobeReplaced ? err.message
          : `Could not save this photo: ${(err && err.message) || 'storage error'}. Your storage may be full.`;
      } finally {
        setSaving(false);
      }
      const added = !failure && mode === 'new';
      if (mine !== opening || !$('piece-dialog').open) {
        // Closed while saving: the piece is told of all the same.
        if (failure || added) toast(failure || ADDED_ONE);
        renderAll();
      } else if (failure) {
        error.textContent = failure;
      } else {
        $('piece-dialog').close();
        renderAll();
        if (added) toast(ADDED_ONE);
      }
    }

    /**
     * Stores a piece's photo, then its original (data URLs), for the wardrobe `wardrobe` (a
     * generation), and gives their ids. When a restore or Delete everything replaced that wardrobe
     * meanwhile, the piece belongs to none: its new pictures go and it fails; so does a failed put,
     * leaving nothing behind.
     */
    async function storePictures(photo, original, wardrobe) {
      const photoId = `p${uid()}`;
      const originalId = `o${uid()}`;
      await QuenStore.putPhoto(photoId, photo);
      try {
        await QuenStore.putPhoto(originalId, original);
      } catch (err) {
        // Nothing names the new photo yet, so it can go at once.
        Promise.resolve(QuenStore.deletePhoto(photoId)).catch(() => {});
        throw err;
      }
      if (wardrobe !== shell.generation) {
        for (const id of [photoId, originalId]) Promise.resolve(QuenStore.deletePhoto(id)).catch(() => {});
        throw new WardrobeReplaced('The wardrobe was replaced while this piece was being saved, so it was not kept.');
      }
      return { photoId, originalId };
    }

    /** Stores the editor's photo and original for a piece; the ones replaced go once the document without them is written. */
    async function storePhoto(item, wardrobe) {
      const { canvas, cut } = pd;
      const { photoId, originalId } = await storePictures(QuenImaging.encode(canvas, cut), QuenImaging.encode(pd.base, false), wardrobe);
      // A small version that could not be stored is made again when it is first shown.
      await pictures.storeSmall(photoId, canvas, cut).catch(() => {});
      deleteAfterSave(item.photo, item.original);
      item.photo = photoId;
      item.original = originalId;
      item.cutout = cut;
      item.print = QuenImaging.fingerprint(canvas);
    }

    async function deletePiece() {
      const item = pd.item;
      if (!item) return;
      const yes = await confirmBox(`Delete “${item.name}”?`, 'It will be removed from your wardrobe, saved looks ' +
        'and plans. This cannot be undone.', 'Delete', true);
      if (!yes) return;
      shell.state.items = shell.state.items.filter((piece) => piece !== item);
      scrubIds([item.id]);
      deleteAfterSave(item.photo, item.original);
      save();
      forgetLook();
      $('piece-dialog').close();
      renderAll();
    }

    function bind() {
      $('piece-form').addEventListener('submit', (event) => {
        event.preventDefault();
        savePiece();
      });
      $('p-name').addEventListener('input', () => { pd.nameTouched = true; });
      $('p-delete').addEventListener('click', deletePiece);
      $('piece-dialog').addEventListener('close', () => {
        clearTimeout(tolTimer);
        tolTimer = null;
        // A batch photo closed without Save keeps what it had.
        if (pd.review) {
          pd.review(null);
          pd.review = null;
        }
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

    /** The name a piece is given until the user types one: "Navy top". */
    function proposedName(colors, category) {
      const family = colors[0] ? familyLabel(colors[0].family) : '';
      return `${family} ${catLabel(category).toLowerCase()}`.trim();
    }

    return {
      bind, warm: warmCutout, addFiles, editPiece, reviewPiece, storePictures, proposedName, DEFAULT_WARMTH,
      WARMTH_LABELS,
    };
  }

  (window.quenParts = window.quenParts || []).push({ name: 'editor', start });
})();
