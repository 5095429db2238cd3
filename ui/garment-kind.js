// The garment's category guessed from its cut-out: the shape's outline and proportions, its
// parts (two shoes), holes, legs and sleeves as rows and columns of the outline show them, how
// thick it is where, its moments, its colours and the weave of its surface, read from a small
// grid and a finer one, weighed by a model learnt offline (garment-kind-model.js, made by
// tools/learn-garment-kinds.js). Pure functions over { width, height, data } RGBA buffers: the
// cut-out's box, its floor transparent.
(function () {
  'use strict';

  const SIDE = 96; // longest side of the working grid, in cells
  const SAMPLES = 4; // at most this many points a cell's side is sampled at
  const FINE_SIDE = 192; // the finer grid the surface's weave is read on ...
  const FINE_SAMPLES = 2; // ... sampled at fewer points a cell
  const BANDS = 8; // bands of rows and of columns for the profiles
  const CELLS = 8; // the shape's occupancy is read on this many cells a side
  const TEXTURE_CELLS = 2; // the surface's gradient directions: this many cells a side ...
  const OUTLINE_CELLS = 3; // ... and the outline's
  const FINE_OUTLINE_CELLS = 4; // the outline's directions again, on more cells and smoothed
  const FINE_TEXTURE_CELLS = 3; // the surface's directions on the finer grid
  const DIRECTIONS = 8; // bins of gradient direction over half a turn
  const PART_SHARE = 0.15; // a part at least this share of the largest counts as one
  const MAX_RUNS = 4;
  const RAYS = 16; // sectors around the middle, for how far the garment reaches in each
  const GAPS = 3; // the largest gaps inside the hull, by size and place
  const DARK = 60; // of the mean channel value: a dark pixel ...
  const PALE = 200; // ... and a pale one
  const HUES = 12; // bins of hue for the coloured cells ...
  const GREYS = 3; // ... and of light for the grey ones
  const GREY_CHROMA = 0.08; // a cell whose channels spread less than this (of 255) is grey
  const WEAVE_STEP = 3; // a neighbour at least this much lighter than a cell counts as lighter
  const WEAVE_BINS = 10; // uniform patterns by their number of lighter neighbours (0 to 8), and the rest
  const MOMENTS = 7;

  // Names of the features, in the order `features` gives them.
  const FEATURE_NAMES = [
    'aspect', 'fill', 'frame', 'frameShare', 'parts', 'secondPart', 'holes',
    ...band('rowCover'), ...band('rowSpan'), ...band('rowRuns'), ...band('colCover'), ...band('colRuns'),
    'mirror', 'flip', 'centreX', 'centreY', 'spreadX', 'spreadY', 'skew', 'outline',
    'solidity', ...Array.from({ length: GAPS }, (_, i) => [`gap${i}`, `gap${i}X`, `gap${i}Y`]).flat(),
    'shiftAcross', 'shiftDown', 'middleContrast', ...Array.from({ length: RAYS }, (_, i) => `reach${i}`),
    ...Array.from({ length: CELLS * CELLS }, (_, i) => `cell${Math.floor(i / CELLS)}${i % CELLS}`),
    'light', 'lightSpread', 'redGreen', 'yellowBlue', 'chroma', 'edges', 'dark', 'pale',
    ...directions('texture', TEXTURE_CELLS), ...directions('outline', OUTLINE_CELLS),
    'thickMean', 'thickMost', 'thickEven', ...band('thickShare'), ...band('thickRow'), ...band('thickCol'),
    ...Array.from({ length: MOMENTS }, (_, i) => `moment${i}`), ...directions('outlineFine', FINE_OUTLINE_CELLS),
    ...Array.from({ length: HUES }, (_, i) => `hue${i}`), ...Array.from({ length: GREYS }, (_, i) => `grey${i}`),
    ...Array.from({ length: WEAVE_BINS }, (_, i) => `weave${i}`), ...Array.from({ length: WEAVE_BINS }, (_, i) => `weaveFine${i}`),
    ...directions('surfaceFine', FINE_TEXTURE_CELLS),
  ];

  function directions(name, cells) {
    return Array.from({ length: cells * cells * DIRECTIONS }, (_, i) => `${name}${Math.floor(i / DIRECTIONS)}d${i % DIRECTIONS}`);
  }

  function band(name) {
    return Array.from({ length: BANDS }, (_, i) => `${name}${i}`);
  }

  // The cut-out averaged onto a grid of at most `side` cells a side, each cell sampled at up to
  // `samples` × `samples` points: its coverage (0 to 1) and the mean colour of what covers it.
  function workingGrid(pixels, side, samples) {
    const { width: W, height: H, data } = pixels;
    const k = Math.min(1, side / Math.max(W, H, 1));
    const w = Math.max(1, Math.round(W * k));
    const h = Math.max(1, Math.round(H * k));
    const cover = new Float32Array(w * h);
    const red = new Float32Array(w * h);
    const green = new Float32Array(w * h);
    const blue = new Float32Array(w * h);
    const across = Math.min(samples, Math.ceil(W / w));
    const down = Math.min(samples, Math.ceil(H / h));
    for (let y = 0; y < h; y++) {
      for (let x = 0; x < w; x++) {
        let a = 0;
        let r = 0;
        let g = 0;
        let b = 0;
        for (let sy = 0; sy < down; sy++) {
          const py = Math.min(H - 1, Math.floor(((y + (sy + 0.5) / down) * H) / h));
          for (let sx = 0; sx < across; sx++) {
            const px = Math.min(W - 1, Math.floor(((x + (sx + 0.5) / across) * W) / w));
            const o = (py * W + px) * 4;
            const alpha = data[o + 3];
            a += alpha;
            r += data[o] * alpha;
            g += data[o + 1] * alpha;
            b += data[o + 2] * alpha;
          }
        }
        const i = y * w + x;
        cover[i] = a / (255 * across * down);
        if (a > 0) {
          red[i] = r / a;
          green[i] = g / a;
          blue[i] = b / a;
        }
      }
    }
    return { w, h, cover, red, green, blue };
  }

  // The 4-connected parts of the mask, largest first: [{ size, x, y }] with (x, y) their middle.
  function parts(mask, w, h) {
    const seen = new Uint8Array(mask.length);
    const queue = new Int32Array(mask.length);
    const found = [];
    for (let start = 0; start < mask.length; start++) {
      if (!mask[start] || seen[start]) continue;
      let head = 0;
      let tail = 0;
      let sx = 0;
      let sy = 0;
      queue[tail++] = start;
      seen[start] = 1;
      while (head < tail) {
        const p = queue[head++];
        const x = p % w;
        sx += x;
        sy += (p - x) / w;
        const near = [x > 0 ? p - 1 : -1, x < w - 1 ? p + 1 : -1, p >= w ? p - w : -1, p < w * (h - 1) ? p + w : -1];
        for (const q of near) {
          if (q >= 0 && mask[q] && !seen[q]) {
            seen[q] = 1;
            queue[tail++] = q;
          }
        }
      }
      found.push({ size: tail, x: sx / tail + 0.5, y: sy / tail + 0.5 });
    }
    return found.sort((a, b) => b.size - a.size);
  }

  // The convex hull of the mask's cells (their corners), counter-clockwise, by the monotone chain.
  function hull(mask, w, h) {
    const points = [];
    for (let y = 0; y < h; y++) {
      let first = -1;
      let last = -1;
      for (let x = 0; x < w; x++) {
        if (!mask[y * w + x]) continue;
        if (first < 0) first = x;
        last = x;
      }
      if (first >= 0) points.push([first, y], [first, y + 1], [last + 1, y], [last + 1, y + 1]);
    }
    points.sort((a, b) => a[0] - b[0] || a[1] - b[1]);
    const cross = (o, a, b) => (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
    const chain = (list) => {
      const out = [];
      for (const p of list) {
        while (out.length >= 2 && cross(out[out.length - 2], out[out.length - 1], p) <= 0) out.pop();
        out.push(p);
      }
      out.pop();
      return out;
    };
    return chain(points).concat(chain(points.slice().reverse()));
  }

  // Cells inside the hull that are not garment: the gaps between legs, under sleeves, between two shoes.
  function hullGaps(mask, w, h, polygon) {
    const gaps = new Uint8Array(mask.length);
    let inside = 0;
    for (let y = 0; y < h; y++) {
      const cy = y + 0.5;
      let from = Infinity;
      let to = -Infinity;
      for (let k = 0; k < polygon.length; k++) {
        const [ax, ay] = polygon[k];
        const [bx, by] = polygon[(k + 1) % polygon.length];
        if ((ay <= cy && by >= cy) || (by <= cy && ay >= cy)) {
          const x = ay === by ? Math.min(ax, bx) : ax + ((cy - ay) * (bx - ax)) / (by - ay);
          const x2 = ay === by ? Math.max(ax, bx) : x;
          from = Math.min(from, x);
          to = Math.max(to, x2);
        }
      }
      for (let x = Math.max(0, Math.ceil(from - 0.5)); x < w && x + 0.5 <= to; x++) {
        inside++;
        if (!mask[y * w + x]) gaps[y * w + x] = 1;
      }
    }
    return { gaps, inside };
  }

  // Cells outside the mask that no path outside it links to the grid's edge.
  function holeCells(mask, w, h) {
    const outside = new Uint8Array(mask.length);
    for (let i = 0; i < mask.length; i++) outside[i] = mask[i] ? 0 : 1;
    const reached = new Uint8Array(mask.length);
    const queue = new Int32Array(mask.length);
    let tail = 0;
    for (let i = 0; i < mask.length; i++) {
      const x = i % w;
      const y = (i - x) / w;
      if (outside[i] && (x === 0 || y === 0 || x === w - 1 || y === h - 1)) {
        reached[i] = 1;
        queue[tail++] = i;
      }
    }
    for (let head = 0; head < tail; head++) {
      const p = queue[head];
      const x = p % w;
      const near = [x > 0 ? p - 1 : -1, x < w - 1 ? p + 1 : -1, p >= w ? p - w : -1, p < w * (h - 1) ? p + w : -1];
      for (const q of near) {
        if (q >= 0 && outside[q] && !reached[q]) {
          reached[q] = 1;
          queue[tail++] = q;
        }
      }
    }
    let holes = 0;
    for (let i = 0; i < mask.length; i++) if (outside[i] && !reached[i]) holes++;
    return holes;
  }

  // Runs of at least two mask cells along a line of `length` cells read by `at(k)`.
  function runs(at, length) {
    let count = 0;
    let run = 0;
    for (let k = 0; k <= length; k++) {
      if (k < length && at(k)) run++;
      else {
        if (run >= 2) count++;
        run = 0;
      }
    }
    return Math.min(MAX_RUNS, count);
  }

  // The grid seen in a mirror, left to right.
  function mirrored(grid) {
    const { w, h } = grid;
    const flip = (values) => {
      const out = new Float32Array(values.length);
      for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) out[y * w + x] = values[y * w + w - 1 - x];
      return out;
    };
    return { w, h, cover: flip(grid.cover), red: flip(grid.red), green: flip(grid.green), blue: flip(grid.blue) };
  }

  // The features of a cut-out, in the order of FEATURE_NAMES.
  function features(pixels) {
    return gridFeatures(workingGrid(pixels, SIDE, SAMPLES), workingGrid(pixels, FINE_SIDE, FINE_SAMPLES));
  }

  // The features of a cut-out and of its mirror image: a garment is the same kind either way,
  // and the guess weighs both.
  function views(pixels) {
    const grid = workingGrid(pixels, SIDE, SAMPLES);
    const fine = workingGrid(pixels, FINE_SIDE, FINE_SAMPLES);
    const own = gridFeatures(grid, fine);
    return [own, gridFeatures(mirrored(grid), mirrored(fine), own)];
  }

  // The garment's cells of a grid, and their box: { mask, area, x0, y0, x1, y1, bw, bh }.
  function maskOf(grid) {
    const { w, h, cover } = grid;
    const mask = new Uint8Array(w * h);
    let x0 = w;
    let y0 = h;
    let x1 = -1;
    let y1 = -1;
    let area = 0;
    for (let y = 0; y < h; y++) {
      for (let x = 0; x < w; x++) {
        if (cover[y * w + x] < 0.5) continue;
        mask[y * w + x] = 1;
        area++;
        if (x < x0) x0 = x;
        if (x > x1) x1 = x;
        if (y < y0) y0 = y;
        if (y > y1) y1 = y;
      }
    }
    return { mask, area, x0, y0, x1, y1, bw: x1 - x0 + 1, bh: y1 - y0 + 1 };
  }

  // A gradient's vote into a histogram of directions on cells × cells over the box, split
  // between the two nearest of DIRECTIONS bins over half a turn.
  function vote(hist, cells, box, x, y, gx, gy) {
    const magnitude = Math.sqrt(gx * gx + gy * gy);
    if (magnitude === 0) return;
    const cy = Math.min(cells - 1, Math.max(0, Math.floor(((y - box.y0) * cells) / box.bh)));
    const cx = Math.min(cells - 1, Math.max(0, Math.floor(((x - box.x0) * cells) / box.bw)));
    const c = cy * cells + cx;
    let angle = Math.atan2(gy, gx);
    if (angle < 0) angle += Math.PI;
    const at = (angle / Math.PI) * DIRECTIONS - 0.5;
    const low = Math.floor(at);
    const part = at - low;
    hist[c * DIRECTIONS + ((low + DIRECTIONS) % DIRECTIONS)] += magnitude * (1 - part);
    hist[c * DIRECTIONS + ((low + 1) % DIRECTIONS)] += magnitude * part;
  }

  // A cell's light: the mean of its channels.
  const lightOf = (grid, i) => (grid.red[i] + grid.green[i] + grid.blue[i]) / 3;

  // Where the surface's light changes and in which direction, on cells × cells over the box: a
  // gradient's vote for each garment cell whose four neighbours are garment too.
  function surfaceDirections(grid, box, cells) {
    const { w, h } = grid;
    const { mask, x0, y0, x1, y1 } = box;
    const hist = new Float64Array(cells * cells * DIRECTIONS);
    for (let y = Math.max(1, y0); y <= Math.min(h - 2, y1); y++) {
      for (let x = Math.max(1, x0); x <= Math.min(w - 2, x1); x++) {
        const i = y * w + x;
        if (mask[i] && mask[i - 1] && mask[i + 1] && mask[i - w] && mask[i + w]) {
          vote(hist, cells, box, x, y, lightOf(grid, i + 1) - lightOf(grid, i - 1), lightOf(grid, i + w) - lightOf(grid, i - w));
        }
      }
    }
    return hist;
  }

  // Each value as its share of the histogram's total.
  function shares(hist) {
    const total = hist.reduce((a, b) => a + b, 0);
    return Array.from(hist, (v) => (total > 0 ? v / total : 0));
  }

  // How thick the garment is where it is (a sleeve against a body, a strap against a skirt):
  // each cell's distance to the floor (a chamfer distance, the frame counting as floor), its
  // mean and largest against the garment's size, how even, its spread over eight steps of the
  // largest, and the thickest along each band of rows and of columns.
  function thickness(box, w, h) {
    const { mask, area, x0, y0, bw, bh } = box;
    const far = new Float32Array(mask.length);
    for (let i = 0; i < far.length; i++) far[i] = mask[i] ? Infinity : 0;
    const at = (x, y) => (x < 0 || y < 0 || x >= w || y >= h ? 0 : far[y * w + x]);
    for (let y = 0; y < h; y++) {
      for (let x = 0; x < w; x++) {
        const i = y * w + x;
        if (mask[i]) far[i] = Math.min(far[i], at(x - 1, y) + 3, at(x, y - 1) + 3, at(x - 1, y - 1) + 4, at(x + 1, y - 1) + 4);
      }
    }
    let sum = 0;
    let most = 0;
    for (let y = h - 1; y >= 0; y--) {
      for (let x = w - 1; x >= 0; x--) {
        const i = y * w + x;
        if (!mask[i]) continue;
        far[i] = Math.min(far[i], at(x + 1, y) + 3, at(x, y + 1) + 3, at(x + 1, y + 1) + 4, at(x - 1, y + 1) + 4);
        sum += far[i];
        most = Math.max(most, far[i]);
      }
    }
    const size = 3 * Math.sqrt(area);
    const out = [sum / area / size, most / size, sum / area / most];
    const spread = new Float64Array(BANDS);
    for (let i = 0; i < far.length; i++) if (mask[i]) spread[Math.min(BANDS - 1, Math.floor((far[i] / most) * BANDS))] += 1 / area;
    out.push(...spread);
    const thickest = (count, length, at2) => Array.from({ length: BANDS }, (_, b) => {
      const from = Math.floor((b * count) / BANDS);
      const to = Math.max(from + 1, Math.floor(((b + 1) * count) / BANDS));
      let total = 0;
      for (let k = from; k < to; k++) {
        let top = 0;
        for (let j = 0; j < length; j++) top = Math.max(top, at2(k, j));
        total += top;
      }
      return total / (to - from) / most;
    });
    out.push(...thickest(bh, bw, (k, j) => far[(y0 + k) * w + x0 + j]));
    out.push(...thickest(bw, bh, (k, j) => far[(y0 + j) * w + x0 + k]));
    return out;
  }

  // The shape's seven moments that hold under moving, scaling and turning (Hu's), each as the
  // logarithm of its size with its sign.
  function moments(box, w) {
    const { mask, area } = box;
    let mx = 0;
    let my = 0;
    for (let i = 0; i < mask.length; i++) {
      if (!mask[i]) continue;
      mx += i % w;
      my += Math.floor(i / w);
    }
    mx /= area;
    my /= area;
    // The central moments, each against the power of the area that makes it hold under scaling:
    // the second across (a), down (b) and mixed (c), the third across (d) and down (e), mixed (f, g).
    let a = 0;
    let b = 0;
    let c = 0;
    let d = 0;
    let e = 0;
    let f = 0;
    let g = 0;
    for (let i = 0; i < mask.length; i++) {
      if (!mask[i]) continue;
      const u = (i % w) - mx;
      const v = Math.floor(i / w) - my;
      a += u * u;
      b += v * v;
      c += u * v;
      d += u * u * u;
      e += v * v * v;
      f += u * u * v;
      g += u * v * v;
    }
    [a, b, c] = [a, b, c].map((m) => m / area ** 2);
    [d, e, f, g] = [d, e, f, g].map((m) => m / area ** 2.5);
    const values = [
      a + b,
      (a - b) ** 2 + 4 * c ** 2,
      (d - 3 * g) ** 2 + (3 * f - e) ** 2,
      (d + g) ** 2 + (f + e) ** 2,
      (d - 3 * g) * (d + g) * ((d + g) ** 2 - 3 * (f + e) ** 2) + (3 * f - e) * (f + e) * (3 * (d + g) ** 2 - (f + e) ** 2),
      (a - b) * ((d + g) ** 2 - (f + e) ** 2) + 4 * c * (d + g) * (f + e),
      (3 * f - e) * (d + g) * ((d + g) ** 2 - 3 * (f + e) ** 2) - (d - 3 * g) * (f + e) * (3 * (d + g) ** 2 - (f + e) ** 2),
    ];
    return values.map((v) => (Math.sign(v) * Math.log10(1e-12 + Math.abs(v))) / 10);
  }

  // The outline's directions from the coverage smoothed by a Sobel filter, on cells over the box
  // and one cell beyond it.
  function outlineDirections(grid, box) {
    const { w, h, cover } = grid;
    const hist = new Float64Array(FINE_OUTLINE_CELLS * FINE_OUTLINE_CELLS * DIRECTIONS);
    const at = (x, y) => (x < 0 || y < 0 || x >= w || y >= h ? 0 : cover[y * w + x]);
    for (let y = box.y0 - 1; y <= box.y1 + 1; y++) {
      for (let x = box.x0 - 1; x <= box.x1 + 1; x++) {
        const gx = at(x + 1, y - 1) + 2 * at(x + 1, y) + at(x + 1, y + 1) - at(x - 1, y - 1) - 2 * at(x - 1, y) - at(x - 1, y + 1);
        const gy = at(x - 1, y + 1) + 2 * at(x, y + 1) + at(x + 1, y + 1) - at(x - 1, y - 1) - 2 * at(x, y - 1) - at(x + 1, y - 1);
        vote(hist, FINE_OUTLINE_CELLS, box, x, y, gx, gy);
      }
    }
    return shares(hist);
  }

  // The share of the garment's cells in each of HUES hues, and of the grey ones in each of GREYS lights.
  function hues(grid, box) {
    const out = new Float64Array(HUES + GREYS);
    for (let i = 0; i < box.mask.length; i++) {
      if (!box.mask[i]) continue;
      const r = grid.red[i] / 255;
      const g = grid.green[i] / 255;
      const b = grid.blue[i] / 255;
      const top = Math.max(r, g, b);
      const chroma = top - Math.min(r, g, b);
      if (chroma < GREY_CHROMA) {
        out[HUES + Math.min(GREYS - 1, Math.floor(((r + g + b) / 3) * GREYS))] += 1 / box.area;
        continue;
      }
      let hue = top === r ? ((g - b) / chroma) % 6 : top === g ? (b - r) / chroma + 2 : (r - g) / chroma + 4;
      if (hue < 0) hue += 6;
      out[Math.min(HUES - 1, Math.floor((hue * HUES) / 6))] += 1 / box.area;
    }
    return Array.from(out);
  }

  // The weave of the surface (knit, denim, a smooth shell): each cell whose eight neighbours are
  // all garment, by how many of them are lighter when they form one arc (a uniform local binary
  // pattern), or as irregular; the shares.
  function weave(grid, box) {
    const { w, h } = grid;
    const { mask } = box;
    const around = [-w - 1, -w, -w + 1, 1, w + 1, w, w - 1, -1];
    const lum = new Float32Array(mask.length);
    for (let i = 0; i < lum.length; i++) lum[i] = lightOf(grid, i);
    const hist = new Float64Array(WEAVE_BINS);
    for (let y = 1; y < h - 1; y++) {
      for (let x = 1; x < w - 1; x++) {
        const i = y * w + x;
        if (!mask[i]) continue;
        const level = lum[i] + WEAVE_STEP;
        let inside = true;
        let lighter = 0;
        let turns = 0;
        let last = lum[i - 1] >= level;
        for (let k = 0; k < 8 && inside; k++) {
          const j = i + around[k];
          inside = mask[j] === 1;
          const now = lum[j] >= level;
          if (now) lighter++;
          if (now !== last) turns++;
          last = now;
        }
        if (inside) hist[turns <= 2 ? lighter : WEAVE_BINS - 1]++;
      }
    }
    return shares(hist);
  }

  // The features read on the working grid and the finer one; those a mirror leaves alone are
  // taken from `unmirrored`, the features of the grids before a mirror, when given. An empty
  // cut-out gives zeros.
  function gridFeatures(grid, fine, unmirrored) {
    const out = new Float64Array(FEATURE_NAMES.length);
    const { w, h, cover } = grid;
    const box = maskOf(grid);
    const { mask, area, x0, y0, x1, y1, bw, bh } = box;
    if (area === 0) return out;
    const on = (x, y) => mask[y * w + x] === 1;
    let f = 0;
    const put = (value) => {
      out[f++] = value;
    };

    put(Math.log(bh / bw));
    put(area / (bw * bh));
    put(((x0 === 0) + (y0 === 0) + (x1 === w - 1) + (y1 === h - 1)) / 4);
    let edgeCells = 0;
    for (let x = 0; x < w; x++) edgeCells += mask[x] + mask[(h - 1) * w + x];
    for (let y = 0; y < h; y++) edgeCells += mask[y * w] + mask[y * w + w - 1];
    put(edgeCells / (2 * (w + h)));
    const pieces = parts(mask, w, h);
    put(Math.min(MAX_RUNS, pieces.filter((p) => p.size >= PART_SHARE * pieces[0].size).length));
    put(pieces.length > 1 ? pieces[1].size / pieces[0].size : 0);
    put(holeCells(mask, w, h) / area);

    // Profiles by bands of the garment's box: how much of each row is garment, how far its
    // outline spans, in how many runs (legs, sleeves apart from the body), and the same down
    // the columns.
    const rowCover = new Float64Array(BANDS);
    const rowSpan = new Float64Array(BANDS);
    const rowRuns = new Float64Array(BANDS);
    const rowCount = new Float64Array(BANDS);
    for (let y = y0; y <= y1; y++) {
      const b = Math.min(BANDS - 1, Math.floor(((y - y0) * BANDS) / bh));
      let n = 0;
      let first = -1;
      let last = -1;
      for (let x = x0; x <= x1; x++) {
        if (!on(x, y)) continue;
        n++;
        if (first < 0) first = x;
        last = x;
      }
      rowCover[b] += n / bw;
      rowSpan[b] += first < 0 ? 0 : (last - first + 1) / bw;
      rowRuns[b] += runs((k) => on(x0 + k, y), bw);
      rowCount[b]++;
    }
    const colCover = new Float64Array(BANDS);
    const colRuns = new Float64Array(BANDS);
    const colCount = new Float64Array(BANDS);
    for (let x = x0; x <= x1; x++) {
      const b = Math.min(BANDS - 1, Math.floor(((x - x0) * BANDS) / bw));
      let n = 0;
      for (let y = y0; y <= y1; y++) n += mask[y * w + x];
      colCover[b] += n / bh;
      colRuns[b] += runs((k) => on(x, y0 + k), bh);
      colCount[b]++;
    }
    const mean = (sums, counts) => sums.forEach((s, b) => put(counts[b] ? s / counts[b] : 0));
    mean(rowCover, rowCount);
    mean(rowSpan, rowCount);
    mean(rowRuns, rowCount);
    mean(colCover, colCount);
    mean(colRuns, colCount);

    // Symmetry about the box's middle, across and down; where the mass lies and how it spreads.
    let mirrored = 0;
    let flipped = 0;
    let sx = 0;
    let sy = 0;
    let sxx = 0;
    let syy = 0;
    let sxy = 0;
    let outline = 0;
    for (let y = y0; y <= y1; y++) {
      for (let x = x0; x <= x1; x++) {
        if (!on(x, y)) continue;
        if (on(x1 - (x - x0), y)) mirrored++;
        if (on(x, y1 - (y - y0))) flipped++;
        const u = (x - x0 + 0.5) / bw;
        const v = (y - y0 + 0.5) / bh;
        sx += u;
        sy += v;
        sxx += u * u;
        syy += v * v;
        sxy += u * v;
        if (x === 0 || y === 0 || x === w - 1 || y === h - 1 || !on(x - 1, y) || !on(x + 1, y) || !on(x, y - 1) || !on(x, y + 1)) outline++;
      }
    }
    const cx = sx / area;
    const cy = sy / area;
    put(mirrored / area);
    put(flipped / area);
    put(cx);
    put(cy);
    put(Math.sqrt(Math.max(0, sxx / area - cx * cx)));
    put(Math.sqrt(Math.max(0, syy / area - cy * cy)));
    put(sxy / area - cx * cy);
    put(outline / Math.sqrt(area));

    // The hull: how much of it the garment fills, and its largest gaps, by size and place.
    const { gaps, inside } = hullGaps(mask, w, h, hull(mask, w, h));
    put(inside ? area / inside : 1);
    const holesInHull = parts(gaps, w, h);
    for (let g = 0; g < GAPS; g++) {
      const gap = holesInHull[g];
      put(gap ? gap.size / inside : 0);
      put(gap ? (gap.x - x0) / bw : 0.5);
      put(gap ? (gap.y - y0) / bh : 0.5);
    }

    // Likeness of the box's two halves moved onto each other (two shoes side by side, two legs),
    // across and down; and how the middle column's light stands from its sides (a front's opening).
    const shifted = (dx, dy) => {
      let both = 0;
      let either = 0;
      for (let y = y0; y + dy <= y1; y++) {
        for (let x = x0; x + dx <= x1; x++) {
          const a = on(x, y);
          const b = on(x + dx, y + dy);
          if (a && b) both++;
          if (a || b) either++;
        }
      }
      return either ? both / either : 0;
    };
    put(shifted(Math.max(1, Math.round(bw / 2)), 0));
    put(shifted(0, Math.max(1, Math.round(bh / 2))));
    let middle = 0;
    let middleCount = 0;
    let sides = 0;
    let sideCount = 0;
    for (let y = y0; y <= y1; y++) {
      for (let x = x0; x <= x1; x++) {
        const i = y * w + x;
        if (!mask[i]) continue;
        const u = (x - x0 + 0.5) / bw;
        const l = (grid.red[i] + grid.green[i] + grid.blue[i]) / 3;
        if (Math.abs(u - 0.5) < 0.06) {
          middle += l;
          middleCount++;
        } else if (Math.abs(u - 0.5) < 0.2) {
          sides += l;
          sideCount++;
        }
      }
    }
    put(middleCount && sideCount ? Math.abs(middle / middleCount - sides / sideCount) / 255 : 0);

    // How far the garment reaches from its middle in each sector (sleeves, legs, a hood), in
    // the box's proportions and against the farthest.
    const reach = new Float64Array(RAYS);
    const mx = x0 + cx * bw;
    const my = y0 + cy * bh;
    for (let y = y0; y <= y1; y++) {
      for (let x = x0; x <= x1; x++) {
        if (!on(x, y)) continue;
        const u = (x + 0.5 - mx) / bw;
        const v = (y + 0.5 - my) / bh;
        let angle = Math.atan2(v, u);
        if (angle < 0) angle += 2 * Math.PI;
        const r = Math.min(RAYS - 1, Math.floor((angle / (2 * Math.PI)) * RAYS));
        reach[r] = Math.max(reach[r], Math.sqrt(u * u + v * v));
      }
    }
    const farthest = Math.max(...reach);
    reach.forEach((r) => put(farthest > 0 ? r / farthest : 0));

    // Occupancy of CELLS × CELLS cells over the box.
    const cellOn = new Float64Array(CELLS * CELLS);
    const cellAll = new Float64Array(CELLS * CELLS);
    for (let y = y0; y <= y1; y++) {
      const cy6 = Math.min(CELLS - 1, Math.floor(((y - y0) * CELLS) / bh));
      for (let x = x0; x <= x1; x++) {
        const c = cy6 * CELLS + Math.min(CELLS - 1, Math.floor(((x - x0) * CELLS) / bw));
        cellAll[c]++;
        cellOn[c] += mask[y * w + x];
      }
    }
    cellOn.forEach((n, c) => put(cellAll[c] ? n / cellAll[c] : 0));

    // Colour: lightness and its spread, the two opponent axes, how strong the colour is, how
    // busy the surface is (light steps between neighbours), and the dark and pale shares.
    let light = 0;
    let light2 = 0;
    let redGreen = 0;
    let yellowBlue = 0;
    let chroma = 0;
    let dark = 0;
    let pale = 0;
    let steps = 0;
    let stepCount = 0;
    const lum = (i) => lightOf(grid, i);
    for (let i = 0; i < mask.length; i++) {
      if (!mask[i]) continue;
      const l = lum(i);
      const rg = grid.red[i] - grid.green[i];
      const yb = (grid.red[i] + grid.green[i]) / 2 - grid.blue[i];
      light += l;
      light2 += l * l;
      redGreen += rg;
      yellowBlue += yb;
      chroma += Math.sqrt(rg * rg + yb * yb);
      if (l < DARK) dark++;
      if (l > PALE) pale++;
      const x = i % w;
      if (x < w - 1 && mask[i + 1]) {
        steps += Math.abs(l - lum(i + 1));
        stepCount++;
      }
      if (i + w < mask.length && mask[i + w]) {
        steps += Math.abs(l - lum(i + w));
        stepCount++;
      }
    }
    put(light / area / 255);
    put(Math.sqrt(Math.max(0, light2 / area - (light / area) ** 2)) / 255);
    put(redGreen / area / 255);
    put(yellowBlue / area / 255);
    put(chroma / area / 255);
    put(stepCount ? steps / stepCount / 255 : 0);
    put(dark / area);
    put(pale / area);

    // Where the surface's light changes and in which direction (seams, zips, quilting, laces),
    // and the same for the outline's coverage, each on cells over the box: the share of all
    // its gradient that falls in each cell and direction.
    const edge = new Float64Array(OUTLINE_CELLS * OUTLINE_CELLS * DIRECTIONS);
    for (let y = Math.max(1, y0); y <= Math.min(h - 2, y1); y++) {
      for (let x = Math.max(1, x0); x <= Math.min(w - 2, x1); x++) {
        const i = y * w + x;
        vote(edge, OUTLINE_CELLS, box, x, y, cover[i + 1] - cover[i - 1], cover[i + w] - cover[i - w]);
      }
    }
    for (const hist of [surfaceDirections(grid, box, TEXTURE_CELLS), edge]) shares(hist).forEach(put);

    // The thickness, the moments, the outline's directions once more, the hues; the weave on both
    // grids, and the surface's directions on the finer one.
    thickness(box, w, h).forEach(put);
    moments(box, w).forEach(put);
    outlineDirections(grid, box).forEach(put);
    const fineBox = maskOf(fine);
    if (unmirrored) {
      // The hues and the weave read the same in a mirror.
      const end = f + HUES + GREYS + 2 * WEAVE_BINS;
      out.set(unmirrored.subarray(f, end), f);
      f = end;
    } else {
      hues(grid, box).forEach(put);
      weave(grid, box).forEach(put);
      weave(fine, fineBox).forEach(put);
    }
    shares(surfaceDirections(fine, fineBox, FINE_TEXTURE_CELLS)).forEach(put);
    return out;
  }

  // The model's probability of each kind it learnt (folders of photos) for these features.
  function probabilities(model, values) {
    const { mean, scale, weights } = model;
    const logits = weights.map((row) => {
      let sum = row[0];
      for (let j = 0; j < values.length; j++) sum += row[j + 1] * ((values[j] - mean[j]) / scale[j]);
      return sum;
    });
    const top = Math.max(...logits);
    const odds = logits.map((z) => Math.exp(z - top));
    const total = odds.reduce((a, b) => a + b, 0);
    return odds.map((o) => o / total);
  }

  // The category ids of `order` ranked best first for one or more views' features (see
  // `views`): a category's score is the probability of the kinds that go to it, averaged over
  // the views; categories no kind goes to follow in the order given.
  function rank(model, viewed, order) {
    const score = Object.fromEntries(order.map((id) => [id, 0]));
    for (const values of viewed) {
      probabilities(model, values).forEach((p, k) => {
        for (const [id, share] of Object.entries(model.kinds[k].categories)) score[id] += (share * p) / viewed.length;
      });
    }
    return order.slice().sort((a, b) => score[b] - score[a] || order.indexOf(a) - order.indexOf(b));
  }

  const inNode = typeof module === 'object' && module && module.exports;
  const engine = () => (inNode ? require('./engine.js') : window.QuenEngine);
  const learnt = () => (inNode ? require('./garment-kind-model.js') : window.QuenGarmentKindModel);

  // Every category id, the likeliest first.
  function guess(pixels) {
    return rank(learnt(), views(pixels), engine().CATEGORIES.map((c) => c.id));
  }

  const api = { FEATURE_NAMES, features, views, rank, guess };
  if (inNode) module.exports = api;
  else window.QuenGarmentKind = Object.freeze(api);
})();
