'use strict';
// The background lift as it was first written, kept unchanged: its border clusters and flood
// fill are the reference for the faster fill in ui/imaging.js (the tests hold the two to the
// same reference colours and backgrounds, bit for bit), and the imaging benchmark times the
// whole of it for scale.
const DEFAULT_TOLERANCE = 30;
const OPAQUE_ALPHA = 200; // border samples and colour points must be more opaque than this
const CLEAR_ALPHA = 30; // pixels less opaque than this count as background wherever they are
const NEIGHBOUR_SHARE = 0.7; // of the tolerance: the largest step between neighbours in the fill
const MIN_REMOVED = 0.06;
const MAX_REMOVED = 0.97;
const BOX_ALPHA = 40;
const MARGIN = 0.03;
const CENTRES = 3;
const PASSES = 8;
const CENTRE_SHARE = 0.12;
const BACKGROUND = 1; // mask bits of the fill
const FAR = 2;

// Redmean weighted distance, divided by 3: about 1 for one step in every channel.
function colourDistance(r1, g1, b1, r2, g2, b2) {
  const mean = (r1 + r2) / 2;
  const dr = r1 - r2;
  const dg = g1 - g2;
  const db = b1 - b2;
  return Math.sqrt((2 + mean / 256) * dr * dr + 4 * dg * dg + (2 + (255 - mean) / 256) * db * db) / 3;
}

// Up to three reference background colours, by k-means over points along the border.
function borderClusters(pixels) {
  const { width: w, height: h, data } = pixels;
  const step = Math.max(1, Math.floor((w + h) / 400));
  const samples = new Float64Array(12 * (Math.ceil(w / step) + Math.ceil(h / step)));
  let n = 0;
  const take = (x, y) => {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    const o = (y * w + x) * 4;
    if (data[o + 3] <= OPAQUE_ALPHA) return;
    samples[n * 3] = data[o];
    samples[n * 3 + 1] = data[o + 1];
    samples[n * 3 + 2] = data[o + 2];
    n++;
  };
  for (let x = 0; x < w; x += step) {
    take(x, 0);
    take(x, 1);
    take(x, h - 1);
    take(x, h - 2);
  }
  for (let y = 0; y < h; y += step) {
    take(0, y);
    take(1, y);
    take(w - 1, y);
    take(w - 2, y);
  }
  if (n === 0) return [];

  const centres = new Float64Array(CENTRES * 3);
  [0, Math.floor(n / 2), n - 1].forEach((s, c) => centres.set(samples.subarray(s * 3, s * 3 + 3), c * 3));
  const counts = new Int32Array(CENTRES);
  const sums = new Float64Array(CENTRES * 3);
  for (let pass = 0; pass < PASSES; pass++) {
    counts.fill(0);
    sums.fill(0);
    for (let s = 0; s < n; s++) {
      const r = samples[s * 3];
      const g = samples[s * 3 + 1];
      const b = samples[s * 3 + 2];
      let best = 0;
      let bestDistance = Infinity;
      for (let c = 0; c < CENTRES; c++) {
        const d = colourDistance(r, g, b, centres[c * 3], centres[c * 3 + 1], centres[c * 3 + 2]);
        if (d < bestDistance) {
          bestDistance = d;
          best = c;
        }
      }
      counts[best]++;
      sums[best * 3] += r;
      sums[best * 3 + 1] += g;
      sums[best * 3 + 2] += b;
    }
    for (let c = 0; c < CENTRES; c++) {
      if (counts[c] === 0) continue;
      for (let k = 0; k < 3; k++) centres[c * 3 + k] = sums[c * 3 + k] / counts[c];
    }
  }
  const references = [];
  for (let c = 0; c < CENTRES; c++) {
    if (counts[c] / n >= CENTRE_SHARE) references.push([centres[c * 3], centres[c * 3 + 1], centres[c * 3 + 2]]);
  }
  return references;
}

