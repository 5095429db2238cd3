// The garment's category guessed from its cut-out: the shape's outline and proportions, its
// parts (two shoes), holes, legs and sleeves as rows and columns of the outline show them, and
// a little of its colour, read from a small grid, weighed by a model learnt offline
// (garment-kind-model.js, made by tools/learn-garment-kinds.js). Pure functions over
// { width, height, data } RGBA buffers: the cut-out's box, its floor transparent.
(function () {
  'use strict';

  const SIDE = 96; // longest side of the working grid, in cells
  const SAMPLES = 4; // at most this many points a cell's side is sampled at
  const BANDS = 8; // bands of rows and of columns for the profiles
  const CELLS = 8; // the shape's occupancy is read on this many cells a side
  const TEXTURE_CELLS = 2; // the surface's gradient directions: this many cells a side ...
  const OUTLINE_CELLS = 3; // ... and the outline's
  const DIRECTIONS = 8; // bins of gradient direction over half a turn
  const PART_SHARE = 0.15; // a part at least this share of the largest counts as one
  const MAX_RUNS = 4;
  const RAYS = 16; // sectors around the middle, for how far the garment reaches in each
  const GAPS = 3; // the largest gaps inside the hull, by size and place
  const DARK = 60; // of the mean channel value: a dark pixel ...
  const PALE = 200; // ... and a pale one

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
  ];

  function directions(name, cells) {
    return Array.from({ length: cells * cells * DIRECTIONS }, (_, i) => `${name}${Math.floor(i / DIRECTIONS)}d${i % DIRECTIONS}`);
  }

  function band(name) {
    return Array.from({ length: BANDS }, (_, i) => `${name}${i}`);
  }

  // The cut-out averaged onto a grid of at most SIDE cells a side, each cell sampled at up to
  // SAMPLES × SAMPLES points: its coverage (0 to 1) and the mean colour of what covers it.
  function workingGrid(pixels) {
    const { width: W, height: H, data } = pixels;
    const k = Math.min(1, SIDE / Math.max(W, H, 1));
    const w = Math.max(1, Math.round(W * k));
    const h = Math.max(1, Math.round(H * k));
    const cover = new Float32Array(w * h);
    const red = new Float32Array(w * h);
    const green = new Float32Array(w * h);
    const blue = new Float32Array(w * h);
    const across = Math.min(SAMPLES, Math.ceil(W / w));
    const down = Math.min(SAMPLES, Math.ceil(H / h));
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
    return gridFeatures(workingGrid(pixels));
  }

  // The features of a cut-out and of its mirror image: a garment is the same kind either way,
  // and the guess weighs both.
  function views(pixels) {
    const grid = workingGrid(pixels);
    return [gridFeatures(grid), gridFeatures(mirrored(grid))];
  }

  // The features read on the working grid. An empty cut-out gives zeros.
  function gridFeatures(grid) {
    const out = new Float64Array(FEATURE_NAMES.length);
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
    if (area === 0) return out;
    const bw = x1 - x0 + 1;
    const bh = y1 - y0 + 1;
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
    const lum = (i) => (grid.red[i] + grid.green[i] + grid.blue[i]) / 3;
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
    const texture = new Float64Array(TEXTURE_CELLS * TEXTURE_CELLS * DIRECTIONS);
    const edge = new Float64Array(OUTLINE_CELLS * OUTLINE_CELLS * DIRECTIONS);
    const vote = (hist, cells, x, y, gx, gy) => {
      const magnitude = Math.sqrt(gx * gx + gy * gy);
      if (magnitude === 0) return;
      const c = Math.min(cells - 1, Math.floor(((y - y0) * cells) / bh)) * cells + Math.min(cells - 1, Math.floor(((x - x0) * cells) / bw));
      let angle = Math.atan2(gy, gx);
      if (angle < 0) angle += Math.PI;
      const at = (angle / Math.PI) * DIRECTIONS - 0.5;
      const low = Math.floor(at);
      const part = at - low;
      hist[c * DIRECTIONS + ((low + DIRECTIONS) % DIRECTIONS)] += magnitude * (1 - part);
      hist[c * DIRECTIONS + ((low + 1) % DIRECTIONS)] += magnitude * part;
    };
    for (let y = Math.max(1, y0); y <= Math.min(h - 2, y1); y++) {
      for (let x = Math.max(1, x0); x <= Math.min(w - 2, x1); x++) {
        const i = y * w + x;
        vote(edge, OUTLINE_CELLS, x, y, cover[i + 1] - cover[i - 1], cover[i + w] - cover[i - w]);
        if (mask[i] && mask[i - 1] && mask[i + 1] && mask[i - w] && mask[i + w]) {
          vote(texture, TEXTURE_CELLS, x, y, lum(i + 1) - lum(i - 1), lum(i + w) - lum(i - w));
        }
      }
    }
    for (const hist of [texture, edge]) {
      const total = hist.reduce((a, b) => a + b, 0);
      hist.forEach((v) => put(total > 0 ? v / total : 0));
    }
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
