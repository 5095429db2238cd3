#!/usr/bin/env node
// Renders every sample drawing in a few colours to one PNG, so a person can check at a glance
// that each drawing still reads as its garment after a change to ui/samples.js.
//   node tools/render-samples.js [--out FILE] [--cell PIXELS] [--only tee,blouse,...]
// The picture goes to build/samples/samples.png unless --out says otherwise. Fails when any
// drawing does not decode as an image in Chromium.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { chromium } = require('playwright');
const { ART, SAMPLE_WARDROBE, artUrl } = require('../ui/samples.js');

const COLUMNS = [
  { label: 'sample colour' },
  { label: 'black', color: '#141414' },
  { label: 'white', color: '#f8f7f3' },
  { label: 'red', color: '#c0322b' },
  { label: 'camel, navy accent', color: '#b98a5c', accent: '#1f2a44' },
  { label: 'teal, pink accent', color: '#2b8686', accent: '#e6a2b6' },
];
const BELT_COLOUR = '#6a4a34';

function parseArgs(argv) {
  const options = { out: 'build/samples/samples.png', cell: 150, only: ART };
  for (let i = 0; i < argv.length; i += 2) {
    const [flag, value] = [argv[i], argv[i + 1]];
    if (value === undefined) throw new Error(`${flag} needs a value.`);
    if (flag === '--out') options.out = value;
    else if (flag === '--cell') options.cell = Number(value);
    else if (flag === '--only') options.only = value.split(',');
    else throw new Error(`Unknown option ${flag}; use --out, --cell or --only.`);
  }
  const unknown = options.only.filter((name) => !ART.includes(name));
  if (unknown.length) throw new Error(`No drawing is named ${unknown.join(', ')}.`);
  if (!(options.cell >= 40)) throw new Error('--cell must be a number of pixels, 40 or more.');
  return options;
}

function sampleColours(name) {
  const row = SAMPLE_WARDROBE.find((r) => r[2] === name);
  return row ? { color: row[3], accent: row[4].accent } : { color: BELT_COLOUR };
}

function escapeHtml(text) {
  return text.replace(/[&<>"]/g, (ch) => `&#${ch.charCodeAt(0)};`);
}

function page(names, cell) {
  const header = COLUMNS.map((col) => `<th>${escapeHtml(col.label)}</th>`).join('');
  const rows = names.map((name) => {
    const cells = COLUMNS.map((col) => {
      const { color, accent } = col.color ? col : sampleColours(name);
      const label = accent ? `${color} / ${accent}` : color;
      return `<td><img alt="${name}" src="${artUrl(name, color, accent)}"><small>${label}</small></td>`;
    }).join('');
    return `<tr><th>${name}</th>${cells}</tr>`;
  }).join('');
  return `<!DOCTYPE html><meta charset="utf-8"><style>
    body { margin: 12px; background: #f3efe7; font: 12px sans-serif; color: #3d3a35; }
    table { border-collapse: collapse; }
    th { font-weight: 600; padding: 4px 8px; }
    td { padding: 4px; text-align: center; vertical-align: bottom; }
    td img { display: block; width: ${cell}px; height: ${cell}px; object-fit: contain;
      background: #fbf9f5; border: 1px solid #e4ddd1; }
    td small { color: #8a8479; }
  </style><table><tr><th></th>${header}</tr>${rows}</table>`;
}

async function main() {
  const options = parseArgs(process.argv.slice(2));
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu'],
  });
  try {
    const tab = await browser.newPage({ viewport: { width: 800, height: 600 } });
    await tab.setContent(page(options.only, options.cell));
    const broken = await tab.$$eval('img', (images) => Promise.all(images.map((img) =>
      img.decode().then(() => null, () => img.alt))));
    const failed = broken.filter(Boolean);
    if (failed.length) throw new Error(`These drawings did not decode: ${[...new Set(failed)].join(', ')}.`);
    fs.mkdirSync(path.dirname(path.resolve(options.out)), { recursive: true });
    await tab.screenshot({ path: options.out, fullPage: true });
    console.log(`Rendered ${options.only.length} drawings in ${COLUMNS.length} colourings to ${options.out}`);
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.error(error.message);
  process.exit(1);
});
