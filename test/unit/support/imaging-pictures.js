'use strict';
// Synthetic photos as RGBA buffers, for the pixel tests and for comparing two implementations of the background lift:
// garments on lit and noisy floors, pure noise, blocky JPEG-like floors, transparent borders,
// stripes, tiny pictures, and pairs of colours placed exactly on the fill's decision limits.

function random(seed) {
  let s = seed >>> 0;
  return () => {
    s = (s * 1664525 + 1013904223) >>> 0;
    return s / 2 ** 32;
  };
}

// A w × h picture; paint(x, y) gives [r, g, b] or [r, g, b, a]. Channels are clamped and
// rounded as a canvas would store them.
function picture(w, h, paint) {
  const data = new Uint8ClampedArray(w * h * 4);
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      const [r, g, b, a = 255] = paint(x, y);
      data.set([r, g, b, a], (y * w + x) * 4);
    }
  }
  return { width: w, height: h, data };
}

const between = (next, lo, hi) => lo + Math.floor(next() * (hi - lo + 1));
const colour = (next) => [between(next, 0, 255), between(next, 0, 255), between(next, 0, 255)];
const near = (next, c, spread) => c.map((v) => v + (next() - 0.5) * 2 * spread);

// Where a garment of one of a few shapes covers the picture.
function shape(next, w, h) {
  const cx = w * (0.3 + 0.4 * next());
  const cy = h * (0.3 + 0.4 * next());
  const rx = Math.max(1, w * (0.1 + 0.35 * next()));
  const ry = Math.max(1, h * (0.1 + 0.35 * next()));
  switch (between(next, 0, 3)) {
    case 0:
      return (x, y) => Math.abs(x - cx) <= rx && Math.abs(y - cy) <= ry;
    case 1:
      return (x, y) => ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1;
    case 2: // a shirt: body and sleeves
      return (x, y) =>
        (Math.abs(x - cx) <= rx * 0.5 && Math.abs(y - cy) <= ry) ||
        (Math.abs(x - cx) <= rx && y >= cy - ry && y <= cy - ry * 0.4);
    default: // a ring, whose hole holds floor that the fill cannot reach
      return (x, y) => {
        const d = Math.max(Math.abs(x - cx) / rx, Math.abs(y - cy) / ry);
        return d <= 1 && d >= 0.5;
      };
  }
}

// A garment on a floor lit from one side, with sensor noise; sometimes the garment is close
// to the floor's colour, sometimes the floor carries a second colour along one side.
function garment(next, w, h) {
  const floor = colour(next);
  const cloth = next() < 0.25 ? near(next, floor, 40) : colour(next);
  const second = next() < 0.3 ? colour(next) : null;
  const light = (next() - 0.5) * 80;
  const noise = next() * 14;
  const covers = shape(next, w, h);
  return picture(w, h, (x, y) => {
    const shade = light * (0.5 - (0.6 * x) / w - (0.4 * y) / h);
    const n = (next() - 0.5) * 2 * noise;
    if (covers(x, y)) return cloth.map((v) => v + shade * 0.4 + n * 0.6);
    const ground = second && x > w * 0.7 ? second : floor;
    return ground.map((v) => v + shade + n);
  });
}

function noise(next, w, h) {
  if (next() < 0.5) return picture(w, h, () => [...colour(next), between(next, 0, 255)]);
  const base = colour(next);
  const spread = 4 + next() * 30;
  return picture(w, h, () => near(next, base, spread));
}

// Flat 8 × 8 blocks of slightly different colours with ringing at their edges, and a garment
// made of blocks too.
function jpegBlocks(next, w, h) {
  const floor = colour(next);
  const cloth = colour(next);
  const covers = shape(next, w, h);
  const blocks = new Map();
  return picture(w, h, (x, y) => {
    const key = `${x >> 3},${y >> 3}`;
    if (!blocks.has(key)) blocks.set(key, near(next, covers(x, y) ? cloth : floor, 10 * next()));
    const ring = (x & 7) === 0 || (y & 7) === 0 ? (next() - 0.5) * 12 : 0;
    return blocks.get(key).map((v) => v + ring);
  });
}

