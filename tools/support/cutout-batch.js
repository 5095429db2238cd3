// Cut-outs of many photos at once, as the editor makes them, spread over worker threads and
// kept in build/cutouts/: a cut-out is found again by the photo's bytes, what was done to the
// photo first (a turn, a save as JPEG) and the cut-out code's own text, so a change to the
// cut-out makes every one anew. Only the crop and its alpha are kept; the colours come from
// the photo again.
//   cutOutAll([{ file, quarters, quality }], { workers }) → [{ ok, pixels }] in the same order
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { Worker, isMainThread, parentPort } = require('node:worker_threads');
const photos = require('../../test/support/garment-photos.js');

const root = path.resolve(__dirname, '..', '..');
const CUTOUT_CODE = ['imaging.js', 'segment.js', 'maxflow.js'].map((name) => path.join(root, 'ui', name));

// The photo as the user would add it: turned by `quarters`, saved again at `quality` when given.
function prepared(job) {
  let pixels = photos.readPhoto(job.file);
  if (job.quarters) pixels = photos.turn(pixels, job.quarters);
  if (job.quality) pixels = photos.reencode(pixels, job.quality);
  return pixels;
}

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

function cacheName(job, codeKey) {
  const hash = crypto.createHash('sha1').update(codeKey).update(fs.readFileSync(job.file));
  hash.update(JSON.stringify([job.quarters || 0, job.quality || 0]));
  return hash.digest('hex');
}

async function cutOutAll(jobs, { workers = Math.max(1, Math.min(4, os.cpus().length - 1)) } = {}) {
  const codeHash = crypto.createHash('sha1');
  for (const file of CUTOUT_CODE) codeHash.update(fs.readFileSync(file));
  const dir = path.join(root, 'build', 'cutouts', codeHash.digest('hex').slice(0, 12));
  fs.mkdirSync(dir, { recursive: true });
  const names = jobs.map((job) => path.join(dir, cacheName(job, dir)));
  const missing = jobs.map((_, i) => i).filter((i) => !fs.existsSync(names[i]));
  let next = 0;
  const run = () => new Promise((resolve, reject) => {
    const worker = new Worker(__filename);
    const give = () => {
      if (next >= missing.length) {
        worker.terminate().then(resolve, reject);
        return;
      }
      const i = missing[next++];
      worker.once('message', (bytes) => {
        fs.writeFileSync(names[i], Buffer.from(bytes));
        give();
      });
      worker.postMessage(jobs[i]);
    };
    worker.once('error', reject);
    give();
  });
  await Promise.all(Array.from({ length: Math.min(workers, missing.length) }, run));
  return jobs.map((job, i) => unpacked(prepared(job), fs.readFileSync(names[i])));
}

if (!isMainThread) {
  parentPort.on('message', (job) => {
    parentPort.postMessage(packed(photos.cutOut(prepared(job))));
  });
}

module.exports = { cutOutAll, prepared };
