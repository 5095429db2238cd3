'use strict';
// Properties over thousands of seeded random inputs. A failure names the seed that made it.
const test = require('node:test');
const assert = require('node:assert/strict');
const engine = require('../../ui/engine.js');
const R = require('./support/engine-random.js');
const { plainSuggest } = require('./support/engine-oracle.js');

const REJECTED = 'This is not a Vestrolande wardrobe file.';
const hasLoneSurrogate = (value) => /\\ud[89a-f]/i.test(JSON.stringify(value));

function validateProperties(data, label) {
  const before = R.cloneJson(data);
  let clean;
  try {
    clean = engine.validate(data);
  } catch (err) {
    assert.equal(err.message, REJECTED, label);
    assert.deepEqual(data, before, label + ': input changed');
    return false;
  }
  assert.deepEqual(data, before, label + ': input changed');
  assert.deepEqual(engine.validate(clean), clean, label + ': not idempotent');
  // What is stored comes back the same after a trip through JSON (which writes -0 as 0).
  const stored = JSON.stringify(clean);
  assert.equal(JSON.stringify(engine.validate(JSON.parse(stored))), stored, label + ': JSON round trip');
  if (!hasLoneSurrogate(data)) assert.ok(!hasLoneSurrogate(clean), label + ': a cut split a surrogate pair');
  const ids = new Set(clean.items.map((p) => p.id));
  assert.equal(ids.size, clean.items.length, label + ': duplicate piece ids');
  const tripDays = (clean.trips || []).flatMap((trip) => trip.days);
  for (const trip of clean.trips || []) {
    for (const list of [trip.locked, trip.packed]) {
      assert.ok(list.every((id) => ids.has(id)) && new Set(list).size === list.length, label + ': trip pieces');
    }
    assert.ok(trip.days.every((d) => d.date >= trip.from && d.date <= trip.to), label + ': a trip day outside the trip');
  }
  for (const holder of clean.looks.concat(Object.values(clean.plans), tripDays)) {
    assert.ok(holder.itemIds.every((id) => ids.has(id)), label + ': dangling item id');
    assert.ok(!holder.cells || holder.cells.every((id) => id === null || ids.has(id)), label + ': dangling cell');
  }
  return true;
}

test('validate over random documents and random JSON values', () => {
  let accepted = 0;
  for (let seed = 1; seed <= 3000; seed++) {
    const r = R.makeRandom(seed);
    if (validateProperties(R.randomDocument(r), 'document seed ' + seed)) accepted++;
    const loose = r.chance(0.5) ? R.randomJson(r, 5) : { app: 'Vestrolande', version: 1, items: [R.randomJson(r, 3)], looks: R.randomJson(r, 3), plans: R.randomJson(r, 3), forecast: R.randomJson(r, 3), settings: R.randomJson(r, 2) };
    validateProperties(loose, 'value seed ' + seed);
  }
  assert.ok(accepted > 2000, 'most random documents should be accepted, got ' + accepted);
});

// Held pieces the engine can honour all at once: one per category, one top or knit, and no
// dress together with a top, knit or bottom.
function honourable(held) {
  const cats = held.map((p) => p.category);
  const twice = cats.some((c, i) => cats.indexOf(c) !== i);
  const tops = cats.filter((c) => c === 'top' || c === 'knit').length;
  return !twice && tops <= 1;
}

const lookKey = (look) => look.items.filter((p) => ['top', 'knit', 'bottom', 'dress'].includes(p.category)).map((p) => p.id).sort().join('|');

