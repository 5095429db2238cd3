// The garment segmentation on small synthetic pictures whose true mask is known: the cut-out
// on backgrounds of several kinds, cleaning, strokes and the carry back to full size.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');

const ui = path.join(__dirname, '..', '..', 'ui');
const S = require(path.join(ui, 'segment.js'));
const P = require(path.join(ui, 'imaging.js'));
const { picture, random } = require('./support/imaging-pictures.js');

const kept = (result, w, h) => {
  const mask = new Uint8Array(w * h).fill(1);
  if (result.ok) for (let i = 0; i < mask.length; i++) mask[i] = result.data[i * 4 + 3] >= 128 ? 1 : 0;
  return mask;
};
const iou = (mask, truth) => {
  let both = 0;
  let either = 0;
  for (let i = 0; i < mask.length; i++) {
    both += mask[i] && truth[i] ? 1 : 0;
    either += mask[i] || truth[i] ? 1 : 0;
  }
  return both / either;
};

// Backgrounds a garment meets, each with a garment whose mask is known.
const W = 240;
const H = 180;
const shirt = (x, y) => (Math.abs(x - 120) <= 40 && y >= 40 && y <= 150) || (Math.abs(x - 120) <= 75 && y >= 40 && y <= 75);
// A shirt whose outline curves, as a garment's does: a long straight one is a rug's or a board's.
const curvedShirt = (x, y) => ((x - 115) / 42) ** 2 + ((y - 100) / 62) ** 2 <= 1 ||
  [[-1, 80], [1, 150]].some(([side, cx]) => {
    const u = (x - cx) * Math.cos(side * 0.6) + (y - 62) * Math.sin(side * 0.6);
    const v = -(x - cx) * Math.sin(side * 0.6) + (y - 62) * Math.cos(side * 0.6);
    return (u / 34) ** 2 + (v / 14) ** 2 <= 1;
  });
