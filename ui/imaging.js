// Photo processing for the piece editor: reduce and turn a picture upright, lift the garment
// off its plain background, read its main colours, and encode what the wardrobe keeps.
// Everything stays on this computer. The pixel work is done by pure functions over
// { width, height, data } buffers (data: RGBA bytes, rows top to bottom); the canvas
// operations only read and write pixels around them.
(function () {
  'use strict';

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
  const COLOUR_POINTS = 6000;
  const MERGE_DISTANCE = 34;
  const SECOND_SHARE = 0.18;
  const CLUSTERS_WALKED = 4;
  const JPEG_QUALITY = 0.86;
  const NOT_OPENED = 'This image could not be opened. Try a JPEG or PNG.';
  const BACKGROUND = 1; // mask bits of the fill
  const FAR = 2;
  const RING_BORDERS = 4; // queue places the fill first uses as a ring, in border lengths (w + h)
  const TOLERANCE_NATS = 3; // how far the tolerance leans the cut, per default tolerance away from it
  const STRICT_TOLERANCE = 10; // of the fill that gives the first guess of the floor ...
  const PLAIN_SHARE = 0.15; // ... when it takes at least this share of the picture
  const TOUCH_ROUNDS = 1; // a stroke cuts again with the automatic cut's models: it changes what it covers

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

  // The largest number x ≥ 0 for which holds(x) is true, for a test that holds from 0 up to
  // some point and never beyond it; -1 when it holds nowhere. Non-negative doubles sort as
  // their bit patterns do, so this is a binary search over the patterns. Done once per lift,
  // it turns a test on a square root into a comparison with the same outcome for every input.
  function largestHolding(holds) {
    if (!holds(0)) return -1;
    if (holds(Infinity)) return Infinity;
    const number = new Float64Array(1);
    const bits = new BigUint64Array(number.buffer);
    let low = 0n; // 0, which holds
    let high = 0x7ff0000000000000n; // Infinity, which does not
    while (high - low > 1n) {
      const middle = (low + high) >> 1n;
      bits[0] = middle;
      if (holds(number[0])) low = middle;
      else high = middle;
    }
    bits[0] = low;
    return number[0];
  }

  // For whole channel values the redmean sum under the root of the colour distance is exactly
  // a whole number divided by 512: (1024 + r1 + r2)·Δr² + 2048·Δg² + (1534 − r1 − r2)·Δb²,
  // below 3.4e8. The largest such number whose distance is at most `limit` (from
  // largestHolding) decides a step between two pixels as the distance itself would.
  function scaledStepLimit(limit) {
    const largest = largestHolding((squared) => !(Math.sqrt(squared) / 3 > limit));
    return Math.max(-1, Math.min(0x7fffffff, Math.floor(512 * largest)));
  }

  // Whether the pixel at byte offset o is near a reference colour: nearly transparent (when the
  // tolerance is above 0), or with a squared distance to some reference within `limit`.
  // `terms` holds, per reference, the parts of that squared distance by channel value (see
  // floodBackground).
  function nearReference(data, o, terms, limit, clearIsNear) {
    if (data[o + 3] < CLEAR_ALPHA) return clearIsNear;
    const r = data[o];
    const g = data[o + 1];
    const b = data[o + 2];
    for (let t = 0; t < terms.length; t += 1024) {
      const db = terms[t + 768 + b];
      if (terms[t + r] + terms[t + 512 + g] + terms[t + 256 + r] * db * db <= limit) return true;
    }
    return false;
  }

  // Breadth-first fill from the border through the four side neighbours. A pixel is marked
  // when it is queued, so each enters the queue once.
  // A neighbour is queued when the step to it from the pixel that reaches it is small enough
  // (on the whole-number scale of scaledStepLimit); whether it is near the background (its
  // distance to the nearest reference colour, 0 for a nearly transparent pixel, below the
  // tolerance) is worked out when it leaves the queue (a seed's also before it enters). A
  // pixel found too far is marked so and goes no further: that verdict depends on its colour
  // alone, so no other neighbour could have taken it either. The inside of the garment is
  // never looked at. Mask bits: BACKGROUND, or FAR for a pixel found too far.
  // The queue has room for every pixel but is first used as a ring over its first places (a
  // power of two, at least `ring`; by default a few border lengths, which hold the fill's
  // front in all but contrived pictures). A front that outgrows the ring unrolls it: each
  // queued index moves to its own place and the queue runs straight on. Fresh memory is slow
  // to touch, and the ring keeps the fill within a few kilobytes of the queue.
  function floodBackground(pixels, references, tolerance, ring = RING_BORDERS * (pixels.width + pixels.height)) {
    const { width: w, height: h, data } = pixels;
    const n = w * h;
    const mask = new Uint8Array(n);
    const queue = new Int32Array(n);
    // Per reference and channel value, the parts of the redmean sum worked out exactly as the
    // colour distance works them out: red term, blue weight (by red), green term, blue difference.
    const terms = new Float64Array(references.length * 1024);
    references.forEach(([rr, rg, rb], c) => {
      for (let v = 0; v < 256; v++) {
        const mean = (v + rr) / 2;
        const dr = v - rr;
        const dg = v - rg;
        terms[c * 1024 + v] = (2 + mean / 256) * dr * dr;
        terms[c * 1024 + 256 + v] = 2 + (255 - mean) / 256;
        terms[c * 1024 + 512 + v] = 4 * dg * dg;
        terms[c * 1024 + 768 + v] = v - rb;
      }
    });
    // Near: the distance to some reference, as a 32-bit float, is below the tolerance.
    const nearLimit = largestHolding((squared) => Math.fround(Math.sqrt(squared) / 3) < tolerance);
    const clearIsNear = 0 < tolerance;
    const stepLimit = scaledStepLimit(NEIGHBOUR_SHARE * tolerance);

    let places = 1;
    while (places < ring && places * 2 <= n) places *= 2;
    let wrap = places - 1; // queue index k sits at place k & wrap; -1 once unrolled
    let spare = places - 4; // a pixel queues at most 4 more, so unroll beyond this
    let done = 0;
    let queued = 0;
    let count = 0;
    // Seeds: the near pixels of the top and bottom rows and of the left and right columns.
    const borders = 2 * (w + h);
    for (let k = 0; k < borders; k++) {
      const i = k < w ? k : k < 2 * w ? n - 2 * w + k : k < 2 * w + h ? (k - 2 * w) * w : (k - 2 * w - h) * w + w - 1;
      if (mask[i] !== 0) continue;
      if (!nearReference(data, i * 4, terms, nearLimit, clearIsNear)) {
        mask[i] = FAR;
        continue;
      }
      if (queued === places) {
        wrap = -1; // nothing has left the queue yet, so every index is at its own place
        spare = n;
      }
      mask[i] = BACKGROUND;
      queue[queued++ & wrap] = i;
    }
    const perRow = 1 / w;
    const lastRow = n - w;
    while (done < queued) {
      if (queued - done > spare) {
        for (let k = Math.max(done, places); k < queued; k++) queue[k] = queue[k & wrap];
        wrap = -1;
        spare = n;
      }
      const p = queue[done++ & wrap];
      const o = p * 4;
      const r = data[o];
      const g = data[o + 1];
      const b = data[o + 2];
      // nearReference written out: in this loop that is markedly faster than the call.
      let near = false;
      if (data[o + 3] < CLEAR_ALPHA) near = clearIsNear;
      else {
        for (let t = 0; t < terms.length; t += 1024) {
          const db = terms[t + 768 + b];
          if (terms[t + r] + terms[t + 512 + g] + terms[t + 256 + r] * db * db <= nearLimit) {
            near = true;
            break;
          }
        }
      }
      if (!near) {
        mask[p] = FAR;
        continue;
      }
      count++;
      const x = p - (((p + 0.5) * perRow) | 0) * w; // the column, without an integer division
      // Left, right, above, below: the same test written out four times, which the compiler
      // turns into markedly faster code than a loop over the sides or a shared helper.
      let q = p - 1;
      if (x !== 0 && mask[q] === 0) {
        const qo = q * 4;
        const qr = data[qo];
        const dr = r - qr;
        const dg = g - data[qo + 1];
        const db = b - data[qo + 2];
        if ((1024 + r + qr) * dr * dr + 2048 * dg * dg + (1534 - r - qr) * db * db <= stepLimit) {
          mask[q] = BACKGROUND;
          queue[queued++ & wrap] = q;
        }
      }
      q = p + 1;
      if (x !== w - 1 && mask[q] === 0) {
        const qo = q * 4;
        const qr = data[qo];
        const dr = r - qr;
        const dg = g - data[qo + 1];
        const db = b - data[qo + 2];
        if ((1024 + r + qr) * dr * dr + 2048 * dg * dg + (1534 - r - qr) * db * db <= stepLimit) {
          mask[q] = BACKGROUND;
          queue[queued++ & wrap] = q;
        }
      }
      q = p - w;
      if (p >= w && mask[q] === 0) {
        const qo = q * 4;
        const qr = data[qo];
        const dr = r - qr;
        const dg = g - data[qo + 1];
        const db = b - data[qo + 2];
        if ((1024 + r + qr) * dr * dr + 2048 * dg * dg + (1534 - r - qr) * db * db <= stepLimit) {
          mask[q] = BACKGROUND;
          queue[queued++ & wrap] = q;
        }
      }
      q = p + w;
      if (p < lastRow && mask[q] === 0) {
        const qo = q * 4;
        const qr = data[qo];
        const dr = r - qr;
        const dg = g - data[qo + 1];
        const db = b - data[qo + 2];
        if ((1024 + r + qr) * dr * dr + 2048 * dg * dg + (1534 - r - qr) * db * db <= stepLimit) {
          mask[q] = BACKGROUND;
          queue[queued++ & wrap] = q;
        }
      }
    }
    return { mask, count };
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

  // The garment's segmentation, or null when it cannot be made.
  const segmenter = () => (typeof module === 'object' && module && module.exports ? require('./segment.js') : window.QuenSegment);

  // The segmentation, its max-flow, and what reads a cut-out (its category, its fingerprint) are
  // parsed only once a cut-out is first wanted: most openings of the app cut nothing out, and
  // they are among the largest scripts of the page. All are asked for at once and run in order.
  const CUTOUT_SCRIPTS = ['maxflow.js', 'segment.js', 'garment-kind-model.js', 'garment-kind.js', 'look-alike.js'];
  const CUTOUT_OBJECTS = ['QuenMaxflow', 'QuenSegment', 'QuenGarmentKindModel', 'QuenGarmentKind', 'QuenLookAlike'];
  let cutoutLoading = null;

  /** Resolves once everything the cut-out needs is loaded; at once when it is. */
  function ready() {
    if (CUTOUT_OBJECTS.every((name) => window[name])) return Promise.resolve();
    if (!cutoutLoading) {
      cutoutLoading = Promise.all(CUTOUT_SCRIPTS.map(loadScript)).catch((err) => {
        cutoutLoading = null;
        throw err;
      });
    }
    return cutoutLoading;
  }

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = src;
      script.async = false;
      script.onload = () => resolve();
      script.onerror = () => {
        script.remove();
        reject(new Error('The photo tools could not be loaded. Reload the page and try again.'));
      };
      document.head.append(script);
    });
  }

  // What a cut-out of this picture needs that stays the same between brush strokes: the
  // working picture and the segmentation's models. Null when no border colour could be
  // sampled. The tolerance leans every pixel of the cut towards the background: not at all at
  // the default, more above it, towards the garment below it; so raising it never takes less.
  // Stepwise, as the segmentation's own steps (QuenSegment.drain runs it at once).
  function* modelling(pixels, tolerance) {
    const S = segmenter();
    const size = S.workingSize(pixels.width, pixels.height);
    const work = S.reduce(pixels, size.width, size.height);
    yield;
    const references = borderClusters(work);
    if (references.length === 0) return null;
    const tol = tolerance || DEFAULT_TOLERANCE;
    const lean = (TOLERANCE_NATS * (tol - DEFAULT_TOLERANCE)) / DEFAULT_TOLERANCE;
    // A strict fill, which seldom runs into a garment, tells the first models what floor is
    // when it takes a good part of the picture: a plain floor. On a patterned one it stops at
    // the pattern's first edges, and the band along the frame says more.
    const strict = floodBackground(work, references, STRICT_TOLERANCE);
    const plain = strict.count >= PLAIN_SHARE * work.width * work.height;
    let floor = null;
    if (plain) {
      floor = new Uint8Array(strict.mask.length);
      for (let i = 0; i < floor.length; i++) floor[i] = strict.mask[i] & BACKGROUND;
    }
    yield;
    const model = yield* S.preparing(work, lean, floor);
    yield;
    const automatic = yield* S.solving(model, null);
    yield;
    if (automatic) S.clean(automatic, work.width, work.height, null);
    yield;
    const doubt = automatic ? S.measureDoubt(model, automatic) : null;
    return { pixels, work, model, fg: model.fg, bg: model.bg, scale: size.width / pixels.width, automatic, doubt };
  }

  // The cut-out's alpha at full size for these strokes ({ keep, size, points: [x, y, …] } in
  // the picture's pixels), always solved from the automatic models so that the result
  // depends on the strokes alone, not on the order they were tried in; with `doubt`, what the
  // cut says about how likely it is to be wrong (null when there was no cut). Stepwise.
  function* alphaOf(session, strokes) {
    const S = segmenter();
    const { model, work, pixels } = session;
    model.fg = session.fg;
    model.bg = session.bg;
    let labels;
    let doubt = session.doubt;
    if (strokes && strokes.length) {
      const painted = S.rasterStrokes(strokes, work.width, work.height, session.scale);
      labels = yield* S.solving(model, painted, TOUCH_ROUNDS);
      S.clean(labels, work.width, work.height, painted);
      doubt = S.measureDoubt(model, labels, painted);
      yield;
    } else labels = session.automatic;
    if (!labels) return { alpha: new Uint8Array(pixels.width * pixels.height).fill(255), doubt: null };
    const carried = S.carry(labels, work, pixels);
    yield;
    return { alpha: S.finish(carried, pixels.width, pixels.height, strokes), doubt };
  }

  // What a cut-out with this alpha takes (each pixel's alpha the lower of its own and the
  // cut's): { ok, removed, crop }.
  function cutoutExtent(pixels, alpha) {
    const { width: w, height: h, data } = pixels;
    const n = w * h;
    let taken = 0;
    let minX = w;
    let minY = h;
    let maxX = -1;
    let maxY = -1;
    for (let i = 0; i < n; i++) {
      const a = Math.min(data[i * 4 + 3], alpha[i]);
      if (a < 128) taken++;
      if (a > BOX_ALPHA) {
        const x = i % w;
        const y = (i - x) / w;
        if (x < minX) minX = x;
        if (x > maxX) maxX = x;
        if (y < minY) minY = y;
        if (y > maxY) maxY = y;
      }
    }
    const removed = taken / n;
    if (removed < MIN_REMOVED || removed > MAX_REMOVED || maxX < 0) return { ok: false, removed };
    return { ok: true, removed, crop: cropBox({ minX, minY, maxX, maxY }, w, h) };
  }

  // Output pixels and crop of a cut-out with this alpha: { ok, removed, data, crop }.
  function cutoutResult(pixels, alpha, inPlace) {
    const extent = cutoutExtent(pixels, alpha);
    if (!extent.ok) return extent;
    const out = inPlace ? pixels.data : new Uint8ClampedArray(pixels.data);
    for (let i = 0; i < alpha.length; i++) out[i * 4 + 3] = Math.min(out[i * 4 + 3], alpha[i]);
    return { ...extent, data: out };
  }

  // The crop of a cut-out alone, as the pixels of a picture of the crop's size.
  function croppedPixels(pixels, alpha, crop) {
    const { width: w, data } = pixels;
    const out = new Uint8ClampedArray(crop.width * crop.height * 4);
    for (let y = 0; y < crop.height; y++) {
      const from = (crop.y + y) * w + crop.x;
      out.set(data.subarray(from * 4, (from + crop.width) * 4), y * crop.width * 4);
      for (let x = 0; x < crop.width; x++) {
        const o = (y * crop.width + x) * 4 + 3;
        out[o] = Math.min(out[o], alpha[from + x]);
      }
    }
    return { width: crop.width, height: crop.height, data: out };
  }

  // The whole lift on a pixel buffer: { ok, removed } and, when ok, the full-size output
  // pixels, the crop rectangle, `doubtful` and the measures it comes from (`doubt`). With `inPlace` the output is written over the buffer's
  // own bytes (for a buffer that is already a private copy); otherwise the source is kept.
  // `liftSteps` is the same lift stepwise, for a caller that pauses between the steps.
  function* liftSteps(pixels, tolerance, inPlace, strokes) {
    const session = yield* modelling(pixels, tolerance);
    if (!session) return { ok: false, removed: 0 };
    yield;
    const { alpha, doubt } = yield* alphaOf(session, strokes);
    yield;
    const result = cutoutResult(pixels, alpha, inPlace);
    return result.ok ? { ...result, doubtful: segmenter().doubtful(doubt), doubt } : result;
  }

  const liftPixels = (pixels, tolerance, inPlace, strokes) => segmenter().drain(liftSteps(pixels, tolerance, inPlace, strokes));

  // A small made-up photo, a dark garment on a pale grainy floor, lifted: run a few times
  // while the page is idle, it has the browser compile the cut-out before the user's first
  // photo comes. True when it lifted, that is when the whole lift ran.
  function warmUp() {
    const width = 48;
    const height = 36;
    const data = new Uint8ClampedArray(width * height * 4);
    let seed = 7;
    for (let i = 0, y = 0; y < height; y++) {
      for (let x = 0; x < width; x++, i += 4) {
        seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
        const grain = (seed >>> 27) - 16;
        const garment = Math.abs(x - 24) < 12 && Math.abs(y - 19) < 12;
        data[i] = (garment ? 40 : 206) + grain;
        data[i + 1] = (garment ? 52 : 196) + grain;
        data[i + 2] = (garment ? 96 : 180) + grain;
        data[i + 3] = 255;
      }
    }
    return liftPixels({ width, height, data }, undefined, true).ok;
  }

  // Sampling window and step of the colour reading: about 6,000 points, over the whole of a
  // cut-out or the centre of an uncut photo.
  function colourWindow(width, height, cutout) {
    const step = Math.max(1, Math.floor(Math.sqrt((width * height) / COLOUR_POINTS)));
    if (cutout) return { x0: 0, y0: 0, x1: width, y1: height, step };
    return {
      x0: Math.floor(0.22 * width),
      y0: Math.floor(0.2 * height),
      x1: Math.ceil(0.78 * width),
      y1: Math.ceil(0.8 * height),
      step,
    };
  }

  // Buckets of 4 bits a channel, merged into clusters of nearby colour; one or two entries.
  // `pixels` may be the whole canvas, or the sampled rows alone stacked one under the other
  // (then `rowStep` is 1 and `step` still spaces the columns).
  function windowColours(pixels, area, engine) {
    const { width: w, data } = pixels;
    const { x0, y0, x1, y1 } = area;
    const rowStep = area.rowStep || area.step;
    const colStep = area.step;
    const counts = new Int32Array(4096);
    const sums = new Float64Array(4096 * 3);
    const firstMet = new Int16Array(4096);
    let buckets = 0;
    let total = 0;
    for (let y = y0; y < y1; y += rowStep) {
      for (let x = x0; x < x1; x += colStep) {
        const o = (y * w + x) * 4;
        if (data[o + 3] < OPAQUE_ALPHA) continue;
        const r = data[o];
        const g = data[o + 1];
        const b = data[o + 2];
        const key = ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
        if (counts[key] === 0) firstMet[buckets++] = key;
        counts[key]++;
        sums[key * 3] += r;
        sums[key * 3 + 1] += g;
        sums[key * 3 + 2] += b;
        total++;
      }
    }
    if (total === 0) return [{ family: 'grey', hex: engine.FAMILIES.grey.hex }];

    const order = Array.from(firstMet.subarray(0, buckets)).sort((a, b) => counts[b] - counts[a]);
    const clusters = [];
    for (const key of order) {
      const n = counts[key];
      const r = sums[key * 3] / n;
      const g = sums[key * 3 + 1] / n;
      const b = sums[key * 3 + 2] / n;
      const near = clusters.find((c) => colourDistance(r, g, b, c.r / c.n, c.g / c.n, c.b / c.n) < MERGE_DISTANCE);
      if (near) {
        near.n += n;
        near.r += sums[key * 3];
        near.g += sums[key * 3 + 1];
        near.b += sums[key * 3 + 2];
      } else {
        clusters.push({ n, r: sums[key * 3], g: sums[key * 3 + 1], b: sums[key * 3 + 2] });
      }
    }
    clusters.sort((a, b) => b.n - a.n);

    const chosen = [];
    for (const cluster of clusters.slice(0, CLUSTERS_WALKED)) {
      const hex = engine.rgbToHex(cluster.r / cluster.n, cluster.g / cluster.n, cluster.b / cluster.n);
      const family = engine.familyOf(hex);
      if (chosen.some((c) => c.family === family)) continue;
      if (chosen.length === 1 && cluster.n < SECOND_SHARE * total) break;
      chosen.push({ family, hex });
      if (chosen.length === 2) break;
    }
    return chosen;
  }

  function colourEntries(pixels, cutout, engine) {
    return windowColours(pixels, colourWindow(pixels.width, pixels.height, cutout), engine);
  }

  // ---- Canvas operations ----

  function engineObject() {
    return window.QuenEngine;
  }

  // A worker has no document: its canvases draw off the screen.
  function newCanvas(width, height) {
    if (typeof document === 'undefined') return new OffscreenCanvas(width, height);
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    return canvas;
  }

  // Canvases made here are read back, so they ask for pixels kept in memory.
  function context(canvas) {
    return canvas.getContext('2d', { willReadFrequently: true });
  }

  function loadImage(src) {
    return new Promise((resolve, reject) => {
      if (typeof Image === 'undefined') throw new Error(NOT_OPENED);
      const img = new Image();
      img.onload = () => resolve(img);
      img.onerror = () => reject(new Error(NOT_OPENED));
      img.src = src;
    });
  }

  // A picked photo file, decoded away from the page's thread (turned as its camera recorded)
  // and drawn at most `maxSide` pixels on its longer side: nothing needs more, and a
  // 12-megapixel photo is then not held whole. A browser whose bitmap decoder refuses the file
  // gets it through an image element, as before; only when both fail is it an error, and
  // reading the file tells one that cannot be read from one that is no picture.
  async function loadPhoto(file, maxSide) {
    let bitmap;
    try {
      bitmap = await createImageBitmap(file, { imageOrientation: 'from-image' });
    } catch {
      return loadPhotoAsImage(file, maxSide);
    }
    try {
      return toCanvas(bitmap, maxSide, 0);
    } finally {
      bitmap.close();
    }
  }

  async function loadPhotoAsImage(file, maxSide) {
    let bytes;
    try {
      bytes = await file.arrayBuffer();
    } catch {
      throw new Error('This file could not be read.');
    }
    const url = URL.createObjectURL(new Blob([bytes], { type: file.type }));
    try {
      return toCanvas(await loadImage(url), maxSide, 0);
    } finally {
      URL.revokeObjectURL(url);
    }
  }

  function toCanvas(img, maxSide, rotate) {
    const w0 = img.naturalWidth || img.width;
    const h0 = img.naturalHeight || img.height;
    const k = Math.min(1, maxSide / Math.max(w0, h0));
    const w = Math.max(1, Math.round(w0 * k));
    const h = Math.max(1, Math.round(h0 * k));
    const quarters = ((((rotate || 0) / 90) % 4) + 4) % 4;
    const odd = quarters % 2 === 1;
    const canvas = newCanvas(odd ? h : w, odd ? w : h);
    const ctx = context(canvas);
    ctx.imageSmoothingEnabled = true;
    ctx.imageSmoothingQuality = 'high';
    ctx.translate(canvas.width / 2, canvas.height / 2);
    ctx.rotate((quarters * Math.PI) / 2);
    ctx.drawImage(img, -w / 2, -h / 2, w, h);
    return canvas;
  }

  function readPixels(canvas) {
    return context(canvas).getImageData(0, 0, canvas.width, canvas.height);
  }

  // A cut-out of a canvas that can be touched up: `lift(strokes)` gives the lift result for
  // these brush strokes (points and sizes in the canvas's pixels), with `alpha`, the garment
  // mask at the canvas's size, the `crop` rectangle the cut-out canvas was taken from, and
  // `doubtful`, true when the cut itself tells that the cut-out is likely wrong.
  // The models are made once, so a stroke costs one solve. The source canvas is never changed.
  function cutout(src, tolerance) {
    const S = segmenter();
    const { pixels, session } = S.drain(cutoutSteps(src, tolerance));
    const lift = (strokes) => S.drain(liftedSteps(src, pixels, session, strokes));
    return Object.freeze({ width: pixels.width, height: pixels.height, lift });
  }

  // The models of a canvas's cut-out, stepwise: { pixels, session }.
  function* cutoutSteps(src, tolerance) {
    const pixels = readPixels(src);
    yield;
    return { pixels, session: yield* modelling(pixels, tolerance) };
  }

  // A lift of the cut-out for these strokes, stepwise (see `cutout`).
  function* liftedSteps(src, pixels, session, strokes) {
    if (!session) return { canvas: src, removed: 0, ok: false, alpha: null, doubtful: false };
    const { alpha, doubt } = yield* alphaOf(session, strokes);
    yield;
    const result = cutoutExtent(pixels, alpha);
    if (!result.ok) return { canvas: src, removed: result.removed, ok: false, alpha, doubtful: false };
    const crop = croppedPixels(pixels, alpha, result.crop);
    const cut = newCanvas(crop.width, crop.height);
    context(cut).putImageData(new ImageData(crop.data, crop.width, crop.height), 0, 0);
    return { canvas: cut, removed: result.removed, ok: true, alpha, crop: result.crop, doubtful: segmenter().doubtful(doubt), doubt };
  }

  // The lift without touch-ups, stepwise: { canvas, removed, ok, doubtful }.
  function* backgroundLift(src, tolerance) {
    const { pixels, session } = yield* cutoutSteps(src, tolerance);
    yield;
    const { canvas, removed, ok, doubtful } = yield* liftedSteps(src, pixels, session, []);
    return { canvas, removed, ok, doubtful };
  }

  function liftBackground(src, tolerance) {
    return segmenter().drain(backgroundLift(src, tolerance));
  }

  /**
   * The same result as liftBackground(src), resolved after `await pause()` between its steps,
   * each a few tens of milliseconds on a photo of 1,000 pixels, so that the page's thread can
   * paint and answer in between. Cut-outs sliced so may run side by side.
   */
  async function liftBackgroundSliced(src, pause) {
    const steps = backgroundLift(src);
    for (;;) {
      const { done, value } = steps.next();
      if (done) return value;
      await pause();
    }
  }

  // Only the sampled rows of the window are read back from the canvas: reading pixels back
  // costs far more than counting them. They are stacked into a buffer of one row each.
  function readColours(canvas, cutout) {
    const area = colourWindow(canvas.width, canvas.height, cutout);
    const w = area.x1 - area.x0;
    const rows = Math.ceil((area.y1 - area.y0) / area.step);
    const ctx = context(canvas);
    const data = new Uint8ClampedArray(w * rows * 4);
    for (let i = 0; i < rows; i++) {
      data.set(ctx.getImageData(area.x0, area.y0 + i * area.step, w, 1).data, i * w * 4);
    }
    const stacked = { x0: 0, y0: 0, x1: w, y1: rows, step: area.step, rowStep: 1 };
    return windowColours({ width: w, height: rows, data }, stacked, engineObject());
  }

  function encode(canvas, transparent) {
    return transparent ? canvas.toDataURL('image/png') : canvas.toDataURL('image/jpeg', JPEG_QUALITY);
  }

  /** The category ids, best first, that a cut-out (the canvas liftBackground gives) most likely is. */
  function guessCategory(canvas) {
    return window.QuenGarmentKind.guess(readPixels(canvas));
  }

  /** The small fingerprint of a picture (its shape and colours), which finds the same piece's photo added again. */
  function fingerprint(canvas) {
    return window.QuenLookAlike.of(readPixels(canvas));
  }

  /** As encode, as a Blob, without holding up the page (a worker's canvas has only this way). */
  function encodeBlob(canvas, transparent) {
    const type = transparent ? 'image/png' : 'image/jpeg';
    if (typeof canvas.convertToBlob === 'function') return canvas.convertToBlob({ type, quality: JPEG_QUALITY });
    return new Promise((resolve, reject) => canvas.toBlob((blob) => (blob ? resolve(blob)
      : reject(new Error('The picture could not be encoded.'))), type, JPEG_QUALITY));
  }

  const pixelWork = {
    colourDistance,
    borderClusters,
    largestHolding,
    scaledStepLimit,
    floodBackground,
    cropBox,
    liftPixels,
    liftSteps,
    warmUp,
    colourWindow,
    colourEntries,
  };

  // Under Node (the unit tests) the pure pixel work is exported instead of the page object.
  if (typeof module === 'object' && module && module.exports) {
    module.exports = pixelWork;
  } else {
    window.QuenImaging = Object.freeze({
      ready, loadImage, loadPhoto, toCanvas, liftBackground, liftBackgroundSliced, cutout, warmUp, readColours, guessCategory,
      fingerprint, encode, encodeBlob,
    });
  }
})();
