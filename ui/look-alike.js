// A small fingerprint of a cut-out, its shape and colours, to find a photo that looks like a
// piece already kept: the same photo added again, turned a quarter or a half, or saved again as
// JPEG and cut out anew. A square around the garment's middle, as wide as a few times its
// spread (which a stray bit of floor kept by one cut-out moves less than it moves the box), is
// read as coverage on a SHAPE × SHAPE grid and as mean colours on a coarser COLOUR × COLOUR one; two fingerprints are
// compared in the four quarter turns of the second, and the closest counts. A fingerprint is a
// short text, so a piece can keep it. Pure functions over { width, height, data } RGBA buffers.
(function () {
  'use strict';

  const VERSION = '1';
  const SHAPE = 12; // coverage cells a side
  const COLOUR = 6; // colour cells a side; each spans SHAPE / COLOUR coverage cells a side
  const SAMPLES = 6; // at most this many points a coverage cell's side is sampled at
  const OPAQUE = 128; // alpha from which a pixel belongs to the garment
  const SPAN = 3; // side of the square read, in root-mean-square distances of the garment from its middle
  const MIDDLE_POINTS = 40000; // about this many pixels are visited to find the middle and the spread
  const COLOUR_WEIGHT = 3; // of the colour difference against the shape's
  const PATTERN_WEIGHT = 0.5; // of a colour cell's pattern (its light's spread) against its colour
  const PATTERN_SCALE = 2; // the spread's byte is this many times the spread
  const ALIKE_BELOW = 0.2; // distance under which two cut-outs look like the same piece
  const BYTES = SHAPE * SHAPE + 4 * COLOUR * COLOUR;

  // The garment's middle and the side of the square read around it, or null for a cut-out
  // with no pixel of alpha OPAQUE or more.
  function frame(pixels) {
    const { width: w, height: h, data } = pixels;
    const stride = Math.max(1, Math.floor(Math.sqrt((w * h) / MIDDLE_POINTS)));
    let n = 0;
    let sx = 0;
    let sy = 0;
    let squares = 0;
    for (let y = 0; y < h; y += stride) {
      for (let x = 0; x < w; x += stride) {
        if (data[(y * w + x) * 4 + 3] < OPAQUE) continue;
        n++;
        sx += x;
        sy += y;
        squares += x * x + y * y;
      }
    }
    if (n === 0) return null;
    const x = sx / n;
    const y = sy / n;
    const spread = Math.sqrt(Math.max(1, squares / n - x * x - y * y));
    return { x: x + 0.5, y: y + 0.5, side: SPAN * spread };
  }

  // Bytes of the fingerprint: SHAPE² coverages (0 to 255), then per colour cell its light, two
  // opponent channels (red against green, yellow against blue) and its light's spread (a
  // pattern's checks or stripes), each a byte.
  function fingerprintBytes(pixels) {
    const bytes = new Uint8Array(BYTES);
    const square = frame(pixels);
    if (!square) return bytes;
    const { width: w, height: h, data } = pixels;
    const { side } = square;
    const left = square.x - side / 2;
    const top = square.y - side / 2;
    const points = Math.min(SAMPLES, Math.ceil(side / SHAPE));
    // Per colour cell, weighed by alpha: the alpha itself, light, the two opponent channels, light².
    const sums = new Float64Array(COLOUR * COLOUR * 5);
    for (let cy = 0; cy < SHAPE; cy++) {
      for (let cx = 0; cx < SHAPE; cx++) {
        let alpha = 0;
        const c = (Math.floor((cy * COLOUR) / SHAPE) * COLOUR + Math.floor((cx * COLOUR) / SHAPE)) * 5;
        for (let sy = 0; sy < points; sy++) {
          const y = Math.floor(top + ((cy + (sy + 0.5) / points) * side) / SHAPE);
          for (let sx = 0; sx < points; sx++) {
            const x = Math.floor(left + ((cx + (sx + 0.5) / points) * side) / SHAPE);
            if (x < 0 || x >= w || y < 0 || y >= h) continue;
            const o = (y * w + x) * 4;
            const a = data[o + 3];
            const light = (data[o] + data[o + 1] + data[o + 2]) / 3;
            alpha += a;
            sums[c] += a;
            sums[c + 1] += light * a;
            sums[c + 2] += ((data[o] - data[o + 1]) / 2 + 128) * a;
            sums[c + 3] += ((data[o] + data[o + 1]) / 4 - data[o + 2] / 2 + 128) * a;
            sums[c + 4] += light * light * a;
          }
        }
        bytes[cy * SHAPE + cx] = Math.round(alpha / (points * points));
      }
    }
    for (let c = 0; c < COLOUR * COLOUR; c++) {
      const a = sums[c * 5];
      if (a === 0) continue;
      const at = SHAPE * SHAPE + c * 4;
      for (let k = 0; k < 3; k++) bytes[at + k] = Math.round(sums[c * 5 + 1 + k] / a);
      const light = sums[c * 5 + 1] / a;
      bytes[at + 3] = Math.min(255, Math.round(PATTERN_SCALE * Math.sqrt(Math.max(0, sums[c * 5 + 4] / a - light * light))));
    }
    return bytes;
  }

  // The fingerprint of a cut-out, as text: the version, a colon, the bytes in base64.
  function of(pixels) {
    return `${VERSION}:${btoa(String.fromCharCode(...fingerprintBytes(pixels)))}`;
  }

  // The bytes of a fingerprint, or null for anything that is not one of this version.
  function bytesOf(fingerprint) {
    if (typeof fingerprint !== 'string' || !fingerprint.startsWith(`${VERSION}:`)) return null;
    let text;
    try {
      text = atob(fingerprint.slice(VERSION.length + 1));
    } catch {
      return null;
    }
    if (text.length !== BYTES) return null;
    return Uint8Array.from(text, (ch) => ch.charCodeAt(0));
  }

  // Cell (x, y) of a grid of `n` cells a side turned clockwise by `quarters`, read from the unturned grid.
  function turnedCell(n, x, y, quarters) {
    if (quarters === 1) return (n - 1 - x) * n + y;
    if (quarters === 2) return (n - 1 - y) * n + (n - 1 - x);
    if (quarters === 3) return x * n + (n - 1 - y);
    return y * n + x;
  }

  // Distance of two fingerprints' bytes with the second turned by `quarters`: the mean coverage
  // difference, plus the colour and pattern difference over the colour cells both cover,
  // weighed by how much they both cover.
  function turnedDistance(a, b, quarters) {
    let shape = 0;
    for (let y = 0; y < SHAPE; y++) {
      for (let x = 0; x < SHAPE; x++) shape += Math.abs(a[y * SHAPE + x] - b[turnedCell(SHAPE, x, y, quarters)]);
    }
    shape /= 255 * SHAPE * SHAPE;
    const span = SHAPE / COLOUR;
    const cover = (bytes, cell, turn) => {
      const cy = Math.floor(cell / COLOUR);
      const cx = cell % COLOUR;
      let sum = 0;
      for (let y = 0; y < span; y++) {
        for (let x = 0; x < span; x++) sum += bytes[turnedCell(SHAPE, cx * span + x, cy * span + y, turn)];
      }
      return sum / (255 * span * span);
    };
    let colour = 0;
    let weight = 0;
    for (let y = 0; y < COLOUR; y++) {
      for (let x = 0; x < COLOUR; x++) {
        const cell = y * COLOUR + x;
        const w = Math.min(cover(a, cell, 0), cover(b, cell, quarters));
        if (w === 0) continue;
        const pa = SHAPE * SHAPE + cell * 4;
        const pb = SHAPE * SHAPE + turnedCell(COLOUR, x, y, quarters) * 4;
        colour += (w * (Math.abs(a[pa] - b[pb]) + Math.abs(a[pa + 1] - b[pb + 1]) + Math.abs(a[pa + 2] - b[pb + 2]) + PATTERN_WEIGHT * Math.abs(a[pa + 3] - b[pb + 3]))) / (3 * 255);
        weight += w;
      }
    }
    return shape + COLOUR_WEIGHT * (weight > 0 ? colour / weight : 1);
  }

  // How unlike two fingerprints are, 0 for the same cut-out, over the second's four quarter
  // turns; Infinity when either is no fingerprint or covers nothing.
  function distance(a, b) {
    const x = bytesOf(a);
    const y = bytesOf(b);
    const covers = (bytes) => bytes.subarray(0, SHAPE * SHAPE).some((v) => v > 0);
    if (!x || !y || !covers(x) || !covers(y)) return Infinity;
    return Math.min(...[0, 1, 2, 3].map((q) => turnedDistance(x, y, q)));
  }

  // Whether two fingerprints look like the same piece.
  function alike(a, b) {
    return distance(a, b) < ALIKE_BELOW;
  }

  const api = { of, distance, alike };
  if (typeof module === 'object' && module && module.exports) module.exports = api;
  else window.QuenLookAlike = Object.freeze(api);
})();
