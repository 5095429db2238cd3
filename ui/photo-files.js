// Photo files as the user picks or drops them: read, checked and decoded at most PHOTO_SIDE
// pixels on the longer side, each refusal a sentence the user can act on. Runs in the page and
// in the review grid's workers alike.
(function () {
  'use strict';

  const { QuenImaging } = window;

  const LARGEST_FILE = 60000000;
  const PHOTO_SIDE = 1000; // a photo is kept at most this many pixels on its longer side
  const IMAGE_NAME = /\.(jpe?g|png|webp|gif|avif|heic|heif)$/i;
  // The brands of HEIC and HEIF files, what iPhones take unless told otherwise: the file starts
  // with an "ftyp" box naming one of them. Most browsers cannot decode them.
  const HEIF_BRANDS = ['heic', 'heix', 'hevc', 'hevx', 'heim', 'heis', 'mif1', 'msf1'];
  const NOT_OPENED_HEIC = 'This is a HEIC photo, the format iPhones take, which this browser cannot open. Export it ' +
    'as a JPEG and add it again, or set the iPhone\'s camera to Most Compatible (Settings, Camera, Formats) for the photos to come.';

  /** Whether a picked or dropped file is taken for a photo: by its type, else by its name. */
  const isImageFile = (file) => /^image\//.test(file.type) || IMAGE_NAME.test(file.name);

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
    if (photo.status === 'rejected') throw (await isHeif(file)) ? new Error(NOT_OPENED_HEIC) : photo.reason;
    return photo.value;
  }

  async function isHeif(file) {
    const head = new Uint8Array(await file.slice(0, 12).arrayBuffer().catch(() => new ArrayBuffer(0)));
    const text = String.fromCharCode(...head.subarray(4, 12));
    return text.startsWith('ftyp') && HEIF_BRANDS.includes(text.slice(4));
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

  window.QuenPhotoFiles = Object.freeze({ PHOTO_SIDE, isImageFile, decodeFile });
})();
