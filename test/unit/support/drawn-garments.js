'use strict';
// Garments drawn as cut-outs: a transparent floor and a shape of plain cloth with a gentle
// shading, in the garment's box with the lift's margin, as the editor hands them on.
const { picture, random } = require('./imaging-pictures.js');

const inPolygon = (x, y, points) => {
  let inside = false;
  for (let i = 0, j = points.length - 1; i < points.length; j = i++) {
    const [xi, yi] = points[i];
    const [xj, yj] = points[j];
    if (yi > y !== yj > y && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
};
const inEllipse = (x, y, [cx, cy, rx, ry]) => ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1;

// Shapes in a unit box (x across, y down), as polygons and ellipses whose union is the garment.
const SHAPES = {
  shoes: { aspect: 1.1, ellipses: [[0.29, 0.5, 0.2, 0.46], [0.71, 0.5, 0.2, 0.46]] },
  dress: { aspect: 1.7, polygons: [[[0.36, 0], [0.42, 0], [0.46, 0.12], [0.54, 0.12], [0.58, 0], [0.64, 0], [0.66, 0.3], [0.6, 0.42], [1, 1], [0, 1], [0.4, 0.42], [0.34, 0.3]]] },
  trousers: { aspect: 1.8, polygons: [[[0.1, 0], [0.9, 0], [1, 1], [0.58, 1], [0.5, 0.3], [0.42, 1], [0, 1]]] },
  tshirt: { aspect: 0.9, polygons: [[[0.36, 0], [0.64, 0], [1, 0.18], [0.88, 0.42], [0.76, 0.36], [0.76, 1], [0.24, 1], [0.24, 0.36], [0.12, 0.42], [0, 0.18]]] },
};

// A drawn cut-out of one of SHAPES, `side` pixels on its longer side, in colour [r, g, b].
function drawnGarment(name, side, colour, seed = 1) {
  const { aspect, polygons = [], ellipses = [] } = SHAPES[name];
  const bw = aspect >= 1 ? Math.round(side / aspect) : side;
  const bh = aspect >= 1 ? side : Math.round(side * aspect);
  const pad = Math.round(0.03 * Math.max(bw, bh));
  const next = random(seed);
  return picture(bw + 2 * pad, bh + 2 * pad, (px, py) => {
    const x = (px - pad + 0.5) / bw;
    const y = (py - pad + 0.5) / bh;
    const on = polygons.some((p) => inPolygon(x, y, p)) || ellipses.some((e) => inEllipse(x, y, e));
    const light = 1 - 0.15 * y + (next() - 0.5) * 0.06;
    return on ? [...colour.map((c) => c * light), 255] : [200, 200, 200, 0];
  });
}

module.exports = { SHAPES, drawnGarment };
