// Composite pictures with a known garment mask, for measuring cut-outs: a garment taken off a
// real photo of a plain floor is pasted onto a generated background, where it was in the photo
// or, when clear of the frame, often smaller and elsewhere (`place`). Three sets: `tune`, the
// kinds and seeds the cut-out may be tuned on, and `held-out` and `held-out-2`, each with other
// seeds, four kinds of its own and textures of its own (the benchmark also gives each other
// garments). `held-out-2` is never tuned on; `held-out`'s figures were seen while tuning. Every background is drawn from a seed, so a set is the same on every run and the
// pictures of one kind still differ from one another. Pure functions over { width, height,
// data } RGBA buffers; loaded into the benchmark's page as a classic script (window.Composites)
// after the grounds.
(function () {
  'use strict';

  const node = typeof module === 'object' && module && module.exports;
  const G = node ? require('./grounds.js') : window.Grounds;
  const F = node ? require('./grounds-floors.js') : window.FloorGrounds;
  const C = node ? require('./grounds-cloth.js') : window.ClothGrounds;
  const U = node ? require('./grounds-held-out-2.js') : window.HeldOutGrounds;
  const { random, between, clamp, valueNoise } = G;

  // The first seven kinds keep their seeds from before the sets, so their pictures stay the same.
  const FIRST_KINDS = ['wood', 'stripes', 'checks', 'florals', 'pale cloth', 'hard shadow', 'carpet'];
  const TUNE_KINDS = FIRST_KINDS.concat(['planks', 'tiles', 'wide stripes', 'scattered flowers', 'rugs', 'bed covers', 'textures']);
  const SETS = {
    tune: { kinds: TUNE_KINDS, seed: (source, kind) => source * 31 + TUNE_KINDS.indexOf(kind) + 1 },
    'held-out': {
      kinds: TUNE_KINDS.concat(['parquet', 'terrazzo', 'patchwork', 'tartan']),
      seed: (source, kind) => 1000003 + source * 37 + SETS['held-out'].kinds.indexOf(kind),
    },
    'held-out-2': {
      kinds: TUNE_KINDS.concat(['woven mat', 'linoleum', 'mosaic', 'kilim on wood']),
      seed: (source, kind) => 2000029 + source * 43 + SETS['held-out-2'].kinds.indexOf(kind),
    },
  };

  // The ground of a kind; `texture` paints a real texture (the benchmark decodes them).
  function paintGround(kind, next, w, h, garmentColour, texture) {
    switch (kind) {
      case 'wood': return G.wood(next, w, h);
      case 'stripes': return G.stripes(next, w, h);
      case 'checks': return G.checks(next, w, h);
      case 'florals': return G.florals(next, w, h);
      case 'pale cloth': return G.paleCloth(next, w, h, garmentColour);
      case 'carpet': return G.carpet(next, w, h);
      case 'planks': return F.planks(next, w, h);
      case 'tiles': return F.tiles(next, w, h);
      case 'parquet': return F.herringbone(next, w, h);
      case 'terrazzo': return F.terrazzo(next, w, h);
      case 'wide stripes': return C.wideStripes(next, w, h);
      case 'scattered flowers': return C.scatteredFlowers(next, w, h);
      case 'rugs': return C.rug(next, w, h);
      case 'bed covers': return C.bedCover(next, w, h);
      case 'patchwork': return C.patchwork(next, w, h);
      case 'tartan': return C.tartan(next, w, h);
      case 'woven mat': return U.wovenMat(next, w, h);
      case 'linoleum': return U.linoleum(next, w, h);
      case 'mosaic': return U.mosaic(next, w, h);
      case 'kilim on wood': return U.kilimOnWood(next, w, h);
      case 'textures': return texture(next, w, h);
      default: return G.plainFloor(next, w, h);
    }
  }

  // Mean colour of the garment's pixels.
  function meanColour(pixels, mask) {
    const sum = [0, 0, 0];
    let n = 0;
    for (let i = 0; i < mask.length; i++) {
      if (!mask[i]) continue;
      for (let k = 0; k < 3; k++) sum[k] += pixels.data[i * 4 + k];
      n++;
    }
    return sum.map((v) => v / Math.max(1, n));
  }

  // A hard shadow of the garment on the ground: its silhouette moved down and aside, the floor
  // under it at a third to a half of its light, with an edge as sharp as the silhouette's.
  function castShadow(next, ground, mask) {
    const { width: w, height: h, data } = ground;
    const dx = Math.round(between(next, 0.02, 0.06) * w * (next() < 0.5 ? -1 : 1));
    const dy = Math.round(between(next, 0.02, 0.06) * h);
    const dark = between(next, 0.3, 0.5);
    for (let y = 0; y < h; y++) {
      for (let x = 0; x < w; x++) {
        const sx = x - dx;
        const sy = y - dy;
        if (sx < 0 || sy < 0 || sx >= w || sy >= h || !mask[sy * w + sx]) continue;
        const o = (y * w + x) * 4;
        for (let k = 0; k < 3; k++) data[o + k] *= dark;
      }
    }
  }

  // What a camera does to the ground: the lens softens it over a pixel, the light falls off
  // unevenly across the frame, and the sensor adds a little noise.
  function photograph(next, ground) {
    const { width: w, height: h, data } = ground;
    const soft = new Uint8ClampedArray(data.length);
    for (let y = 0; y < h; y++) {
      for (let x = 0; x < w; x++) {
        const o = (y * w + x) * 4;
        for (let k = 0; k < 3; k++) {
          let sum = 4 * data[o + k];
          let weight = 4;
          for (const [u, v] of [[x - 1, y], [x + 1, y], [x, y - 1], [x, y + 1]]) {
            if (u < 0 || v < 0 || u >= w || v >= h) continue;
            sum += data[(v * w + u) * 4 + k];
            weight++;
          }
          soft[o + k] = sum / weight;
        }
      }
    }
    const light = valueNoise(next, w, h, Math.max(w, h) / 2);
    const tilt = [between(next, -0.08, 0.08), between(next, -0.08, 0.08)];
    const noise = between(next, 1.5, 4);
    for (let y = 0; y < h; y++) {
      for (let x = 0; x < w; x++) {
        const o = (y * w + x) * 4;
        const k = 0.88 + 0.14 * light(x, y) + tilt[0] * (x / w - 0.5) + tilt[1] * (y / h - 0.5);
        const n = noise * (next() + next() + next() - 1.5) * 2;
        for (let c = 0; c < 3; c++) data[o + c] = clamp(soft[o + c] * k + n + noise * (next() - 0.5));
      }
    }
  }

  // Where the garment lies in the composite: a garment clear of the frame is, on most
  // pictures, made smaller (to between 55 % and 100 % of its size) and moved anywhere that keeps
  // it clear of the frame, so that the floor around it is wide on some pictures and narrow on
  // others; a garment that runs off the frame stays as it is. Resampled bilinearly, the mask as
  // alpha: { photo, mask } of the same size.
  function place(next, photo, mask) {
    const { width: w, height: h } = photo;
    let x0 = w;
    let y0 = h;
    let x1 = -1;
    let y1 = -1;
    for (let i = 0; i < mask.length; i++) {
      if (!mask[i]) continue;
      const x = i % w;
      const y = (i - x) / w;
      x0 = Math.min(x0, x);
      x1 = Math.max(x1, x);
      y0 = Math.min(y0, y);
      y1 = Math.max(y1, y);
    }
    const margin = Math.round(0.02 * Math.min(w, h));
    const moved = next() < 0.7;
    const scale = between(next, 0.55, 1);
    const fx = next();
    const fy = next();
    if (x1 < 0 || !moved || x0 < margin || y0 < margin || x1 >= w - margin || y1 >= h - margin) return { photo, mask };
    const bw = (x1 - x0 + 1) * scale;
    const bh = (y1 - y0 + 1) * scale;
    const tx = margin + fx * Math.max(0, w - 2 * margin - bw);
    const ty = margin + fy * Math.max(0, h - 2 * margin - bh);
    const data = new Uint8ClampedArray(w * h * 4);
    const out = new Uint8Array(w * h);
    for (let y = 0; y < h; y++) {
      for (let x = 0; x < w; x++) {
        const sx = x0 + (x + 0.5 - tx) / scale - 0.5;
        const sy = y0 + (y + 0.5 - ty) / scale - 0.5;
        const ix = Math.floor(sx);
        const iy = Math.floor(sy);
        if (ix < 0 || iy < 0 || ix + 1 >= w || iy + 1 >= h) continue;
        const ax = sx - ix;
        const ay = sy - iy;
        let alpha = 0;
        const sum = [0, 0, 0];
        for (const [u, v, k] of [[ix, iy, (1 - ax) * (1 - ay)], [ix + 1, iy, ax * (1 - ay)], [ix, iy + 1, (1 - ax) * ay], [ix + 1, iy + 1, ax * ay]]) {
          const q = v * w + u;
          if (!mask[q]) continue;
          alpha += k;
          for (let c = 0; c < 3; c++) sum[c] += k * photo.data[q * 4 + c];
        }
        if (alpha < 0.5) continue;
        const o = (y * w + x) * 4;
        for (let c = 0; c < 3; c++) data[o + c] = sum[c] / alpha;
        data[o + 3] = 255;
        out[y * w + x] = 1;
      }
    }
    return { photo: { width: w, height: h, data }, mask: out };
  }

  // The garment (mask 1) of `photo` pasted onto a background of `kind` where `place` puts it,
  // with its outline blended over one pixel as a camera would. Returns the picture and the true
  // mask (the pasted pixels that are more garment than background). `texture(next, w, h)`
  // paints the ground of the kind `textures`. The placement has a seeded stream of its own, so
  // the ground of a seed is the same wherever the garment lies.
  function composite(source, sourceMask, kind, seed, texture) {
    const { width: w, height: h } = source;
    const next = random(seed);
    const { photo, mask } = place(random(seed ^ 0x5bd1e995), source, sourceMask);
    const ground = paintGround(kind, next, w, h, kind === 'pale cloth' ? meanColour(photo, mask) : null, texture);
    if (kind === 'hard shadow') castShadow(next, ground, mask);
    photograph(next, ground);
    // Alpha: the mask smoothed over a 3 × 3 window; beyond the frame counts as it is at the edge.
    const data = new Uint8ClampedArray(w * h * 4);
    const truth = new Uint8Array(w * h);
    for (let y = 0; y < h; y++) {
      for (let x = 0; x < w; x++) {
        let kept = 0;
        for (let v = y - 1; v <= y + 1; v++) {
          for (let u = x - 1; u <= x + 1; u++) kept += mask[Math.min(h - 1, Math.max(0, v)) * w + Math.min(w - 1, Math.max(0, u))];
        }
        const a = mask[y * w + x] ? kept / 9 : 0;
        const i = y * w + x;
        for (let k = 0; k < 3; k++) data[i * 4 + k] = a * photo.data[i * 4 + k] + (1 - a) * ground.data[i * 4 + k];
        data[i * 4 + 3] = 255;
        truth[i] = a >= 0.5 ? 1 : 0;
      }
    }
    return { picture: { width: w, height: h, data }, truth };
  }

  const api = { SETS, composite, random };
  if (node) module.exports = api;
  else window.Composites = api;
})();
