'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');
const engine = require('../../ui/engine.js');

const MEMBERS = ['CATEGORIES', 'CATEGORY_IDS', 'LAYOUTS', 'LAYOUT_IDS', 'OCCASIONS', 'OCCASION_IDS', 'FAMILIES',
  'FAMILY_IDS', 'PRESETS', 'SLOT_ORDER', 'hexToRgb', 'rgbToHex', 'rgbToHsl', 'familyOf', 'isNeutral', 'harmony',
  'analyseWeather', 'manualWeather', 'describeCode', 'suggest', 'describeLook', 'lookName', 'stylistNotes',
  'formatTemp', 'warmthOf', 'canStyle', 'sortSlots', 'paletteOf', 'validate', 'emptyState', 'cleanWeather', 'rng',
  'daysBetween', 'isCalendarDay', 'noonOf', 'keyOfNoon', 'TRIP_DAYS', 'lookFaults', 'pieceScore'];
const source = fs.readFileSync(path.join(__dirname, '../../ui/engine.js'), 'utf8');

test('the engine publishes its members in order, unfrozen through module.exports', () => {
  assert.deepEqual(Object.keys(engine), MEMBERS);
  assert.equal(Object.isFrozen(engine), false);
  assert.equal(globalThis.QuenEngine, undefined);
});

test('on a page the engine is a frozen global on the window', () => {
  const page = vm.createContext({});
  page.window = page;
  vm.runInContext(source, page);
  assert.ok(Object.isFrozen(page.QuenEngine));
  assert.deepEqual(Object.keys(page.QuenEngine), MEMBERS);
  assert.equal(page.QuenEngine.familyOf('#ff0000'), 'red');
  // Without a window it lands on the global object.
  const worker = vm.createContext({});
  vm.runInContext(source, worker);
  assert.ok(Object.isFrozen(worker.QuenEngine));
  assert.equal(worker.QuenEngine.formatTemp(21, 'F'), '70\u00b0F');
});

test('vocabulary tables', () => {
  assert.deepEqual(engine.CATEGORY_IDS, ['top', 'knit', 'bottom', 'dress', 'outer', 'shoes', 'bag', 'accessory']);
  assert.deepEqual(engine.CATEGORIES[1], { id: 'knit', label: 'Knit', plural: 'Knits & layers', hint: 'Sweaters, cardigans, vests' });
  assert.deepEqual(engine.CATEGORIES.map((c) => c.plural), ['Tops', 'Knits & layers', 'Bottoms', 'Dresses', 'Outerwear', 'Shoes', 'Bags', 'Accessories']);
  assert.deepEqual(engine.OCCASION_IDS, ['everyday', 'office', 'evening', 'weekend', 'travel', 'active']);
  assert.deepEqual(engine.OCCASIONS.map((o) => o.label), ['Everyday', 'Office', 'Evening', 'Weekend', 'Travel', 'Active']);
  assert.equal(engine.FAMILY_IDS.length, 22);
  assert.deepEqual(engine.FAMILY_IDS.slice(0, 3).concat(engine.FAMILY_IDS.slice(-2)), ['black', 'charcoal', 'grey', 'gold', 'silver']);
  assert.deepEqual(engine.FAMILIES.navy, { hex: '#1f2a44', label: 'Navy', neutral: true });
  assert.deepEqual(engine.LAYOUT_IDS, ['flatlay', 'grid4', 'grid6', 'grid9', 'feature', 'mosaic', 'editorial']);
  assert.deepEqual(engine.LAYOUTS.map((l) => l.label), ['Flat lay', '2 \u00d7 2', '2 \u00d7 3', '3 \u00d7 3', 'Feature', 'Mosaic', 'Editorial']);
  assert.deepEqual(engine.LAYOUTS.map((l) => l.cells.length), [0, 4, 6, 9, 6, 6, 4]);
  assert.deepEqual(engine.LAYOUTS[3].cells.slice(0, 3), [[0, 0, 2, 2], [2, 0, 2, 2], [4, 0, 2, 2]]);
  // Every grid layout tiles the 6 x 6 board exactly once.
  for (const layout of engine.LAYOUTS.slice(1)) {
    const covered = new Array(36).fill(0);
    for (const [c, r, w, h] of layout.cells) {
      for (let y = r; y < r + h; y++) for (let x = c; x < c + w; x++) covered[y * 6 + x]++;
    }
    assert.ok(covered.every((n) => n === 1), layout.id);
  }
});