// Alpha at and around every limit the lift knows: 0, 29, 30, 31, 199, 200, 201, 255.
function transparentBorder(next, w, h) {
  const alphas = [0, 29, 30, 31, 199, 200, 201, 255];
  const edge = between(next, 1, 4);
  const floor = colour(next);
  const cloth = colour(next);
  const covers = shape(next, w, h);
  const fixed = alphas[between(next, 0, alphas.length - 1)];
  const mixed = next() < 0.5;
  return picture(w, h, (x, y) => {
    const border = x < edge || y < edge || x >= w - edge || y >= h - edge;
    const a = mixed ? alphas[between(next, 0, alphas.length - 1)] : fixed;
    if (border) return [...near(next, floor, 3), a];
    if (covers(x, y)) return [...cloth, next() < 0.1 ? a : 255];
    return [...near(next, floor, 3), next() < 0.05 ? between(next, 0, 40) : 255];
  });
}

function stripes(next, w, h) {
  const colours = [colour(next), colour(next), colour(next)].slice(0, between(next, 2, 3));
  const width = between(next, 1, 12);
  const direction = between(next, 0, 2);
  return picture(w, h, (x, y) => {
    const t = direction === 0 ? x : direction === 1 ? y : x + y;
    return colours[Math.floor(t / width) % colours.length];
  });
}

function tiny(next) {
  const w = between(next, 1, 4);
  const h = between(next, 1, 4);
  return picture(w, h, () => [...colour(next), next() < 0.7 ? 255 : between(next, 0, 255)]);
}

// The squared colour distance scaled by 512, in whole numbers: what the redmean formula gives
// for whole channel values, before the root.
function scaledSquare(r1, g1, b1, r2, g2, b2) {
  const dr = r1 - r2;
  const dg = g1 - g2;
  const db = b1 - b2;
  return (1024 + r1 + r2) * dr * dr + 2048 * dg * dg + (1534 - r1 - r2) * db * db;
}

// The colours around `base` on either side of a decision that holds up to some distance and
// not beyond: the farthest colour for which `holds(r, g, b)` is true and the nearest for which
// it is false, searched over a slab of offsets `reach` deep in green and blue.
function limitPair(base, reach, holds) {
  let inside = null;
  let outside = null;
  let insideT = -1;
  let outsideT = Infinity;
  const [r0, g0, b0] = base;
  for (let r = r0 - 1; r <= r0 + 1; r++) {
    for (let g = Math.max(0, g0 - reach); g <= Math.min(255, g0 + reach); g++) {
      for (let b = Math.max(0, b0 - reach); b <= Math.min(255, b0 + reach); b++) {
        const t = scaledSquare(r0, g0, b0, r, g, b);
        if (holds(r, g, b)) {
          if (t > insideT) [insideT, inside] = [t, [r, g, b]];
        } else if (t < outsideT) {
          [outsideT, outside] = [t, [r, g, b]];
        }
      }
    }
  }
  return { inside, outside };
}

// Pictures whose colours sit exactly on the two limits of the fill for `tolerance`, judged by
// the given colour distance: a floor of one whole colour two pixels deep along the border (so
// the one reference colour is that colour exactly), then
// - columns of the farthest colour still near the floor and of the nearest one that is not,
//   each reached through a column of the colour halfway to it;
// - columns of the largest step from the floor that the fill still takes and of the smallest
//   that it does not, next to the floor.
function onTheLimits(colourDistance, tolerance) {
  const tol = tolerance || 30;
  const floor = [120, 128, 136];
  const reach = Math.min(255, Math.ceil(2.2 * Math.abs(tol)) + 2);
  const nearPair = limitPair(floor, reach, (r, g, b) => Math.fround(colourDistance(...floor, r, g, b)) < tol);
  const stepPair = limitPair(floor, reach, (r, g, b) => !(colourDistance(...floor, r, g, b) > 0.7 * tol));
  const halfway = (c) => c.map((v, k) => Math.round((v + floor[k]) / 2));
  const w = 38;
  const h = 24;
  const framed = (paint) => picture(w, h, (x, y) => (x < 2 || y < 2 || x >= w - 2 || y >= h - 2 ? floor : paint(x, y)));
  const list = [];
  if (nearPair.inside && nearPair.outside) {
    const columns = [floor, halfway(nearPair.inside), nearPair.inside, floor, halfway(nearPair.outside), nearPair.outside];
    list.push(framed((x) => columns[x % columns.length]));
  }
  if (stepPair.inside && stepPair.outside) {
    const columns = [floor, stepPair.inside, floor, stepPair.outside];
    list.push(framed((x, y) => columns[(x + (y >> 3)) % columns.length]));
  }
  return list;
}