// A smaller shirt off the middle, with a wide floor round it.
const smallShirt = (x, y) => (Math.abs(x - 110) <= 28 && y >= 50 && y <= 125) || (Math.abs(x - 110) <= 50 && y >= 50 && y <= 72);
const BACKGROUNDS = [
  ['plain floor', shirt, (next) => () => [236, 232, 224], [30, 40, 110]],
  ['unevenly lit, noisy floor', shirt, (next) => (x, y) => {
    const n = (next() - 0.5) * 10;
    const light = 200 + 45 * (x / W) - 15 * (y / H);
    return [light + n, light - 4 + n, light - 12 + n];
  }, [150, 30, 40]],
  ['stripes', shirt, () => (x, y) => (Math.floor((x + y) / 9) % 2 ? [240, 240, 236] : [40, 90, 60]), [190, 150, 90]],
  ['a floor striped evenly in three colours, with the blends between them', shirt, () => (x, y) => {
    const colourAt = (u) => [[200, 90, 40], [190, 130, 160], [80, 135, 140]][Math.floor((((u % 30) + 30) % 30) / 10)];
    const light = 1 + 0.06 * (y / H);
    return colourAt(x).map((v, k) => (v + colourAt(x + 1)[k]) / 2 * light);
  }, [60, 80, 160]],
  ['boards of three woods with dark seams and staggered ends, a small garment on them', smallShirt, () => (x, y) => {
    const woods = [[196, 156, 108], [120, 80, 52], [160, 144, 128]];
    const row = Math.floor(y / 20);
    const along = x + 37 * row;
    const seam = y % 20 < 2 || along % 150 < 2;
    return woods[(row * 2 + Math.floor(along / 150)) % 3].map((v) => v * (seam ? 0.4 : 1));
  }, [40, 50, 110]],
  ['wide stripes of three strong colours, a small dark garment on them', smallShirt, () => (x) => [[200, 30, 40], [240, 190, 30], [20, 140, 140]][Math.floor(x / 34) % 3], [40, 40, 44]],
  ['checks', shirt, () => (x, y) => ((Math.floor(x / 12) + Math.floor(y / 12)) % 2 ? [30, 30, 150] : [232, 230, 226]), [220, 190, 60]],
  ['a rug whose two border bands run off the frame only at its top and bottom, its field of diamonds between, under an uneven light', shirt, (next) => (x, y) => {
    const n = (next() - 0.5) * 6;
    const light = 1 + 0.25 * (x / W) - 0.1 * (y / H);
    const d = Math.min(x, W - 1 - x);
    const diamond = Math.abs((x % 24) - 12) + Math.abs((y % 24) - 12) < 7;
    const c = d < 14 ? [200, 160, 100] : d < 20 ? [180, 110, 150] : d < 26 ? [120, 170, 200] : diamond ? [20, 30, 30] : [30, 160, 150];
    return c.map((v) => v * light + n);
  }, [225, 220, 205]],
  ['a rug wholly inside the frame, two border bands round a field of diamonds, the garment on it', curvedShirt, (next) => (x, y) => {
    const n = (next() - 0.5) * 6;
    const d = Math.min(x - 14, W - 15 - x, y - 10, H - 11 - y);
    if (d < 0) return [196 + n, 156 + n, 108 + n];
    const diamond = Math.abs((x % 24) - 12) + Math.abs((y % 24) - 12) < 6;
    return (d < 6 ? [30, 40, 120] : d < 12 ? [200, 190, 60] : diamond ? [120, 30, 40] : [60, 130, 90]).map((v) => v + n);
  }, [225, 220, 210]],
  ['the same rug under an uneven light, the garment reaching over its border', (x, y) => curvedShirt(x + 60, y), (next) => (x, y) => {
    const n = (next() - 0.5) * 6;
    const light = 1 + 0.2 * (x / W) - 0.1 * (y / H);
    const d = Math.min(x - 30, W - 21 - x, y - 14, H - 15 - y);
    if (d < 0) return [150 * light + n, 100 * light + n, 62 * light + n];
    const diamond = Math.abs((x % 20) - 10) + Math.abs((y % 20) - 10) < 5;
    return (d < 5 ? [170, 40, 50] : d < 10 ? [226, 222, 214] : diamond ? [40, 60, 140] : [200, 160, 60]).map((v) => v * light + n);
  }, [40, 110, 60]],
  ['carpet', shirt, (next) => () => {
    const n = (next() - 0.5) * 70;
    return [150 + n, 120 + n, 90 + n];
  }, [60, 70, 80]],
  ['pale cloth near the garment\'s colour', shirt, (next) => () => {
    const n = (next() - 0.5) * 4;
    return [214 + n, 208 + n, 196 + n];
  }, [244, 244, 246]],
  ['cloth a few levels off the garment\'s colour, which a floor fill runs into', shirt, (next) => () => {
    const n = (next() - 0.5) * 4;
    return [186 + n, 126 + n, 116 + n];
  }, [180, 120, 110]],
  ['a pale garment in soft folds on evenly lit cloth of nearly its colour', shirt, (next) => (x, y) => {
    const n = (next() - 0.5) * 6;
    const weave = (x + y) % 3 === 0 ? 3 : -1.5;
    return [222 + n + weave, 219 + n + weave, 212 + n + weave];
  }, (x, y) => {
    const fold = 20 * Math.sin(x / 9 + Math.sin(y / 13) * 2);
    return [230 + fold, 227 + fold, 220 + fold];
  }],
  ['a pale garment with one side turned from the light, on cloth of nearly its colour', shirt, (next) => (x, y) => {
    const n = (next() - 0.5) * 6;
    const weave = (x + y) % 3 === 0 ? 3 : -1.5;
    return [222 + n + weave, 219 + n + weave, 212 + n + weave];
  }, (x) => {
    const shade = 1 - 0.2 * Math.min(1, Math.max(0, (x - 100) / 60));
    return [228 * shade, 224 * shade, 216 * shade];
  }],
  ['a floor a lamp lights brighter in the middle than along the frame', shirt, (next) => (x, y) => {
    const n = (next() - 0.5) * 4;
    const light = 170 + 60 * (1 - (((x - 120) / 120) ** 2 + ((y - 90) / 90) ** 2) / 2);
    return [light + n, light - 4 + n, light - 12 + n];
  }, [150, 30, 40]],
  ['a hard shadow cast beside the garment, at 40 % of the floor\'s values', shirt, (next) => (x, y) => {
    const n = (next() - 0.5) * 6;
    const k = shirt(x - 10, y - 8) ? 0.4 : 1;
    return [214 * k + n, 200 * k + n, 170 * k + n];
  }, [200, 90, 120]],
  ['a harder shadow, at 30 % of the floor\'s values: under a tenth of its light', shirt, (next) => (x, y) => {
    const n = (next() - 0.5) * 6;
    const k = shirt(x - 12, y - 10) ? 0.3 : 1;
    return [214 * k + n, 200 * k + n, 170 * k + n];
  }, [200, 90, 120]],
  ['two shoes, two parts', (x, y) => ((x - 75) / 40) ** 2 + ((y - 95) / 28) ** 2 <= 1 || ((x - 170) / 40) ** 2 + ((y - 95) / 28) ** 2 <= 1,
    () => () => [200, 200, 196], [40, 30, 26]],
  ['trousers running off the bottom edge', (x, y) => Math.abs(x - 120) <= 50 && y >= 40, (next) => (x, y) => {
    const n = (next() - 0.5) * 8;
    const grain = 12 * Math.sin(y / 3 + Math.sin(x / 17) * 2);
    return [170 + grain + n, 120 + grain + n, 80 + grain + n];
  }, [50, 60, 95]],
  ['a jumper across the frame, off both sides', (x, y) => y >= 50 + 10 * Math.sin(x / 30) && y <= 130, (next) => () => {
    const n = (next() - 0.5) * 6;
    return [228 + n, 226 + n, 220 + n];
  }, [120, 40, 50]],
  ['a ring round a patch of floor', (x, y) => {
    const d = Math.max(Math.abs(x - 120) / 70, Math.abs(y - 90) / 60);
    return d <= 1 && d >= 0.45;
  }, () => () => [226, 222, 212], [140, 30, 70]],
];

