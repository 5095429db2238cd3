// Cloth and rugs for the cut-out benchmark's composites: wide stripes of strong colours,
// flowers scattered in several sizes and colours, a rug lying on a floor, a quilted bed cover in
// folds, patchwork and tartan. Painters as in grounds.js (a seeded stream, a size; RGBA pixels
// back). A classic script in the benchmark's page (window.ClothGrounds), after grounds.js.
(function () {
  'use strict';

  const G = typeof module === 'object' && module && module.exports ? require('./grounds.js') : window.Grounds;
  const { between, pick, clamp, valueNoise, jitter, fill, PALETTE } = G;

  const STRONG = [
    [200, 30, 40], [240, 190, 30], [20, 140, 140], [30, 50, 120], [240, 120, 30], [40, 130, 60],
    [230, 90, 150], [20, 20, 24], [245, 245, 240], [120, 40, 140], [90, 170, 220], [150, 30, 60],
  ];
  const distinct = (next, list, count) => {
    const out = [];
    while (out.length < count) {
      const c = pick(next, list);
      if (!out.includes(c)) out.push(c);
    }
    return out;
  };

  // Three strong colours in wide bands, a thin line between some, straight or a little askew.
  function wideStripes(next, w, h) {
    const colours = distinct(next, STRONG, 3).map((c) => jitter(next, c, 12));
    const side = Math.min(w, h);
    const widths = colours.map(() => between(next, 0.06, 0.22) * side);
    const line = next() < 0.3 ? jitter(next, pick(next, STRONG), 10) : null;
    const period = widths.reduce((a, b) => a + b, 0);
    const angle = pick(next, [0, Math.PI / 2, between(next, -0.15, 0.15), Math.PI / 2 + between(next, -0.15, 0.15)]);
    const ca = Math.cos(angle);
    const sa = Math.sin(angle);
    return fill(w, h, (x, y) => {
      let t = (((x * ca + y * sa) % period) + period) % period;
      for (let i = 0; i < colours.length; i++) {
        if (t < widths[i]) return line && t < 3 ? line : colours[i];
        t -= widths[i];
      }
      return colours[0];
    });
  }

  // Paints a filled ellipse centred at (cx, cy), radii rx and ry, turned by `spin`.
  function ellipse(out, cx, cy, rx, ry, spin, c) {
    const { width: w, height: h, data } = out;
    const r = Math.max(rx, ry);
    const cs = Math.cos(spin);
    const sn = Math.sin(spin);
    for (let y = Math.max(0, Math.floor(cy - r)); y <= Math.min(h - 1, Math.ceil(cy + r)); y++) {
      for (let x = Math.max(0, Math.floor(cx - r)); x <= Math.min(w - 1, Math.ceil(cx + r)); x++) {
        const u = ((x - cx) * cs + (y - cy) * sn) / rx;
        const v = (-(x - cx) * sn + (y - cy) * cs) / ry;
        if (u * u + v * v > 1) continue;
        const o = (y * w + x) * 4;
        data[o] = c[0];
        data[o + 1] = c[1];
        data[o + 2] = c[2];
      }
    }
  }

  // Flowers strewn over a ground, from sprigs a few pixels wide to blooms a tenth of the
  // picture, of five to eight petals in three to six colours, with leaves.
  function scatteredFlowers(next, w, h) {
    const ground = jitter(next, pick(next, PALETTE.concat([[250, 246, 236], [30, 40, 70], [240, 220, 200]])), 16);
    const colours = Array.from({ length: 3 + Math.floor(next() * 4) }, () => jitter(next, pick(next, STRONG.concat(PALETTE)), 25));
    const leaf = jitter(next, pick(next, [[70, 120, 70], [110, 150, 80], [40, 80, 60]]), 20);
    const out = fill(w, h, () => ground);
    const side = Math.min(w, h);
    const smallest = between(next, 0.008, 0.02) * side;
    const largest = between(next, 0.05, 0.12) * side;
    const cover = between(next, 0.15, 0.45);
    let covered = 0;
    while (covered < cover * w * h) {
      const r = smallest * (largest / smallest) ** next();
      const cx = next() * w;
      const cy = next() * h;
      const spin = next() * Math.PI * 2;
      for (let k = 0; k < 2; k++) {
        const a = spin + k * 2.4 + between(next, -0.4, 0.4);
        ellipse(out, cx + r * 1.2 * Math.cos(a), cy + r * 1.2 * Math.sin(a), r * 0.7, r * 0.28, a, leaf);
      }
      const petals = 5 + Math.floor(next() * 4);
      const c = pick(next, colours);
      for (let p = 0; p < petals; p++) {
        const a = spin + (p * 2 * Math.PI) / petals;
        ellipse(out, cx + r * 0.5 * Math.cos(a), cy + r * 0.5 * Math.sin(a), r * 0.5, r * 0.28, a, c);
      }
      ellipse(out, cx, cy, r * 0.22, r * 0.22, 0, pick(next, colours));
      covered += Math.PI * r * r;
    }
    return out;
  }

  // A rug lying on a floor: its edge runs through the picture or off it, round a field of
  // repeated diamonds, with bands of border in two or three colours and a fringe at its ends.
  function rug(next, w, h) {
    const floor = jitter(next, pick(next, [[196, 156, 108], [150, 100, 62], [226, 222, 214], [120, 116, 110], [214, 200, 170]]), 12);
    const field = jitter(next, pick(next, PALETTE.concat(STRONG)), 20);
    const motif = jitter(next, pick(next, PALETTE.concat(STRONG)), 20);
    const bands = Array.from({ length: 2 + Math.floor(next() * 2) }, () => jitter(next, pick(next, PALETTE.concat(STRONG)), 20));
    const bandWidth = between(next, 0.015, 0.04) * Math.min(w, h);
    // The rug's rectangle: each side inside the picture or beyond it.
    const edge = (size) => (next() < 0.5 ? between(next, 0.02, 0.15) * size : -between(next, 0.05, 0.3) * size);
    const left = edge(w);
    const top = edge(h);
    const right = w - edge(w);
    const bottom = h - edge(h);
    const cell = between(next, 0.05, 0.14) * Math.min(w, h);
    const fringe = between(next, 6, 16);
    const pile = between(next, 6, 16);
    const mottle = valueNoise(next, w, h, between(next, 10, 30));
    return fill(w, h, (x, y) => {
      const n = between(next, -pile, pile);
      const inside = x >= left && x < right && y >= top && y < bottom;
      if (!inside) {
        const fringed = x >= left && x < right && ((y >= top - fringe && y < top) || (y >= bottom && y < bottom + fringe)) && Math.floor(x / 3) % 2;
        return fringed ? bands[0].map((v) => v * 0.9 + 20) : floor;
      }
      const d = Math.min(x - left, right - 1 - x, y - top, bottom - 1 - y);
      const band = Math.max(0, Math.floor(d / bandWidth));
      let c;
      if (band < bands.length) c = bands[band];
      else {
        const u = Math.abs(((x - left) % cell) - cell / 2) + Math.abs(((y - top) % cell) - cell / 2);
        c = u < cell * 0.3 || (u > cell * 0.42 && u < cell * 0.48) ? motif : field;
      }
      const t = 0.92 + 0.12 * mottle(x, y);
      return [clamp(c[0] * t + n), clamp(c[1] * t + n), clamp(c[2] * t + n)];
    });
  }

  // A bed cover: quilting stitched in diamonds or squares, each pocket puffed up between the
  // stitches, large soft folds over it, and on some a small print in a second colour.
  function bedCover(next, w, h) {
    const base = jitter(next, pick(next, PALETTE.concat([[250, 250, 248], [230, 216, 220], [200, 214, 226]])), 16);
    const print = next() < 0.5 ? jitter(next, pick(next, PALETTE.concat(STRONG)), 20) : null;
    const printCell = between(next, 10, 28);
    const pocket = between(next, 0.05, 0.14) * Math.min(w, h);
    const diamonds = next() < 0.6;
    const puff = between(next, 0.06, 0.16);
    const folds = valueNoise(next, w, h, between(next, 60, 160));
    const foldDepth = between(next, 0.1, 0.3);
    const frac = (v) => v - Math.floor(v);
    return fill(w, h, (x, y) => {
      const u = diamonds ? (x + y) / pocket : x / pocket;
      const v = diamonds ? (x - y) / pocket : y / pocket;
      const fu = frac(u);
      const fv = frac(v);
      const stitch = fu < 0.02 || fv < 0.02;
      const bump = Math.sin(Math.PI * fu) * Math.sin(Math.PI * fv);
      const shade = (1 - puff + puff * bump) * (1 - foldDepth / 2 + foldDepth * folds(x, y)) * (stitch ? 0.8 : 1);
      const dotted = print && Math.hypot((x % printCell) - printCell / 2, (y % printCell) - printCell / 2) < printCell * 0.18;
      const c = dotted ? print : base;
      return [clamp(c[0] * shade), clamp(c[1] * shade), clamp(c[2] * shade)];
    });
  }

  // Patchwork: squares each of its own cloth (plain, striped, dotted or checked in two colours
  // of a shared set), sewn with a thin seam.
  function patchwork(next, w, h) {
    const colours = Array.from({ length: 5 + Math.floor(next() * 4) }, () => jitter(next, pick(next, PALETTE.concat(STRONG)), 20));
    const size = between(next, 0.08, 0.2) * Math.min(w, h);
    const patches = new Map();
    const patchOf = (i, j) => {
      const key = i * 4096 + j;
      if (!patches.has(key)) patches.set(key, { a: pick(next, colours), b: pick(next, colours), style: Math.floor(next() * 4), cell: between(next, 4, 12) });
      return patches.get(key);
    };
    return fill(w, h, (x, y) => {
      const i = Math.floor(x / size);
      const j = Math.floor(y / size);
      const dx = x - i * size;
      const dy = y - j * size;
      if (dx < 1.5 || dy < 1.5) return [70, 66, 60];
      const p = patchOf(i, j);
      const s = p.cell;
      const alt = p.style === 1 ? Math.floor(dx / s) % 2 : p.style === 2 ? Math.hypot((dx % s) - s / 2, (dy % s) - s / 2) < s / 4 : p.style === 3 ? (Math.floor(dx / s) + Math.floor(dy / s)) % 2 : 0;
      return alt ? p.b : p.a;
    });
  }

  // Tartan: bands of several colours and widths repeated across and down, where they cross
  // the two colours mixed as in a twill weave.
  function tartan(next, w, h) {
    const colours = Array.from({ length: 3 + Math.floor(next() * 3) }, () => jitter(next, pick(next, PALETTE.concat(STRONG)), 15));
    const sett = [];
    for (let k = 0; k < 4 + Math.floor(next() * 4); k++) sett.push({ c: pick(next, colours), width: between(next, 2, 30) });
    const period = sett.reduce((s, b) => s + b.width, 0);
    const at = (t) => {
      let r = ((t % period) + period) % period;
      for (const b of sett) {
        if (r < b.width) return b.c;
        r -= b.width;
      }
      return sett[0].c;
    };
    return fill(w, h, (x, y) => {
      const warp = at(x);
      const weft = at(y);
      return (x + y) % 4 < 2 ? warp : weft;
    });
  }

  const api = { wideStripes, scatteredFlowers, rug, bedCover, patchwork, tartan };
  if (typeof module === 'object' && module && module.exports) module.exports = api;
  else window.ClothGrounds = api;
})();
