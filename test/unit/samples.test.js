'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const SOURCE = path.join(__dirname, '../../ui/samples.js');
const ENGINE = path.join(__dirname, '../../ui/engine.js');
const { ART, SAMPLE_WARDROBE, artUrl } = require(SOURCE);

const PREFIX = 'data:image/svg+xml;charset=utf-8,';

// ---- a strict little XML reader: enough to prove the pictures are well-formed ----

function parseXml(text) {
  const root = { name: '#document', attrs: {}, children: [] };
  const stack = [root];
  const tag = /<(\/?)([A-Za-z][\w:-]*)((?:\s+[A-Za-z][\w:-]*="[^"<&]*")*)\s*(\/?)>/y;
  const attr = /\s+([A-Za-z][\w:-]*)="([^"<&]*)"/g;
  let at = 0;
  while (at < text.length) {
    tag.lastIndex = at;
    const m = tag.exec(text);
    if (!m) throw new Error(`not well-formed at ${at}: ${JSON.stringify(text.slice(at, at + 40))}`);
    const [whole, closing, name, attrText, selfClosing] = m;
    if (closing) {
      if (attrText || selfClosing) throw new Error(`bad end tag ${whole}`);
      const open = stack.pop();
      if (open.name !== name) throw new Error(`</${name}> closes <${open.name}>`);
    } else {
      const node = { name, attrs: {}, children: [] };
      for (const [, key, value] of attrText.matchAll(attr)) {
        if (key in node.attrs) throw new Error(`attribute ${key} repeated in <${name}>`);
        node.attrs[key] = value;
      }
      stack[stack.length - 1].children.push(node);
      if (!selfClosing) stack.push(node);
    }
    at += whole.length;
  }
  if (stack.length !== 1) throw new Error(`<${stack[stack.length - 1].name}> is never closed`);
  if (root.children.length !== 1) throw new Error('a document needs exactly one root element');
  return root.children[0];
}

function* walk(node) {
  yield node;
  for (const child of node.children) yield* walk(child);
}

