// Helpers of the cut-out benchmark inside its page (window.CutoutBench): decoding a photo,
// the garment to paste from the masks the previous lift and GrabCut agree on, running the current and the previous lift on
// a picture, and the measures (IoU, stray bits). Needs QuenImaging, QuenSegment, Composites
// and PreviousLift (the lift before the current one, as its pure pixel functions).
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
    return { ok: result.ok, removed: result.removed, mask, ms, canvas: result.canvas };
  }
  function previousMask(pixels) {
    const t0 = performance.now();
    const result = PreviousLift.liftPixels(copy(pixels), 30);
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

  window.CutoutBench = { decode, pixelsOf, canvasOf, maskOf, sourceGarment, currentMask, previousMask, iou, strayBits, thumb, maskPng };
})();
