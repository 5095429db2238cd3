'use strict';

// The drawings as the browser sees them: Debian's Chromium must parse each picture as SVG,
// decode it as an image of the drawing's proportions, and paint it in the piece's colours.

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { chromium } = require('playwright');
const { ART, artUrl } = require('../../ui/samples.js');

const COLOR = '#c0322b';
const ACCENT = '#2b8686';
const USES_ACCENT = ['stripe', 'jacket', 'tote'];
const PROPORTIONS = {
  tee: 200 / 220, blouse: 200 / 230, stripe: 200 / 230, knit: 200 / 230, cardigan: 200 / 230,
  trousers: 200 / 240, jeans: 200 / 240, skirt: 200 / 210, dress: 200 / 250, knitdress: 200 / 250,
  trench: 200 / 250, coat: 200 / 250, jacket: 1, flats: 220 / 120, boots: 220 / 150,
  sneakers: 220 / 130, handbag: 200 / 190, tote: 200 / 220, scarf: 180 / 230, pearls: 1,
  beret: 200 / 140, belt: 220 / 90,
};

let browser;
let tab;

before(async () => {
  browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu'],
  });
  tab = await browser.newPage();
});

after(async () => {
  await browser?.close();
});

// In the page: parse the SVG text, decode the data URL as an image, draw it 300 pixels wide and
// count the pixels near the given colours.
async function look(url, colours) {
  return tab.evaluate(async ({ url, colours }) => {
    const text = decodeURIComponent(url.slice(url.indexOf(',') + 1));
    const doc = new DOMParser().parseFromString(text, 'image/svg+xml');
    const parseError = doc.querySelector('parsererror')?.textContent ?? null;

    const image = new Image();
    image.src = url;
    try {
      await image.decode();
    } catch {
      return { parseError, decoded: false };
    }
    const width = 300;
    const height = Math.round((300 * image.naturalHeight) / image.naturalWidth);
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0, width, height);
    const pixels = context.getImageData(0, 0, width, height).data;

    const targets = colours.map((hex) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)));
    const near = targets.map(() => 0);
    let painted = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      if (pixels[i + 3] < 250) continue;
      painted += 1;
      targets.forEach((rgb, t) => {
        if (rgb.every((v, c) => Math.abs(v - pixels[i + c]) <= 14)) near[t] += 1;
      });
    }
    return {
      parseError,
      decoded: true,
      proportion: image.naturalWidth / image.naturalHeight,
      painted: painted / (width * height),
      near,
    };
  }, { url, colours });
}

test('Chromium parses, decodes and paints every drawing in the piece colour and its accent', async () => {
  for (const name of ART) {
    const accented = USES_ACCENT.includes(name);
    const seen = await look(artUrl(name, COLOR, ACCENT), accented ? [COLOR, ACCENT] : [COLOR]);
    assert.equal(seen.parseError, null, name);
    assert.ok(seen.decoded, `${name} did not decode`);
    assert.ok(Math.abs(seen.proportion - PROPORTIONS[name]) < 0.02, `${name}: ${seen.proportion}`);
    // A drawing fills a fair part of its frame; the pearls, a ring of beads, the least.
    assert.ok(seen.painted > 0.08, `${name} covers ${seen.painted}`);
    assert.ok(seen.near[0] > 300, `${name}: ${seen.near[0]} pixels in the piece colour`);
    if (accented) assert.ok(seen.near[1] > 300, `${name}: ${seen.near[1]} pixels in the accent`);
  }
});