// Breadth-first fill from the border through the four side neighbours. A pixel is marked
// when it is queued, so each enters the queue once.
// A pixel's background distance (to the nearest reference colour, 0 for a nearly
// transparent pixel) is worked out only when the fill looks at the pixel, so the inside of
// the garment costs nothing; a pixel found too far from every reference is marked so and
// never worked out again. Mask bits: BACKGROUND, FAR.
function floodBackground(pixels, references, tolerance) {
  const { width: w, height: h, data } = pixels;
  const n = w * h;
  const mask = new Uint8Array(n);
  const queue = new Int32Array(n);
  const refs = new Float64Array(references.length * 3);
  references.forEach((c, i) => refs.set(c, i * 3));
  const refCount = references.length;
  const stepLimit = NEIGHBOUR_SHARE * tolerance;
  const perRow = 1 / w;
  let head = 0;
  let tail = 0;

  // The nearest reference is found on the squared scale and the root taken once; the
  // distance is compared as a 32-bit float.
  const nearBackground = (i) => {
    if ((mask[i] & FAR) !== 0) return false;
    const o = i * 4;
    if (data[o + 3] < CLEAR_ALPHA) return 0 < tolerance;
    const r = data[o];
    const g = data[o + 1];
    const b = data[o + 2];
    let nearest = Infinity;
    for (let c = 0; c < refCount; c++) {
      const rr = refs[c * 3];
      const mean = (r + rr) / 2;
      const dr = r - rr;
      const dg = g - refs[c * 3 + 1];
      const db = b - refs[c * 3 + 2];
      const squared = (2 + mean / 256) * dr * dr + 4 * dg * dg + (2 + (255 - mean) / 256) * db * db;
      if (squared < nearest) nearest = squared;
    }
    if (Math.fround(Math.sqrt(nearest) / 3) < tolerance) return true;
    mask[i] |= FAR;
    return false;
  };
  const seed = (i) => {
    if ((mask[i] & BACKGROUND) === 0 && nearBackground(i)) {
      mask[i] |= BACKGROUND;
      queue[tail++] = i;
    }
  };
  for (let x = 0; x < w; x++) {
    seed(x);
    seed((h - 1) * w + x);
  }
  for (let y = 0; y < h; y++) {
    seed(y * w);
    seed(y * w + w - 1);
  }
  while (head < tail) {
    const p = queue[head++];
    const y = ((p + 0.5) * perRow) | 0; // row and column without an integer division
    const x = p - y * w;
    const o = p * 4;
    const r = data[o];
    const g = data[o + 1];
    const b = data[o + 2];
    for (let side = 0; side < 4; side++) {
      let q;
      if (side === 0) {
        if (x === 0) continue;
        q = p - 1;
      } else if (side === 1) {
        if (x === w - 1) continue;
        q = p + 1;
      } else if (side === 2) {
        if (y === 0) continue;
        q = p - w;
      } else {
        if (y === h - 1) continue;
        q = p + w;
      }
      if ((mask[q] & BACKGROUND) !== 0 || !nearBackground(q)) continue;
      const qo = q * 4;
      if (colourDistance(r, g, b, data[qo], data[qo + 1], data[qo + 2]) > stepLimit) continue;
      mask[q] |= BACKGROUND;
      queue[tail++] = q;
    }
  }
  return { mask, count: tail, queue };
}

// Soft values round(255 × kept / counted) for a window of `counted` pixels inside the
// canvas (9, 6 or 4; fewer on a canvas one or two pixels wide or high).
function softTable(counted) {
  const table = new Uint8Array(counted + 1);
  for (let kept = 0; kept <= counted; kept++) table[kept] = Math.round((255 * kept) / counted);
  return table;
}

