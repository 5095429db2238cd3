// The grounds of the cut-out benchmark's second held-out set alone, never tuned on: a woven
// mat, printed linoleum, a bathroom's mosaic tiles and a kilim with a fringe lying on a wooden
// floor. Painters as in grounds.js (a seeded stream, a size; RGBA pixels back). A classic script
// in the benchmark's page (window.HeldOutGrounds), after grounds.js.
(function () {
  'use strict';

  const G = typeof module === 'object' && module && module.exports ? require('./grounds.js') : window.Grounds;
  const { between, pick, clamp, valueNoise, jitter, fill } = G;
  const frac = (v) => v - Math.floor(v);

  // Sisal, seagrass, jute or a dyed rush woven in a basket weave: blocks of three to five
  // strands that run across and down by turns, each strand rounded in the light, the gaps
  // between strands dark, and the strands' tone varying one from the next.
  function wovenMat(next, w, h) {
    const fibre = jitter(next, pick(next, [[206, 184, 140], [176, 168, 128], [150, 120, 84], [120, 126, 100], [96, 72, 56], [190, 170, 150]]), 14);
    const strand = between(next, 3, 8);
    const strands = 3 + Math.floor(next() * 3);
    const block = strand * strands;
    const gap = between(next, 0.3, 0.6);
    const tones = Float32Array.from({ length: 4096 }, () => 1 + between(next, -0.12, 0.12));
    const mottle = valueNoise(next, w, h, between(next, 20, 60));
    return fill(w, h, (x, y) => {
      const bx = Math.floor(x / block);
      const by = Math.floor(y / block);
      const across = (bx + by) % 2 === 0;
      const t = across ? y / strand : x / strand;
      const along = across ? x : y;
      const k = Math.floor(t);
      const round = Math.sin(Math.PI * frac(t));
      const twist = 0.92 + 0.08 * Math.sin(along * 0.9 + k * 2.1);
      const shade = (1 - gap + gap * round) * twist * tones[(k * 31 + (across ? by : bx) * 7) & 4095] * (0.94 + 0.1 * mottle(x, y));
      return [clamp(fibre[0] * shade), clamp(fibre[1] * shade), clamp(fibre[2] * shade)];
    });
  }

  // Vinyl printed as cement tiles: a motif repeated on a square lattice (a four-leaf rosette,
  // a star or nested squares) in two or three colours on a pale ground, the print's edges a
  // little blurred, and fine speckle all over, with no grout.
  function linoleum(next, w, h) {
    const ground = jitter(next, pick(next, [[236, 230, 216], [220, 214, 200], [200, 206, 210], [60, 64, 70]]), 10);
    const inks = Array.from({ length: 2 + Math.floor(next() * 2) }, () => jitter(next, pick(next, [[40, 80, 120], [150, 60, 50], [60, 60, 64], [200, 160, 60], [90, 120, 100], [170, 130, 110]]), 18));
    const cell = between(next, 0.08, 0.2) * Math.min(w, h);
    const motif = Math.floor(next() * 3);
    const speckle = between(next, 4, 12);
    return fill(w, h, (x, y) => {
      const u = frac(x / cell) * 2 - 1;
      const v = frac(y / cell) * 2 - 1;
      const r = Math.hypot(u, v);
      const a = Math.atan2(v, u);
      let ink = -1;
      if (motif === 0) {
        if (r < 0.55 + 0.3 * Math.cos(4 * a)) ink = 0;
        if (r < 0.18) ink = 1;
      } else if (motif === 1) {
        if (Math.abs(u) + Math.abs(v) < 0.7 || Math.max(Math.abs(u), Math.abs(v)) < 0.35) ink = 0;
        if (Math.max(Math.abs(u), Math.abs(v)) > 0.9) ink = inks.length - 1;
      } else {
        const m = Math.max(Math.abs(u), Math.abs(v));
        ink = m > 0.85 ? 0 : m > 0.6 ? -1 : m > 0.35 ? inks.length - 1 : -1;
      }
      const c = ink < 0 ? ground : inks[ink];
      const n = between(next, -speckle, speckle);
      return [clamp(c[0] + n), clamp(c[1] + n), clamp(c[2] + n)];
    });
  }

  // A bathroom's mosaic: small square or hexagonal tiles, each of one of two to four near
  // colours picked at random, with light grout between.
  function mosaic(next, w, h) {
    const family = pick(next, [
      [[60, 110, 160], [90, 150, 190], [200, 220, 230], [40, 80, 120]],
      [[240, 240, 236], [200, 200, 196], [150, 150, 150], [60, 60, 64]],
      [[120, 160, 120], [160, 190, 150], [230, 230, 220], [80, 120, 90]],
      [[210, 190, 160], [180, 150, 120], [240, 230, 214], [130, 100, 80]],
    ]);
    const colours = family.slice(0, 2 + Math.floor(next() * 3)).map((c) => jitter(next, c, 10));
    const size = between(next, 0.015, 0.04) * Math.min(w, h);
    const hex = next() < 0.5;
    const grout = jitter(next, pick(next, [[226, 224, 218], [190, 188, 182], [120, 118, 114]]), 8);
    const groutWidth = between(next, 0.08, 0.18);
    const choice = new Map();
    const colourOf = (i, j) => {
      const key = i * 65536 + j;
      if (!choice.has(key)) choice.set(key, pick(next, colours).map((v) => v * (1 + between(next, -0.04, 0.04))));
      return choice.get(key);
    };
    return fill(w, h, (x, y) => {
      if (!hex) {
        const i = Math.floor(x / size);
        const j = Math.floor(y / size);
        if (frac(x / size) < groutWidth || frac(y / size) < groutWidth) return grout;
        return colourOf(i, j);
      }
      // Hexagons in offset rows: the nearest of the lattice's centres, and how near the border
      // between it and the next nearest the pixel lies.
      const rowH = size * 0.866;
      const j0 = Math.floor(y / rowH);
      let best = Infinity;
      let second = Infinity;
      let bi = 0;
      let bj = 0;
      for (let j = j0 - 1; j <= j0 + 1; j++) {
        const shift = j % 2 ? size / 2 : 0;
        const i0 = Math.floor((x - shift) / size);
        for (let i = i0 - 1; i <= i0 + 1; i++) {
          const d = Math.hypot(x - (i * size + shift + size / 2), y - (j * rowH + rowH / 2));
          if (d < best) {
            second = best;
            best = d;
            bi = i;
            bj = j;
          } else if (d < second) second = d;
        }
      }
      return second - best < groutWidth * size ? grout : colourOf(bi, bj);
    });
  }

  // A kilim lying on a wooden floor: its field in bands of stepped zigzags and stepped
  // diamonds in three to five colours, a fringe of warp threads at its two ends, its edges
  // within the picture on some sides and beyond it on others (on some, all within).
  function kilimOnWood(next, w, h) {
    const wood = jitter(next, pick(next, [[196, 156, 108], [150, 100, 62], [120, 80, 52], [214, 184, 140], [160, 144, 128]]), 10);
    const board = between(next, 0.06, 0.14) * Math.min(w, h);
    const boardTones = Float32Array.from({ length: 256 }, () => 1 + between(next, -0.1, 0.1));
    const grain = valueNoise(next, w, h, between(next, 14, 30));
    const colours = Array.from({ length: 3 + Math.floor(next() * 3) }, () => jitter(next, pick(next, [[170, 40, 40], [230, 190, 110], [30, 40, 70], [240, 234, 220], [60, 110, 90], [200, 110, 50], [110, 50, 80], [20, 20, 24]]), 16));
    const warp = jitter(next, [236, 228, 210], 10);
    const allInside = next() < 0.4;
    const edge = (size) => (allInside || next() < 0.5 ? between(next, 0.03, 0.16) * size : -between(next, 0.05, 0.3) * size);
    const left = edge(w);
    const top = edge(h);
    const right = w - edge(w);
    const bottom = h - edge(h);
    const fringe = between(next, 8, 20);
    const step = between(next, 4, 10);
    const band = step * (4 + Math.floor(next() * 5));
    const vertical = next() < 0.5;
    const bandColours = Array.from({ length: 12 }, () => [pick(next, colours), pick(next, colours)]);
    const floorAt = (x, y) => {
      const k = Math.floor(y / board);
      const t = boardTones[k & 255] * (y - k * board < 1.5 ? 0.55 : 1) * (0.9 + 0.12 * Math.sin(y * 0.7 + 6 * grain(x, y)));
      return [wood[0] * t, wood[1] * t, wood[2] * t];
    };
    return fill(w, h, (x, y) => {
      const inside = x >= left && x < right && y >= top && y < bottom;
      if (!inside) {
        const ends = vertical ? x >= left && x < right && ((y >= top - fringe && y < top) || (y >= bottom && y < bottom + fringe))
          : y >= top && y < bottom && ((x >= left - fringe && x < left) || (x >= right && x < right + fringe));
        const thread = vertical ? Math.floor(x / 3) % 2 : Math.floor(y / 3) % 2;
        return ends && thread ? warp : floorAt(x, y);
      }
      const across = vertical ? y - top : x - left;
      const along = vertical ? x - left : y - top;
      const b = Math.floor(across / band);
      const within = across - b * band;
      const [c0, c1] = bandColours[b % 12];
      // Stepped zigzag on even bands, stepped diamonds on odd ones, in whole steps of weave.
      const s = Math.floor(along / step);
      const height = Math.floor(within / step);
      const steps = band / step;
      const zig = b % 2 ? Math.abs((s % steps) - steps / 2) : s % steps;
      const c = height < zig * 0.5 + 1 ? c0 : c1;
      const n = between(next, -6, 6);
      return [clamp(c[0] + n), clamp(c[1] + n), clamp(c[2] + n)];
    });
  }

  const api = { wovenMat, linoleum, mosaic, kilimOnWood };
  if (typeof module === 'object' && module && module.exports) module.exports = api;
  else window.HeldOutGrounds = api;
})();
