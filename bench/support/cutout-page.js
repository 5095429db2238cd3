// Helpers of the cut-out benchmark inside its page (window.CutoutBench): decoding a photo,
// taking a garment cleanly off a plain floor, running the current and the previous lift on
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

  // The garment of a photo of a plain floor, when the previous lift takes it cleanly: the fill
  // gives nearly the same background at tolerances 20 and 40 (a plain floor and a clear
  // outline), and the garment is one main part. Its largest parts, shrunk by one pixel so no
  // floor rim stays on them. Null when the photo does not qualify.
  function cleanGarment(pixels) {
    const at = (tol) => PreviousLift.liftPixels(copy(pixels), tol);
    const low = at(20);
    const high = at(40);
    const mid = at(30);
    if (!low.ok || !high.ok || !mid.ok) return null;
    if (Math.abs(low.removed - high.removed) > 0.02 || mid.removed < 0.3 || mid.removed > 0.85) return null;
    const { width: w, height: h } = pixels;
    const mask = new Uint8Array(w * h);
    for (let i = 0; i < mask.length; i++) mask[i] = mid.data[i * 4 + 3] >= 128 ? 1 : 0;
    const parts = QuenSegment.parts(mask, w, h, 1);
    const largest = Math.max(...parts.sizes);
    const total = parts.sizes.reduce((a, b) => a + b, 0);
    if (largest < 0.97 * total) return null;
    const shrunk = new Uint8Array(w * h);
    for (let y = 1; y < h - 1; y++) {
      for (let x = 1; x < w - 1; x++) {
        const i = y * w + x;
        if (parts.sizes[parts.label[i]] !== largest) continue;
        if (mask[i - 1] && mask[i + 1] && mask[i - w] && mask[i + w]) shrunk[i] = 1;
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

  window.CutoutBench = { decode, pixelsOf, canvasOf, cleanGarment, currentMask, previousMask, iou, strayBits, thumb, maskPng };
})();
