// The grounds garments are pasted on in the cut-out benchmark's composites: the helpers every
// painter uses (seeded numbers, value noise, a palette of floor colours) and the first
// seven kinds. Each painter takes a seeded stream of numbers and a size, and gives
// { width, height, data } RGBA pixels. A classic script in the benchmark's page (window.Grounds).
(function () {
  'use strict';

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


  const api = { random, between, pick, clamp, valueNoise, jitter, fill, PALETTE, wood, stripes, checks, florals, paleCloth, plainFloor, carpet };
  if (typeof module === 'object' && module && module.exports) module.exports = api;
  else window.Grounds = api;
})();