test('the cut-out finds the garment on backgrounds of every kind', () => {
  const results = [];
  for (const [name, inside, ground, colour] of BACKGROUNDS) {
    const next = random(name.length);
    const paintGround = ground(next);
    const pixels = picture(W, H, (x, y) => {
      const n = (next() - 0.5) * 6;
      return inside(x, y) ? (typeof colour === 'function' ? colour(x, y) : colour).map((v) => v + n) : paintGround(x, y);
    });
    const truth = Uint8Array.from({ length: W * H }, (_, i) => (inside(i % W, Math.floor(i / W)) ? 1 : 0));
    const result = P.liftPixels(pixels, 30);
    results.push([name, result.ok, Number(iou(kept(result, W, H), truth).toFixed(3))]);
  }
  const below = results.filter(([, ok, score]) => !ok || score < 0.93);
  assert.deepEqual(below, [], `every kind at IoU ≥ 0.93: ${JSON.stringify(results)}`);
});

// Cut-outs the cut itself can tell are likely wrong, and one it can tell is right: the picture,
// strokes, whether the cut is right (IoU ≥ 0.95, else below 0.90) and whether it is doubtful.
const bar = (x) => x >= 200 && x < 230;
const DOUBT_CASES = [
  ['a clean cut-out of a shirt on a plain floor', curvedShirt, () => [236, 232, 224], [30, 40, 110], [], true, false],
  ['a rug lying on the floor, kept with the garment', shirt,
    (x, y) => (x > 12 && x < 228 && y > 10 && y < 170 ? ((Math.floor(x / 10) + Math.floor(y / 10)) % 2 ? [150, 40, 50] : [200, 170, 90]) : [226, 222, 212]),
    [30, 40, 110], [], false, true],
  ['a pale shirt on a floor of nearly its colour, cut down to its print', curvedShirt, () => [220, 214, 202],
    (x, y) => (((x - 115) / 25) ** 2 + ((y - 95) / 28) ** 2 <= 1 ? [30, 40, 110] : [226, 220, 208]), [], false, true],
  ['a garment running off the frame, kept to the frame', (x, y) => curvedShirt(x, y) || bar(x), () => [236, 232, 224], [30, 40, 110], [], true, true],
  ['a dress whose hem reaches the bottom of the frame, cut out right', (x, y) => y >= 30 + ((x - 120) / 18) ** 2 * 6 && Math.abs(x - 120) <= 25 + (y - 30) * 0.35 && !(y > 176 && Math.abs(x - 120) > 40),
    () => [236, 232, 224], [150, 30, 60], [], true, false],
  ['a board of another wood, running off the top of the frame, kept beside the shirt', curvedShirt,
    (x, y) => (x > 196 && x < 222 && y < 150 ? [120, 80, 52] : [196, 156, 108]), [30, 40, 110], [], false, true],
  ['a rug\'s border strips beside the shirt, taken away with the floor', curvedShirt, (x, y) => {
    const light = 1 + 0.25 * (x / W) - 0.1 * (y / H);
    const inRug = x >= 30 && y >= 14;
    return (!inRug ? [200, 190, 170] : x < 38 || y < 22 ? [170, 40, 50] : [60, 110, 150]).map((v) => v * light);
  }, [240, 200, 60], [], true, false],
  ['a winding strip of another colour kept beside the shirt', curvedShirt, (x, y) => {
    const light = 1 + 0.25 * (x / W) - 0.1 * (y / H);
    const strip = y > 16 && y < 166 && Math.abs(x - 208 - 10 * Math.sin(y / 14)) < 6;
    return (strip ? [170, 40, 50] : [200, 190, 170]).map((v) => v * light);
  }, [240, 200, 60], [], false, true],
  ['the same with its part beyond the shirt taken away by a Remove stroke', curvedShirt, (x, y) => (bar(x) ? [30, 40, 110] : [236, 232, 224]), [30, 40, 110],
    [{ keep: false, size: 16, points: [215, 0, 215, 179] }], true, false],
];

