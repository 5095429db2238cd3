// The sample wardrobe: illustrated pieces a new user can try before photographing anything,
// and the drawings that stand in for their photos. Each drawing is made on demand as an SVG
// picture in the piece's own colour, so it follows any colour the user later gives the piece.
(function (root) {
  'use strict';

  const ART = Object.freeze([
    'tee', 'blouse', 'stripe', 'knit', 'cardigan', 'trousers', 'jeans', 'skirt', 'dress',
    'knitdress', 'trench', 'coat', 'jacket', 'flats', 'boots', 'sneakers', 'handbag', 'tote',
    'scarf', 'pearls', 'beret', 'belt',
  ]);

  // Each row: [name, category, drawing, colour, options]. Options left out mean warmth 3,
  // not rain-friendly, plain, no accent and no occasions (suits any occasion).
  const SAMPLE_WARDROBE = deepFreeze([
    ['Belted trench', 'outer', 'trench', '#cdb48f', { warmth: 3, rain: true }],
    ['Charcoal wool coat', 'outer', 'coat', '#3b3b3d', { warmth: 5 }],
    ['Tweed jacket', 'outer', 'jacket', '#1b1b1b',
      { warmth: 3, pattern: true, accent: '#eee5d3', occasions: ['office', 'evening', 'everyday'] }],
    ['White tee', 'top', 'tee', '#f6f5f1',
      { warmth: 1, occasions: ['everyday', 'weekend', 'travel', 'active'] }],
    ['Silk blouse', 'top', 'blouse', '#ede3cf',
      { warmth: 2, occasions: ['office', 'evening', 'everyday'] }],
    ['Striped top', 'top', 'stripe', '#1f2a44',
      { warmth: 2, pattern: true, accent: '#f3eee2', occasions: ['everyday', 'weekend', 'travel'] }],
    ['Black cashmere', 'knit', 'knit', '#1a1a1a', { warmth: 4 }],
    ['Grey cardigan', 'knit', 'cardigan', '#8f8e8a',
      { warmth: 3, occasions: ['everyday', 'office', 'weekend', 'travel'] }],
    ['Wide black trousers', 'bottom', 'trousers', '#191919',
      { warmth: 3, occasions: ['office', 'evening', 'everyday', 'travel'] }],
    ['Straight jeans', 'bottom', 'jeans', '#4d6b8e',
      { warmth: 3, occasions: ['everyday', 'weekend', 'travel'] }],
    ['Pleated ecru skirt', 'bottom', 'skirt', '#ece2cc',
      { warmth: 2, occasions: ['office', 'evening', 'everyday'] }],
    ['Little black dress', 'dress', 'dress', '#151515', { warmth: 2, occasions: ['evening'] }],
    ['Burgundy knit dress', 'dress', 'knitdress', '#6c1f2d',
      { warmth: 4, occasions: ['everyday', 'office', 'evening'] }],
    ['Black ballet flats', 'shoes', 'flats', '#1b1b1b', { warmth: 2 }],
    ['Leather ankle boots', 'shoes', 'boots', '#2a2120', { warmth: 4, rain: true }],
    ['White sneakers', 'shoes', 'sneakers', '#f4f2ec',
      { warmth: 2, occasions: ['everyday', 'weekend', 'travel', 'active'] }],
    ['Black top-handle bag', 'bag', 'handbag', '#161616',
      { warmth: 1, occasions: ['office', 'evening', 'everyday'] }],
    ['Canvas tote', 'bag', 'tote', '#e9dfca',
      { warmth: 1, accent: '#1b1b1b', occasions: ['everyday', 'weekend', 'travel'] }],
    ['Ecru wool scarf', 'accessory', 'scarf', '#ebe1cd', { warmth: 4 }],
    ['Pearl necklace', 'accessory', 'pearls', '#efe9de', { warmth: 1, occasions: ['evening', 'office'] }],
    ['Burgundy beret', 'accessory', 'beret', '#6c1f2d',
      { warmth: 3, occasions: ['everyday', 'weekend', 'travel'] }],
  ]);

  const DEFAULT_ACCENT = '#eee5d3';
  // A piece whose colour is not colour text is drawn in the grey family's colour.
  const FALLBACK_COLOUR = '#9b9a97';
  const GOLD = '#c6a35a';
  const STITCH = '#d9a85b';
  const SOLE = '#d9d4ca';
  const LACE = '#7c776f';
  // The scarf's outline and, cut out of it, the opening where the unseen neck passes.
  const SCARF = 'M40 16Q90 4 140 16Q134 62 104 92L118 204L82 208L76 96Q46 62 40 16Z' +
    'M56 28Q90 36 124 28Q112 58 90 80Q68 58 56 28Z';

  function deepFreeze(value) {
    if (value && typeof value === 'object') {
      Object.values(value).forEach(deepFreeze);
      Object.freeze(value);
    }
    return value;
  }

  // Stored colours may keep surrounding space, a missing '#' or upper case; the markup always
  // gets '#' and six lower-case digits, and never text that is not a colour.
  function colourText(value, fallback) {
    const match = typeof value === 'string' ? /^#?([0-9a-f]{6})$/i.exec(value.trim()) : null;
    return match ? '#' + match[1].toLowerCase() : fallback;
  }

  // A darker shade of c for details. The product is settled to six decimals before rounding,
  // so that 45 × 0.7, which floating point makes 31.4999…, rounds up to 32 like the true 31.5.
  function dark(c, k = 0.72) {
    const n = parseInt(c.slice(1), 16);
    return '#' + [16, 8, 0].map((shift) => {
      const product = Math.round(((n >> shift) & 255) * k * 1e6) / 1e6;
      return Math.floor(product + 0.5).toString(16).padStart(2, '0');
    }).join('');
  }

  function num(x) {
    return String(Math.round(x * 10) / 10);
  }

  // ---- building blocks ----

  // Every main shape is lit from the top left and shadowed toward the bottom right.
  const SHADING =
    '<linearGradient id="s" x1="0" y1="0" x2="1" y2="1">' +
    '<stop offset="0" stop-color="#ffffff" stop-opacity="0.22"/>' +
    '<stop offset="0.55" stop-color="#ffffff" stop-opacity="0"/>' +
    '<stop offset="1" stop-color="#000000" stop-opacity="0.16"/>' +
    '</linearGradient>';

  function shaded(d, fill, fillRule) {
    const rule = fillRule ? ` fill-rule="${fillRule}"` : '';
    return `<path d="${d}" fill="${fill}"${rule}/><path d="${d}" fill="url(#s)"${rule}/>`;
  }

  function stroke(d, colour, width = 1.4, opacity = 0.55) {
    return `<path d="${d}" fill="none" stroke="${colour}" stroke-width="${width}" ` +
      `stroke-opacity="${opacity}" stroke-linecap="round" stroke-linejoin="round"/>`;
  }

  function dot(x, y, r, fill) {
    return `<circle cx="${num(x)}" cy="${num(y)}" r="${r}" fill="${fill}"/>`;
  }

  function rect(x, y, w, h, attrs) {
    return `<rect x="${x}" y="${y}" width="${w}" height="${h}" ${attrs}/>`;
  }

  function shifted(dx, dy, body) {
    return `<g transform="translate(${dx} ${dy})">${body}</g>`;
  }

  function range(n, f) {
    return Array.from({ length: n }, (_, i) => f(i)).join('');
  }

  // ---- the drawings: each takes the main colour c and accent a ----

  const DRAWINGS = {
    tee: (c) => [200, 220,
      shaded('M84 14Q100 30 116 14L140 22L174 52L154 76L140 66L140 206L60 206L60 66' +
        'L46 76L26 52L60 22Z', c) +
      stroke('M84 14Q100 34 116 14', dark(c), 2.2) +
      stroke('M60 66L60 120M140 66L140 120', dark(c), 1, 0.25)],

    blouse: (c) => [200, 230,
      shaded('M86 16L100 34L114 16L138 26Q150 30 154 44L176 192L156 196L142 88L142 216' +
        'L58 216L58 88L44 196L24 192L46 44Q50 30 62 26Z', c) +
      shaded('M86 16L99 33L92 48L76 22Z', dark(c, 0.93)) +
      shaded('M114 16L101 33L108 48L124 22Z', dark(c, 0.93)) +
      range(5, (i) => dot(100, 58 + 30 * i, 2.6, dark(c, 0.8))) +
      stroke('M100 34L100 216', dark(c), 1, 0.3) +
      stroke('M27 181L46 185M173 181L154 185', dark(c), 2.4, 0.5)],

    stripe: (c, a) => {
      const body = 'M58 26Q100 42 142 26Q154 30 158 44L178 192L158 196L144 90L144 214L56 214' +
        'L56 90L42 196L22 192L42 44Q46 30 58 26Z';
      return [200, 230,
        `<clipPath id="t"><path d="${body}"/></clipPath><g clip-path="url(#t)">` +
        rect(0, 0, 200, 230, `fill="${a}"`) +
        range(17, (i) => rect(0, 36 + 12 * i, 200, 6, `fill="${c}"`)) +
        rect(0, 0, 200, 230, 'fill="url(#s)"') + '</g>' +
        stroke('M58 26Q100 42 142 26', dark(c), 2.4, 0.7)];
    },

    knit: (c) => [200, 230,
      shaded('M58 28Q100 46 142 28Q156 32 160 48L180 196L160 200L144 94L144 214L56 214' +
        'L56 94L40 200L20 196L40 48Q44 32 58 28Z', c) +
      stroke('M58 28Q100 52 142 28', dark(c, 0.6), 5, 0.5) +
      stroke(range(22, (i) => `M${60 + 4 * i} 200L${60 + 4 * i} 213`), dark(c, 0.55), 1.2, 0.5) +
      stroke('M22 187L42 191M178 187L158 191', dark(c, 0.55), 4, 0.45) +
      stroke('M80 60L80 194M100 60L100 194M120 60L120 194', dark(c, 0.6), 0.8, 0.18)],

    cardigan: (c) => [200, 230,
      shaded('M84 22L100 92L116 22L142 28Q156 32 160 48L180 196L160 200L144 94L144 214' +
        'L56 214L56 94L40 200L20 196L40 48Q44 32 58 28Z', c) +
      stroke('M84 22L100 92L116 22', dark(c, 0.6), 4, 0.45) +
      stroke('M100 92L100 214', dark(c, 0.6), 2, 0.5) +
      range(4, (i) => dot(104, 108 + 26 * i, 3, dark(c, 0.55))) +
      stroke(range(22, (i) => `M${60 + 4 * i} 202L${60 + 4 * i} 213`), dark(c, 0.55), 1.2, 0.45)],

    trousers: (c) => [200, 240,
      shaded('M62 16L138 16L141 38L164 230L112 230L100 76L88 230L36 230L59 38Z', c) +
      shaded('M62 16L138 16L140 32L60 32Z', dark(c, 0.88)) +
      stroke('M76 40L66 226M124 40L134 226', dark(c, 0.5), 1, 0.3) +
      stroke('M100 32L100 62', dark(c, 0.5), 1.2, 0.5)],

    jeans: (c) => [200, 240,
      shaded('M64 16L136 16L140 42L150 230L106 230L100 90L94 230L50 230L60 42Z', c) +
      shaded('M64 16L136 16L138 30L62 30Z', dark(c, 0.88)) +
      stroke('M68 34Q72 50 92 50M132 34Q128 50 108 50M100 30L100 72Q100 82 108 82',
        STITCH, 1.3, 0.85) +
      stroke('M58 120L54 228M142 120L146 228', STITCH, 1, 0.6)],

    skirt: (c) => [200, 210,
      shaded('M70 18L130 18L130 32L70 32Z', dark(c, 0.9)) +
      shaded('M70 32L130 32L166 196L34 196Z', c) +
      stroke([-48, -32, -16, 0, 16, 32, 48]
        .map((o) => `M${num(100 + 0.6 * o)} 34L${num(100 + 1.3 * o)} 194`).join(''),
      dark(c, 0.6), 1.2, 0.35)],

    dress: (c) => [200, 250,
      shaded('M78 14L84 14L86 48L88 52Q100 60 112 52L114 48L116 14L122 14L122 48' +
        'Q128 56 132 62L134 104L156 238L44 238L66 104L68 62Q72 56 78 48Z', c) +
      stroke('M66 104Q100 112 134 104', dark(c, 0.5), 1.2, 0.4) +
      stroke('M92 120L80 236M108 120L118 236', dark(c, 0.5), 1, 0.25)],

    knitdress: (c) => [200, 250,
      shaded('M62 24Q100 40 138 24Q152 28 156 42L176 168L158 172L142 84L140 116L152 240' +
        'L48 240L60 116L58 84L42 172L24 168L44 42Q48 28 62 24Z', c) +
      stroke('M62 24Q100 46 138 24', dark(c, 0.6), 4, 0.45) +
      stroke('M60 116Q100 124 140 116', dark(c, 0.6), 3, 0.35) +
      stroke('M100 46L100 238', dark(c, 0.6), 1, 0.15)],

    trench: (c) => [200, 250,
      shaded('M88 14L100 40L112 14L136 18Q156 20 160 40L182 200L164 204L142 84L152 238' +
        'L48 238L58 84L36 204L18 200L40 40Q44 20 64 18Z', c) +
      shaded('M88 14L100 40L100 104L72 44L80 30Z', dark(c, 0.9)) +
      shaded('M112 14L100 40L100 104L128 44L120 30Z', dark(c, 0.9)) +
      shaded('M56 116L144 116L145 128L55 128Z', dark(c, 0.85)) +
      rect(92, 114, 16, 16, `rx="2" fill="none" stroke="${dark(c, 0.55)}" stroke-width="2"`) +
      [[88, 84], [112, 84], [88, 98], [112, 98], [90, 146], [110, 146], [90, 170], [110, 170]]
        .map(([x, y]) => dot(x, y, 3, dark(c, 0.5))).join('') +
      stroke('M100 128L100 238', dark(c, 0.55), 1.2, 0.4) +
      stroke('M64 18L48 30M136 18L152 30', dark(c, 0.55), 3, 0.4)],

    coat: (c) => [200, 250,
      shaded('M88 14L100 46L112 14L134 18Q150 22 154 38L178 202L160 206L140 86L148 240' +
        'L52 240L60 86L40 206L22 202L46 38Q50 22 66 18Z', c) +
      shaded('M88 14L100 46L104 112L76 50L80 30Z', dark(c, 0.85)) +
      shaded('M112 14L100 46L104 112L124 50L120 30Z', dark(c, 0.88)) +
      stroke('M104 112L104 240', dark(c, 0.5), 1.4, 0.5) +
      range(3, (i) => dot(110, 128 + 32 * i, 3.4, dark(c, 0.45))) +
      stroke('M62 150L84 150M116 150L138 150', dark(c, 0.5), 1.6, 0.5)],

    jacket: (c, a) => {
      const body = 'M88 16L100 30L112 16L138 22Q152 26 156 40L178 170L160 174L144 80L146 166' +
        'L54 166L56 80L40 174L22 170L44 40Q48 26 62 22Z';
      const trim = (d) => stroke(d, a, 3.2, 0.95);
      return [200, 200,
        '<pattern id="w" width="6" height="6" patternUnits="userSpaceOnUse">' +
        rect(0, 0, 6, 6, `fill="${c}"`) +
        `<path d="M0 0L6 6M6 0L0 6" stroke="${a}" stroke-opacity="0.28" stroke-width="1"/>` +
        '</pattern>' +
        shaded(body, 'url(#w)') +
        trim('M88 16L100 30L112 16M100 30L100 166M54 166L146 166') +
        trim('M88 16L62 22Q48 26 44 40L22 170M112 16L138 22Q152 26 156 40L178 170') +
        trim('M24 162L41 166M176 162L159 166') +
        rect(62, 110, 26, 20, `fill="none" stroke="${a}" stroke-width="2.6"`) +
        rect(112, 110, 26, 20, `fill="none" stroke="${a}" stroke-width="2.6"`) +
        range(4, (i) => dot(108, 52 + 26 * i, 3.2, GOLD))];
    },

    flats: (c) => {
      const shoe =
        shaded('M14 34C4 34 0 26 2 17C3 11 8 8 14 9Q62 14 112 10C132 4 156 6 163 18' +
          'C167 28 160 34 148 34Z', c) +
        `<path d="M14 9Q62 26 112 10" fill="none" stroke="${dark(c, 0.6)}" stroke-width="2"/>` +
        `<path d="M10 33Q80 37 150 33" fill="none" stroke="${dark(c, 0.5)}" stroke-width="3" ` +
        'stroke-opacity="0.5"/>';
      return [220, 120, shifted(6, 30, shoe) + shifted(34, 52, shoe)];
    },

    boots: (c) => {
      const boot =
        shaded('M30 10L78 10L78 58C84 76 120 84 148 92C162 96 166 106 164 118L164 124L22 124' +
          'C21 96 28 70 30 10Z', c) +
        rect(22, 118, 142, 7, `fill="${dark(c, 0.5)}"`) +
        rect(22, 104, 22, 21, `fill="${dark(c, 0.6)}"`) +
        stroke('M70 14L72 60', dark(c, 0.5), 1.4, 0.6);
      return [220, 150, boot + shifted(40, 16, boot)];
    },

    sneakers: (c) => {
      const shoe =
        shaded('M12 70L12 24Q12 12 24 12L40 14Q56 16 64 30Q90 38 118 36Q150 40 172 62L172 70Z', c) +
        rect(10, 66, 164, 10, `rx="5" fill="${SOLE}"`) +
        stroke('M74 28L80 40M88 30L93 41M102 32L106 42', LACE, 1.6, 0.8);
      return [220, 130, shifted(0, 8, shoe) + shifted(36, 34, shoe)];
    },

    handbag: (c) => [200, 190,
      stroke('M66 70C66 1 134 1 134 70', dark(c, 0.7), 9, 1) +
      shaded('M34 72L166 72L175 166Q176 180 162 180L38 180Q24 180 25 166Z', c) +
      shaded('M34 72L166 72L169 100Q100 132 31 100Z', dark(c, 0.85)) +
      rect(92, 110, 16, 18, `rx="3" fill="${GOLD}"`) +
      stroke('M28 172L172 172', dark(c, 0.5), 1, 0.3)],

    tote: (c, a) => [200, 220,
      stroke('M62 74L70 16Q100 -4 130 16L138 74', a, 8, 1) +
      shaded('M30 72L170 72L160 206L40 206Z', c) +
      shaded('M30 72L170 72L169.1 84L30.9 84Z', dark(c, 0.88)) +
      stroke('M40 196L160 196', dark(c, 0.6), 1, 0.3)],

    scarf: (c) => {
      const fringe = (x0, y0, x1, y1) => range(5, (i) => {
        const f = 0.1 + 0.2 * i;
        const x = x0 + (x1 - x0) * f;
        const y = y0 + (y1 - y0) * f;
        return `M${num(x)} ${num(y)}L${num(x)} ${num(y + 14)}`;
      });
      return [180, 230,
        shaded(SCARF, c, 'evenodd') +
        shaded('M96 93L104 92Q118 140 136 196L104 202Q104 140 96 93Z', dark(c, 0.9)) +
        stroke(fringe(82, 208, 118, 204) + fringe(104, 202, 136, 196), dark(c, 0.7), 1.4, 0.7) +
        stroke('M46 26Q90 18 134 26', dark(c, 0.7), 1, 0.3)];
    },

    pearls: (c) => [200, 200,
      '<radialGradient id="p" cx="0.35" cy="0.35" r="0.7">' +
      '<stop offset="0" stop-color="#ffffff"/>' +
      `<stop offset="0.6" stop-color="${c}"/>` +
      `<stop offset="1" stop-color="${dark(c, 0.74)}"/>` +
      '</radialGradient>' +
      range(36, (i) => {
        const t = (2 * Math.PI * i) / 36;
        const drop = Math.cos(t) < 0 ? 1.18 : 1;
        const x = (100 + 66 * Math.sin(t)).toFixed(1);
        const y = (92 - 70 * Math.cos(t) * drop).toFixed(1);
        return `<circle cx="${x}" cy="${y}" r="7" fill="url(#p)"/>`;
      })],

    beret: (c) => [200, 140,
      shaded('M20 84C20 40 70 30 100 30C130 30 180 40 180 84Q100 132 20 84Z', c) +
      shaded('M44 100Q100 140 156 100Q100 104 44 100Z', dark(c, 0.8)) +
      '<path d="M98 30L100 16L104 30Z" fill="' + dark(c, 0.7) + '"/>'],

    belt: (c) => [220, 90,
      shaded('M10 40L180 40L180 54L10 54Z', c) +
      rect(176, 32, 30, 30, `rx="3" fill="none" stroke="${GOLD}" stroke-width="5"`)],
  };

  function artUrl(name, color, accent) {
    if (!ART.includes(name)) return '';
    const c = colourText(color, FALLBACK_COLOUR);
    const a = colourText(accent, DEFAULT_ACCENT);
    const [width, height, drawing] = DRAWINGS[name](c, a);
    const svg = `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${width} ${height}">` +
      `<defs>${SHADING}</defs>${drawing}</svg>`;
    return 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(svg);
  }

  const QuenSamples = Object.freeze({ ART, SAMPLE_WARDROBE, artUrl });

  if (typeof module === 'object' && module.exports) module.exports = QuenSamples;
  root.QuenSamples = QuenSamples;
})(typeof window !== 'undefined' ? window : globalThis);
