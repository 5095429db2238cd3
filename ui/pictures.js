/* Pieces' pictures: where each one is found, and how it reaches the page without holding up the
   first draw. Boards, the wardrobe grid, the studio tray and the pieces list show a small version
   of each photo, kept in the store beside the photo under an id made from the photo's own; the
   piece editor, the image export and backups use the photo itself. Under the desktop host an
   image element fetches a stored picture as a file; from files it comes out of the browser's
   database once it nears the screen, and is shown through an object URL.
   Loaded after imaging.js and before app.js; publishes window.QuenPictures. */
(function (root) {
  'use strict';

  const SMALL_SIDE = 360;
  const SMALL_SUFFIX = '-small';
  const ID_LIMIT = 40;
  const SMALL_QUALITY = 0.85;
  // Reads from the browser's database and small versions made on the spot, at the same time.
  const LOADS_AT_ONCE = 4;
  // Pictures a little below the fold start before they scroll into view.
  const NEAR_SCREEN = '300px';
  // Object URLs kept from the browser's database, the most recently shown; an image already
  // shown keeps its picture when its URL is revoked, and a new one asks the database again.
  const OBJECT_URLS_KEPT = 200;
  const WAITING = 'pic-wait';

  const MISSING = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(
    '<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">' +
    '<rect width="100" height="100" fill="#e7dfd0"/>' +
    '<text x="50" y="54" text-anchor="middle" font-family="sans-serif" font-size="9" fill="#6f685e">PHOTO MISSING</text>' +
    '</svg>');

  /** The id of a photo's small version; null when the photo's id leaves no room for the suffix. */
  function smallIdOf(photoId) {
    if (typeof photoId !== 'string' || photoId === '' || photoId.length + SMALL_SUFFIX.length > ID_LIMIT) return null;
    return photoId + SMALL_SUFFIX;
  }

  /** Every stored picture a wardrobe document needs: each piece's photo, its small version and its original. */
  function keptIds(doc) {
    const kept = new Set();
    for (const piece of doc.items) {
      if (piece.photo) kept.add(piece.photo);
      if (smallIdOf(piece.photo)) kept.add(smallIdOf(piece.photo));
      if (piece.original) kept.add(piece.original);
    }
    return kept;
  }

  /** The stored pictures that go when a photo goes: the photo and its small version. */
  const withSmall = (photoId) => [photoId, smallIdOf(photoId)].filter(Boolean);

  /**
   * The page's pictures over one store. `img(el, piece, size)` fills an image element with the
   * piece's 'small' or 'full' picture; `full(piece)` gives the address of the whole photo;
   * `storeSmall` keeps a new photo's small version; `forget` and `reset` drop what is known about
   * photos that went.
   */
  function create(store, imaging, samples) {
    const fromHost = typeof store.photoUrl === 'function';
    const drawings = new Map();   // drawing, colour and accent -> the drawing's address
    const shown = new Map();      // stored id -> an address known to show it
    const missing = new Set();    // photo ids the store has no picture for (one that does not decode is not counted)
    const loading = new Map();    // stored id -> promise of its address (null when missing)
    const objectUrls = new Map(); // stored id -> object URL made here, least recently shown first
    let generation = 0;           // a reset makes every load still under way forget its answer

    let running = 0;
    const queue = [];
    function pump() {
      while (running < LOADS_AT_ONCE && queue.length) {
        const [work, resolve] = queue.shift();
        running += 1;
        work().catch(() => ({ broken: true })).then((value) => {
          running -= 1;
          resolve(value);
          pump();
        });
      }
    }
    const inTurn = (work) => new Promise((resolve) => {
      queue.push([work, resolve]);
      pump();
    });

    const starts = new WeakMap();  // element waiting to near the screen -> what starts its picture
    const observer = typeof IntersectionObserver === 'function' ? new IntersectionObserver((entries) => {
      for (const entry of entries) {
        if (!entry.isIntersecting) continue;
        observer.unobserve(entry.target);
        const start = starts.get(entry.target);
        starts.delete(entry.target);
        if (start) start();
      }
    }, { rootMargin: NEAR_SCREEN }) : null;

    /** Runs `start` once the element nears the screen; elements of hidden views never do. */
    function whenNearScreen(el, start) {
      if (!observer) {
        start();
        return;
      }
      starts.set(el, start);
      observer.observe(el);
    }

    function drawingOf(piece) {
      const key = `${piece.art}|${piece.colors[0] && piece.colors[0].hex}|${piece.accent || ''}`;
      if (!drawings.has(key)) drawings.set(key, samples.artUrl(piece.art, piece.colors[0] && piece.colors[0].hex, piece.accent));
      return drawings.get(key);
    }

    function dropObjectUrl(id) {
      if (!objectUrls.has(id)) return;
      URL.revokeObjectURL(objectUrls.get(id));
      objectUrls.delete(id);
      shown.delete(id);
    }

    function keepObjectUrl(id, blob) {
      dropObjectUrl(id);
      const url = URL.createObjectURL(blob);
      objectUrls.set(id, url);
      while (objectUrls.size > OBJECT_URLS_KEPT) dropObjectUrl(objectUrls.keys().next().value);
      return url;
    }

    /** Marks an object URL as shown just now, so it is the last to go. */
    function touch(id) {
      const url = objectUrls.get(id);
      if (url === undefined) return;
      objectUrls.delete(id);
      objectUrls.set(id, url);
    }

    /** A stored photo as a blob, or null when the store has none. */
    async function photoBlob(photoId) {
      if (fromHost) {
        const response = await fetch(store.photoUrl(photoId));
        return response.ok ? response.blob() : null;
      }
      const data = await store.getPhoto(photoId);
      return data ? store.dataUrlToBlob(data) : null;
    }

    const canvasBlob = (canvas, type) => new Promise((resolve, reject) => {
      canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('The picture could not be encoded.'))), type, SMALL_QUALITY);
    });

    /** Makes and stores the small version of a picture (a browser that writes no WebP keeps PNG); whether the store took it. */
    async function makeSmall(smallId, picture, transparent) {
      const canvas = imaging.toCanvas(picture, SMALL_SIDE, 0);
      const blob = await canvasBlob(canvas, transparent ? 'image/webp' : 'image/jpeg');
      // Shown this time even if the store refuses it; it is made again on the next need.
      const stored = await store.putPhoto(smallId, await store.blobToDataUrl(blob)).then(() => true, () => false);
      return { blob, stored };
    }

    /** The address that shows a small version just made. */
    const madeUrl = (id, { blob, stored }) => (fromHost && stored ? store.photoUrl(id) : keepObjectUrl(id, blob));

    /**
     * The address that shows a stored picture, made when it is a small version not stored yet:
     * { url }, or { absent: true } when the store has no such photo. A photo that does not decode
     * makes it throw.
     */
    async function find(id, photoId) {
      const mine = generation;
      let url = null;
      if (!fromHost && id !== photoId) {
        const small = await store.getPhoto(id);
        if (small) url = keepObjectUrl(id, store.dataUrlToBlob(small));
      }
      if (!url) {
        const blob = await photoBlob(photoId);
        if (!blob) return { absent: true };
        if (id === photoId) {
          url = fromHost ? store.photoUrl(id) : keepObjectUrl(id, blob);
        } else {
          const bitmap = await createImageBitmap(blob);
          const made = await makeSmall(id, bitmap, blob.type !== 'image/jpeg');
          bitmap.close();
          url = madeUrl(id, made);
        }
      }
      return { url: mine === generation ? url : null };
    }

    /** The address that shows a stored picture; null when there is none to show. */
    function load(id, photoId) {
      if (!loading.has(id)) {
        const mine = generation;
        loading.set(id, inTurn(() => find(id, photoId)).then((found) => {
          if (mine !== generation) return null;
          loading.delete(id);
          if (found.url) shown.set(id, found.url);
          if (found.absent) missing.add(photoId);
          return found.url || null;
        }));
      }
      return loading.get(id);
    }

    /** Shows the picture found, waiting on until it has loaded; the missing-photo card when there is none. */
    function settle(el, url) {
      if (url) {
        el.addEventListener('load', () => el.classList.remove(WAITING), { once: true });
        el.addEventListener('error', () => settle(el, null), { once: true });
        el.src = url;
      } else {
        el.classList.remove(WAITING);
        el.src = MISSING;
      }
    }

    /** Fills an image element with a piece's picture: 'small' (the default) or 'full'. */
    function img(el, piece, size) {
      if (piece.art) {
        el.src = drawingOf(piece);
        return el;
      }
      const photoId = piece.photo;
      if (!photoId || missing.has(photoId)) {
        el.src = MISSING;
        return el;
      }
      const id = size === 'full' ? photoId : smallIdOf(photoId) || photoId;
      if (shown.has(id)) {
        touch(id);
        el.src = shown.get(id);
        return el;
      }
      el.classList.add(WAITING);
      if (fromHost) {
        // Most small versions are on the host already: ask for the file, and make it only when it is not there.
        const ask = () => {
          const url = store.photoUrl(id);
          const onLoad = () => {
            el.classList.remove(WAITING);
            shown.set(id, url);
          };
          const onError = () => {
            el.removeEventListener('load', onLoad);
            load(id, photoId).then((found) => settle(el, found));
          };
          el.addEventListener('load', onLoad, { once: true });
          el.addEventListener('error', onError, { once: true });
          el.src = url;
        };
        // A lazy picture (long lists) is asked for once it nears the screen, as from files.
        if (el.loading === 'lazy') whenNearScreen(el, ask);
        else ask();
      } else {
        whenNearScreen(el, () => load(id, photoId).then((found) => settle(el, found)));
      }
      return el;
    }

    // The pictures of the look most likely shown next, fetched and decoded ahead; held here until
    // the next call, so that the browser keeps them.
    let warmed = [];

    /** Fetches and decodes the small pictures of these pieces ahead of their showing. */
    function warm(pieces) {
      warmed = pieces.filter((piece) => !piece.art && piece.photo && !missing.has(piece.photo)).map((piece) => {
        const ahead = new Image();
        ahead.addEventListener('load', () => ahead.decode().catch(() => {}));
        if (fromHost) {
          img(ahead, piece, 'small');
        } else {
          const id = smallIdOf(piece.photo) || piece.photo;
          const found = shown.has(id) ? Promise.resolve(shown.get(id)) : load(id, piece.photo);
          found.then((url) => { if (url) ahead.src = url; });
        }
        return ahead;
      });
    }

    /**
     * Resolves once the small pictures of these pieces are at hand, so that what is drawn next
     * shows them at once, off the screen too (a page about to print). Under the host each
     * picture is asked for as soon as it is drawn, so there is nothing to wait for here.
     */
    function ready(pieces) {
      if (fromHost) return Promise.resolve();
      return Promise.all(pieces.filter((piece) => !piece.art && piece.photo && !missing.has(piece.photo)).map((piece) => {
        const id = smallIdOf(piece.photo) || piece.photo;
        return shown.has(id) ? null : load(id, piece.photo);
      })).then(() => undefined);
    }

    /**
     * The address of a piece's whole picture: its drawing, its photo, or the missing-photo card when
     * the store has no photo. A photo that is there but does not decode is given as it is, so that
     * whoever draws it can say so.
     */
    async function full(piece) {
      if (piece.art) return drawingOf(piece);
      if (!piece.photo || missing.has(piece.photo)) return MISSING;
      if (!fromHost) return (await store.getPhoto(piece.photo)) || MISSING;
      const url = store.photoUrl(piece.photo);
      const asked = await fetch(url, { method: 'HEAD' }).catch(() => null);
      if (asked && asked.status === 404) {
        missing.add(piece.photo);
        return MISSING;
      }
      return url;
    }

    /** Keeps the small version of a photo just stored, made from its canvas. */
    async function storeSmall(photoId, canvas, transparent) {
      const id = smallIdOf(photoId);
      if (!id) return;
      shown.set(id, madeUrl(id, await makeSmall(id, canvas, transparent)));
    }

    /** Forgets photos that went (replaced or deleted), with their small versions. */
    function forget(photoIds) {
      for (const id of photoIds.filter(Boolean).flatMap(withSmall)) {
        dropObjectUrl(id);
        shown.delete(id);
        loading.delete(id);
        missing.delete(id);
      }
    }

    /** Forgets every picture: the wardrobe was replaced (restore, delete everything). */
    function reset() {
      generation += 1;
      for (const url of objectUrls.values()) URL.revokeObjectURL(url);
      objectUrls.clear();
      shown.clear();
      loading.clear();
      missing.clear();
    }

    return Object.freeze({ img, warm, ready, full, storeSmall, forget, reset });
  }

  const pure = { SMALL_SIDE, MISSING, smallIdOf, keptIds, withSmall };
  if (typeof module === 'object' && module && module.exports) module.exports = pure;
  else root.QuenPictures = Object.freeze({ ...pure, create });
})(typeof window !== 'undefined' ? window : globalThis);