function picture(name, color, accent) {
  const url = artUrl(name, color, accent);
  assert.ok(url.startsWith(PREFIX), `${name}: ${url.slice(0, 40)}`);
  const encoded = url.slice(PREFIX.length);
  // Percent-encoded as a URI component: nothing is left that would end or split the address.
  assert.match(encoded, /^[A-Za-z0-9\-_.!~*'()%]*$/);
  return parseXml(decodeURIComponent(encoded));
}

// Every colour a picture paints with, from fills, strokes and gradient stops.
function coloursOf(svg) {
  const colours = new Set();
  for (const node of walk(svg)) {
    for (const key of ['fill', 'stroke', 'stop-color']) {
      const value = node.attrs[key];
      if (value && value !== 'none' && !value.startsWith('url(')) colours.add(value);
    }
  }
  return colours;
}

// Independent of the module: integer arithmetic on hundredths, halves going up.
function darker(hex, k = 0.72) {
  const hundredths = Math.round(k * 100);
  return '#' + [1, 3, 5].map((i) => {
    const channel = parseInt(hex.slice(i, i + 2), 16);
    return Math.floor((channel * hundredths + 50) / 100).toString(16).padStart(2, '0');
  }).join('');
}

// ---- drawings ----

const VIEWBOXES = {
  tee: '0 0 200 220', blouse: '0 0 200 230', stripe: '0 0 200 230', knit: '0 0 200 230',
  cardigan: '0 0 200 230', trousers: '0 0 200 240', jeans: '0 0 200 240', skirt: '0 0 200 210',
  dress: '0 0 200 250', knitdress: '0 0 200 250', trench: '0 0 200 250', coat: '0 0 200 250',
  jacket: '0 0 200 200', flats: '0 0 220 120', boots: '0 0 220 150', sneakers: '0 0 220 130',
  handbag: '0 0 200 190', tote: '0 0 200 220', scarf: '0 0 180 230', pearls: '0 0 200 200',
  beret: '0 0 200 140', belt: '0 0 220 90',
};

// For each drawing: the darker shades of the piece colour its details use, whether it paints
// with the accent, and the fixed colours it uses (gold, stitching, sole, laces).
const PALETTES = {
  tee: { k: [0.72] },
  blouse: { k: [0.93, 0.8, 0.72] },
  stripe: { k: [0.72], accent: true },
  knit: { k: [0.6, 0.55] },
  cardigan: { k: [0.6, 0.55] },
  trousers: { k: [0.88, 0.5] },
  jeans: { k: [0.88], fixed: ['#d9a85b'] },
  skirt: { k: [0.9, 0.6] },
  dress: { k: [0.5] },
  knitdress: { k: [0.6] },
  trench: { k: [0.9, 0.85, 0.55, 0.5] },
  coat: { k: [0.85, 0.88, 0.5, 0.45] },
  jacket: { k: [], accent: true, fixed: ['#c6a35a'] },
  flats: { k: [0.6, 0.5] },
  boots: { k: [0.5, 0.6] },
  sneakers: { k: [], fixed: ['#d9d4ca', '#7c776f'] },
  handbag: { k: [0.7, 0.85, 0.5], fixed: ['#c6a35a'] },
  tote: { k: [0.88, 0.6], accent: true },
  scarf: { k: [0.9, 0.7] },
  pearls: { k: [0.74] },
  beret: { k: [0.8, 0.7] },
  belt: { k: [], fixed: ['#c6a35a'] },
};

const COLOURS = [
  ['#6c1f2d', '#f3eee2'],
  ['#1f2a44', '#e6a2b6'],
  ['#f8f7f3', '#141414'],
  ['#c0322b', undefined],
];

test('ART names the 22 drawings in order', () => {
  assert.deepEqual([...ART], Object.keys(VIEWBOXES));
  assert.ok(Object.isFrozen(ART));
});

test('every drawing is a well-formed SVG picture that scales to its frame', () => {
  for (const name of ART) {
    for (const [color, accent] of COLOURS) {
      const svg = picture(name, color, accent);
      const where = `${name} in ${color}`;
      assert.equal(svg.name, 'svg', where);
      assert.equal(svg.attrs.xmlns, 'http://www.w3.org/2000/svg', where);
      assert.equal(svg.attrs.viewBox, VIEWBOXES[name], where);
      assert.ok(!('width' in svg.attrs) && !('height' in svg.attrs), where);

      // The shading gradient comes first, lit from the top left.
      const [defs, ...drawing] = svg.children;
      assert.equal(defs.name, 'defs', where);
      assert.equal(defs.children.length, 1, where);
      const shading = defs.children[0];
      assert.equal(shading.name, 'linearGradient', where);
      assert.deepEqual(shading.attrs, { id: 's', x1: '0', y1: '0', x2: '1', y2: '1' }, where);
      assert.deepEqual(shading.children.map((stop) => [
        Number(stop.attrs.offset), stop.attrs['stop-color'], Number(stop.attrs['stop-opacity']),
      ]), [[0, '#ffffff', 0.22], [0.55, '#ffffff', 0], [1, '#000000', 0.16]], where);
      assert.ok(drawing.length > 0, where);

      // Ids are unique, and each is defined before anything refers to it.
      const defined = new Set();
      for (const node of walk(svg)) {
        for (const value of Object.values(node.attrs)) {
          for (const [, id] of value.matchAll(/url\(#([^)]+)\)/g)) {
            assert.ok(defined.has(id), `${where}: url(#${id}) before its definition`);
          }
        }
        if (node.attrs.id) {
          assert.ok(!defined.has(node.attrs.id), `${where}: id ${node.attrs.id} twice`);
          defined.add(node.attrs.id);
        }
      }
    }
  }
});

// Every channel value in each position, so each darker shade is checked against every input.
const EVERY_CHANNEL = Array.from({ length: 256 }, (_, v) => [
  '#' + [v, 255 - v, (v * 7) % 256].map((x) => x.toString(16).padStart(2, '0')).join(''),
  '#' + [(v * 7) % 256, v, 255 - v].map((x) => x.toString(16).padStart(2, '0')).join(''),
]);

test('every drawing paints in the piece colour, its darker shades and, where used, the accent', () => {
  for (const name of ART) {
    for (const [color, accent] of [...COLOURS, ...EVERY_CHANNEL]) {
      const { k, accent: usesAccent, fixed = [] } = PALETTES[name];
      const expected = new Set([color, '#ffffff', '#000000', ...fixed, ...k.map((x) => darker(color, x))]);
      if (usesAccent) expected.add(accent || '#eee5d3');
      assert.deepEqual(coloursOf(picture(name, color, accent)), expected, `${name} in ${color}`);
    }
  }
});

test('the striped top shows navy stripes on a cream ground, clipped to the top', () => {
  const [, hex, { accent }] = [null, ...SAMPLE_WARDROBE.find((row) => row[0] === 'Striped top').slice(3)];
  assert.deepEqual([hex, accent], ['#1f2a44', '#f3eee2']);
  const svg = picture('stripe', hex, accent);
  const clip = svg.children[1];
  const group = svg.children[2];
  assert.equal(clip.name, 'clipPath');
  assert.equal(group.attrs['clip-path'], `url(#${clip.attrs.id})`);
  const [ground, ...rest] = group.children;
  assert.deepEqual(ground.attrs, { x: '0', y: '0', width: '200', height: '230', fill: '#f3eee2' });
  const stripes = rest.slice(0, -1);
  assert.deepEqual(stripes.map((s) => [s.attrs.y, s.attrs.height, s.attrs.width, s.attrs.fill]),
    Array.from({ length: 17 }, (_, i) => [String(36 + 12 * i), '6', '200', '#1f2a44']));
  assert.equal(rest[rest.length - 1].attrs.fill, 'url(#s)');
});

test('the tote draws its handles in the accent, ecru when it has none', () => {
  const handles = (accent) => picture('tote', '#e9dfca', accent).children[1].attrs.stroke;
  assert.equal(handles(), '#eee5d3');
  assert.equal(handles(null), '#eee5d3');
  assert.equal(handles('#1b1b1b'), '#1b1b1b');
});

test('the pearls are 36 beads hanging lower than they are high', () => {
  const beads = picture('pearls', '#efe9de').children.filter((n) => n.name === 'circle');
  assert.equal(beads.length, 36);
  assert.deepEqual([beads[0].attrs.cx, beads[0].attrs.cy], ['100.0', '22.0']);
  assert.deepEqual([beads[18].attrs.cx, beads[18].attrs.cy], ['100.0', '174.6']);
  assert.deepEqual([beads[9].attrs.cx, beads[9].attrs.cy], ['166.0', '92.0']);
  assert.ok(beads.every((b) => b.attrs.r === '7' && b.attrs.fill === 'url(#p)'));
});

test('darker shades round each channel to the nearest integer, halves going up', () => {
  const strokes = (name, color) => [...walk(picture(name, color))].map((n) => n.attrs.stroke || n.attrs.fill);
  // 108 × 0.72 = 77.76, 31 × 0.72 = 22.32, 45 × 0.72 = 32.4: the tee's neckband.
  assert.ok(strokes('tee', '#6c1f2d').includes('#4e1620'));
  // 45 × 0.7 is 31.5, though floating point makes it 31.4999…: the handbag's handle.
  assert.ok(strokes('handbag', '#6c1f2d').includes('#4c1620'));
  // 1, 3 and 5 halved are 0.5, 1.5 and 2.5: the boot's sole goes up each time.
  assert.ok(strokes('boots', '#010305').includes('#010203'));
  // Full channels stay within two digits; black stays black.
  assert.ok(strokes('boots', '#ffffff').includes('#808080'));
  assert.ok(strokes('tee', '#000000').includes('#000000'));
});

test('colours are written as # and six lower-case digits whatever form they are stored in', () => {
  const canonical = artUrl('jacket', '#6c1f2d', '#f3eee2');
  for (const [color, accent] of [['#6C1F2D', '#F3EEE2'], [' 6c1f2d ', 'f3eee2'], ['6C1F2D', ' #f3eee2']]) {
    assert.equal(artUrl('jacket', color, accent), canonical, `${color} / ${accent}`);
  }
});

test('text that is not a colour draws in grey, or with the ecru accent, and never reaches the markup', () => {
  const grey = artUrl('tote', '#9b9a97', '#eee5d3');
  for (const bad of ['', '#abc', 'red', '#12345g', '"/><script>alert(1)</script>', 42, null, undefined]) {
    assert.equal(artUrl('tote', bad, bad), grey, String(bad));
  }
});

test('a name that is not a drawing gives the empty text', () => {
  for (const name of ['', 'TEE', 'tee ', 'hat', 'constructor', 'toString', '__proto__', undefined, null, 3]) {
    assert.equal(artUrl(name, '#6c1f2d', '#eee5d3'), '', String(name));
  }
});

// ---- the sample rows ----

const TABLE = `
| Belted trench | outer | trench | #cdb48f | beige | 3 | yes | | | |
| Charcoal wool coat | outer | coat | #3b3b3d | charcoal | 5 | | | | |
| Tweed jacket | outer | jacket | #1b1b1b | black | 3 | | yes | #eee5d3 | office, evening, everyday |
| White tee | top | tee | #f6f5f1 | white | 1 | | | | everyday, weekend, travel, active |
| Silk blouse | top | blouse | #ede3cf | ecru | 2 | | | | office, evening, everyday |
| Striped top | top | stripe | #1f2a44 | navy | 2 | | yes | #f3eee2 | everyday, weekend, travel |
| Black cashmere | knit | knit | #1a1a1a | black | 4 | | | | |
| Grey cardigan | knit | cardigan | #8f8e8a | grey | 3 | | | | everyday, office, weekend, travel |
| Wide black trousers | bottom | trousers | #191919 | black | 3 | | | | office, evening, everyday, travel |
| Straight jeans | bottom | jeans | #4d6b8e | denim | 3 | | | | everyday, weekend, travel |
| Pleated ecru skirt | bottom | skirt | #ece2cc | ecru | 2 | | | | office, evening, everyday |
| Little black dress | dress | dress | #151515 | black | 2 | | | | evening |
| Burgundy knit dress | dress | knitdress | #6c1f2d | burgundy | 4 | | | | everyday, office, evening |
| Black ballet flats | shoes | flats | #1b1b1b | black | 2 | | | | |
| Leather ankle boots | shoes | boots | #2a2120 | charcoal | 4 | yes | | | |
| White sneakers | shoes | sneakers | #f4f2ec | white | 2 | | | | everyday, weekend, travel, active |
| Black top-handle bag | bag | handbag | #161616 | black | 1 | | | | office, evening, everyday |
| Canvas tote | bag | tote | #e9dfca | ecru | 1 | | | #1b1b1b | everyday, weekend, travel |
| Ecru wool scarf | accessory | scarf | #ebe1cd | ecru | 4 | | | | |
| Pearl necklace | accessory | pearls | #efe9de | ecru | 1 | | | | evening, office |
| Burgundy beret | accessory | beret | #6c1f2d | burgundy | 3 | | | | everyday, weekend, travel |
`.trim().split('\n').map((line) => line.split('|').slice(1, -1).map((cell) => cell.trim()));

test('the sample rows are the 21 pieces of the table, in order, with only the options they set', () => {
  const expected = TABLE.map(([name, category, art, hex, , warmth, rain, pattern, accent, occasions]) => {
    const options = { warmth: Number(warmth) };
    if (rain) options.rain = true;
    if (pattern) options.pattern = true;
    if (accent) options.accent = accent;
    if (occasions) options.occasions = occasions.split(', ');
    return [name, category, art, hex, options];
  });
  assert.deepEqual(JSON.parse(JSON.stringify(SAMPLE_WARDROBE)), expected);
});

test('the sample rows use every drawing but the belt, once each, and cannot be changed', () => {
  const used = SAMPLE_WARDROBE.map((row) => row[2]);
  assert.deepEqual([...used].sort(), ART.filter((name) => name !== 'belt').sort());
  assert.ok(Object.isFrozen(SAMPLE_WARDROBE));
  for (const row of SAMPLE_WARDROBE) {
    assert.ok(Object.isFrozen(row) && Object.isFrozen(row[4]), row[0]);
    assert.ok(!row[4].occasions || Object.isFrozen(row[4].occasions), row[0]);
    assert.throws(() => { row[4].warmth = 9; }, TypeError);
  }
});

test('each sample row files under the colour family of its colour', {
  skip: !fs.existsSync(ENGINE) && 'the style engine (ui/engine.js) is not there yet',
}, () => {
  const { familyOf } = require(ENGINE);
  const families = TABLE.map((row) => [row[0], row[4]]);
  assert.deepEqual(SAMPLE_WARDROBE.map((row) => [row[0], familyOf(row[3])]), families);
});

// ---- publishing ----

test('the script publishes one frozen QuenSamples on the window, or on the global object', () => {
  const source = fs.readFileSync(SOURCE, 'utf8');

  const window = {};
  const page = vm.createContext({ window });
  vm.runInContext(source, page);
  assert.ok(Object.isFrozen(window.QuenSamples));
  assert.deepEqual(Object.keys(window.QuenSamples), ['ART', 'SAMPLE_WARDROBE', 'artUrl']);
  assert.equal(window.QuenSamples.artUrl('belt', '#141414'), artUrl('belt', '#141414'));
  assert.equal(vm.runInContext('typeof QuenSamples', page), 'undefined');

  const worker = vm.createContext({});
  vm.runInContext(source, worker);
  assert.ok(Object.isFrozen(vm.runInContext('QuenSamples', worker)));
  assert.equal(vm.runInContext('QuenSamples.ART.length', worker), 22);
});
