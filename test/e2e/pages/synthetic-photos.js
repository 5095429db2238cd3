// Synthetic garment photos drawn in the page, for the photo-processing tests and benchmark.
// Loaded as an init script; publishes window.SyntheticPhotos. Every picture comes with what
// was drawn (the garment's box, area and outline), so a test can check a lift against it.
(function () {
  'use strict';

  function random(seed) {
    let s = seed >>> 0;
    return () => {
      s = (s * 1664525 + 1013904223) >>> 0;
      return s / 4294967296;
    };
  }

  function canvas(width, height) {
    const c = document.createElement('canvas');
    c.width = width;
    c.height = height;
    return c;
  }

  // A T-shirt outline: body, two sleeves and a scooped neck, scaled into the given box.
  function shirtPath(ctx, x, y, w, h) {
    const px = (f) => x + f * w;
    const py = (f) => y + f * h;
    ctx.beginPath();
    ctx.moveTo(px(0.36), py(0));
    ctx.quadraticCurveTo(px(0.5), py(0.12), px(0.64), py(0));
    ctx.lineTo(px(1), py(0.16));
    ctx.lineTo(px(0.9), py(0.38));
    ctx.lineTo(px(0.78), py(0.32));
    ctx.lineTo(px(0.78), py(1));
    ctx.lineTo(px(0.22), py(1));
    ctx.lineTo(px(0.22), py(0.32));
    ctx.lineTo(px(0.1), py(0.38));
    ctx.lineTo(px(0), py(0.16));
    ctx.closePath();
  }

  // Where the shape covers the picture: the box and count of pixels at least half covered.
  function coverage(mask) {
    const { width, height } = mask;
    const data = mask.getContext('2d', { willReadFrequently: true }).getImageData(0, 0, width, height).data;
    let area = 0;
    let x0 = width;
    let y0 = height;
    let x1 = -1;
    let y1 = -1;
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        if (data[(y * width + x) * 4 + 3] < 128) continue;
        area++;
        x0 = Math.min(x0, x);
        x1 = Math.max(x1, x);
        y0 = Math.min(y0, y);
        y1 = Math.max(y1, y);
      }
    }
    // Shape pixels with a side neighbour outside the shape: the length of its outline.
    let outline = 0;
    const inside = (x, y) => x >= 0 && y >= 0 && x < width && y < height && data[(y * width + x) * 4 + 3] >= 128;
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        if (inside(x, y) && !(inside(x - 1, y) && inside(x + 1, y) && inside(x, y - 1) && inside(x, y + 1))) outline++;
      }
    }
    return { area, outline, box: { x0, y0, x1, y1 }, data };
  }

  // A garment laid on a plain floor lit from one side, with sensor noise, as a JPEG data URL.
  function garmentOnFloor({ width = 800, height = 600, colour = [32, 44, 92], floor = [228, 224, 216],
    light = 40, noise = 7, quality = 0.86, seed = 1 } = {}) {
    const next = random(seed);
    const mask = canvas(width, height);
    const m = mask.getContext('2d', { willReadFrequently: true });
    shirtPath(m, width * 0.22, height * 0.14, width * 0.56, height * 0.72);
    m.fill();
    const { area, outline, box, data: shape } = coverage(mask);

    const photo = canvas(width, height);
    const ctx = photo.getContext('2d', { willReadFrequently: true });
    const image = ctx.createImageData(width, height);
    const out = image.data;
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        const o = (y * width + x) * 4;
        const n = (next() - 0.5) * 2 * noise;
        // Brighter towards the top left, darker towards the bottom right.
        const shade = light * (0.5 - (0.6 * x) / width - (0.4 * y) / height);
        const cover = shape[o + 3] / 255;
        for (let k = 0; k < 3; k++) {
          const ground = floor[k] + shade + n;
          const cloth = colour[k] + shade * 0.4 + n * 0.6;
          out[o + k] = cover * cloth + (1 - cover) * ground;
        }
        out[o + 3] = 255;
      }
    }
    ctx.putImageData(image, 0, 0);
    return { dataUrl: photo.toDataURL('image/jpeg', quality), width, height, area, outline, box };
  }

  // A knitted surface that fills the whole frame, as in a close-up.
  function closeUp({ width = 600, height = 600, seed = 2 } = {}) {
    const next = random(seed);
    const c = canvas(width, height);
    const ctx = c.getContext('2d', { willReadFrequently: true });
    const image = ctx.createImageData(width, height);
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        const o = (y * width + x) * 4;
        const rib = Math.sin(x / 3) * 10 + Math.sin((x + y) / 5) * 6 + (next() - 0.5) * 14;
        image.data.set([120 + rib, 86 + rib, 60 + rib, 255], o);
      }
    }
    ctx.putImageData(image, 0, 0);
    return { dataUrl: c.toDataURL('image/jpeg', 0.86), width, height };
  }

  // A cut-out from before: a garment on a border that is fully transparent.
  function transparentBorder({ width = 300, height = 300 } = {}) {
    const c = canvas(width, height);
    const ctx = c.getContext('2d');
    ctx.fillStyle = '#2e7d4f';
    ctx.fillRect(width * 0.2, height * 0.2, width * 0.6, height * 0.6);
    return { dataUrl: c.toDataURL('image/png'), width, height };
  }

  // Vertical stripes: `share` of every 100 columns in the second colour.
  function stripes({ width = 500, height = 400, first = '#1c2652', second = '#c4965c', share = 30 } = {}) {
    const c = canvas(width, height);
    const ctx = c.getContext('2d');
    ctx.fillStyle = first;
    ctx.fillRect(0, 0, width, height);
    ctx.fillStyle = second;
    for (let x = 0; x < width; x += 100) ctx.fillRect(x, 0, share, height);
    return { dataUrl: c.toDataURL('image/png'), width, height };
  }

  // Four coloured quarters, to see where each corner lands after a turn.
  function quarters({ width = 300, height = 200 } = {}) {
    const c = canvas(width, height);
    const ctx = c.getContext('2d');
    const fills = [['#ff0000', 0, 0], ['#00ff00', 1, 0], ['#0000ff', 0, 1], ['#ffff00', 1, 1]];
    for (const [fill, qx, qy] of fills) {
      ctx.fillStyle = fill;
      ctx.fillRect((qx * width) / 2, (qy * height) / 2, width / 2, height / 2);
    }
    return { dataUrl: c.toDataURL('image/png'), width, height };
  }

  function plain({ width = 1, height = 1, fill = '#6a8caf' } = {}) {
    const c = canvas(width, height);
    const ctx = c.getContext('2d');
    ctx.fillStyle = fill;
    ctx.fillRect(0, 0, width, height);
    return { dataUrl: c.toDataURL('image/png'), width, height };
  }

  function pixels(source) {
    return source.getContext('2d', { willReadFrequently: true }).getImageData(0, 0, source.width, source.height).data;
  }

  window.SyntheticPhotos = Object.freeze({ garmentOnFloor, closeUp, transparentBorder, stripes, quarters, plain, pixels });
})();
