// Hard floors for the cut-out benchmark's composites: planks of varied colours with dark seams
// and staggered ends, tiles with grout, herringbone parquet and terrazzo. Painters as in
// grounds.js (a seeded stream, a size; RGBA pixels back). A classic script in the benchmark's
// page (window.FloorGrounds), after grounds.js.
(function () {
  'use strict';

  const G = typeof module === 'object' && module && module.exports ? require('./grounds.js') : window.Grounds;
  const { between, pick, clamp, valueNoise, jitter, fill } = G;

  // Woods from pale ash through oak and teak to walnut, greyed and white-washed boards.
  const WOODS = [
    [214, 184, 140], [196, 156, 108], [176, 128, 82], [150, 100, 62], [120, 80, 52], [92, 62, 44],
    [70, 48, 36], [160, 144, 128], [128, 120, 112], [226, 214, 196], [186, 120, 80], [140, 96, 70],
  ];

  // Grain along a board: fine streaks, slow waves and now and then a knot.
  function grain(next, w, h) {
    const waves = valueNoise(next, w, h, between(next, 14, 40));
    const freq = between(next, 0.3, 0.9);
    const depth = between(next, 0.06, 0.16);
    return (across, along, x, y) => 1 - depth / 2 + depth * 0.5 * (1 + Math.sin(across * freq + 8 * waves(x, y) + along * 0.002));
  }

  // Boards running across or down, each segment of a board its own tone from two to five woods
  // (some floors mix woods as far apart as ash and walnut), dark seams between boards and at the
  // staggered ends where one board meets the next.
  function planks(next, w, h) {
    const down = next() < 0.5;
    const board = between(next, 0.05, 0.16) * Math.min(w, h);
    const woods = Array.from({ length: 2 + Math.floor(next() * 4) }, () => jitter(next, pick(next, WOODS), 6));
    const spread = between(next, 0.04, 0.2);
    const seam = between(next, 1.5, 4);
    const seamDark = between(next, 0.25, 0.6);
    const length = between(next, 0.5, 2) * Math.max(w, h);
    const rows = Math.ceil((down ? w : h) / board) + 1;
    const offsets = Array.from({ length: rows }, () => next() * length);
    const tones = new Map();
    const toneOf = (k, j) => {
      const key = k * 1000 + j;
      if (!tones.has(key)) {
        const wood = pick(next, woods);
        const t = 1 + between(next, -spread, spread);
        tones.set(key, wood.map((v) => v * t));
      }
      return tones.get(key);
    };
    const streaks = grain(next, w, h);
    return fill(w, h, (x, y) => {
      const across = down ? x : y;
      const along = down ? y : x;
      const k = Math.floor(across / board);
      const shifted = along + offsets[k % rows];
      const j = Math.floor(shifted / length);
      const inSeam = across - k * board < seam || shifted - j * length < seam;
      const c = toneOf(k, j);
      const t = streaks(across, along, x, y) * (inSeam ? seamDark : 1);
      return [clamp(c[0] * t), clamp(c[1] * t), clamp(c[2] * t)];
    });
  }

  // Tiles with grout: square, or long ones laid in offset rows, some floors turned by 45°;
  // glazed in one colour that varies a little from tile to tile, in two colours laid
  // chequerwise, or terracotta whose tiles differ a good deal.
  function tiles(next, w, h) {
    const size = between(next, 0.06, 0.22) * Math.min(w, h);
    const long = next() < 0.3 ? between(next, 1.8, 3) : 1;
    const turned = next() < 0.25;
    const grout = between(next, 1.5, 5);
    const groutColour = jitter(next, pick(next, [[236, 234, 228], [200, 196, 188], [120, 116, 110], [60, 58, 56]]), 10);
    const style = pick(next, ['glaze', 'glaze', 'two', 'terracotta']);
    const first = jitter(next, pick(next, [[240, 238, 232], [210, 206, 196], [180, 200, 214], [60, 110, 140], [30, 30, 34], [200, 180, 150], [120, 160, 130], [230, 220, 190]]), 16);
    const second = jitter(next, pick(next, [[240, 238, 232], [30, 30, 34], [150, 60, 50], [60, 80, 120]]), 16);
    const spread = style === 'terracotta' ? 0.18 : between(next, 0.02, 0.07);
    const terracotta = jitter(next, [186, 100, 64], 20);
    const gloss = valueNoise(next, w, h, between(next, 20, 60));
    const tone = new Map();
    const toneOf = (i, j) => {
      const key = i * 4096 + j;
      if (!tone.has(key)) tone.set(key, 1 + between(next, -spread, spread));
      return tone.get(key);
    };
    const ca = turned ? Math.SQRT1_2 : 1;
    const sa = turned ? Math.SQRT1_2 : 0;
    return fill(w, h, (x, y) => {
      const u = x * ca + y * sa + 10000;
      const v = -x * sa + y * ca + 10000;
      const j = Math.floor(v / size);
      const shift = long > 1 && j % 2 ? (size * long) / 2 : 0;
      const i = Math.floor((u + shift) / (size * long));
      const du = u + shift - i * size * long;
      const dv = v - j * size;
      if (du < grout || dv < grout) return groutColour;
      const base = style === 'two' ? ((i + j) % 2 ? first : second) : style === 'terracotta' ? terracotta : first;
      const t = toneOf(i, j) * (0.95 + 0.08 * gloss(x, y));
      return [clamp(base[0] * t), clamp(base[1] * t), clamp(base[2] * t)];
    });
  }

  // Parquet blocks in a herringbone, each block its own tone of one or two woods, with seams.
  function herringbone(next, w, h) {
    const block = between(next, 0.04, 0.09) * Math.min(w, h);
    const ratio = pick(next, [3, 4, 5]);
    const woods = Array.from({ length: 1 + Math.floor(next() * 2) }, () => jitter(next, pick(next, WOODS), 6));
    const seamDark = between(next, 0.35, 0.7);
    const tone = new Map();
    const streaks = grain(next, w, h);
    const toneOf = (key) => {
      if (!tone.has(key)) tone.set(key, pick(next, woods).map((v) => v * (1 + between(next, -0.12, 0.12))));
      return tone.get(key);
    };
    const period = block * ratio;
    return fill(w, h, (x, y) => {
      // Columns of blocks leaning one way, then the other: within a column of width `period`
      // the blocks run up at 45°, each `block` high.
      const col = Math.floor(x / period);
      const dx = x - col * period;
      const lean = col % 2 ? period - dx : dx;
      const along = y + lean;
      const k = Math.floor(along / block);
      const seam = along - k * block < 1.5 || dx < 1.5;
      const c = toneOf(col * 100000 + k);
      const t = streaks(along, dx, x, y) * (seam ? seamDark : 1);
      return [clamp(c[0] * t), clamp(c[1] * t), clamp(c[2] * t)];
    });
  }

  // Terrazzo: a cement ground strewn with chips of stone of several colours and sizes.
  function terrazzo(next, w, h) {
    const ground = jitter(next, pick(next, [[226, 222, 214], [190, 186, 180], [120, 118, 116], [214, 196, 180]]), 12);
    const chips = Array.from({ length: 3 + Math.floor(next() * 3) }, () => jitter(next, pick(next, [[40, 40, 44], [240, 240, 236], [180, 90, 70], [120, 140, 120], [200, 170, 120], [90, 100, 120], [160, 150, 140]]), 20));
    const out = fill(w, h, () => ground);
    const size = between(next, 2, 10);
    const count = Math.round((w * h) / (size * size * between(next, 4, 10)));
    for (let k = 0; k < count; k++) {
      const cx = next() * w;
      const cy = next() * h;
      const r = size * between(next, 0.4, 1.6);
      const squash = between(next, 0.5, 1);
      const spin = next() * Math.PI;
      const c = pick(next, chips);
      const cs = Math.cos(spin);
      const sn = Math.sin(spin);
      for (let y = Math.max(0, Math.floor(cy - r)); y <= Math.min(h - 1, Math.ceil(cy + r)); y++) {
        for (let x = Math.max(0, Math.floor(cx - r)); x <= Math.min(w - 1, Math.ceil(cx + r)); x++) {
          const u = (x - cx) * cs + (y - cy) * sn;
          const v = (-(x - cx) * sn + (y - cy) * cs) / squash;
          // A chip with corners: the larger of two axis distances, not a round blob.
          if (Math.max(Math.abs(u + v) , Math.abs(u - v)) > r) continue;
          const o = (y * w + x) * 4;
          out.data[o] = c[0];
          out.data[o + 1] = c[1];
          out.data[o + 2] = c[2];
        }
      }
    }
    return out;
  }

  const api = { planks, tiles, herringbone, terrazzo };
  if (typeof module === 'object' && module && module.exports) module.exports = api;
  else window.FloorGrounds = api;
})();