test('a cut-out is doubtful when the cut keeps a block of floor, bites the garment or runs to the frame, and not when it is clean', () => {
  const results = DOUBT_CASES.map(([name, inside, ground, colour, strokes]) => {
    const next = random(name.length);
    const pixels = picture(W, H, (x, y) => {
      const n = (next() - 0.5) * 6;
      return (inside(x, y) ? (typeof colour === 'function' ? colour(x, y) : colour) : ground(x, y)).map((v) => v + n);
    });
    const truth = Uint8Array.from({ length: W * H }, (_, i) => (inside(i % W, Math.floor(i / W)) ? 1 : 0));
    const result = P.liftPixels(pixels, 30, false, strokes);
    const score = iou(kept(result, W, H), truth);
    return [name, result.ok, score >= 0.95 ? true : score < 0.9 ? false : score, result.doubtful];
  });
  assert.deepEqual(results, DOUBT_CASES.map(([name, , , , , right, doubtful]) => [name, true, right, doubtful]));
});

test('cleaning keeps large parts, drops specks, fills small holes and keeps painted parts', () => {
  const w = 60;
  const h = 40;
  const mask = new Uint8Array(w * h);
  const set = (x0, y0, x1, y1, v) => {
    for (let y = y0; y <= y1; y++) for (let x = x0; x <= x1; x++) mask[y * w + x] = v;
  };
  set(5, 5, 24, 34, 1); // one shoe
  set(35, 5, 54, 34, 1); // the other
  set(14, 18, 14, 18, 0); // a pin-hole in the first, under 0.4 % of the garment
  set(40, 10, 49, 29, 0); // a large hole in the second: an opening
  set(28, 2, 28, 2, 1); // a speck
  set(29, 37, 30, 38, 1); // another, painted Keep
  const painted = new Uint8Array(w * h);
  painted[37 * w + 29] = 1;
  S.clean(mask, w, h, painted);
  const at = (x, y) => mask[y * w + x];
  assert.deepEqual([at(10, 10), at(45, 5), at(14, 18), at(45, 20), at(28, 2), at(30, 38)], [1, 1, 1, 0, 0, 1]);
});

test('cleaning drops a long straight seam out of the garment, and keeps a lace, a strap, a short nub and a painted seam', () => {
  const w = 120;
  const h = 90;
  const mask = new Uint8Array(w * h);
  const put = (x, y) => {
    if (x >= 0 && y >= 0 && x < w && y < h) mask[y * w + x] = 1;
  };
  for (let y = 30; y < 60; y++) for (let x = 40; x < 80; x++) put(x, y); // the garment
  for (let t = 0; t < 28; t++) put(39 - t, 45 + Math.round(t / 2)); // a grout line, one pixel wide
  for (let a = 0; a < 2 * Math.PI; a += 0.05) put(Math.round(60 + 8 * Math.cos(a)), Math.round(21 + 8 * Math.sin(a))); // a lace loop
  for (let y = 60; y < 85; y++) for (let x = 50; x < 54; x++) put(x, y); // a strap, four wide
  for (let x = 80; x < 84; x++) put(x, 35); // a nub
  for (let y = 5; y < 30; y++) put(75, y); // a seam painted to keep
  const painted = new Uint8Array(w * h);
  painted[10 * w + 75] = 1;
  S.clean(mask, w, h, painted);
  const at = (x, y) => mask[y * w + x];
  assert.deepEqual(
    { garment: at(60, 45), seam: [at(30, 50), at(14, 58)], lace: [at(68, 21), at(60, 13)], strap: at(52, 80), nub: at(83, 35), painted: at(75, 6) },
    { garment: 1, seam: [0, 0], lace: [1, 1], strap: 1, nub: 1, painted: 1 },
  );
});

