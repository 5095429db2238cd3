// Composite pictures with a known garment mask, for measuring cut-outs: a garment taken off a
// real photo of a plain floor is pasted onto a generated background of one of seven kinds.
// Every background is drawn from a seed, so the set is the same on every run and the pictures
// of one kind still differ from one another. Pure functions over { width, height, data }
// RGBA buffers; loaded into the benchmark's page as a classic script (window.Composites).
(function () {
  'use strict';

  const KINDS = ['wood', 'stripes', 'checks', 'florals', 'pale cloth', 'hard shadow', 'carpet'];

  function random(seed) {
    let s = (seed >>> 0) || 1;
    return () => {
      s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
      return s / 4294967296;
    };
  }
  const between = (next, lo, hi) => lo + (hi - lo) * next();
  const pick = (next, list) => list[Math.floor(next() * list.length)];
  const clamp = (v) => (v < 0 ? 0 : v > 255 ? 255 : v);

  // Smooth value noise in [0, 1] with cells of `cell` pixels, from a seeded lattice.
  function valueNoise(next, w, h, cell) {
    const gw = Math.ceil(w / cell) + 2;
    const gh = Math.ceil(h / cell) + 2;
    const lattice = Float32Array.from({ length: gw * gh }, () => next());
    const smooth = (t) => t * t * (3 - 2 * t);
    return (x, y) => {
      const fx = x / cell;
      const fy = y / cell;
      const x0 = Math.floor(fx);
      const y0 = Math.floor(fy);
      const tx = smooth(fx - x0);
      const ty = smooth(fy - y0);
      const a = lattice[y0 * gw + x0];
      const b = lattice[y0 * gw + x0 + 1];
      const c = lattice[(y0 + 1) * gw + x0];
      const d = lattice[(y0 + 1) * gw + x0 + 1];
      return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
    };
  }

  // Colours people have under their clothes: floors, sheets, rugs, throws.
  const PALETTE = [
    [232, 226, 214], [204, 190, 168], [150, 112, 80], [96, 70, 52], [60, 60, 64], [176, 182, 190],
    [120, 140, 160], [38, 58, 96], [150, 40, 48], [200, 120, 60], [90, 120, 80], [214, 200, 120],
    [240, 240, 236], [20, 22, 26], [170, 120, 150], [70, 110, 120],
  ];
  const jitter = (next, c, spread) => c.map((v) => clamp(v + between(next, -spread, spread)));

  function fill(w, h, paint) {
    const data = new Uint8ClampedArray(w * h * 4);
    for (let y = 0; y < h; y++) {
      for (let x = 0; x < w; x++) {
        const c = paint(x, y);
        const o = (y * w + x) * 4;
        data[o] = c[0];
        data[o + 1] = c[1];
        data[o + 2] = c[2];
        data[o + 3] = 255;
      }
    }
    return { width: w, height: h, data };
  }

  // Boards of varying tone with wavy grain and dark seams, running across or down.
  function wood(next, w, h) {
    const down = next() < 0.5;
    const board = between(next, 0.12, 0.28) * Math.min(w, h);
    const base = jitter(next, pick(next, [[168, 120, 78], [120, 82, 52], [196, 160, 116], [92, 62, 42], [210, 184, 150]]), 18);
    const tones = Array.from({ length: 64 }, () => between(next, 0.82, 1.12));
    const grain = valueNoise(next, w, h, between(next, 18, 40));
    const freq = between(next, 0.25, 0.6);
    return fill(w, h, (x, y) => {
      const across = down ? x : y;
      const along = down ? y : x;
      const k = Math.floor(across / board);
      const seam = across - k * board < 1.5 ? 0.55 : 1;
      const g = 0.86 + 0.14 * Math.sin(across * freq + 6 * grain(x, y) + k * 7 + along * 0.004);
      const t = tones[k % 64] * g * seam;
      return [base[0] * t, base[1] * t, base[2] * t];
    });
  }

  // Two or three colours in bands of random widths, at a random angle.
  function stripes(next, w, h) {
    const colours = Array.from({ length: next() < 0.6 ? 2 : 3 }, () => jitter(next, pick(next, PALETTE), 20));
    const widths = colours.map(() => between(next, 4, 26));
    const period = widths.reduce((a, b) => a + b, 0);
    const angle = pick(next, [0, Math.PI / 2, Math.PI / 4, -Math.PI / 4, between(next, 0, Math.PI)]);
    const ca = Math.cos(angle);
    const sa = Math.sin(angle);
    return fill(w, h, (x, y) => {
      let t = (((x * ca + y * sa) % period) + period) % period;
      for (let i = 0; i < colours.length; i++) {
        if (t < widths[i]) return colours[i];
        t -= widths[i];
      }
      return colours[0];
    });
  }

  // Gingham or a simple tartan: two colours crossing, their overlap darker.
  function checks(next, w, h) {
    const a = jitter(next, pick(next, PALETTE), 20);
    const b = jitter(next, pick(next, [[245, 245, 240], [230, 220, 200], [30, 30, 34]]), 10);
    const cell = between(next, 6, 30);
    const line = next() < 0.4 ? jitter(next, pick(next, PALETTE), 20) : null;
    return fill(w, h, (x, y) => {
      const u = Math.floor(x / cell) % 2;
      const v = Math.floor(y / cell) % 2;
      if (line && (x % (cell * 4) < 2 || y % (cell * 4) < 2)) return line;
      if (u && v) return a;
      if (u || v) return [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2];
      return b;
    });
  }

  // A ground strewn with flowers of five petals and with leaves, in several colours.
  function florals(next, w, h) {
    const ground = jitter(next, pick(next, PALETTE), 20);
    const colours = Array.from({ length: 4 }, () => jitter(next, pick(next, PALETTE.concat([[220, 60, 90], [250, 200, 60], [160, 80, 170]])), 25));
    const leaf = jitter(next, [70, 120, 70], 30);
    const size = between(next, 6, 20);
    const out = fill(w, h, () => ground);
    const dab = (cx, cy, r, c) => {
      for (let y = Math.max(0, Math.floor(cy - r)); y <= Math.min(h - 1, Math.ceil(cy + r)); y++) {
        for (let x = Math.max(0, Math.floor(cx - r)); x <= Math.min(w - 1, Math.ceil(cx + r)); x++) {
          if ((x - cx) ** 2 + (y - cy) ** 2 > r * r) continue;
          const o = (y * w + x) * 4;
          out.data[o] = c[0];
          out.data[o + 1] = c[1];
          out.data[o + 2] = c[2];
        }
      }
    };
    const count = Math.round((w * h) / (size * size * between(next, 5, 12)));
    for (let k = 0; k < count; k++) {
      const cx = next() * w;
      const cy = next() * h;
      const r = size * between(next, 0.6, 1.3);
      const spin = next() * Math.PI;
      if (next() < 0.3) {
        dab(cx, cy, r * 0.5, leaf);
        dab(cx + r * 0.4 * Math.cos(spin), cy + r * 0.4 * Math.sin(spin), r * 0.4, leaf);
        continue;
      }
      const c = pick(next, colours);
      for (let p = 0; p < 5; p++) {
        const a = spin + (p * 2 * Math.PI) / 5;
        dab(cx + r * 0.55 * Math.cos(a), cy + r * 0.55 * Math.sin(a), r * 0.42, c);
      }
      dab(cx, cy, r * 0.25, pick(next, colours));
    }
    return out;
  }

  // Cloth close to the garment's own colour: its mean shifted by a few levels, with a weave of
  // its own (plain, twill or rib) and soft folds, as a sheet or a throw under the garment.
  function paleCloth(next, w, h, garmentColour) {
    const lift = between(next, 3, 9) * (next() < 0.5 ? -1 : 1);
    const base = garmentColour.map((v) => v + lift + between(next, -3, 3));
    const folds = valueNoise(next, w, h, between(next, 50, 120));
    const depth = between(next, 4, 9);
    const weave = pick(next, [
      (x, y) => ((x + y) % 2 ? 1 : -1), // plain
      (x, y) => ((((x + y) % 4) + 4) % 4 < 2 ? 1 : -1), // twill
      (x) => (x % 3 === 0 ? -1 : 0.5), // rib
    ]);
    return fill(w, h, (x, y) => {
      const shade = 0.94 + 0.1 * folds(x, y);
      const t = depth * weave(x, y) + between(next, -2, 2);
      return [base[0] * shade + t, base[1] * shade + t, base[2] * shade + t];
    });
  }

  // A plain, gently lit floor; the garment's hard shadow is added by `composite`.
  function plainFloor(next, w, h) {
    const base = jitter(next, pick(next, [[232, 226, 214], [204, 190, 168], [176, 182, 190], [214, 200, 170], [160, 150, 140]]), 14);
    return fill(w, h, () => base);
  }

  // Pile: strong noise from pixel to pixel, flecks of another colour, the tone mottled by a
  // second colour in blotches, and on some rugs a lattice woven in that colour.
  function carpet(next, w, h) {
    const base = jitter(next, pick(next, PALETTE), 20);
    const second = jitter(next, pick(next, PALETTE), 30);
    const fleck = jitter(next, pick(next, PALETTE), 30);
    const blotch = valueNoise(next, w, h, between(next, 8, 40));
    const mottle = between(next, 0.15, 0.6);
    const grain = between(next, 20, 42);
    const lattice = next() < 0.4 ? between(next, 16, 48) : 0;
    const frac = (v) => v - Math.floor(v);
    return fill(w, h, (x, y) => {
      if (next() < 0.06) return fleck;
      let t = mottle * blotch(x, y);
      if (lattice && (frac((x + y) / lattice) < 0.14 || frac((x - y) / lattice) < 0.14)) t = 0.85;
      const n = between(next, -grain, grain);
      return [0, 1, 2].map((k) => clamp(base[k] * (1 - t) + second[k] * t + n));
    });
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

  // The garment (mask 1) of `photo` pasted in place onto a background of `kind`, with its
  // outline blended over one pixel as a camera would. Returns the picture and the true mask
  // (the pasted pixels that are more garment than background).
  function composite(photo, mask, kind, seed) {
    const { width: w, height: h } = photo;
    const next = random(seed);
    let ground;
    if (kind === 'wood') ground = wood(next, w, h);
    else if (kind === 'stripes') ground = stripes(next, w, h);
    else if (kind === 'checks') ground = checks(next, w, h);
    else if (kind === 'florals') ground = florals(next, w, h);
    else if (kind === 'pale cloth') ground = paleCloth(next, w, h, meanColour(photo, mask));
    else if (kind === 'carpet') ground = carpet(next, w, h);
    else ground = plainFloor(next, w, h);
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

  const api = { KINDS, composite, random };
  if (typeof module === 'object' && module && module.exports) module.exports = api;
  else window.Composites = api;
})();
