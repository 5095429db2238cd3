// Garment segmentation: the mask of the garment in a photo. Colour-and-texture models of
// garment and background (Gaussian mixtures in Lab
// plus a local texture measure), a minimum cut on the pixel grid with contrast-sensitive
// smoothness, iterated at a working size; the mask is carried back to full size along the
// picture's own edges, then cleaned. Brush strokes enter the cut as hard constraints.
// Pure functions over { width, height, data } RGBA buffers, so Node can test them.
(function () {
  'use strict';

  const WORK_SIDE = 400; // longest side of the working picture
  const COMPONENTS = 5; // Gaussians per mixture (the floor's has more, below)
  const DIMENSIONS = 4; // L, a, b, texture
  const ITERATIONS = 3; // learn-and-cut rounds of the automatic cut-out, all but the last at half size
  const COARSE_FROM = 20000; // working pixels from which the learning rounds run at half size
  const CLOSE_CALL = 0.1; // nats per pixel between two first guesses' cuts at half size
  const SHADOWS = [0.8, 0.65, 0.5, 0.4]; // Lab scales of the floor in shadow: a half, a quarter, an eighth and a sixteenth of the light
  const SHADOW_SPREAD = 0.08; // of a shadowed colour's Lab distance from black: how far its level reaches along that line
  const SHADOW_WEIGHT = 0.25; // of a shadowed Gaussian against its own
  const TEXTURE_WEIGHT = 1.2; // texture units against Lab units
  const SMOOTHNESS = 40; // weight of an edge between two alike neighbours, in nats
  const BORDER_PRIOR = 2.5; // nats against the garment right at the frame, fading inwards
  const BORDER_REACH = 0.08; // of the shorter side: how far that prior reaches
  const BAND = 0.015; // of the shorter side: the outer band taken for background at first
  const EXPLAINED = 0.95; // share of the band within the cost that counts as explained by its mixture
  const CROSSING_CENTRE = 0.25; // a band colour filling this share of the centre ...
  const CROSSING_RATIO = 2; // ... and this many times its share of the band is the garment's
  const SCALE = 64; // nats to whole capacity units of the cut
  const HARD = 1 << 26; // capacity of a hard constraint
  // Added to each Gaussian's variances (L, a, b, texture): colours are never exact. Chroma
  // gets less, so cloth on a ground of nearly its own colour still stands apart from it.
  // The floor in the middle of a photo is often lit brighter or darker than the band saw,
  // and these wide variances keep it the floor's.
  const VARIANCE_FLOOR = [9, 3, 3, 9];
  // Where the light may drift by less than EVEN_LIGHT (L*) across the floor, the colours get
  // much less, so a pale garment a few levels off a pale floor's colour is not floor. The
  // texture keeps its share: on a floor with none at all, the texture a garment's edge lends
  // the floor beside it must still be the floor's.
  const EVEN_VARIANCE_FLOOR = [1, 0.3, 0.3, 9];
  const EVEN_LIGHT = 13;
  // Under an even light only the deeper shadows (an eighth and a sixteenth of the light) are
  // the floor's: the tight mixtures would take a garment's own shading, a fold or a sleeve
  // turned from the light, which is seldom darker than a quarter, for its floor in shadow.
  const EVEN_SHADOWS = [0.5, 0.4];
  // The floor's mixture has more Gaussians: under an even light tight ones cannot stretch over
  // a striped or printed floor's several colours and the blends between them, and a floor
  // colour left to share a wide Gaussian with its blends is explained better by a tight one
  // of the garment's, learnt where that colour runs through the middle; under any light a
  // colour the band holds little of (a rug's border band, a board) would otherwise share one
  // with a commoner colour and be explained by none.
  const FLOOR_COMPONENTS = 8;
  // Under an uneven light each of the floor's Gaussians weighs at least this (the others keep
  // theirs): a colour that crosses the band only where it runs off the frame (a rug's border
  // band along a side, a board) is as much the floor's as a colour that fills the band, while
  // its small share of the band would leave it cheaper as garment. Under an even light the
  // tight mixtures already tell such colours apart.
  const FLOOR_WEIGHT = 0.08;
  const STRETCHES = 32; // of the band, all round the frame, compared for their light
  // Tight mixtures split one floor colour's noise between several Gaussians, so under an even
  // light a pixel's cost sums them (see `mixtureCost`), leaving out any whose peak is this
  // many nats below the best found: each of those would change the cost by under 1/20,000.
  const SUM_REACH = 10;
  // What the band's mixture explains about as well as it explains the band is left out of the
  // garment's first mixture (see `leaveFloorOut`) where its colour is no more than FLOOR_LIKE
  // times as common inside the band as along it. Under an even light so is what the floor's
  // shadowed copies explain within SHADOW_MARGIN nats of that, unless it is more than
  // SHADOW_SHARE of what is left; and unless less than GARMENT_LEFT of the picture is left.
  const FLOOR_LIKE = 6;
  const SHADOW_MARGIN = 8;
  const SHADOW_SHARE = 0.5;
  const GARMENT_LEFT = 0.02;
  const MIN_SAMPLES = 40; // fewer samples than this and a mixture is not worth learning
  const KEEP_PART = 0.08; // a part smaller than this share of the largest is dropped ...
  const SPECK = 0.02; // ... and so is any smaller than this share of the garment
  const SEAM_LENGTH = 0.1; // of the shorter side: a straight run of kept pixels at most two wide ...
  const SEAM_WIDTH = 1; // ... and spread at most this far (px, standard deviation) across its line is a floor seam
  const HOLE = 0.004; // enclosed holes smaller than this share of the garment are filled
  // How much each measure of `measureDoubt` adds to a cut-out's doubt (see `doubtful`), and the
  // doubt it starts from: a logistic model fitted on the benchmark's tuning composites (cut-outs
  // at IoU < 0.90 against those at IoU ≥ 0.95) and the real photos of its tuning set.
  const DOUBT = { start: 2, frameKept: 10.5, apart: -0.68, bitten: 3.5, thin: 92, straight: 7.4 };
  const THIN = 0.02; // of the shorter side: the radius of the opening that tells thin strips
  const PEEL_STRAIGHT = 0.45; // share of the outline running straight from which a rug's rim is peeled ...
  const PEEL_STRIPS_STRAIGHT = 0.2; // ... or this share, when at least PEEL_STRIPS_THIN of what
  const PEEL_STRIPS_THIN = 0.08; // is kept lies in thin strips (see THIN) ...
  const PEEL_DEPTH = 0.04; // ... this far (of the shorter side) inwards of the straight runs ...
  const PEELS = 4; // ... at most this many times, a band of its border or its field each,
  const PEEL_LEFT = 0.1; // while the rim's colours leave this share of what is inside it
  const STRAIGHT = 0.1; // of the shorter side: a run of the outline along a row or column this long is straight
  const CARRY_COLOUR = 24; // colour difference (RGB) at which a working pixel's say drops to 0.6
  const CARRY_SHARPEN = 2.5; // slope of the alpha around the outline
  const COLOUR_STEP = 16; // of squared colour difference: the likeness table's resolution

  // ---- Scratch memory ----

  // Arrays that live only within one step of the cut-out are cut from one buffer kept from
  // call to call: in the browser, fresh memory (faulted in, zeroed, handed back) costs more
  // than much of the work done in it. A step made `scoped` (each exported function, and the
  // inner steps that take most) gives back all it took as it returns, so nothing taken may
  // outlive the step that took it.
  const scratch = { buffer: new ArrayBuffer(0), used: 0 };

  // A zeroed array of `length` elements, valid until the scoped step that took it returns.
  // When the buffer is full a larger one takes its place; arrays still taken from the old one
  // keep it alive, and their offsets in the new one stay unused until they are given back.
  function take(Type, length) {
    const start = Math.ceil(scratch.used / 8) * 8;
    const end = start + length * Type.BYTES_PER_ELEMENT;
    if (end > scratch.buffer.byteLength) scratch.buffer = new ArrayBuffer(Math.max(end, 2 * scratch.buffer.byteLength));
    scratch.used = end;
    return new Type(scratch.buffer, start, length).fill(0);
  }

  // A stepwise computation (a generator that yields between its steps, holding nothing taken
  // from the scratch buffer across a yield) run to its end at once: its result.
  function drain(steps) {
    for (;;) {
      const { done, value } = steps.next();
      if (done) return value;
    }
  }

  function scoped(fn) {
    return (...args) => {
      const mark = scratch.used;
      try {
        return fn(...args);
      } finally {
        scratch.used = mark;
      }
    };
  }

  // ---- Working picture and features ----

  // The size a picture is worked at: longest side at most WORK_SIDE.
  function workingSize(width, height) {
    const k = Math.min(1, WORK_SIDE / Math.max(width, height));
    return { width: Math.max(1, Math.round(width * k)), height: Math.max(1, Math.round(height * k)) };
  }

  // Area-average reduction to width × height (each output pixel the mean of the source pixels
  // whose centres fall in it).
  function reduce(pixels, width, height) {
    const { width: w, height: h, data } = pixels;
    if (w === width && h === height) return { width, height, data: Uint8ClampedArray.from(data) };
    const out = new Uint8ClampedArray(width * height * 4);
    const xs = new Int32Array(width + 1);
    for (let x = 0; x <= width; x++) xs[x] = Math.min(w, Math.max(x === 0 ? 0 : xs[x - 1] + 1, Math.round((x * w) / width)));
    const sums = new Float64Array(width * 4);
    const counts = new Int32Array(width);
    let y0 = 0;
    for (let y = 0; y < height; y++) {
      const y1 = Math.min(h, Math.max(y0 + 1, Math.round(((y + 1) * h) / height)));
      sums.fill(0);
      counts.fill(0);
      for (let sy = y0; sy < y1; sy++) {
        const row = sy * w * 4;
        for (let x = 0; x < width; x++) {
          for (let sx = xs[x]; sx < Math.max(xs[x + 1], xs[x] + 1) && sx < w; sx++) {
            const o = row + sx * 4;
            sums[x * 4] += data[o];
            sums[x * 4 + 1] += data[o + 1];
            sums[x * 4 + 2] += data[o + 2];
            sums[x * 4 + 3] += data[o + 3];
            counts[x]++;
          }
        }
      }
      for (let x = 0; x < width; x++) {
        const o = (y * width + x) * 4;
        for (let k = 0; k < 4; k++) out[o + k] = sums[x * 4 + k] / counts[x];
      }
      y0 = y1;
    }
    return { width, height, data: out };
  }

  const LINEAR = new Float64Array(256);
  for (let v = 0; v < 256; v++) {
    const c = v / 255;
    LINEAR[v] = c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  }
  const labF = (t) => (t > 0.008856 ? Math.cbrt(t) : 7.787 * t + 16 / 116);

  // Per pixel: L, a, b (CIE Lab, D65) and a texture measure, the mean absolute change of
  // lightness over a 5 × 5 window, so that carpet, grain and busy prints stand apart from
  // smooth cloth even where their colours meet.
  const features = scoped(function features(work) {
    const { width: w, height: h, data } = work;
    const n = w * h;
    const f = new Float32Array(n * DIMENSIONS);
    const lightness = take(Float32Array, n);
    for (let i = 0; i < n; i++) {
      const r = LINEAR[data[i * 4]];
      const g = LINEAR[data[i * 4 + 1]];
      const b = LINEAR[data[i * 4 + 2]];
      const fx = labF((0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047);
      const fy = labF(0.2126 * r + 0.7152 * g + 0.0722 * b);
      const fz = labF((0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883);
      const L = 116 * fy - 16;
      lightness[i] = L;
      f[i * 4] = L;
      f[i * 4 + 1] = 500 * (fx - fy);
      f[i * 4 + 2] = 200 * (fy - fz);
    }
    const change = take(Float32Array, n);
    for (let y = 0; y < h; y++) {
      for (let x = 0; x < w; x++) {
        const i = y * w + x;
        const dx = lightness[y * w + Math.min(w - 1, x + 1)] - lightness[y * w + Math.max(0, x - 1)];
        const dy = lightness[Math.min(h - 1, y + 1) * w + x] - lightness[Math.max(0, y - 1) * w + x];
        change[i] = (Math.abs(dx) + Math.abs(dy)) / 2;
      }
    }
    const texture = boxMean(change, w, h, 2);
    for (let i = 0; i < n; i++) f[i * 4 + 3] = TEXTURE_WEIGHT * texture[i];
    return f;
  });

  // Mean over a (2r + 1)² window, clipped at the picture's edges, by running sums.
  function boxMean(values, w, h, r) {
    const rows = take(Float64Array, w * h);
    for (let y = 0; y < h; y++) {
      let sum = 0;
      const row = y * w;
      for (let x = 0; x < Math.min(r, w); x++) sum += values[row + x];
      for (let x = 0; x < w; x++) {
        if (x + r < w) sum += values[row + x + r];
        if (x - r - 1 >= 0) sum -= values[row + x - r - 1];
        rows[row + x] = sum;
      }
    }
    const out = take(Float32Array, w * h);
    for (let x = 0; x < w; x++) {
      let sum = 0;
      for (let y = 0; y < Math.min(r, h); y++) sum += rows[y * w + x];
      for (let y = 0; y < h; y++) {
        if (y + r < h) sum += rows[(y + r) * w + x];
        if (y - r - 1 >= 0) sum -= rows[(y - r - 1) * w + x];
        const count = (Math.min(w - 1, x + r) - Math.max(0, x - r) + 1) * (Math.min(h - 1, y + r) - Math.max(0, y - r) + 1);
        out[y * w + x] = sum / count;
      }
    }
    return out;
  }

  // ---- Gaussian mixtures ----

  // A deterministic stream of numbers in [0, 1).
  function random(seed) {
    let s = seed >>> 0;
    return () => {
      s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
      return s / 4294967296;
    };
  }

  // Indices of the pixels where select[i] is set, thinned to at most `most` evenly spread.
  function sampleIndices(select, most) {
    let count = 0;
    for (let i = 0; i < select.length; i++) if (select[i]) count++;
    const stride = Math.max(1, Math.ceil(count / most));
    const out = take(Int32Array, Math.ceil(count / stride));
    let k = 0;
    let seen = 0;
    for (let i = 0; i < select.length; i++) {
      if (!select[i]) continue;
      if (seen++ % stride === 0) out[k++] = i;
    }
    return out.subarray(0, k);
  }

  // Learns a mixture of `components` Gaussians (full covariance) from the given pixels' features:
  // k-means++ seeding and k-means, then the Gaussians of the clusters. Null for too few samples.
  function learnMixture(f, indices, seed, variance, components = COMPONENTS) {
    const n = indices.length;
    if (n < MIN_SAMPLES) return null;
    const K = Math.min(components, Math.floor(n / 8));
    const next = random(seed);
    const centres = new Float64Array(K * DIMENSIONS);
    const nearest = take(Float64Array, n).fill(Infinity);
    const assign = take(Int32Array, n);
    const distance2 = (i, c) => {
      let s = 0;
      for (let d = 0; d < DIMENSIONS; d++) {
        const v = f[indices[i] * DIMENSIONS + d] - centres[c * DIMENSIONS + d];
        s += v * v;
      }
      return s;
    };
    for (let c = 0; c < K; c++) {
      let pick = 0;
      if (c === 0) pick = Math.floor(next() * n);
      else {
        let total = 0;
        for (let i = 0; i < n; i++) total += nearest[i];
        let target = next() * total;
        for (pick = 0; pick < n - 1; pick++) {
          target -= nearest[pick];
          if (target <= 0) break;
        }
      }
      for (let d = 0; d < DIMENSIONS; d++) centres[c * DIMENSIONS + d] = f[indices[pick] * DIMENSIONS + d];
      for (let i = 0; i < n; i++) nearest[i] = Math.min(nearest[i], distance2(i, c));
    }
    const sums = new Float64Array(K * DIMENSIONS);
    const counts = new Int32Array(K);
    // Passes stop early once no pixel changes its cluster: the next would change nothing.
    for (let pass = 0, changed = n; pass < 8 && (pass < 2 || changed > 0); pass++) {
      sums.fill(0);
      counts.fill(0);
      changed = 0;
      for (let i = 0; i < n; i++) {
        let best = 0;
        let bestD = Infinity;
        for (let c = 0; c < K; c++) {
          const dd = distance2(i, c);
          if (dd < bestD) {
            bestD = dd;
            best = c;
          }
        }
        if (assign[i] !== best) changed++;
        assign[i] = best;
        counts[best]++;
        for (let d = 0; d < DIMENSIONS; d++) sums[best * DIMENSIONS + d] += f[indices[i] * DIMENSIONS + d];
      }
      for (let c = 0; c < K; c++) {
        if (counts[c] === 0) continue;
        for (let d = 0; d < DIMENSIONS; d++) centres[c * DIMENSIONS + d] = sums[c * DIMENSIONS + d] / counts[c];
      }
    }
    return gaussians(f, indices, assign, K, variance);
  }

  // The Gaussians of pixels already assigned to components: weights, means, inverse
  // covariances and log normalisers. `variance` is added so flat colours stay proper.
  function gaussians(f, indices, assign, K, variance) {
    const D = DIMENSIONS;
    const count = new Float64Array(K);
    const mean = new Float64Array(K * D);
    const cov = new Float64Array(K * D * D);
    for (let i = 0; i < indices.length; i++) {
      const c = assign[i];
      count[c]++;
      for (let d = 0; d < D; d++) mean[c * D + d] += f[indices[i] * D + d];
    }
    for (let c = 0; c < K; c++) for (let d = 0; d < D; d++) mean[c * D + d] /= Math.max(1, count[c]);
    for (let i = 0; i < indices.length; i++) {
      const c = assign[i];
      const o = indices[i] * D;
      for (let a = 0; a < D; a++) {
        const va = f[o + a] - mean[c * D + a];
        for (let b = a; b < D; b++) cov[c * D * D + a * D + b] += va * (f[o + b] - mean[c * D + b]);
      }
    }
    const parts = [];
    for (let c = 0; c < K; c++) {
      if (count[c] < 2) continue;
      const m = new Float64Array(D * D);
      for (let a = 0; a < D; a++) {
        for (let b = a; b < D; b++) {
          const v = cov[c * D * D + a * D + b] / count[c] + (a === b ? variance[a] : 0);
          m[a * D + b] = v;
          m[b * D + a] = v;
        }
      }
      const inverse = invert(m);
      if (!inverse) continue;
      parts.push({ weight: count[c] / indices.length, mean: mean.slice(c * D, c * D + D), inverse: inverse.matrix, logDet: inverse.logDet });
    }
    const total = parts.reduce((s, p) => s + p.weight, 0);
    const k = parts.length;
    const model = { k, weight: new Float64Array(k), mean: new Float64Array(k * D), inverse: new Float64Array(k * D * D), logNorm: new Float64Array(k) };
    parts.forEach((p, c) => {
      model.weight[c] = p.weight / total;
      model.mean.set(p.mean, c * D);
      model.inverse.set(p.inverse, c * D * D);
      model.logNorm[c] = Math.log(model.weight[c]) - 0.5 * p.logDet - 0.5 * D * Math.log(2 * Math.PI);
    });
    return k ? model : null;
  }

  // Gauss–Jordan inverse of a small symmetric positive matrix, with its log determinant.
  function invert(m) {
    const D = Math.sqrt(m.length);
    const a = Float64Array.from(m);
    const inv = new Float64Array(D * D);
    for (let i = 0; i < D; i++) inv[i * D + i] = 1;
    let logDet = 0;
    for (let col = 0; col < D; col++) {
      let pivot = col;
      for (let r = col + 1; r < D; r++) if (Math.abs(a[r * D + col]) > Math.abs(a[pivot * D + col])) pivot = r;
      const p = a[pivot * D + col];
      if (!(Math.abs(p) > 1e-12)) return null;
      if (pivot !== col) {
        for (let k = 0; k < D; k++) {
          [a[col * D + k], a[pivot * D + k]] = [a[pivot * D + k], a[col * D + k]];
          [inv[col * D + k], inv[pivot * D + k]] = [inv[pivot * D + k], inv[col * D + k]];
        }
      }
      logDet += Math.log(Math.abs(p));
      for (let k = 0; k < D; k++) {
        a[col * D + k] /= p;
        inv[col * D + k] /= p;
      }
      for (let r = 0; r < D; r++) {
        if (r === col) continue;
        const factor = a[r * D + col];
        if (factor === 0) continue;
        for (let k = 0; k < D; k++) {
          a[r * D + k] -= factor * a[col * D + k];
          inv[r * D + k] -= factor * inv[col * D + k];
        }
      }
    }
    return { matrix: inv, logDet };
  }

  // Per pixel, −log of the density of its most likely component (in nats, within log K of the
  // mixture's own), and that component; `summed`: of the mixture's density itself. Components
  // are tried from the highest peak down, and the rest skipped once none of their peaks can
  // beat the best found (when summed, come within SUM_REACH of it). A component is also
  // skipped when its distance along L, a or b alone already keeps it from doing so: that
  // distance, over the component's spread along that axis, is never more than its whole one.
  function mixtureCost(model, f, n, cost, component, summed = false) {
    const D = DIMENSIONS;
    const { mean, inverse: inv, logNorm, k } = model;
    const order = Array.from({ length: k }, (_, c) => c).sort((a, b) => logNorm[b] - logNorm[a] || a - b);
    const reach = summed ? SUM_REACH : 0;
    // Per component, half the inverse of its variance along L, a and b.
    const along = new Float64Array(k * 3);
    for (let c = 0; c < k; c++) {
      const covariance = invert(inv.subarray(c * D * D, (c + 1) * D * D));
      for (let d = 0; d < 3; d++) along[c * 3 + d] = covariance ? 0.5 / covariance.matrix[d * D + d] : 0;
    }
    for (let i = 0; i < n; i++) {
      const o = i * D;
      const f0 = f[o];
      const f1 = f[o + 1];
      const f2 = f[o + 2];
      const f3 = f[o + 3];
      let best = -Infinity;
      let bestC = 0;
      let sum = 0; // of the densities tried, relative to the best's
      for (let j = 0; j < k; j++) {
        const c = order[j];
        if (logNorm[c] <= best - reach) break;
        const m = c * D;
        const v0 = f0 - mean[m];
        const v1 = f1 - mean[m + 1];
        const v2 = f2 - mean[m + 2];
        const a = c * 3;
        const bound = Math.max(v0 * v0 * along[a], v1 * v1 * along[a + 1], v2 * v2 * along[a + 2]);
        if (logNorm[c] - bound <= best - reach) continue;
        const v3 = f3 - mean[m + 3];
        const q = c * 16;
        const quad = v0 * (inv[q] * v0 + 2 * (inv[q + 1] * v1 + inv[q + 2] * v2 + inv[q + 3] * v3)) +
          v1 * (inv[q + 5] * v1 + 2 * (inv[q + 6] * v2 + inv[q + 7] * v3)) +
          v2 * (inv[q + 10] * v2 + 2 * inv[q + 11] * v3) + v3 * inv[q + 15] * v3;
        const t = logNorm[c] - 0.5 * quad;
        if (t > best) {
          if (summed) sum = sum * Math.exp(best - t) + 1;
          best = t;
          bestC = c;
        } else if (summed) sum += Math.exp(t - best);
      }
      cost[i] = Math.min(60, summed ? -best - Math.log(sum) : -best);
      if (component) component[i] = bestC;
    }
    return cost;
  }

  // The cost within which EXPLAINED of these costs (a side's pixels under its own mixture) lie.
  function explainedCost(costs) {
    const sorted = Float64Array.from(costs).sort();
    return sorted.length ? sorted[Math.floor(EXPLAINED * (sorted.length - 1))] : Infinity;
  }

  // The features of the pixels at `indices`, one after another; copied value by value, which
  // costs far less than a view of each pixel's.
  function featuresAt(f, indices) {
    const sub = take(Float32Array, indices.length * DIMENSIONS);
    for (let s = 0; s < indices.length; s++) {
      const from = indices[s] * DIMENSIONS;
      for (let d = 0; d < DIMENSIONS; d++) sub[s * DIMENSIONS + d] = f[from + d];
    }
    return sub;
  }

  // The features of up to 12,000 pixels of one side, packed.
  function gather(f, select) {
    const indices = sampleIndices(select, 12000);
    const sub = featuresAt(f, indices);
    const order = take(Int32Array, indices.length);
    for (let i = 0; i < order.length; i++) order[i] = i;
    return { f: sub, indices: order };
  }

  // Learns a side's mixture afresh, or again from the previous one: each pixel kept in the
  // component it is most likely under it (the usual alternation of the iterated cut).
  function relearn(model, f, select, seed, variance, components) {
    const { f: sub, indices } = gather(f, select);
    if (!model || indices.length < MIN_SAMPLES) return learnMixture(sub, indices, seed, variance, components);
    const assign = take(Int32Array, indices.length);
    mixtureCost(model, sub, indices.length, take(Float64Array, indices.length), assign);
    return gaussians(sub, indices, assign, model.k, variance) || learnMixture(sub, indices, seed, variance, components);
  }

  // The floor's mixture learnt (again) from these pixels as by `relearn`, each Gaussian weighing
  // at least FLOOR_WEIGHT under an uneven light; `raised`, per Gaussian, the nats that took
  // off its cost.
  function relearnFloor(bg, f, select, fit) {
    const model = relearn(bg, f, select, 1, fit.variance, fit.floorComponents);
    if (!model || fit.even) return model;
    model.raised = new Float64Array(model.k);
    for (let c = 0; c < model.k; c++) {
      const weight = Math.max(FLOOR_WEIGHT, model.weight[c]);
      model.raised[c] = Math.log(weight / model.weight[c]);
      model.logNorm[c] += model.raised[c];
      model.weight[c] = weight;
    }
    return model;
  }

  // Both sides' mixtures learnt again from a cut (labels 1 garment, 0 background), each from
  // its previous mixture when there is one: { fg, bg }, a side null when it cannot be learnt.
  const relearnSides = scoped(function relearnSides(fg, bg, f, labels, fit) {
    const background = take(Uint8Array, labels.length);
    for (let i = 0; i < labels.length; i++) background[i] = 1 - labels[i];
    return { fg: relearn(fg, f, labels, 2, fit.variance), bg: relearnFloor(bg, f, background, fit) };
  });

  // The background's mixture with each Gaussian also in shadow: the floor under a garment's
  // shadow keeps its hue and texture while its light drops (in Lab, L + 16, a and b shrink
  // by the cube root of the light's share). The shadowed copies weigh less, so a garment of
  // exactly the floor's darker colour still reads as garment where the evidence is even.
  // Each copy also reaches along the line towards black, so a shadow whose light falls
  // between the levels is still the floor's.
  function withShadows(model, fit) {
    const D = DIMENSIONS;
    const levels = fit.even ? EVEN_SHADOWS : SHADOWS;
    const k = model.k * (1 + levels.length);
    const out = { k, weight: new Float64Array(k), mean: new Float64Array(k * D), inverse: new Float64Array(k * D * D), logNorm: new Float64Array(k) };
    out.weight.set(model.weight);
    out.mean.set(model.mean);
    out.inverse.set(model.inverse);
    out.logNorm.set(model.logNorm);
    levels.forEach((c, level) => {
      const scale = [c, c, c, 1];
      for (let m = 0; m < model.k; m++) {
        const t = model.k * (level + 1) + m;
        out.weight[t] = model.weight[m] * SHADOW_WEIGHT;
        out.mean[t * D] = c * (model.mean[m * D] + 16) - 16;
        for (let d = 1; d < D; d++) out.mean[t * D + d] = scale[d] * model.mean[m * D + d];
        for (let a = 0; a < D; a++) {
          for (let b = 0; b < D; b++) out.inverse[t * D * D + a * D + b] = model.inverse[m * D * D + a * D + b] / (scale[a] * scale[b]);
        }
        // Covariance scaled by c² in three dimensions: the log determinant grows by 6 ln c.
        out.logNorm[t] = model.logNorm[m] + Math.log(SHADOW_WEIGHT) - 3 * Math.log(c);
        if (fit.even) restoreVariance(out, t, fit.variance, c);
        widenTowardsBlack(out, t);
      }
    });
    return out;
  }

  // Under an even light, the t-th Gaussian (a copy at scale c) gets back the added variance
  // that scaling took from its colours: in shadow they are no more exact than in the light,
  // and a tight copy would leave the floor's shadow to the garment.
  function restoreVariance(model, t, variance, c) {
    const D = DIMENSIONS;
    const q = t * D * D;
    const cov = invert(model.inverse.subarray(q, q + D * D)).matrix;
    for (let d = 0; d < 3; d++) cov[d * D + d] += (1 - c * c) * variance[d];
    const inverse = invert(cov);
    model.inverse.set(inverse.matrix, q);
    model.logNorm[t] = Math.log(model.weight[t]) - 0.5 * inverse.logDet - 0.5 * D * Math.log(2 * Math.PI);
  }

  // Adds variance along the t-th Gaussian's line towards black (L + 16, a and b scaled alike):
  // the covariance gains u uᵀ, its inverse by Sherman–Morrison, its log determinant log(1 + uᵀ Σ⁻¹ u).
  function widenTowardsBlack(model, t) {
    const D = DIMENSIONS;
    const { mean, inverse } = model;
    const u = [SHADOW_SPREAD * (mean[t * D] + 16), SHADOW_SPREAD * mean[t * D + 1], SHADOW_SPREAD * mean[t * D + 2], 0];
    const q = t * D * D;
    const iu = [0, 0, 0, 0];
    for (let a = 0; a < D; a++) for (let b = 0; b < D; b++) iu[a] += inverse[q + a * D + b] * u[b];
    let grow = 1;
    for (let a = 0; a < D; a++) grow += u[a] * iu[a];
    for (let a = 0; a < D; a++) for (let b = 0; b < D; b++) inverse[q + a * D + b] -= (iu[a] * iu[b]) / grow;
    model.logNorm[t] -= 0.5 * Math.log(grow);
  }

  // ---- Minimum cut ----

  const { grid, at, maxflow, ARCS } = typeof module === 'object' && module && module.exports ? require('./maxflow.js') : window.QuenMaxflow;

  // Contrast-sensitive smoothness: the capacity between two neighbours falls with their
  // colour difference, β from the picture's mean squared difference between neighbours.
  const edgeCapacities = scoped(function edgeCapacities(g, f) {
    const { width: w, height: h, W, H } = g;
    const D = DIMENSIONS;
    const cap = new Int32Array(W * H * ARCS);
    const right = take(Float32Array, w * h);
    const down = take(Float32Array, w * h);
    let sum = 0;
    let count = 0;
    for (let y = 0; y < h; y++) {
      for (let x = 0; x < w; x++) {
        const i = y * w + x;
        const a = i * D;
        if (x + 1 < w) {
          const d0 = f[a] - f[a + D];
          const d1 = f[a + 1] - f[a + D + 1];
          const d2 = f[a + 2] - f[a + D + 2];
          right[i] = d0 * d0 + d1 * d1 + d2 * d2;
          sum += right[i];
          count++;
        }
        if (y + 1 < h) {
          const b = a + w * D;
          const d0 = f[a] - f[b];
          const d1 = f[a + 1] - f[b + 1];
          const d2 = f[a + 2] - f[b + 2];
          down[i] = d0 * d0 + d1 * d1 + d2 * d2;
          sum += down[i];
          count++;
        }
      }
    }
    const beta = count && sum > 0 ? count / (2 * sum) : 0;
    const capacity = (squared) => Math.max(1, Math.round(SMOOTHNESS * SCALE * Math.exp(-beta * squared)));
    for (let y = 0; y < h; y++) {
      for (let x = 0; x < w; x++) {
        const i = y * w + x;
        const p = at(g, x, y);
        if (x + 1 < w) {
          const c = capacity(right[i]);
          cap[p * ARCS] = c; // right
          cap[(p + 1) * ARCS + 1] = c; // and back
        }
        if (y + 1 < h) {
          const c = capacity(down[i]);
          cap[p * ARCS + 2] = c; // down
          cap[(p + W) * ARCS + 3] = c; // and back
        }
      }
    }
    return cap;
  });

  // ---- The cut-out at working size ----

  // Everything the cut needs that stays the same between brush strokes. `lean`: nats that make
  // the garment side dearer at every pixel (negative: cheaper); `floor`: 1 where the first
  // guess takes the pixel for background besides the outer band (both optional). Stepwise
  // (see `drain`); `prepare` runs it at once.
  function* preparing(work, lean, floor) {
    const { width: w, height: h } = work;
    const n = w * h;
    const f = features(work);
    yield;
    const g = grid(w, h);
    const edges = edgeCapacities(g, f);
    yield;
    // The outer band first stands for the background; the garment may still run off the
    // picture there, so it is no constraint. A floor fill joins it in a second first guess:
    // on a ground of nearly the garment's colour the fill runs into the garment, so each
    // guess is cut and the one whose cut its models explain best is kept.
    const band = Math.max(1, Math.round(BAND * Math.min(w, h)));
    const reach = Math.max(1, BORDER_REACH * Math.min(w, h));
    const prior = new Float32Array(n);
    const outer = new Uint8Array(n);
    for (let y = 0; y < h; y++) {
      for (let x = 0; x < w; x++) {
        const i = y * w + x;
        const d = Math.min(x, y, w - 1 - x, h - 1 - y);
        prior[i] = BORDER_PRIOR * Math.max(0, 1 - d / reach);
        outer[i] = d < band ? 1 : 0;
      }
    }
    // Under an even light the mixtures are tight, and there the fill is left out: it runs
    // into a garment of nearly the floor's colour, which tight mixtures would learn as floor.
    // A tolerance below the default asks to keep colours nearer the floor's, so the floor's
    // shadows then stay in the garment's first mixture (see `leaveFloorOut`).
    const even = lightDrift(f, w, h, band) < EVEN_LIGHT;
    const fit = {
      even,
      variance: even ? EVEN_VARIANCE_FLOOR : VARIANCE_FLOOR,
      floorComponents: FLOOR_COMPONENTS,
      leaveShadows: even && !(lean < 0),
    };
    const guesses = floor && !even ? [outer.map((v, i) => v | floor[i]), outer] : [outer];
    spareCrossings(f, w, h, band, guesses, fit);
    yield;
    const model = { width: w, height: h, n, f, g, edges, prior, lean: lean || 0, fit, guesses, fg: null, bg: null, costs: null };
    model.coarse = n >= COARSE_FROM ? coarser(model) : null;
    return model;
  }

  // How far the light may drift across the floor, in L*: the band's lightness in stretches
  // all round the frame (the median of each), fitted with a quadratic in position and
  // carried into the middle, where a lamp above may light the floor more than the band.
  // The two lightest and two darkest stretches are left out, so a garment crossing the band
  // or a shadow reaching it is not taken for light.
  function lightDrift(f, w, h, band) {
    const terms = (u, v) => [1, u, v, u * u, u * v, v * v];
    const T = 6;
    const perimeter = 2 * (w + h);
    const stretches = Array.from({ length: STRETCHES }, () => ({ values: [], x: 0, y: 0 }));
    for (let y = 0; y < h; y++) {
      for (let x = 0; x < w; x++) {
        if (Math.min(x, y, w - 1 - x, h - 1 - y) >= band) continue;
        // Clockwise from the top left corner.
        const along = y < band ? x : x >= w - band ? w + y : y >= h - band ? w + h + (w - 1 - x) : 2 * w + h + (h - 1 - y);
        const s = stretches[Math.min(STRETCHES - 1, Math.floor((along / perimeter) * STRETCHES))];
        s.values.push(f[(y * w + x) * DIMENSIONS]);
        s.x += (2 * x) / (w - 1) - 1;
        s.y += (2 * y) / (h - 1) - 1;
      }
    }
    const points = stretches
      .filter((s) => s.values.length)
      .map((s) => ({ u: s.x / s.values.length, v: s.y / s.values.length, light: s.values.sort((a, b) => a - b)[s.values.length >> 1] }))
      .sort((a, b) => a.light - b.light)
      .slice(2, -2);
    // Too small a picture to tell: taken as unevenly lit, for the wide variances.
    if (points.length < 2 * T) return Infinity;
    const normal = new Float64Array(T * T);
    const right = new Float64Array(T);
    for (const { u, v, light } of points) {
      const t = terms(u, v);
      for (let a = 0; a < T; a++) {
        right[a] += t[a] * light;
        for (let b = 0; b < T; b++) normal[a * T + b] += t[a] * t[b];
      }
    }
    for (let a = 0; a < T; a++) normal[a * T + a] += 1e-6 * points.length;
    const inverse = invert(normal);
    let low = points[0].light;
    let high = points[points.length - 1].light;
    if (inverse) {
      const c = new Float64Array(T);
      for (let a = 0; a < T; a++) for (let b = 0; b < T; b++) c[a] += inverse.matrix[a * T + b] * right[b];
      for (let j = 0; j <= 8; j++) {
        for (let k = 0; k <= 8; k++) {
          const t = terms(j / 4 - 1, k / 4 - 1);
          const light = t.reduce((sum, term, a) => sum + term * c[a], 0);
          low = Math.min(low, light);
          high = Math.max(high, light);
        }
      }
    }
    return high - low;
  }

  // A garment that runs off the picture crosses the outer band, and its colours there are
  // not the floor's. The band's own mixture tells them apart by where else they are found:
  // the floor's colours fill the band more than the picture's centre, a garment's fill the
  // centre more. Pixels of the first guesses' background (`guesses`, changed in place) whose
  // band colour is one of the centre's are left out of it, so that the first models do not
  // learn the garment as floor.
  const spareCrossings = scoped(function spareCrossings(f, w, h, band, guesses, fit) {
    const n = w * h;
    const inBand = take(Uint8Array, n);
    const inCentre = take(Uint8Array, n);
    for (let y = 0; y < h; y++) {
      for (let x = 0; x < w; x++) {
        const i = y * w + x;
        inBand[i] = Math.min(x, y, w - 1 - x, h - 1 - y) < band ? 1 : 0;
        inCentre[i] = x >= w / 4 && x < (3 * w) / 4 && y >= h / 4 && y < (3 * h) / 4 ? 1 : 0;
      }
    }
    const bandSample = gather(f, inBand);
    const mixture = learnMixture(bandSample.f, bandSample.indices, 3, fit.variance);
    if (!mixture) return;
    const costs = (sample) => {
      const component = take(Int32Array, sample.indices.length);
      return { cost: mixtureCost(mixture, sample.f, component.length, take(Float64Array, component.length), component, fit.even), component };
    };
    const inBandCosts = costs(bandSample);
    // Centre pixels count for a component only when it explains them as well as it explains
    // most of the band, so a garment unlike any floor colour counts for none.
    const explained = explainedCost(inBandCosts.cost);
    const bandShare = new Float64Array(mixture.k);
    for (const c of inBandCosts.component) bandShare[c] += 1 / inBandCosts.component.length;
    const inCentreCosts = costs(gather(f, inCentre));
    const centreShare = new Float64Array(mixture.k);
    inCentreCosts.component.forEach((c, s) => {
      if (inCentreCosts.cost[s] <= explained) centreShare[c] += 1 / inCentreCosts.component.length;
    });
    const crossing = Array.from(centreShare, (c, k) => c >= CROSSING_CENTRE && c >= CROSSING_RATIO * bandShare[k]);
    if (!crossing.includes(true)) return;
    for (const outer of guesses) {
      const picked = sampleIndices(outer, n);
      const { cost, component } = costs({ f: featuresAt(f, picked), indices: picked });
      picked.forEach((i, s) => {
        if (cost[s] <= explained && crossing[component[s]]) outer[i] = 0;
      });
    }
  });

  // The same picture at half the size, its features the means of 2 × 2 pixels (so the models
  // learnt on it fit the full working size), for the learning rounds of the automatic cut.
  const coarser = scoped(function coarser(model) {
    const { width: w, height: h, f } = model;
    const cw = Math.ceil(w / 2);
    const ch = Math.ceil(h / 2);
    const n = cw * ch;
    const cf = new Float32Array(n * DIMENSIONS);
    const prior = new Float32Array(n);
    const guesses = model.guesses.map(() => new Uint8Array(n));
    const counts = take(Uint8Array, n);
    for (let y = 0; y < h; y++) {
      for (let x = 0; x < w; x++) {
        const i = y * w + x;
        const c = (y >> 1) * cw + (x >> 1);
        for (let d = 0; d < DIMENSIONS; d++) cf[c * DIMENSIONS + d] += f[i * DIMENSIONS + d];
        prior[c] += model.prior[i];
        for (let k = 0; k < guesses.length; k++) guesses[k][c] |= model.guesses[k][i];
        counts[c]++;
      }
    }
    for (let c = 0; c < n; c++) {
      for (let d = 0; d < DIMENSIONS; d++) cf[c * DIMENSIONS + d] /= counts[c];
      prior[c] /= counts[c];
    }
    const g = grid(cw, ch);
    return { width: cw, height: ch, n, f: cf, g, edges: edgeCapacities(g, cf), prior, lean: 0, fit: model.fit, guesses, fg: null, bg: null, costs: null, coarse: null };
  });

  // Hard constraints of the strokes at working size: 1 keep, 2 remove; later strokes win.
  // Stroke points and sizes are in the full picture's pixels; `k` scales them down.
  function rasterStrokes(strokes, width, height, k) {
    const out = new Uint8Array(width * height);
    for (const stroke of strokes || []) {
      const value = stroke.keep ? 1 : 2;
      const r = Math.max(0.75, stroke.size * k);
      const pts = stroke.points;
      for (let i = 0; i < pts.length; i += 2) {
        const x0 = pts[i] * k;
        const y0 = pts[i + 1] * k;
        const x1 = i + 2 < pts.length ? pts[i + 2] * k : x0;
        const y1 = i + 2 < pts.length ? pts[i + 3] * k : y0;
        paintSegment(out, width, height, x0, y0, x1, y1, r, value);
      }
    }
    return out;
  }

  // Pixels (by centre) within r of the segment from (x0, y0) to (x1, y1) get `value`.
  function paintSegment(out, width, height, x0, y0, x1, y1, r, value) {
    const left = Math.max(0, Math.floor(Math.min(x0, x1) - r));
    const right = Math.min(width - 1, Math.ceil(Math.max(x0, x1) + r));
    const top = Math.max(0, Math.floor(Math.min(y0, y1) - r));
    const bottom = Math.min(height - 1, Math.ceil(Math.max(y0, y1) + r));
    const dx = x1 - x0;
    const dy = y1 - y0;
    const length2 = dx * dx + dy * dy;
    for (let y = top; y <= bottom; y++) {
      for (let x = left; x <= right; x++) {
        const px = x + 0.5;
        const py = y + 0.5;
        const t = length2 ? Math.max(0, Math.min(1, ((px - x0) * dx + (py - y0) * dy) / length2)) : 0;
        const ex = px - (x0 + t * dx);
        const ey = py - (y0 + t * dy);
        if (ex * ex + ey * ey <= r * r) out[y * width + x] = value;
      }
    }
  }

  // One minimum cut with the current mixtures and constraints (1 keep, 2 remove); the final
  // one also with the lean, which the learning rounds leave out so it cannot teach the models.
  const cut = scoped(function cut(model, constraint, final) {
    const { width: w, g } = model;
    keepCosts(model);
    const { costF, costB } = model.costs;
    const { lean } = model;
    const terminal = take(Int32Array, g.W * g.H);
    for (let y = 0, i = 0; y < model.height; y++) {
      for (let x = 0, p = at(g, 0, y); x < w; x++, i++, p++) {
        const c = constraint ? constraint[i] : 0;
        if (c === 1) terminal[p] = HARD;
        else if (c === 2) terminal[p] = -HARD;
        else terminal[p] = Math.round((costB[i] - costF[i] - model.prior[i] - (final ? lean : 0)) * SCALE);
      }
    }
    const cap = take(Int32Array, model.edges.length);
    cap.set(model.edges);
    return maxflow(g, terminal, cap, take);
  });

  // The same, stepwise: the costs, then the cut.
  function* cutting(model, constraint, final) {
    keepCosts(model);
    yield;
    return cut(model, constraint, final);
  }

  // Each pixel's cost on either side under the model's current mixtures, on the model. A
  // touch-up cuts with the mixtures of the automatic cut's last round: their costs are kept,
  // and so are a side's whenever its mixture is the one they were worked out for.
  function keepCosts(model) {
    const { n, f, fit } = model;
    const old = model.costs;
    if (old && old.fg === model.fg && old.bg === model.bg) return;
    // The costs of earlier mixtures are written over: a solve that keeps a cut's costs aside
    // takes them off the model first.
    const costF = old && old.fg === model.fg ? old.costF : mixtureCost(model.fg, f, n, old ? old.costF : new Float64Array(n), null, fit.even);
    const costB = old && old.bg === model.bg ? old.costB : backgroundCost(model, old ? old.costB : new Float64Array(n), null);
    model.costs = { fg: model.fg, bg: model.bg, costF, costB };
  }

  // The automatic cut-out (and its touch-ups): learn both mixtures from a first guess (the
  // outer band background, the rest garment), then alternate cutting and learning. Strokes
  // are hard constraints in every round and join the first guess. With two first guesses
  // the cut with the lower energy is kept with its models. The learning rounds tell at half
  // size which is lower; only when that is a close call are both cut at full working size.
  // Stepwise (see `drain`); `solve` runs it at once.
  function* solving(model, constraint, rounds = ITERATIONS) {
    if (model.bg && model.fg) return yield* iterating(model, constraint, rounds);
    const starts = [];
    for (let k = 0; k < model.guesses.length; k++) {
      const start = yield* learning(model, k, constraint, rounds);
      if (start) starts.push(start);
      yield;
    }
    starts.sort((a, b) => a.e - b.e);
    const tried = starts.every((start) => start.coarse) ? starts.filter((start) => start.e - starts[0].e < CLOSE_CALL) : starts;
    let best = null;
    for (const start of tried) {
      Object.assign(model, { fg: start.fg, bg: start.bg, costs: null });
      const labels = start.coarse ? yield* cutting(model, null, true) : yield* iterating(model, constraint, rounds);
      const e = tried.length > 1 ? energy(model, labels) : 0;
      if (!best || e < best.e) best = { e, labels, fg: model.fg, bg: model.bg, costs: model.costs };
      yield;
    }
    Object.assign(model, best ? { fg: best.fg, bg: best.bg, costs: best.costs } : { fg: null, bg: null, costs: null });
    if (!best) return null;
    return constraint ? best.labels : yield* peeling(model, best.labels, rounds);
  }

  // A rug lying on the floor, wholly inside the picture with the garment on it, shows colours
  // the band never does, and the cut keeps it with the garment; its outline then runs straight
  // for long stretches, as a garment's seldom does. While it does, the rim inside those
  // stretches is taken for floor: both mixtures are learnt again with it on the floor's side,
  // and the picture cut again (a band of the rug's border, then the next, then its field). The
  // first cut whose outline no longer runs straight is kept with its mixtures; when none is
  // reached, the first cut stays. Stepwise.
  function* peeling(model, labels, rounds) {
    const first = { fg: model.fg, bg: model.bg, costs: model.costs };
    let kept = straightCut(model, labels);
    for (let p = 0; p < PEELS && kept; p++) {
      if (!peelRim(model, kept)) break;
      yield;
      const peeled = yield* iterating(model, null, rounds);
      if (!peeled) break;
      kept = straightCut(model, peeled);
      if (!kept) return peeled;
      yield;
    }
    Object.assign(model, first);
    return labels;
  }

  // The cut cleaned, when its outline runs straight enough for a rug's rim to be peeled (less
  // so where thin strips are kept, a rug's border bands beside the garment); else null.
  const straightCut = scoped(function straightCut(model, labels) {
    const { width: w, height: h } = model;
    const cleaned = clean(labels.slice(), w, h, null);
    const straight = straightShare(cleaned, w, h);
    if (straight >= PEEL_STRAIGHT) return cleaned;
    if (straight < PEEL_STRIPS_STRAIGHT) return null;
    return thinShare(cleaned, w, h, cleaned.reduce((sum, v) => sum + v, 0)) >= PEEL_STRIPS_THIN ? cleaned : null;
  });

  // Both mixtures learnt afresh with the kept pixels within PEEL_DEPTH inwards of the
  // outline's straight runs on the floor's side; false when too little garment is left.
  const peelRim = scoped(function peelRim(model, kept) {
    const { n, width: w, height: h, f, fit } = model;
    const depth = Math.max(2, Math.round(PEEL_DEPTH * Math.min(w, h)));
    const rim = take(Uint8Array, n);
    straightOutline(kept, w, h, ({ dx, dy, x, y, length }) => {
      for (let s = 0; s < length; s++) {
        let u = dy ? x + s : x;
        let v = dy ? y : y + s;
        for (let d = 0; d < depth && u >= 0 && v >= 0 && u < w && v < h && kept[v * w + u]; d++, u -= dx, v -= dy) rim[v * w + u] = 1;
      }
    });
    const floor = take(Uint8Array, n);
    const garment = take(Uint8Array, n);
    let left = 0;
    for (let i = 0; i < n; i++) {
      floor[i] = kept[i] ? rim[i] : 1;
      garment[i] = 1 - floor[i];
      left += garment[i];
    }
    if (left < GARMENT_LEFT * n) return false;
    const fg = relearn(null, f, garment, 2, fit.variance);
    const bg = relearnFloor(null, f, floor, fit);
    if (!fg || !bg) return false;
    Object.assign(model, { fg, bg, costs: null });
    // The garment's first mixture leaves out the colours the rim holds, as the band's are left
    // out; when they are nearly all there is inside, the rim is the garment's own edge.
    return leaveFloorOut(model, garment, rim, null) >= Math.max(GARMENT_LEFT * n, PEEL_LEFT * left);
  });

  // The mixtures to cut with from the k-th first guess: { fg, bg, e, coarse }. All but the
  // last round run at half the size (`coarse`, with `e` their cut's energy per pixel); should
  // that leave a side empty, or for strokes, the mixtures are learnt from the guess itself.
  function* learning(model, k, constraint, rounds) {
    const coarse = model.coarse;
    if (coarse && !constraint && rounds > 1 && learnFirst(coarse, coarse.guesses[k], null)) {
      yield;
      const labels = yield* iterating(coarse, null, rounds - 1);
      const { fg, bg } = relearnSides(coarse.fg, coarse.bg, coarse.f, labels, coarse.fit);
      if (fg && bg) return { fg, bg, e: model.guesses.length > 1 ? energy(coarse, labels) / coarse.n : 0, coarse: true };
    }
    if (!learnFirst(model, model.guesses[k], constraint)) return null;
    return { fg: model.fg, bg: model.bg, e: 0, coarse: false };
  }

  // Both mixtures learnt afresh from a first guess: the garment's from all but `outer`, the
  // background's from the part of `outer` along the frame (the last guess is the band alone):
  // a floor fill that joins the band adds many pixels of the floor's commonest colours, and a
  // mixture learnt from them too would lose a colour the band holds less of. Strokes over both.
  // False when a side has too few pixels to learn from.
  const learnFirst = scoped(function learnFirst(model, outer, constraint) {
    const { n, f, fit } = model;
    const band = model.guesses[model.guesses.length - 1];
    const labels = take(Uint8Array, n);
    const background = take(Uint8Array, n);
    for (let i = 0; i < n; i++) {
      const c = constraint ? constraint[i] : 0;
      labels[i] = c ? (c === 1 ? 1 : 0) : outer[i] ? 0 : 1;
      background[i] = c ? (c === 2 ? 1 : 0) : outer[i] & band[i];
    }
    model.fg = relearn(null, f, labels, 2, fit.variance);
    model.bg = relearnFloor(null, f, background, fit);
    if (model.fg && model.bg) leaveFloorOut(model, labels, background, constraint);
    return Boolean(model.bg && model.fg);
  });

  // The garment's first mixture is learnt from everything inside the band, most of which is
  // floor: a stripe, a board or a tile that runs through the middle teaches it a Gaussian as
  // good as the band's own (better, when the middle is lit otherwise), and the cut keeps it.
  // So that mixture is learnt again without the pixels the band's mixture explains nearly as
  // well as the band explains itself, where that colour is no more common inside the band than
  // FLOOR_LIKE times its share along it: a garment of one of the floor's colours makes that
  // colour more common inside, and stays. Under an even light the floor's shadows are left out
  // too, unless they are more than SHADOW_SHARE of what is left: then they are the garment,
  // darker than the floor. When too little is left to be a garment, the mixture stays as it
  // was. The background's costs are left on the model for the first cut, whose mixture it is.
  // Returns how many pixels inside the band the garment's mixture keeps (all when none is left out).
  const leaveFloorOut = scoped(function leaveFloorOut(model, labels, background, constraint) {
    const { n, f, bg, fit } = model;
    const old = model.costs;
    const component = take(Int32Array, n);
    const cost = backgroundCost(model, old ? old.costB : new Float64Array(n), component);
    model.costs = { fg: null, bg, costF: old ? old.costF : new Float64Array(n), costB: cost };
    // How well the band's colours explain a pixel is judged by their shares of the band, before
    // the rare ones were raised (see FLOOR_WEIGHT): raised, they would explain the band's
    // worst explained pixels better and leave the commoner colours seen inside unexplained.
    const plain = (i) => cost[i] + (bg.raised ? bg.raised[component[i] % bg.k] : 0);
    const bandCosts = [];
    for (let i = 0; i < n; i++) if (background[i]) bandCosts.push(plain(i));
    const explained = explainedCost(bandCosts);
    // Explained pixels, and each colour's share of them along the band (what the background's
    // mixture was learnt from) and inside it (a shadowed copy counts for the colour it copies).
    const isExplained = (i) => !(constraint && constraint[i]) && plain(i) <= explained + (component[i] >= bg.k && fit.even ? SHADOW_MARGIN : 0);
    const along = new Float64Array(bg.k);
    const inside = new Float64Array(bg.k);
    let bandCount = 0;
    let insideCount = 0;
    for (let i = 0; i < n; i++) {
      if (labels[i]) insideCount++;
      else if (background[i]) bandCount++;
      if ((labels[i] || background[i]) && isExplained(i)) (labels[i] ? inside : along)[component[i] % bg.k]++;
    }
    const floorLike = Array.from(along, (a, c) => inside[c] / insideCount <= FLOOR_LIKE * (a / bandCount));
    const garment = take(Uint8Array, n);
    let shaded = 0;
    let left = 0;
    for (let i = 0; i < n; i++) {
      garment[i] = labels[i];
      if (!labels[i] || !isExplained(i)) continue;
      if (component[i] >= bg.k) shaded++;
      else if (floorLike[component[i]]) garment[i] = 0;
    }
    for (let i = 0; i < n; i++) left += garment[i];
    const shadowsOut = fit.leaveShadows && shaded > 0 && shaded <= SHADOW_SHARE * left;
    if (shadowsOut) {
      for (let i = 0; i < n; i++) {
        if (garment[i] && component[i] >= bg.k && isExplained(i)) {
          garment[i] = 0;
          left--;
        }
      }
    }
    if (left === insideCount || left < GARMENT_LEFT * n) return left;
    const fg = relearn(null, f, garment, 2, fit.variance);
    if (fg) model.fg = fg;
    return left;
  });

  // Per pixel, the cost of the floor or its shadow under the model's background mixture
  // (and, when asked, the Gaussian that explains it best).
  function backgroundCost(model, cost, component) {
    return mixtureCost(withShadows(model.bg, model.fit), model.f, model.n, cost, component, model.fit.even);
  }

  // Rounds of cutting and learning from the current mixtures; the last cut's labels. Stepwise.
  function* iterating(model, constraint, rounds) {
    const { f } = model;
    let labels = null;
    for (let round = 0; round < rounds; round++) {
      labels = yield* cutting(model, constraint, round === rounds - 1);
      if (round === rounds - 1) break;
      yield;
      const { fg, bg } = relearnSides(model.fg, model.bg, f, labels, model.fit);
      if (!fg || !bg) break;
      model.fg = fg;
      model.bg = bg;
      yield;
    }
    return labels;
  }

  // What a cut costs under the mixtures it was made with (in nats): each pixel's cost on its
  // side, and the smoothness of every pair of neighbours it separates.
  function energy(model, labels) {
    const { n, width: w, height: h, g, edges, prior, lean } = model;
    const { costF, costB } = model.costs;
    let total = 0;
    for (let i = 0; i < n; i++) total += labels[i] ? costF[i] + prior[i] + lean : costB[i];
    let separated = 0;
    for (let y = 0; y < h; y++) {
      for (let x = 0, i = y * w, p = at(g, 0, y); x < w; x++, i++, p++) {
        if (x + 1 < w && labels[i] !== labels[i + 1]) separated += edges[p * ARCS];
        if (y + 1 < h && labels[i] !== labels[i + w]) separated += edges[p * ARCS + 2];
      }
    }
    return total + separated / SCALE;
  }

  // ---- Cleaning ----

  // A floor seam or a tile's grout line that the cut ran along out of the garment: a run of
  // kept pixels at most two wide (what an opening by one pixel takes away), long and straight.
  // A lace or a loop curls, a strap is wider, and a run the user painted to keep stays.
  const dropSeams = scoped(function dropSeams(mask, width, height, strokeMask) {
    const n = width * height;
    // The opening by one pixel, from 3 × 3 means (which count only pixels inside the frame,
    // so a garment running off the picture is not thinned there): the core is where the whole
    // window is kept, and the thin pixels are kept ones with no core pixel in theirs.
    const core = boxMean(mask, width, height, 1);
    for (let i = 0; i < n; i++) core[i] = core[i] === 1 ? 1 : 0;
    const nearCore = boxMean(core, width, height, 1);
    const thin = take(Uint8Array, n);
    let count = 0;
    for (let i = 0; i < n; i++) {
      thin[i] = mask[i] && nearCore[i] === 0 ? 1 : 0;
      count += thin[i];
    }
    const length = SEAM_LENGTH * Math.min(width, height);
    // Too few thin pixels for any run to reach a seam's length, even along a diagonal.
    if (count < length / Math.SQRT2) return;
    const runs = parts(thin, width, height, 1);
    const seam = straightRuns(runs, width, length);
    if (strokeMask) for (let i = 0; i < n; i++) if (strokeMask[i] === 1 && runs.label[i] >= 0) seam[runs.label[i]] = false;
    for (let i = 0; i < n; i++) if (runs.label[i] >= 0 && seam[runs.label[i]]) mask[i] = 0;
  });

  // Per part: whether it lies along a straight line at least `length` long, within SEAM_WIDTH
  // of it. From the moments of its pixels: the spreads along and across its main axis.
  function straightRuns({ label, sizes }, width, length) {
    const k = sizes.length;
    const m = new Float64Array(k * 5);
    for (let i = 0; i < label.length; i++) {
      const id = label[i];
      if (id < 0) continue;
      const x = i % width;
      const y = (i - x) / width;
      m[id * 5] += x;
      m[id * 5 + 1] += y;
      m[id * 5 + 2] += x * x;
      m[id * 5 + 3] += x * y;
      m[id * 5 + 4] += y * y;
    }
    return sizes.map((size, id) => {
      const mx = m[id * 5] / size;
      const my = m[id * 5 + 1] / size;
      const xx = m[id * 5 + 2] / size - mx * mx;
      const xy = m[id * 5 + 3] / size - mx * my;
      const yy = m[id * 5 + 4] / size - my * my;
      const mid = (xx + yy) / 2;
      const half = Math.sqrt(Math.max(0, mid * mid - (xx * yy - xy * xy)));
      // A line's pixels spread evenly along it: its length is √12 times their deviation.
      return Math.sqrt(12 * (mid + half)) >= length && Math.sqrt(Math.max(0, mid - half)) <= SEAM_WIDTH;
    });
  }

  // Connected parts of the pixels where mask[i] === value, 8-connected: a label per pixel
  // (−1 elsewhere) and each part's size and whether it touches the picture's edge.
  function parts(mask, width, height, value) {
    const n = width * height;
    const label = new Int32Array(n).fill(-1);
    const sizes = [];
    const touches = [];
    const stack = take(Int32Array, n);
    for (let s = 0; s < n; s++) {
      if (mask[s] !== value || label[s] >= 0) continue;
      const id = sizes.length;
      let top = 0;
      let size = 0;
      let edge = false;
      stack[top++] = s;
      label[s] = id;
      while (top > 0) {
        const p = stack[--top];
        size++;
        const x = p % width;
        const y = (p - x) / width;
        if (x === 0 || y === 0 || x === width - 1 || y === height - 1) edge = true;
        for (let dy = -1; dy <= 1; dy++) {
          const v = y + dy;
          if (v < 0 || v >= height) continue;
          for (let dx = -1; dx <= 1; dx++) {
            const u = x + dx;
            if (u < 0 || u >= width) continue;
            const q = v * width + u;
            if (mask[q] === value && label[q] < 0) {
              label[q] = id;
              stack[top++] = q;
            }
          }
        }
      }
      sizes.push(size);
      touches.push(edge);
    }
    return { label, sizes, touches };
  }

  // Drops floor seams, keeps the garment's large parts (two shoes are two parts), drops specks
  // and small fragments, and fills small enclosed holes. `mask` holds 1 for garment; changed in place.
  function clean(mask, width, height, strokeMask) {
    dropSeams(mask, width, height, strokeMask);
    const kept = parts(mask, width, height, 1);
    const largest = kept.sizes.reduce((a, b) => Math.max(a, b), 0);
    if (largest === 0) return mask;
    const total = kept.sizes.reduce((a, b) => a + b, 0);
    const keep = kept.sizes.map((s) => s >= KEEP_PART * largest && s >= SPECK * total);
    // A part the user painted to keep stays whatever its size.
    if (strokeMask) for (let i = 0; i < mask.length; i++) if (strokeMask[i] === 1 && kept.label[i] >= 0) keep[kept.label[i]] = true;
    let garment = 0;
    for (let i = 0; i < mask.length; i++) {
      if (mask[i] && !keep[kept.label[i]]) mask[i] = 0;
      garment += mask[i];
    }
    const holes = parts(mask, width, height, 0);
    const fill = holes.sizes.map((s, id) => !holes.touches[id] && s < HOLE * garment);
    for (let i = 0; i < mask.length; i++) {
      if (!mask[i] && fill[holes.label[i]] && !(strokeMask && strokeMask[i] === 2)) mask[i] = 1;
    }
    return mask;
  }

  // ---- Back to full size ----

  // Carries a working-size mask to the full picture along the picture's own edges: away from
  // the outline a pixel takes its working pixel's label; near it (where the working pixel has
  // a neighbour of the other label) a joint bilateral upsampling weighs the working pixels
  // around by nearness and by likeness of colour to the full-size pixel, so the outline
  // settles on the colour edge between the coarse pixels. The result is sharpened into alpha
  // that fades over one or two pixels. Returns the alpha and the band: 1 at the full-size
  // pixels settled near the outline, the only place where the enlargement can leave a speck.
  function carry(mask, work, pixels) {
    const { width: w, height: h, data } = pixels;
    const { width: mw, height: mh, data: wd } = work;
    const alpha = new Uint8Array(w * h);
    const band = new Uint8Array(w * h);
    const outline = take(Uint8Array, mw * mh);
    for (let y = 0; y < mh; y++) {
      for (let x = 0; x < mw; x++) {
        const v = mask[y * mw + x];
        let differs = 0;
        for (let dy = -1; dy <= 1 && !differs; dy++) {
          const yy = y + dy;
          if (yy < 0 || yy >= mh) continue;
          for (let dx = -1; dx <= 1; dx++) {
            const xx = x + dx;
            if (xx >= 0 && xx < mw && mask[yy * mw + xx] !== v) {
              differs = 1;
              break;
            }
          }
        }
        outline[y * mw + x] = differs;
      }
    }
    const kx = mw / w;
    const ky = mh / h;
    // The weights' two factors from tables: nearness per offset along each axis, likeness
    // per squared colour difference in steps of COLOUR_STEP.
    const mxs = new Int32Array(w);
    const nearX = new Float64Array(w * 5);
    for (let x = 0; x < w; x++) {
      const sx = (x + 0.5) * kx - 0.5;
      mxs[x] = Math.min(mw - 1, Math.max(0, Math.round(sx)));
      for (let dx = -2; dx <= 2; dx++) nearX[x * 5 + dx + 2] = Math.exp(-((mxs[x] + dx - sx) ** 2) / 2);
    }
    const likeness = new Float64Array(Math.ceil((3 * 255 * 255) / COLOUR_STEP) + 1);
    for (let k = 0; k < likeness.length; k++) likeness[k] = Math.exp((-k * COLOUR_STEP) / (2 * CARRY_COLOUR * CARRY_COLOUR));
    const nearY = new Float64Array(5);
    for (let y = 0; y < h; y++) {
      const sy = (y + 0.5) * ky - 0.5;
      const my = Math.min(mh - 1, Math.max(0, Math.round(sy)));
      for (let dy = -2; dy <= 2; dy++) nearY[dy + 2] = Math.exp(-((my + dy - sy) ** 2) / 2);
      for (let x = 0; x < w; x++) {
        const mx = mxs[x];
        const m = my * mw + mx;
        const i = y * w + x;
        if (!outline[m]) {
          alpha[i] = mask[m] ? 255 : 0;
          continue;
        }
        band[i] = 1;
        const o = i * 4;
        const r = data[o];
        const g = data[o + 1];
        const b = data[o + 2];
        let kept = 0;
        let total = 0;
        for (let dy = -2; dy <= 2; dy++) {
          const yy = my + dy;
          if (yy < 0 || yy >= mh) continue;
          for (let dx = -2; dx <= 2; dx++) {
            const xx = mx + dx;
            if (xx < 0 || xx >= mw) continue;
            const q = yy * mw + xx;
            const qo = q * 4;
            const cr = wd[qo] - r;
            const cg = wd[qo + 1] - g;
            const cb = wd[qo + 2] - b;
            const weight = nearY[dy + 2] * nearX[x * 5 + dx + 2] * likeness[((cr * cr + cg * cg + cb * cb) / COLOUR_STEP) | 0];
            total += weight;
            if (mask[q]) kept += weight;
          }
        }
        const v = total > 0 ? (kept / total - 0.5) * CARRY_SHARPEN + 0.5 : mask[m];
        alpha[i] = v <= 0 ? 0 : v >= 1 ? 255 : Math.round(v * 255);
      }
    }
    return { alpha, band };
  }

  // Alpha at full size after the strokes: painted pixels are fully kept or fully removed,
  // and specks the enlargement left are dropped. The working size was cleaned already, so a
  // speck can only be a bit of the band (see `carry`) that reaches no kept pixel beyond it:
  // only the band is searched.
  function finish(carried, width, height, strokes) {
    const { alpha, band } = carried;
    const painted = strokes && strokes.length ? rasterStrokes(strokes, width, height, 1) : null;
    if (painted) {
      for (let i = 0; i < alpha.length; i++) {
        if (painted[i] === 1) alpha[i] = 255;
        else if (painted[i] === 2) alpha[i] = 0;
      }
    }
    let total = 0;
    let banded = 0;
    for (let i = 0; i < alpha.length; i++) {
      if (alpha[i] >= 128) total++;
      banded += band[i];
    }
    const seen = take(Uint8Array, alpha.length);
    const stack = take(Int32Array, banded);
    const members = take(Int32Array, banded);
    for (let s = 0; s < alpha.length; s++) {
      if (!band[s] || seen[s] || alpha[s] < 128) continue;
      // One 8-connected bit of the band's kept pixels; anchored when it touches a kept pixel
      // outside the band or one the user painted to keep.
      let top = 0;
      let size = 0;
      let anchored = false;
      stack[top++] = s;
      seen[s] = 1;
      while (top > 0) {
        const p = stack[--top];
        members[size++] = p;
        if (painted && painted[p] === 1) anchored = true;
        const x = p % width;
        const y = (p - x) / width;
        for (let v = Math.max(0, y - 1); v <= Math.min(height - 1, y + 1); v++) {
          for (let u = Math.max(0, x - 1); u <= Math.min(width - 1, x + 1); u++) {
            const q = v * width + u;
            if (alpha[q] < 128 || seen[q]) continue;
            if (!band[q]) {
              anchored = true;
              continue;
            }
            seen[q] = 1;
            stack[top++] = q;
          }
        }
      }
      if (!anchored && size < SPECK * total) for (let k = 0; k < size; k++) alpha[members[k]] = 0;
    }
    return feather(alpha, width, height);
  }

  // The mean of each pixel's 3 × 3 window (counting only pixels inside the picture), so the
  // outline fades over a pixel on each side; flat areas stay as they are.
  function feather(alpha, width, height) {
    const rows = take(Uint16Array, alpha.length);
    for (let y = 0; y < height; y++) {
      const row = y * width;
      for (let x = 0; x < width; x++) {
        rows[row + x] = alpha[row + x] + (x > 0 ? alpha[row + x - 1] : 0) + (x + 1 < width ? alpha[row + x + 1] : 0);
      }
    }
    for (let y = 0; y < height; y++) {
      const row = y * width;
      const up = y > 0 ? row - width : -1;
      const down = y + 1 < height ? row + width : -1;
      const rowsCounted = 1 + (up >= 0) + (down >= 0);
      for (let x = 0; x < width; x++) {
        const sum = rows[row + x] + (up >= 0 ? rows[up + x] : 0) + (down >= 0 ? rows[down + x] : 0);
        const counted = rowsCounted * (1 + (x > 0) + (x + 1 < width));
        alpha[row + x] = Math.round(sum / counted);
      }
    }
    return alpha;
  }

  // ---- How sure the cut is ----

  // What the cut itself knows of how likely it is to be wrong, from its labels at working size
  // (1 garment) and the mixtures it was made with: the share of the picture kept, the share of
  // the frame's edge kept, how far apart the mixtures put the floor (nats per removed pixel:
  // its cost under the garment's mixture against its own, each at most 10), and what was taken
  // away inside the band that the band's colours do not explain as well as they explain the
  // band itself, against what was kept (a part of the garment taken for floor), counted on
  // every other pixel of every other row (what the user painted away, `constraint` 2, is
  // known not to be garment); and the shapes of what was kept: the share of it in thin strips
  // and the share of its outline that runs straight.
  const measureDoubt = scoped(function measureDoubt(model, labels, constraint) {
    const { n, width: w, height: h, f, fit } = model;
    const { costF, costB } = model.costs;
    const band = model.guesses[model.guesses.length - 1];
    let kept = 0;
    let edge = 0;
    let edgeKept = 0;
    let apart = 0;
    let grid = 0;
    for (let y = 0, i = 0; y < h; y++) {
      for (let x = 0; x < w; x++, i++) {
        const onEdge = x === 0 || y === 0 || x === w - 1 || y === h - 1;
        edge += onEdge ? 1 : 0;
        if (labels[i]) {
          kept++;
          edgeKept += onEdge ? 1 : 0;
        } else apart += Math.max(-10, Math.min(10, costF[i] - costB[i]));
        if (!(x & 1) && !(y & 1) && !labels[i] && !band[i] && !(constraint && constraint[i] === 2)) grid++;
      }
    }
    if (model.floorAlone === undefined) model.floorAlone = floorAlone(model);
    let unexplained = 0;
    if (model.floorAlone) {
      const { shadowed, explained } = model.floorAlone;
      const removed = take(Int32Array, grid);
      for (let y = 0, k = 0; y < h; y += 2) {
        for (let x = 0; x < w; x += 2) {
          const i = y * w + x;
          if (!labels[i] && !band[i] && !(constraint && constraint[i] === 2)) removed[k++] = i;
        }
      }
      const cost = mixtureCost(shadowed, featuresAt(f, removed), grid, take(Float64Array, grid), null, fit.even);
      for (let k = 0; k < grid; k++) if (cost[k] > explained) unexplained++;
    }
    // The band's own floor leaves 1 − EXPLAINED of itself unexplained; beyond that, each pixel
    // counted stands for four.
    const bitten = (4 * Math.max(0, unexplained - (1 - EXPLAINED) * grid)) / Math.max(1, kept);
    return {
      kept: kept / n, frameKept: edgeKept / edge, apart: kept < n ? apart / (n - kept) : 0, bitten,
      thin: thinShare(labels, w, h, kept), straight: straightShare(labels, w, h),
    };
  });

  // The share of the kept pixels that an opening by THIN of the shorter side takes away: the
  // strips of a rug's border or a floor's grout kept beside the garment.
  const thinShare = scoped(function thinShare(labels, w, h, kept) {
    const r = Math.max(1, Math.round(THIN * Math.min(w, h)));
    const core = boxMean(labels, w, h, r);
    for (let i = 0; i < core.length; i++) core[i] = core[i] === 1 ? 1 : 0;
    const opened = boxMean(core, w, h, r);
    let thin = 0;
    for (let i = 0; i < labels.length; i++) if (labels[i] && opened[i] === 0) thin++;
    return kept ? thin / kept : 0;
  });

  // The share of the outline (kept pixels beside a removed one above, below or to a side) that
  // lies on straight runs along a row or a column at least STRAIGHT of the shorter side long:
  // the edges of a rug, a board or a stripe kept beside the garment; a garment's own outline
  // seldom runs so straight for so long.
  function straightShare(labels, w, h) {
    let straight = 0;
    const outline = straightOutline(labels, w, h, (run) => {
      straight += run.length;
    });
    return outline ? straight / outline : 0;
  }

  // Visits each straight run of the outline (see straightShare) as { dx, dy, x, y, length }:
  // the removed side lies at (dx, dy) from its pixels, which start at (x, y) and go along the
  // row or column. Returns the outline's length.
  function straightOutline(labels, w, h, visit) {
    const least = Math.round(STRAIGHT * Math.min(w, h));
    const at = (x, y) => (x < 0 || y < 0 || x >= w || y >= h ? -1 : labels[y * w + x]);
    let outline = 0;
    for (const [dx, dy] of [[0, -1], [0, 1], [-1, 0], [1, 0]]) {
      const alongRows = dy !== 0;
      const lines = alongRows ? h : w;
      const length = alongRows ? w : h;
      for (let a = 0; a < lines; a++) {
        let run = 0;
        for (let b = 0; b <= length; b++) {
          const x = alongRows ? b : a;
          const y = alongRows ? a : b;
          if (b < length && at(x, y) === 1 && at(x + dx, y + dy) === 0) {
            run++;
            outline++;
            continue;
          }
          if (run >= least) visit({ dx, dy, x: alongRows ? b - run : a, y: alongRows ? a : b - run, length: run });
          run = 0;
        }
      }
    }
    return outline;
  }

  // The floor's colours as the band alone shows them, for `measureDoubt`: its mixture with the
  // shadowed copies, and the cost within which it explains the band; null for too small a band.
  // The same for every cut of a picture, so worked out once.
  const floorAlone = scoped(function floorAlone(model) {
    const { f, fit } = model;
    const sample = gather(f, model.guesses[model.guesses.length - 1]);
    const floor = learnMixture(sample.f, sample.indices, 3, fit.variance, fit.floorComponents);
    if (!floor) return null;
    const shadowed = withShadows(floor, fit);
    return { shadowed, explained: explainedCost(mixtureCost(shadowed, sample.f, sample.indices.length, take(Float64Array, sample.indices.length), null, fit.even)) };
  });

  // Whether those measures make the cut-out doubtful: their doubts (DOUBT) added up come to more
  // than nothing. The frame's edge kept (floor that runs off the picture was kept, or the
  // garment was cut where the frame cuts it; by its square root, so a little counts), mixtures
  // that barely tell floor from garment, a part of the garment taken away in colours the band
  // does not hold, thin strips kept and a straight outline each add to it; mixtures far apart
  // take from it.
  const doubtful = (d) => Boolean(d) && DOUBT.start + DOUBT.frameKept * Math.sqrt(d.frameKept) + DOUBT.apart * d.apart +
    DOUBT.bitten * d.bitten + DOUBT.thin * d.thin + DOUBT.straight * d.straight > 0;

  const api = {
    workingSize,
    reduce,
    drain,
    preparing,
    prepare: (work, lean, floor) => drain(preparing(work, lean, floor)),
    rasterStrokes,
    solving,
    solve: (model, constraint, rounds) => drain(solving(model, constraint, rounds)),
    parts: scoped(parts),
    clean: scoped(clean),
    carry: scoped(carry),
    finish: scoped(finish),
    measureDoubt,
    doubtful,
  };

  if (typeof module === 'object' && module && module.exports) module.exports = api;
  else window.QuenSegment = Object.freeze(api);
})();
