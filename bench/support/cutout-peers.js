// The cut-out benchmark's peers: OpenCV's GrabCut (grabcut.py under Debian's own Python, with
// python3-opencv) and the ML peer (ml-peer.js). Neither is ground truth; both are there to be
// compared with. `scripts/install.sh bench` installs both.
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const { spawn, spawnSync } = require('node:child_process');
const { mlPeer } = require('./ml-peer');

const hasOpenCv = () => spawnSync('/usr/bin/python3', ['-c', 'import cv2'], { encoding: 'utf8' }).status === 0;

const cacheDir = path.join(__dirname, '..', '..', 'build', 'bench', 'grabcut-cache');

const PROCESSES = 4; // grabcut.py runs at once, each on its share of the lines

// One grabcut.py over these lines: its JSON lines, parsed.
function grabCutRun(mode, lines) {
  return new Promise((resolve, reject) => {
    const child = spawn('/usr/bin/python3', [path.join(__dirname, 'grabcut.py'), mode]);
    let out = '';
    let err = '';
    child.stdout.on('data', (d) => { out += d; });
    child.stderr.on('data', (d) => { err += d; });
    child.on('error', reject);
    child.on('close', (status) => (status === 0 ? resolve(out.trim().split('\n').filter(Boolean).map((line) => JSON.parse(line))) : reject(new Error(err))));
    child.stdin.end(lines.map((fields) => fields.join('\t')).join('\n'));
  });
}

// grabcut.py in one of its modes over lines of tab-separated file names, in PROCESSES
// processes; its JSON lines back in the same order. A score depends on its two files alone, so
// scores are kept in build/bench/grabcut-cache/ by their bytes' hash: the composites are drawn
// the same every run.
async function grabCut(mode, lines) {
  const keys = lines.map((fields) => (mode === 'score' ? fields.reduce((h, file) => h.update(fs.readFileSync(file)), crypto.createHash('sha1')).digest('hex') : null));
  const cached = (k) => k && path.join(cacheDir, `${k}.json`);
  const todo = lines.filter((_, i) => !keys[i] || !fs.existsSync(cached(keys[i])));
  const byPicture = new Map();
  const shares = Array.from({ length: PROCESSES }, (_, k) => todo.filter((__, i) => i % PROCESSES === k)).filter((share) => share.length);
  for (const r of (await Promise.all(shares.map((share) => grabCutRun(mode, share)))).flat()) byPicture.set(r.picture, r);
  if (mode === 'score') fs.mkdirSync(cacheDir, { recursive: true });
  return lines.map((fields, i) => {
    const file = cached(keys[i]);
    if (file && fs.existsSync(file)) return { ...JSON.parse(fs.readFileSync(file, 'utf8')), picture: fields[0] };
    const r = byPicture.get(fields[0]);
    if (file) fs.writeFileSync(file, JSON.stringify(r));
    return r;
  });
}

const dataUrl = (file) => `data:image/png;base64,${fs.readFileSync(file).toString('base64')}`;

// The ML peer's mask of each picture ({ file, truth? }: PNG files), measured in the page by
// CutoutBench[measure](canvas, mask, cut-out canvas, true mask or null): the measures back in
// the same order. Null when the peer is not installed.
async function mlMasks(page, pictures, measure) {
  const peer = await mlPeer();
  if (!peer) return null;
  const results = [];
  for (const picture of pictures) {
    const url = picture.url || dataUrl(picture.file);
    const input = await page.evaluate(async ([u, side]) => {
      const canvas = QuenImaging.toCanvas(await QuenImaging.loadImage(u), Infinity, 0);
      return CutoutBench.mlInput(canvas, side);
    }, [url, peer.side]);
    const alpha = (await peer.alpha(Buffer.from(input, 'base64'))).toString('base64');
    results.push(await page.evaluate(async ([u, a, side, truthUrl, name]) => {
      const canvas = QuenImaging.toCanvas(await QuenImaging.loadImage(u), Infinity, 0);
      const { mask, canvas: cut } = CutoutBench.mlMask(a, side, canvas);
      const truth = truthUrl ? await CutoutBench.maskOf(truthUrl) : null;
      return CutoutBench[name](canvas, mask, cut, truth);
    }, [url, alpha, peer.side, picture.truth ? dataUrl(picture.truth) : null, measure]));
  }
  return results;
}

module.exports = { hasOpenCv, grabCut, mlMasks };
