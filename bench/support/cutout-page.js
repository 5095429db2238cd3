// Helpers of the cut-out benchmark inside its page (window.CutoutBench): decoding a photo,
// the garment to paste from the masks the previous lift and GrabCut agree on, real textures as
// grounds, running the current lift, the lift of a baseline revision and the previous lift on a
// picture, the ML peer's input and mask, and the measures (IoU, stray bits). Needs
// QuenImaging, QuenSegment, Composites, PreviousLift (the lift before the segmentation, as its
// pure pixel functions) and, with a baseline, BaselineLift (that revision's, likewise).
(function () {
  'use strict';

  const canvasOf = (pixels) => {
    const c = document.createElement('canvas');
    c.width = pixels.width;
    c.height = pixels.height;
    c.getContext('2d').putImageData(new ImageData(Uint8ClampedArray.from(pixels.data), pixels.width, pixels.height), 0, 0);
    return c;
  };
  const pixelsOf = (canvas) => {
    const d = canvas.getContext('2d', { willReadFrequently: true }).getImageData(0, 0, canvas.width, canvas.height);
    return { width: d.width, height: d.height, data: d.data };
  };
  const copy = (p) => ({ width: p.width, height: p.height, data: Uint8ClampedArray.from(p.data) });

  async function decode(base64) {
    const img = await QuenImaging.loadImage(`data:image/jpeg;base64,${base64}`);
    return QuenImaging.toCanvas(img, 1000, 0);
  }

  // A mask drawn white on black, read back from its PNG (data URL) as 1 and 0.
  async function maskOf(url) {
    const { data, width, height } = pixelsOf(QuenImaging.toCanvas(await QuenImaging.loadImage(url), Infinity, 0));
    const mask = new Uint8Array(width * height);
    for (let i = 0; i < mask.length; i++) mask[i] = data[i * 4] >= 128 ? 1 : 0;
    return mask;
  }

  // The garment to paste, from the pixels that both the previous lift and GrabCut keep
  // (`agreed`). GrabCut cannot see a garment in the band along the frame that its rectangle
  // leaves out (3 % of each side), so there the previous lift's pixels that join the garment
  // count: a garment that runs off the picture still does. Specks under 1 % of it are dropped,
  // then it is shrunk by a pixel so that no rim of the old floor comes along; the frame's edge
  // does not shrink it.
  function sourceGarment(agreed, previous, w, h) {
    const bx = Math.round(0.03 * w);
    const by = Math.round(0.03 * h);
    const inBand = (x, y) => x < bx || y < by || x >= w - bx || y >= h - by;
    const mask = new Uint8Array(w * h);
    const stack = [];
    for (let y = 0; y < h; y++) {
      for (let x = 0; x < w; x++) {
        const i = y * w + x;
        if (inBand(x, y) || !agreed[i]) continue;
        mask[i] = 1;
        stack.push(i);
      }
    }
    while (stack.length) {
      const i = stack.pop();
      const x = i % w;
      const y = (i - x) / w;
      for (let v = Math.max(0, y - 1); v <= Math.min(h - 1, y + 1); v++) {
        for (let u = Math.max(0, x - 1); u <= Math.min(w - 1, x + 1); u++) {
          const j = v * w + u;
          if (mask[j] || !previous[j] || !inBand(u, v)) continue;
          mask[j] = 1;
          stack.push(j);
        }
      }
    }
    const parts = QuenSegment.parts(mask, w, h, 1);
    const total = parts.sizes.reduce((a, b) => a + b, 0);
    const shrunk = new Uint8Array(w * h);
    const at = (x, y) => mask[Math.min(h - 1, Math.max(0, y)) * w + Math.min(w - 1, Math.max(0, x))];
    for (let y = 0; y < h; y++) {
      for (let x = 0; x < w; x++) {
        const i = y * w + x;
        if (!mask[i] || parts.sizes[parts.label[i]] < 0.01 * total) continue;
        if (at(x - 1, y) && at(x + 1, y) && at(x, y - 1) && at(x, y + 1)) shrunk[i] = 1;
      }
    }
    return shrunk;
  }

  // Garment masks (1 = kept, alpha ≥ 128) of the current and the previous lift; a framed photo
  // keeps everything.
  function currentMask(canvas) {
    const t0 = performance.now();
    const result = QuenImaging.cutout(canvas).lift([]);
    const ms = performance.now() - t0;
    const mask = new Uint8Array(canvas.width * canvas.height).fill(1);
    if (result.ok) for (let i = 0; i < mask.length; i++) mask[i] = result.alpha[i] >= 128 ? 1 : 0;
    return { ok: result.ok, removed: result.removed, doubtful: Boolean(result.doubtful), doubt: result.doubt || null, mask, ms, canvas: result.canvas };
  }
  function previousMask(pixels, lift = PreviousLift) {
    const t0 = performance.now();
    const result = lift.liftPixels(copy(pixels), 30);
    const ms = performance.now() - t0;
    const mask = new Uint8Array(pixels.width * pixels.height).fill(1);
    if (result.ok) for (let i = 0; i < mask.length; i++) mask[i] = result.data[i * 4 + 3] >= 128 ? 1 : 0;
    let canvas = null;
    if (result.ok) {
      const { x, y, width, height } = result.crop;
      canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      canvas.getContext('2d').putImageData(new ImageData(result.data, pixels.width, pixels.height), -x, -y, x, y, width, height);
    }
    return { ok: result.ok, removed: result.removed, mask, ms, canvas };
  }

  // Real textures (decoded from what the benchmark read: { name, tile, width, height, rgba }
  // for a pattern's tile, { name, url } for a wallpaper) as a painter of the ground of the kind
  // `textures`: a seeded texture, scale, turn and offset.
  async function texturePainter(list) {
    const textures = [];
    for (const t of list) {
      if (t.tile) {
        const data = Uint8ClampedArray.from(atob(t.rgba), (ch) => ch.charCodeAt(0));
        textures.push({ ...t, canvas: canvasOf({ width: t.width, height: t.height, data }) });
      } else {
        const img = await QuenImaging.loadImage(t.url);
        textures.push({ name: t.name, tile: false, width: img.naturalWidth, height: img.naturalHeight, canvas: img });
      }
    }
    const between = (next, lo, hi) => lo + (hi - lo) * next();
    return (next, w, h) => {
      const tex = textures[Math.floor(next() * textures.length)];
      const c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      const ctx = c.getContext('2d', { willReadFrequently: true });
      ctx.imageSmoothingQuality = 'high';
      const turn = next() < 0.5;
      if (turn) {
        ctx.translate(w, 0);
        ctx.rotate(Math.PI / 2);
      }
      const [cw, ch] = turn ? [h, w] : [w, h];
      if (tex.tile) {
        const scale = between(next, 1.5, 3);
        ctx.translate(-next() * tex.width * scale, -next() * tex.height * scale);
        ctx.scale(scale, scale);
        ctx.fillStyle = ctx.createPattern(tex.canvas, 'repeat');
        ctx.fillRect(0, 0, cw / scale + 2 * tex.width, ch / scale + 2 * tex.height);
      } else {
        // A crop of the wallpaper with the picture's proportions, a third to four fifths of it.
        const k = Math.min(tex.width / cw, tex.height / ch) * between(next, 0.33, 0.8);
        const x0 = next() * (tex.width - k * cw);
        const y0 = next() * (tex.height - k * ch);
        ctx.drawImage(tex.canvas, x0, y0, k * cw, k * ch, 0, 0, cw, ch);
      }
      return pixelsOf(c);
    };
  }

  // The ML peer's input: the picture drawn at 1024 × 1024, its RGBA bytes in base64.
  function mlInput(canvas, side) {
    const c = document.createElement('canvas');
    c.width = side;
    c.height = side;
    const ctx = c.getContext('2d', { willReadFrequently: true });
    ctx.imageSmoothingQuality = 'high';
    ctx.drawImage(canvas, 0, 0, side, side);
    const { data } = ctx.getImageData(0, 0, side, side);
    let text = '';
    for (let i = 0; i < data.length; i += 32768) text += String.fromCharCode.apply(null, data.subarray(i, i + 32768));
    return btoa(text);
  }

  // The ML peer's alpha (base64 bytes at side × side) drawn at the picture's size: a mask (alpha
  // ≥ 128) and the canvas cut out with it, for the contact sheets.
  function mlMask(alphaBase64, side, canvas) {
    const alpha = Uint8ClampedArray.from(atob(alphaBase64), (ch) => ch.charCodeAt(0));
    const grey = new Uint8ClampedArray(side * side * 4);
    for (let i = 0; i < alpha.length; i++) {
      grey.fill(alpha[i], i * 4, i * 4 + 3);
      grey[i * 4 + 3] = 255;
    }
    const big = canvasOf({ width: side, height: side, data: grey });
    const { width: w, height: h } = canvas;
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    const ctx = c.getContext('2d', { willReadFrequently: true });
    ctx.drawImage(big, 0, 0, w, h);
    const scaled = ctx.getImageData(0, 0, w, h).data;
    const mask = new Uint8Array(w * h);
    const cut = pixelsOf(canvas);
    for (let i = 0; i < mask.length; i++) {
      mask[i] = scaled[i * 4] >= 128 ? 1 : 0;
      cut.data[i * 4 + 3] = scaled[i * 4];
    }
    return { mask, canvas: canvasOf(cut) };
  }

  // Measures of the ML peer's mask: against the true mask of a composite, and against the
  // current lift on a real photo (their agreement, and both cut-outs for a contact sheet).
  const mlScore = (canvas, mask, cut, truth) => iou(mask, truth);
  function mlPhoto(canvas, mask, cut) {
    const current = currentMask(canvas);
    return { agreement: iou(mask, current.mask), ml: thumb(cut), current: thumb(current.ok ? current.canvas : canvas), ok: current.ok, removed: current.removed, doubtful: current.doubtful };
  }

  function iou(mask, truth) {
    let both = 0;
    let either = 0;
    for (let i = 0; i < mask.length; i++) {
      if (mask[i] && truth[i]) both++;
      if (mask[i] || truth[i]) either++;
    }
    return either ? both / either : 1;
  }

  // Separate specks smaller than 2 % of the garment.
  function strayBits(mask, width, height) {
    const parts = QuenSegment.parts(mask, width, height, 1);
    const total = parts.sizes.reduce((a, b) => a + b, 0);
    return parts.sizes.filter((s) => s < 0.02 * total).length;
  }

  function thumb(canvas, side = 180) {
    const k = Math.min(1, side / Math.max(canvas.width, canvas.height));
    const t = document.createElement('canvas');
    t.width = Math.max(1, Math.round(canvas.width * k));
    t.height = Math.max(1, Math.round(canvas.height * k));
    t.getContext('2d').drawImage(canvas, 0, 0, t.width, t.height);
    return t.toDataURL('image/png');
  }

  function maskPng(mask, width, height) {
    const data = new Uint8ClampedArray(width * height * 4);
    for (let i = 0; i < mask.length; i++) {
      const v = mask[i] ? 255 : 0;
      data[i * 4] = v;
      data[i * 4 + 1] = v;
      data[i * 4 + 2] = v;
      data[i * 4 + 3] = 255;
    }
    return canvasOf({ width, height, data }).toDataURL('image/png');
  }

  window.CutoutBench = { decode, pixelsOf, canvasOf, maskOf, sourceGarment, currentMask, previousMask, texturePainter, mlInput, mlMask, mlScore, mlPhoto, iou, strayBits, thumb, maskPng };
})();
