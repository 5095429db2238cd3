// Cut-outs of many photos, as the app makes them: each photo is opened in Debian's Chromium by
// the app's own loadPhoto (and, when asked, turned by its toCanvas, or saved as JPEG by the
// canvas and opened again, as a user would before adding it a second time), and its pixels cut
// out by the app's own lift in worker threads. Cut-outs are kept in build/cutouts/, found again
// by the photo's bytes, what was done to it, and the text of the code that opens and cuts it, so
// a change to that code makes every one anew. Only the crop and its alpha are kept; the colours
// come from the photo again.
//   cutOutEach([{ file, quarters, quality }], (i, { ok, pixels }) => …, { workers })
// calls back once for each job, in the jobs' order, and holds only a few photos at a time.
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { Worker, isMainThread, parentPort } = require('node:worker_threads');

const root = path.resolve(__dirname, '..', '..');
const SCRIPTS = ['engine.js', 'maxflow.js', 'segment.js', 'imaging.js'].map((name) => path.join(root, 'ui', name));
const MAX_SIDE = 1000; // the editor's longest side

// A cut-out as kept: the crop box, then its alpha, deflated; or a single 0 byte when the lift failed.
function packed(cut) {
  if (!cut.ok) return Buffer.from([0]);
  const { width, height, data } = cut.pixels;
  const alpha = Buffer.alloc(width * height);
  for (let i = 0; i < alpha.length; i++) alpha[i] = data[i * 4 + 3];
  const head = Buffer.alloc(17);
  head[0] = 1;
  [cut.crop.x, cut.crop.y, width, height].forEach((v, k) => head.writeUInt32LE(v, 1 + 4 * k));
  return Buffer.concat([head, zlib.deflateSync(alpha)]);
}

function unpacked(pixels, bytes) {
  if (bytes[0] === 0) return { ok: false, pixels };
  const [x, y, width, height] = [0, 1, 2, 3].map((k) => bytes.readUInt32LE(1 + 4 * k));
  const alpha = zlib.inflateSync(bytes.subarray(17));
  const data = new Uint8ClampedArray(width * height * 4);
  for (let row = 0; row < height; row++) {
    const from = ((y + row) * pixels.width + x) * 4;
    data.set(pixels.data.subarray(from, from + width * 4), row * width * 4);
    for (let col = 0; col < width; col++) data[(row * width + col) * 4 + 3] = alpha[row * width + col];
  }
  return { ok: true, pixels: { width, height, data } };
}

// A page of the browser with the app's imaging scripts, and a function that opens a job's photo
// in it and gives its pixels.
async function photoOpener(browser) {
  const page = await browser.newPage();
  for (const script of SCRIPTS) await page.addScriptTag({ path: script });
  return async (job) => {
    const base64 = fs.readFileSync(job.file).toString('base64');
    const result = await page.evaluate(async ({ base64, quarters, quality, maxSide }) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      let canvas = await QuenImaging.loadPhoto(new File([bytes], 'photo.jpg', { type: 'image/jpeg' }), maxSide);
      if (quarters) canvas = QuenImaging.toCanvas(canvas, maxSide, 90 * quarters);
      if (quality) canvas = QuenImaging.toCanvas(await QuenImaging.loadImage(canvas.toDataURL('image/jpeg', quality / 100)), maxSide, 0);
      const data = canvas.getContext('2d', { willReadFrequently: true }).getImageData(0, 0, canvas.width, canvas.height).data;
      let text = '';
      for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
      return { width: canvas.width, height: canvas.height, base64: btoa(text) };
    }, { base64, quarters: job.quarters || 0, quality: job.quality || 0, maxSide: MAX_SIDE });
    const buffer = Buffer.from(result.base64, 'base64');
    return { width: result.width, height: result.height, data: new Uint8ClampedArray(buffer.buffer, buffer.byteOffset, buffer.length) };
  };
}

// Worker threads that cut pixels out: cut(pixels) → a promise of the packed cut-out.
function cutterPool(size) {
  const idle = Array.from({ length: size }, () => new Worker(__filename));
  const waiting = [];
  const cut = (pixels) => new Promise((resolve, reject) => {
    const run = (worker) => {
      worker.once('message', (bytes) => {
        worker.off('error', reject);
        resolve(Buffer.from(bytes));
        const next = waiting.shift();
        if (next) next(worker);
        else idle.push(worker);
      });
      worker.once('error', reject);
      worker.postMessage(pixels);
    };
    const worker = idle.pop();
    if (worker) run(worker);
    else waiting.push(run);
  });
  const close = () => Promise.all(idle.map((w) => w.terminate()));
  return { cut, close };
}

async function cutOutEach(jobs, onCut, { workers = Math.max(1, Math.min(4, os.cpus().length - 1)) } = {}) {
  const { launchChromium } = require('../../bench/support/chromium');
  const browser = await launchChromium();
  const code = crypto.createHash('sha1').update(browser.version());
  for (const file of SCRIPTS) code.update(fs.readFileSync(file));
  const dir = path.join(root, 'build', 'cutouts', code.digest('hex').slice(0, 12));
  fs.mkdirSync(dir, { recursive: true });
  const cacheFile = (job) => {
    const hash = crypto.createHash('sha1').update(fs.readFileSync(job.file));
    return path.join(dir, hash.update(JSON.stringify([job.quarters || 0, job.quality || 0])).digest('hex'));
  };
  const pool = cutterPool(workers);
  try {
    const open = await photoOpener(browser);
    const chunk = 4 * workers;
    for (let start = 0; start < jobs.length; start += chunk) {
      const part = jobs.slice(start, start + chunk);
      const opened = [];
      for (const job of part) opened.push(await open(job));
      const cuts = await Promise.all(part.map(async (job, k) => {
        const name = cacheFile(job);
        if (fs.existsSync(name)) return fs.readFileSync(name);
        const bytes = await pool.cut(opened[k]);
        fs.writeFileSync(name, bytes);
        return bytes;
      }));
      part.forEach((_, k) => onCut(start + k, unpacked(opened[k], cuts[k])));
    }
  } finally {
    await pool.close();
    await browser.close();
  }
}

if (!isMainThread) {
  const { cutOut } = require('../../test/support/garment-photos.js');
  parentPort.on('message', (pixels) => parentPort.postMessage(packed(cutOut(pixels))));
}

module.exports = { cutOutEach };