test('strokes: Keep restores what the cut took away, Remove takes away what it kept, in the full picture', () => {
  const w = 300;
  const h = 240;
  const jacket = (x, y) => x >= 70 && x < 230 && y >= 40 && y < 200;
  const pocket = (x, y) => x >= 120 && x < 180 && y >= 90 && y < 150;
  const next = random(5);
  const pixels = picture(w, h, (x, y) => {
    const n = (next() - 0.5) * 10;
    return jacket(x, y) && !pocket(x, y) ? [34 + n, 44 + n, 90 + n] : [226 + n, 220 + n, 208 + n];
  });
  const alpha = (result, x, y) => result.data[(y * w + x) * 4 + 3];
  const automatic = P.liftPixels(pixels, 30);
  assert.deepEqual([alpha(automatic, 150, 120), alpha(automatic, 80, 50)], [0, 255]);
  const zigzag = [];
  for (let y = 95; y <= 145; y += 10) zigzag.push(122, y, 178, y);
  const keep = { keep: true, size: 8, points: zigzag };
  const remove = { keep: false, size: 6, points: [72, 50, 95, 50, 95, 60, 72, 60] };
  const both = P.liftPixels(pixels, 30, false, [keep, remove]);
  assert.deepEqual([alpha(both, 150, 120), alpha(both, 125, 95), alpha(both, 80, 50), alpha(both, 200, 180)], [255, 255, 0, 255]);
  assert.ok(both.removed < automatic.removed + 0.01, 'the pocket came back, a corner went');
  // A later stroke wins where two overlap.
  const again = P.liftPixels(pixels, 30, false, [remove, { keep: true, size: 6, points: [80, 50] }]);
  assert.equal(alpha(again, 80, 50), 255);
});

test('the mask goes back to full size along the colour edge between coarse pixels', () => {
  // 1000 × 200: worked at 400 × 80, so a coarse pixel spans 2.5 pixels. The garment's edge
  // is at column 503, which no coarse pixel's border meets.
  const w = 1000;
  const h = 200;
  const pixels = picture(w, h, (x, y) => (x >= 503 && x < 900 && y >= 30 && y < 170 ? [30, 40, 110] : [236, 232, 224]));
  const result = P.liftPixels(pixels, 30);
  assert.equal(result.ok, true);
  const row = Array.from({ length: 8 }, (_, k) => result.data[(100 * w + 499 + k) * 4 + 3]);
  assert.deepEqual(row.slice(0, 3), [0, 0, 0], `${row}`);
  assert.deepEqual(row.slice(5), [255, 255, 255], `${row}`);
  assert.ok(row[3] < 128 && row[4] >= 128, `the edge falls between 502 and 503: ${row}`);
});

test('at full size, a bit of the outline\'s band that reaches no kept pixel beyond it is dropped as a speck', () => {
  // 60 × 40: a kept block at the left with the band along its edge, and bits of band beside it.
  const w = 60;
  const h = 40;
  const alpha = new Uint8Array(w * h);
  const band = new Uint8Array(w * h);
  const fill = (x0, y0, x1, y1, a, b) => {
    for (let y = y0; y <= y1; y++) for (let x = x0; x <= x1; x++) { alpha[y * w + x] = a; band[y * w + x] = b; }
  };
  fill(0, 0, 29, 39, 255, 0); // the garment, away from the outline
  fill(30, 0, 37, 39, 0, 1); // the band along its edge, cut away ...
  fill(30, 4, 34, 8, 255, 1); // ... but for a bit joined to the garment
  fill(33, 20, 37, 24, 255, 1); // a bit of band on its own
  fill(48, 4, 52, 8, 255, 1); // another, painted Keep
  const strokes = [{ keep: true, size: 1, points: [50.5, 6.5] }];
  const out = S.finish({ alpha, band }, w, h, strokes);
  const at = (x, y) => out[y * w + x];
  assert.deepEqual([at(10, 10), at(32, 6), at(35, 22), at(50, 6)], [255, 255, 0, 255]);
});