// Whole colours whose distance to a whole reference colour lies just under the tolerance but
// comes to the tolerance itself as a 32-bit float, so that they do not count as near the
// reference: [tolerance, reference, colour], one for each tolerance where such a pair exists.
const ROUNDED_UP = [
  [57, [14, 0, 0], [73, 30, 80]], [58, [74, 0, 0], [105, 11, 102]], [59, [41, 0, 0], [110, 40, 72]],
  [60, [33, 0, 0], [146, 2, 30]], [61, [22, 0, 0], [33, 87, 32]], [62, [59, 0, 0], [116, 50, 80]],
  [63, [65, 0, 0], [146, 14, 86]], [64, [11, 0, 0], [64, 87, 14]], [65, [5, 0, 0], [50, 4, 108]],
  [66, [7, 0, 0], [48, 92, 25]], [67, [0, 0, 0], [112, 56, 3]], [68, [0, 0, 0], [61, 77, 59]],
  [69, [1, 0, 0], [126, 1, 53]], [70, [7, 0, 0], [30, 7, 121]], [71, [0, 0, 0], [53, 98, 19]],
  [72, [0, 0, 0], [109, 8, 85]], [73, [4, 0, 0], [83, 63, 81]], [74, [10, 0, 0], [75, 85, 63]],
  [75, [10, 0, 0], [135, 53, 37]], [76, [3, 0, 0], [12, 96, 71]], [77, [0, 0, 0], [71, 23, 119]],
  [78, [0, 0, 0], [117, 36, 83]], [79, [0, 0, 0], [95, 50, 97]], [80, [2, 0, 0], [159, 11, 5]],
];

// For each pair above, a floor of the reference colour with columns of the colour, each next to
// a column of the colour halfway to it.
function onTheRounding() {
  return ROUNDED_UP.map(([tolerance, floor, colour]) => {
    const halfway = colour.map((v, k) => Math.round((v + floor[k]) / 2));
    const columns = [floor, halfway, colour, halfway];
    const pixels = picture(30, 20, (x, y) => (x < 2 || y < 2 || x >= 28 || y >= 18 ? floor : columns[x % 4]));
    return { tolerance, floor, colour, pixels };
  });
}

// A noisy floor walled off from the border except for a narrow opening in the top row, so
// that the fill starts from a couple of pixels and its front then grows well beyond them.
function opening(next, w, h) {
  const floor = [240, 238, 232];
  const gap = Math.floor(w / 2);
  return picture(w, h, (x, y) => {
    const wall = x === 0 || y === 0 || x === w - 1 || y === h - 1;
    if (wall && !(y === 0 && (x === gap || x === gap + 1))) return [30, 30, 30];
    return near(next, floor, 4);
  });
}

// A mixed set of pictures for one seed, sizes from 1 × 1 up to a few dozen pixels a side.
function pictures(seed, count) {
  const next = random(seed);
  const makers = [garment, garment, noise, jpegBlocks, transparentBorder, stripes];
  const list = [];
  for (let i = 0; i < count; i++) {
    if (i % 7 === 6) {
      list.push(tiny(next));
      continue;
    }
    const w = between(next, 2, 64);
    const h = between(next, 2, 64);
    list.push(makers[i % makers.length](next, w, h));
  }
  return list;
}

module.exports = { random, picture, pictures, garment, opening, onTheLimits, onTheRounding };