// Alpha of every pixel becomes at most 255 × the share of non-background pixels among it
// and its eight neighbours, so the outline fades over one pixel on each side. Also finds
// the box of pixels whose soft value is above 40. Three rolling rows hold the counts of
// non-background pixels across each pixel and its side neighbours. The pixels go into a
// copy of the source, or with `inPlace` over the source's own bytes.
function softEdge(pixels, mask, inPlace) {
  const { width: w, height: h, data } = pixels;
  const out = inPlace ? data : new Uint8ClampedArray(data);
  // Rows 0 to 2 roll; row 3 stays zero and stands for the rows outside the canvas.
  const across = new Int32Array(4 * w);
  const outside = 3 * w;
  const countRow = (y) => {
    const row = y * w;
    const at = (y % 3) * w;
    for (let x = 0; x < w; x++) {
      let kept = 1 - (mask[row + x] & BACKGROUND);
      if (x > 0) kept += 1 - (mask[row + x - 1] & BACKGROUND);
      if (x < w - 1) kept += 1 - (mask[row + x + 1] & BACKGROUND);
      across[at + x] = kept;
    }
  };
  const tables = [];
  const table = (counted) => tables[counted] || (tables[counted] = softTable(counted));
  let minX = w;
  let minY = h;
  let maxX = -1;
  let maxY = -1;
  countRow(0);
  for (let y = 0; y < h; y++) {
    if (y + 1 < h) countRow(y + 1);
    const here = (y % 3) * w;
    const above = y > 0 ? ((y - 1) % 3) * w : outside;
    const below = y + 1 < h ? ((y + 1) % 3) * w : outside;
    const rows = 1 + (y > 0) + (y + 1 < h);
    const inner = table(rows * Math.min(3, w));
    const outer = table(rows * Math.min(2, w));
    const row = y * w;
    for (let x = 0; x < w; x++) {
      const kept = across[here + x] + across[above + x] + across[below + x];
      const soft = (x === 0 || x === w - 1 ? outer : inner)[kept];
      const a = (row + x) * 4 + 3;
      if (soft < out[a]) out[a] = soft;
      if (soft > BOX_ALPHA) {
        if (x < minX) minX = x;
        if (x > maxX) maxX = x;
        if (y < minY) minY = y;
        if (y > maxY) maxY = y;
      }
    }
  }
  const box = maxX < 0 ? null : { minX, minY, maxX, maxY };
  return { data: out, box };
}

// The garment box grown by 3% of its larger side on every side, kept inside the canvas.
function cropBox(box, width, height) {
  const pad = Math.round(MARGIN * Math.max(box.maxX - box.minX, box.maxY - box.minY));
  const x0 = Math.max(0, box.minX - pad);
  const y0 = Math.max(0, box.minY - pad);
  const x1 = Math.min(width - 1, box.maxX + pad);
  const y1 = Math.min(height - 1, box.maxY + pad);
  return { x: x0, y: y0, width: x1 - x0 + 1, height: y1 - y0 + 1 };
}

// The whole lift on a pixel buffer: { ok, removed } and, when ok, the full-size output
// pixels and the crop rectangle. With `inPlace` the output is written over the buffer's
// own bytes (for a buffer that is already a private copy); otherwise the source is kept.
function liftPixels(pixels, tolerance, inPlace) {
  const references = borderClusters(pixels);
  if (references.length === 0) return { ok: false, removed: 0 };
  const tol = tolerance || DEFAULT_TOLERANCE;
  const fill = floodBackground(pixels, references, tol);
  const removed = fill.count / (pixels.width * pixels.height);
  if (removed < MIN_REMOVED || removed > MAX_REMOVED) return { ok: false, removed };
  const edge = softEdge(pixels, fill.mask, inPlace);
  if (!edge.box) return { ok: false, removed };
  return { ok: true, removed, data: edge.data, crop: cropBox(edge.box, pixels.width, pixels.height) };
}

module.exports = { colourDistance, borderClusters, floodBackground, softEdge, cropBox, liftPixels };
