// The minimum cut on the pixel grid against brute force on every labelling of small grids.
// Of several cuts of the least energy it must give the one with the smallest source side,
// which every maximum flow gives alike, so that the cut-out does not hang on how the flow
// was found.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');

const M = require(path.join(__dirname, '..', '..', 'ui', 'maxflow.js'));
const { random } = require('./support/imaging-pictures.js');

test('the minimum cut finds the least energy on every small grid, and of equal cuts the smallest source side', () => {
  const next = random(21);
  const failures = [];
  for (let t = 0; t < 200; t++) {
    const w = 2 + Math.floor(next() * 3);
    const h = 2 + Math.floor(next() * 3);
    const g = M.grid(w, h);
    const terminal = new Int32Array(g.W * g.H);
    const cap = new Int32Array(g.W * g.H * g.arcs);
    const unary = [];
    const pairs = [];
    for (let y = 0; y < h; y++) {
      for (let x = 0; x < w; x++) {
        const p = (y + 1) * g.W + x + 1;
        terminal[p] = Math.round((next() - 0.5) * 20);
        unary.push(terminal[p]);
        for (const [dx, dy, d] of [[1, 0, 0], [0, 1, 2]]) {
          if (x + dx >= w || y + dy >= h) continue;
          const c = Math.floor(next() * 8);
          const q = p + dx + dy * g.W;
          cap[p * g.arcs + d] = c;
          cap[q * g.arcs + (d ^ 1)] = c;
          pairs.push([y * w + x, (y + dy) * w + x + dx, c]);
        }
      }
    }
    // Energy: a source capacity is paid when the pixel goes to the sink side, and so on.
    const energy = (labels) => unary.reduce((e, u, i) => e + (u > 0 && !labels[i] ? u : u < 0 && labels[i] ? -u : 0), 0) +
      pairs.reduce((e, [a, b, c]) => e + (labels[a] !== labels[b] ? c : 0), 0);
    let best = Infinity;
    let smallest = 0;
    for (let m = 0; m < 1 << (w * h); m++) {
      const e = energy(Array.from({ length: w * h }, (_, i) => (m >> i) & 1));
      if (e < best) [best, smallest] = [e, m];
      else if (e === best) smallest &= m;
    }
    const labels = M.maxflow(g, terminal, cap);
    const got = energy(labels);
    const side = labels.reduce((m, v, i) => m | (v << i), 0);
    if (got !== best) failures.push(`${w}×${h} grid ${t}: ${got} instead of ${best}`);
    else if (side !== smallest) failures.push(`${w}×${h} grid ${t}: source side ${side} instead of ${smallest}`);
  }
  assert.deepEqual(failures, []);
});