test('a cut-out, and a touch-up of its models, come out the same whatever other cut-outs ran in between', () => {
  const [, inside, ground, colour] = BACKGROUNDS.find(([name]) => name === 'stripes');
  const paintGround = ground(random(1));
  const stripes = picture(W, H, (x, y) => (inside(x, y) ? colour : paintGround(x, y)));
  const next = random(2);
  const other = picture(300, 200, (x, y) => {
    const n = (next() - 0.5) * 40;
    return (x - 150) ** 2 + (y - 100) ** 2 < 70 ** 2 ? [40 + n, 50 + n, 120 + n] : [200 + n, 170 + n, 120 + n];
  });
  const remove = { keep: false, size: 20, points: [120, 60, 120, 140] };
  const cutOut = (model) => {
    const automatic = S.solve(model, null);
    return { automatic, kept: automatic.slice() };
  };
  const touchUp = (model) => S.solve(model, S.rasterStrokes([remove], W, H, 1), 2);

  const undisturbed = S.prepare(S.reduce(stripes, W, H), null, null);
  cutOut(undisturbed);
  const expected = touchUp(undisturbed);
  const whole = P.liftPixels(stripes, 30, false, [remove]);

  const model = S.prepare(S.reduce(stripes, W, H), null, null);
  const first = cutOut(model);
  P.liftPixels(other, 30, false, [{ keep: true, size: 10, points: [150, 100] }]);
  assert.deepEqual(first.automatic, first.kept, 'what a cut-out returned stays as it was');
  assert.deepEqual(touchUp(model), expected, 'the models kept for touch-ups stay as they were');
  assert.deepEqual(P.liftPixels(stripes, 30, false, [remove]).data, whole.data);
});

// Pictures for the lift run in steps: of the table above, one too small to learn from, and one
// with no opaque border to sample.
const STEPPED = [
  ...['plain floor', 'stripes', 'two shoes, two parts', 'trousers running off the bottom edge', 'a hard shadow cast beside the garment, at 40 % of the floor\'s values']
    .map((wanted) => {
      const [name, inside, ground, colour] = BACKGROUNDS.find(([n]) => n === wanted);
      const next = random(name.length);
      const paintGround = ground(next);
      return [name, picture(W, H, (x, y) => (inside(x, y) ? (typeof colour === 'function' ? colour(x, y) : colour) : paintGround(x, y)))];
    }),
  ['a picture too small to learn from', picture(12, 9, (x, y) => (x > 3 && x < 8 && y > 2 && y < 7 ? [30, 40, 110] : [236, 232, 224]))],
  ['a picture with no opaque border', picture(80, 60, (x, y) => (x > 2 && y > 2 && x < 77 && y < 57 ? [30, 40, 110] : [0, 0, 0, 0]))],
];

test('the lift in steps gives the lift at once, byte for byte, with other lifts run between its steps', () => {
  const copy = (p) => ({ width: p.width, height: p.height, data: Uint8ClampedArray.from(p.data) });
  const summary = (r) => ({ ok: r.ok, removed: r.removed, doubtful: r.doubtful, crop: r.crop, data: r.data && Buffer.from(r.data).toString('base64') });
  const wholes = STEPPED.map(([, pixels]) => summary(P.liftPixels(copy(pixels), 30)));
  // Each lift's steps taken in turn with every other's, and a whole lift of another picture
  // (with a stroke) between each two, as the review grid's slices may be.
  const running = STEPPED.map(([, pixels]) => ({ steps: P.liftSteps(copy(pixels), 30), result: null, count: 0 }));
  const [, other] = STEPPED[1];
  while (running.some((r) => !r.result)) {
    for (const r of running) {
      if (r.result) continue;
      const { done, value } = r.steps.next();
      if (done) r.result = value;
      else r.count++;
      P.liftPixels(copy(other), 30, false, [{ keep: false, size: 10, points: [60, 60, 180, 60] }]);
    }
  }
  assert.deepEqual(running.map((r, k) => [STEPPED[k][0], summary(r.result)]), STEPPED.map(([name], k) => [name, wholes[k]]));
  assert.ok(running.slice(0, 5).every((r) => r.count >= 10), `a cut-out takes many steps: ${running.map((r) => r.count)}`);
});
