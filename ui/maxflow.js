// Minimum cut on a pixel grid: the maximum flow by Boykov and Kolmogorov's search trees, in
// typed arrays. Pure functions, so Node can test them.
(function () {
  'use strict';

  const ARCS = 4; // per node of the grid: to the four side neighbours
  const FREE = 0; // trees of the max-flow
  const SOURCE = 1;
  const SINK = 2;
  const WALL = 3; // the frame of dummy nodes around the grid
  const NONE = -1; // parents
  const TERMINAL = 8;
  const ORPHAN = 9;

  // The grid of the cut: W × H nodes, the picture framed by one row or column of wall nodes
  // so that every node has all four neighbours. Arcs by direction: right, left, down, up; the
  // reverse of direction d is d ^ 1.
  function grid(width, height) {
    const W = width + 2;
    const H = height + 2;
    const offsets = Int32Array.from([1, -1, W, -W]);
    return { width, height, W, H, offsets, arcs: ARCS };
  }

  const at = (g, x, y) => (y + 1) * g.W + x + 1;

  // Sends each node's surplus from the source towards the sink before the search: downhill,
  // along shortest paths of open arcs to the nodes that drain to the sink, in one sweep from
  // the farthest. Flow pushed along an arc changes every cut's cost by the same amount, so
  // the same cut comes out; but the search no longer carries thousands of small flows one
  // by one across a wide plain area, as where the models barely tell garment from floor.
  function sendDownhill(g, terminal, cap, take) {
    const { offsets } = g;
    const N = g.W * g.H;
    const level = take(Int32Array, N).fill(-1);
    const order = take(Int32Array, N);
    let count = 0;
    for (let p = 0; p < N; p++) {
      if (terminal[p] < 0) {
        level[p] = 0;
        order[count++] = p;
      }
    }
    for (let k = 0; k < count; k++) {
      const q = order[k];
      for (let d = 0; d < ARCS; d++) {
        const p = q + offsets[d];
        if (level[p] >= 0 || cap[p * ARCS + (d ^ 1)] === 0) continue;
        level[p] = level[q] + 1;
        order[count++] = p;
      }
    }
    for (let k = count - 1; k >= 0; k--) {
      const p = order[k];
      let surplus = terminal[p];
      // A node that drains to the sink keeps what it got beyond its own drain.
      if (surplus <= 0 || level[p] === 0) continue;
      for (let d = 0; d < ARCS && surplus > 0; d++) {
        const q = p + offsets[d];
        if (level[q] !== level[p] - 1) continue;
        const send = Math.min(surplus, cap[p * ARCS + d]);
        cap[p * ARCS + d] -= send;
        cap[q * ARCS + (d ^ 1)] += send;
        terminal[q] += send;
        surplus -= send;
      }
      terminal[p] = surplus;
    }
  }

  // Maximum flow by Boykov and Kolmogorov's search trees on the framed grid. `terminal` holds
  // per node the capacity from the source (positive) or to the sink (negative); `cap` the
  // residual capacities of the arcs, consumed. Returns per picture pixel 1 on the source side.
  // `take(Type, length)` gives the zeroed working arrays, which need not outlive the call.
  function maxflow(g, terminal, cap, take = (Type, length) => new Type(length)) {
    sendDownhill(g, terminal, cap, take);
    const { W, H, offsets } = g;
    const N = W * H;
    const tree = take(Uint8Array, N);
    const parent = take(Int8Array, N).fill(NONE);
    const stamp = take(Int32Array, N);
    const dist = take(Int32Array, N);
    const queue = take(Int32Array, N + 1);
    const queued = take(Uint8Array, N);
    const orphans = take(Int32Array, N);
    let head = 0;
    let tail = 0;
    // Residual capacity of the arc from p in direction d, as a tree of this side grows along
    // it: outwards from the source, inwards towards the sink.
    const open = (side, p, d) => (side === SOURCE ? cap[p * ARCS + d] : cap[(p + offsets[d]) * ARCS + (d ^ 1)]);
    const activate = (p) => {
      if (queued[p]) return;
      queued[p] = 1;
      queue[tail] = p;
      tail = tail === N ? 0 : tail + 1;
    };
    for (let y = 0; y < H; y++) {
      for (let x = 0; x < W; x++) {
        const p = y * W + x;
        if (x === 0 || y === 0 || x === W - 1 || y === H - 1) {
          tree[p] = WALL;
          continue;
        }
        if (terminal[p] === 0) continue;
        tree[p] = terminal[p] > 0 ? SOURCE : SINK;
        parent[p] = TERMINAL;
        dist[p] = 1;
        activate(p);
      }
    }
    let time = 0;
    let current = -1;
    let orphanCount = 0;

    for (;;) {
      let p = current;
      if (p < 0 || parent[p] === NONE) {
        current = -1;
        p = -1;
        while (head !== tail) {
          const q = queue[head];
          head = head === N ? 0 : head + 1;
          queued[q] = 0;
          if (parent[q] !== NONE) {
            p = q;
            break;
          }
        }
        if (p < 0) break;
      }
      // Grow the tree of p until it meets the other tree.
      const side = tree[p];
      let from = -1;
      let dir = -1;
      for (let d = 0; d < ARCS; d++) {
        if (open(side, p, d) === 0) continue;
        const q = p + offsets[d];
        const t = tree[q];
        if (t === FREE) {
          tree[q] = side;
          parent[q] = d ^ 1;
          stamp[q] = stamp[p];
          dist[q] = dist[p] + 1;
          activate(q);
        } else if (t === side) {
          if (stamp[q] <= stamp[p] && dist[q] > dist[p]) {
            parent[q] = d ^ 1;
            stamp[q] = stamp[p];
            dist[q] = dist[p] + 1;
          }
        } else {
          // The other tree (walls have no open arcs): the arc that joins the two, from the
          // source's side to the sink's.
          from = side === SOURCE ? p : q;
          dir = side === SOURCE ? d : d ^ 1;
          break;
        }
      }
      time++;
      if (from < 0) {
        current = -1;
        continue;
      }
      current = p;

      // Augment along source root → from → to → sink root.
      const to = from + offsets[dir];
      let bottleneck = cap[from * ARCS + dir];
      let s = from;
      while (parent[s] !== TERMINAL) {
        const d = parent[s];
        const up = s + offsets[d];
        bottleneck = Math.min(bottleneck, cap[up * ARCS + (d ^ 1)]);
        s = up;
      }
      bottleneck = Math.min(bottleneck, terminal[s]);
      let t = to;
      while (parent[t] !== TERMINAL) {
        const d = parent[t];
        bottleneck = Math.min(bottleneck, cap[t * ARCS + d]);
        t += offsets[d];
      }
      bottleneck = Math.min(bottleneck, -terminal[t]);

      cap[from * ARCS + dir] -= bottleneck;
      cap[to * ARCS + (dir ^ 1)] += bottleneck;
      s = from;
      while (parent[s] !== TERMINAL) {
        const d = parent[s];
        const up = s + offsets[d];
        cap[s * ARCS + d] += bottleneck;
        cap[up * ARCS + (d ^ 1)] -= bottleneck;
        if (cap[up * ARCS + (d ^ 1)] === 0) {
          parent[s] = ORPHAN;
          orphans[orphanCount++] = s;
        }
        s = up;
      }
      terminal[s] -= bottleneck;
      if (terminal[s] === 0) {
        parent[s] = ORPHAN;
        orphans[orphanCount++] = s;
      }
      t = to;
      while (parent[t] !== TERMINAL) {
        const d = parent[t];
        const up = t + offsets[d];
        cap[up * ARCS + (d ^ 1)] += bottleneck;
        cap[t * ARCS + d] -= bottleneck;
        if (cap[t * ARCS + d] === 0) {
          parent[t] = ORPHAN;
          orphans[orphanCount++] = t;
        }
        t = up;
      }
      terminal[t] += bottleneck;
      if (terminal[t] === 0) {
        parent[t] = ORPHAN;
        orphans[orphanCount++] = t;
      }

      // Adopt the orphans: a new parent in the same tree whose path reaches a terminal, or
      // none, and the orphan goes free.
      time++;
      while (orphanCount > 0) {
        const o = orphans[--orphanCount];
        const side = tree[o];
        let best = -1;
        let bestDist = Infinity;
        for (let d = 0; d < ARCS; d++) {
          const q = o + offsets[d];
          if (tree[q] !== side) continue;
          if (open(side, q, d ^ 1) === 0) continue;
          let j = q;
          let length = 0;
          for (;;) {
            if (stamp[j] === time) {
              length += dist[j];
              break;
            }
            const pj = parent[j];
            length++;
            if (pj === TERMINAL) {
              stamp[j] = time;
              dist[j] = 1;
              break;
            }
            if (pj === ORPHAN || pj === NONE) {
              length = Infinity;
              break;
            }
            j += offsets[pj];
          }
          if (length === Infinity) continue;
          if (length < bestDist) {
            best = d;
            bestDist = length;
          }
          for (j = q; stamp[j] !== time; j += offsets[parent[j]]) {
            stamp[j] = time;
            dist[j] = length--;
          }
        }
        if (best >= 0) {
          parent[o] = best;
          stamp[o] = time;
          dist[o] = bestDist + 1;
          continue;
        }
        for (let d = 0; d < ARCS; d++) {
          const q = o + offsets[d];
          if (tree[q] !== side) continue;
          const pq = parent[q];
          if (open(side, q, d ^ 1) > 0) activate(q);
          if (pq === (d ^ 1)) {
            parent[q] = ORPHAN;
            orphans[orphanCount++] = q;
          }
        }
        tree[o] = FREE;
        parent[o] = NONE;
      }
      if (parent[p] === NONE) current = -1;
    }

    const labels = new Uint8Array(g.width * g.height);
    for (let y = 0; y < g.height; y++) {
      for (let x = 0; x < g.width; x++) labels[y * g.width + x] = tree[at(g, x, y)] === SOURCE ? 1 : 0;
    }
    return labels;
  }

  const api = { ARCS, grid, at, maxflow };

  if (typeof module === 'object' && module && module.exports) module.exports = api;
  else window.QuenMaxflow = Object.freeze(api);
})();
