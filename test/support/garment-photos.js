// Real garment photos as the app sees them, under Node: decoded from JPEG (jpeg-js), reduced to
// the editor's longest side, cut out by the app's own lift, and the cut-out cropped as the
// editor's canvas is; also what a user does to a photo before adding it again: a quarter turn,
// a save as JPEG. The tests open photos so; the learning script and the benchmarks open them in
// Chromium (tools/support/cutout-batch.js) and share the rest: the photo lists, the folders'
// categories, the cut-out, the mirror.
const fs = require('node:fs');
const path = require('node:path');
const jpeg = require('jpeg-js');
const imaging = require('../../ui/imaging.js');

const MAX_SIDE = 1000; // the editor's longest side

// Folder of the photo collections to the categories that count as right for it.
const FOLDER_CATEGORIES = {
  dress: ['dress'],
  hat: ['accessory'],
  longsleeve: ['top', 'knit'],
  outwear: ['outer'],
  pants: ['bottom'],
  shorts: ['bottom'],
  skirt: ['bottom'],
  shirt: ['top'],
  't-shirt': ['top'],
  shoes: ['shoes'],
};

// Every JPEG under `dir`, by folder then name: [{ folder, name, file }].
function listPhotos(dir) {
  const photos = [];
  const folders = fs.readdirSync(dir, { withFileTypes: true }).filter((d) => d.isDirectory()).map((d) => d.name).sort();
  for (const folder of folders) {
    for (const name of fs.readdirSync(path.join(dir, folder)).filter((n) => /\.jpe?g$/i.test(n)).sort()) {
      photos.push({ folder, name, file: path.join(dir, folder, name) });
    }
  }
  return photos;
}

function decodeJpeg(bytes) {
  const { width, height, data } = jpeg.decode(bytes, { useTArray: true, formatAsRGBA: true, maxMemoryUsageInMB: 1024 });
  return { width, height, data: new Uint8ClampedArray(data.buffer, data.byteOffset, data.length) };
}

// A box average down to at most `maxSide` on the longer side; a smaller picture is kept.
function reduce(pixels, maxSide = MAX_SIDE) {
  const { width: w0, height: h0, data } = pixels;
  const k = Math.min(1, maxSide / Math.max(w0, h0));
  if (k === 1) return pixels;
  const w = Math.max(1, Math.round(w0 * k));
  const h = Math.max(1, Math.round(h0 * k));
  const out = new Uint8ClampedArray(w * h * 4);
  for (let y = 0; y < h; y++) {
    const ya = Math.floor((y * h0) / h);
    const yb = Math.max(ya + 1, Math.floor(((y + 1) * h0) / h));
    for (let x = 0; x < w; x++) {
      const xa = Math.floor((x * w0) / w);
      const xb = Math.max(xa + 1, Math.floor(((x + 1) * w0) / w));
      const sum = [0, 0, 0, 0];
      for (let sy = ya; sy < yb; sy++) {
        for (let sx = xa; sx < xb; sx++) for (let c = 0; c < 4; c++) sum[c] += data[(sy * w0 + sx) * 4 + c];
      }
      const n = (yb - ya) * (xb - xa);
      for (let c = 0; c < 4; c++) out[(y * w + x) * 4 + c] = Math.round(sum[c] / n);
    }
  }
  return { width: w, height: h, data: out };
}

function readPhoto(file) {
  return reduce(decodeJpeg(fs.readFileSync(file)));
}

// The picture turned clockwise by `quarters` quarter turns.
function turn(pixels, quarters) {
  const q = ((quarters % 4) + 4) % 4;
  const { width: w, height: h, data } = pixels;
  const odd = q % 2 === 1;
  const W = odd ? h : w;
  const H = odd ? w : h;
  const out = new Uint8ClampedArray(data.length);
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      const [X, Y] = q === 0 ? [x, y] : q === 1 ? [h - 1 - y, x] : q === 2 ? [w - 1 - x, h - 1 - y] : [y, w - 1 - x];
      out.set(data.subarray((y * w + x) * 4, (y * w + x) * 4 + 4), (Y * W + X) * 4);
    }
  }
  return { width: W, height: H, data: out };
}

// The picture mirrored left to right.
function mirror(pixels) {
  const { width: w, height: h, data } = pixels;
  const out = new Uint8ClampedArray(data.length);
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) out.set(data.subarray((y * w + x) * 4, (y * w + x) * 4 + 4), (y * w + w - 1 - x) * 4);
  }
  return { width: w, height: h, data: out };
}

// The picture saved as a JPEG of this quality (0 to 100) and opened again.
function reencode(pixels, quality) {
  const encoded = jpeg.encode({ width: pixels.width, height: pixels.height, data: pixels.data }, quality);
  return decodeJpeg(encoded.data);
}

// What the editor hands on after the lift: the garment's box with a transparent floor when the
// lift took, else the photo itself. { ok, pixels, crop }: crop, the box's place in the photo.
function cutOut(pixels) {
  const lift = imaging.liftPixels(pixels, undefined, false);
  if (!lift.ok) return { ok: false, pixels };
  const { x, y, width, height } = lift.crop;
  const data = new Uint8ClampedArray(width * height * 4);
  for (let row = 0; row < height; row++) {
    const from = ((y + row) * pixels.width + x) * 4;
    data.set(lift.data.subarray(from, from + width * 4), row * width * 4);
  }
  return { ok: true, pixels: { width, height, data }, crop: lift.crop };
}

module.exports = { FOLDER_CATEGORIES, listPhotos, readPhoto, turn, mirror, reencode, cutOut };