test('suggest over random wardrobes: bounded, sorted, distinct, stylable, holding what is held', () => {
  let nonEmpty = 0;
  let heldChecked = 0;
  for (let seed = 1; seed <= 1500; seed++) {
    const r = R.makeRandom(seed);
    const items = R.randomWardrobe(r, r.int(0, 45));
    const available = items.filter((p) => !p.archived);
    const held = r.chance(0.5) ? r.subset(available, 0.08) : [];
    const count = r.int(0, 6);
    const weather = R.randomWeather(r);
    const looks = engine.suggest({
      items, weather, occasion: r.oneOf(engine.OCCASION_IDS), date: R.randomDate(r),
      locked: held.map((p) => p.id).concat(r.chance(0.2) ? ['missing'] : []), seed: r.chance(0.2) ? 0 : r.int(0, 1e9), count,
    });
    const label = 'seed ' + seed;
    assert.ok(looks.length <= (count || 3), label);
    if (looks.length) nonEmpty++;
    assert.equal(looks.length > 0 || !engine.canStyle(available) || held.length > 0, true, label + ': a stylable wardrobe gave nothing');
    const keys = new Set();
    for (let i = 0; i < looks.length; i++) {
      const look = looks[i];
      if (i) assert.ok(looks[i - 1].score >= look.score, label + ': not sorted');
      assert.ok(Number.isFinite(look.score), label);
      assert.ok(engine.canStyle(look.items), label + ': look cannot be styled');
      assert.ok(look.items.every((p) => available.includes(p)), label + ': foreign or archived piece');
      assert.equal(new Set(look.items).size, look.items.length, label + ': a piece twice');
      assert.deepEqual(look.items, engine.sortSlots(look.items), label + ': not in slot order');
      assert.ok(!keys.has(lookKey(look)), label + ': repeated look');
      assert.deepEqual(engine.lookFaults(look.items, { weather, pieces: items, locked: held.map((p) => p.id) }), [],
        label + ': a look the engine gives fails its own check');
      keys.add(lookKey(look));
      if (honourable(held)) {
        for (const p of held) assert.ok(look.items.includes(p), label + ': held piece ' + p.id + ' missing');
        heldChecked += held.length;
      }
    }
  }
  assert.ok(nonEmpty > 1000, 'too few wardrobes gave looks: ' + nonEmpty);
  assert.ok(heldChecked > 300, 'too few held pieces checked: ' + heldChecked);
});

const summary = (looks) => looks.map((l) => [l.score, l.items.map((p) => p.id)]);

test('the fast search gives exactly the looks and scores of the plain search', () => {
  let compared = 0;
  for (let seed = 1; seed <= 2000; seed++) {
    const r = R.makeRandom(seed * 7919);
    // Mostly small wardrobes, where ties and edge cases are common; a few that fill every list.
    const size = r.chance(0.01) ? r.int(60, 120) : r.int(0, 26);
    const items = R.randomWardrobe(r, size, { oddChance: r.chance(0.1) ? 0.2 : 0, accentChance: r.chance(0.5) ? 0.35 : 0.7 });
    // Now and then two pieces share an id, as an unvalidated list can.
    if (size > 2 && r.chance(0.05)) items[1].id = items[0].id;
    const options = {
      items,
      weather: R.randomWeather(r),
      occasion: r.oneOf(engine.OCCASION_IDS),
      date: r.chance(0.8) ? R.randomDate(r) : undefined,
      locked: r.chance(0.4) ? r.subset(items, 0.1).map((p) => p.id) : [],
      used: r.chance(0.3) ? Object.fromEntries(r.subset(items, 0.2).map((p) => [p.id, r.int(1, 3)])) : undefined,
      bonus: r.chance(0.3) ? Object.fromEntries(r.subset(items, 0.3).map((p) => [p.id, r.oneOf([-2, -3, 3, 0.5])])) : undefined,
      seed: r.chance(0.25) ? 0 : r.int(0, 1e9),
      count: r.int(0, 6),
      unit: r.oneOf(['C', 'F']),
    };
    const fast = engine.suggest(options);
    const plain = plainSuggest(options);
    assert.deepEqual(summary(fast), summary(plain), 'seed ' + seed * 7919);
    assert.deepEqual(fast, plain, 'seed ' + seed * 7919);
    compared += fast.length;
  }
  assert.ok(compared > 3000, 'too few looks compared: ' + compared);
});
