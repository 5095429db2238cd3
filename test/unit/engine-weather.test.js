'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const engine = require('../../ui/engine.js');

test('describeCode names listed codes and calls everything else cloudy', () => {
  const cases = [
    [0, 'clear', 'Clear'], [1, 'mostly-clear', 'Mostly clear'], [2, 'partly', 'Partly cloudy'], [3, 'cloudy', 'Overcast'],
    [45, 'fog', 'Fog'], [48, 'fog', 'Fog'], [51, 'drizzle', 'Drizzle'], [57, 'drizzle', 'Drizzle'],
    [61, 'rain', 'Rain'], [67, 'rain', 'Rain'], [80, 'rain', 'Rain'], [82, 'rain', 'Rain'],
    [71, 'snow', 'Snow'], [77, 'snow', 'Snow'], [86, 'snow', 'Snow'], [95, 'storm', 'Thunderstorm'], [99, 'storm', 'Thunderstorm'],
    [4, 'cloudy', 'Cloudy'], [62, 'cloudy', 'Cloudy'], [3.5, 'cloudy', 'Cloudy'], ['3', 'cloudy', 'Cloudy'],
    [undefined, 'cloudy', 'Cloudy'], [null, 'cloudy', 'Cloudy'], [NaN, 'cloudy', 'Cloudy'],
  ];
  for (const [code, icon, label] of cases) assert.deepEqual(engine.describeCode(code), { icon, label }, String(code));
});

test('manualWeather builds records from presets and flags', () => {
  assert.deepEqual(engine.manualWeather('hot'), {
    source: 'manual', preset: 'hot', tmax: 31, tmin: 21, amax: 31, amin: 21, pp: 5, precip: 0, wind: 12, code: 0, uv: 7,
  });
  assert.deepEqual(engine.manualWeather('cool', { wind: true, rain: true }), {
    source: 'manual', preset: 'cool', tmax: 13, tmin: 6, amax: 10, amin: 3, pp: 80, precip: 4, wind: 42, code: 63, uv: 3,
  });
  assert.deepEqual(engine.manualWeather('monsoon'), engine.manualWeather('mild'));
  assert.deepEqual(engine.manualWeather(undefined, null), engine.manualWeather('mild'));
  const both = engine.manualWeather('cold', { rain: true, snow: true });
  assert.equal(both.code, 73);
  assert.equal(both.pp, 80);
  assert.equal(both.precip, 4);
  const wx = engine.analyseWeather(both);
  assert.equal(wx.snowy, true);
  assert.equal(wx.rainy, false);
  assert.notEqual(engine.manualWeather('mild'), engine.manualWeather('mild'));
});

test('each preset analysed, with and without wind', () => {
  // preset, eff, band, target, swing, sunny, needOuter, forbidOuter; then eff, band, target with wind
  const table = [
    ['hot', 28, 'hot', 2, true, true, false, true, 25, 'warm', 3],
    ['warm', 22.3, 'warm', 3, true, false, false, false, 19.3, 'mild', 5],
    ['mild', 16.6, 'mild', 7, false, false, false, false, 13.6, 'cool', 7],
    ['cool', 10.9, 'cool', 9, false, false, true, false, 7.9, 'cold', 9],
    ['cold', 4.2, 'cold', 11, false, false, true, false, 1.2, 'freezing', 11],
    ['freezing', -2.8, 'freezing', 13, false, false, true, false, -5.8, 'freezing', 13],
  ];
  const code = { hot: ['clear', 'Clear'], warm: ['mostly-clear', 'Mostly clear'], mild: ['partly', 'Partly cloudy'] };
  for (const [id, eff, band, target, swing, sunny, needOuter, forbidOuter, windEff, windBand, windTarget] of table) {
    const wx = engine.analyseWeather(engine.manualWeather(id));
    const [icon, label] = code[id] || ['cloudy', 'Overcast'];
    assert.deepEqual(Object.keys(wx), ['eff', 'band', 'targetWarmth', 'rainy', 'snowy', 'windy', 'swing', 'sunny', 'needOuter', 'forbidOuter', 'icon', 'label']);
    assert.ok(Math.abs(wx.eff - eff) < 1e-9, id);
    assert.deepEqual(
      [wx.band, wx.targetWarmth, wx.rainy, wx.snowy, wx.windy, wx.swing, wx.sunny, wx.needOuter, wx.forbidOuter, wx.icon, wx.label],
      [band, target, false, false, false, swing, sunny, needOuter, forbidOuter, icon, label], id);
    const windy = engine.analyseWeather(engine.manualWeather(id, { wind: true }));
    assert.ok(Math.abs(windy.eff - windEff) < 1e-9, id + ' with wind');
    assert.deepEqual([windy.band, windy.targetWarmth, windy.windy, windy.needOuter, windy.forbidOuter],
      [windBand, windTarget, true, windEff < 12, windEff >= 23], id + ' with wind');
    const rainy = engine.analyseWeather(engine.manualWeather(id, { rain: true }));
    assert.deepEqual([rainy.rainy, rainy.snowy, rainy.sunny, rainy.band], [true, false, false, band], id + ' with rain');
  }
});

test('analyseWeather thresholds compare the raw sum exactly', () => {
  const steady = (t) => ({ tmax: t, tmin: t });
  const cases = [
    [{ tmax: 20, tmin: 10 }, 17, 'mild', 5, false, false],
    [{ tmax: 0, tmin: 0, amax: 30, amin: 20 }, 27, 'hot', 2, false, true],
    [{ tmax: 0, tmin: 0, amax: 25, amin: 15 }, 22, 'warm', 3, false, false],
    [steady(23), 22.999999999999996, 'warm', 3, false, false],
    [steady(12), 11.999999999999998, 'cool', 9, true, false],
    [steady(16), 16, 'mild', 7, false, false],
    [steady(24), 23.999999999999996, 'warm', 3, false, true],
    [{ tmax: 5, tmin: 5, amax: '40', amin: NaN }, 5, 'cold', 11, true, false],
    [steady(-0.1), -0.09999999999999999, 'freezing', 13, true, false],
    [steady(2), 2, 'cold', 11, true, false],
  ];
  for (const [w, eff, band, target, needOuter, forbidOuter] of cases) {
    const wx = engine.analyseWeather(w);
    assert.equal(wx.eff, eff, JSON.stringify(w));
    assert.deepEqual([wx.band, wx.targetWarmth, wx.needOuter, wx.forbidOuter], [band, target, needOuter, forbidOuter], JSON.stringify(w));
  }
  assert.deepEqual(engine.analyseWeather(), engine.analyseWeather(engine.manualWeather('mild')));
  assert.deepEqual(engine.analyseWeather(null), engine.analyseWeather(engine.manualWeather('mild')));
});

test('analyseWeather: wet, windy, swing and sun', () => {
  const base = { tmax: 20, tmin: 15, code: 2, pp: 0, precip: 0, wind: 0, uv: 0 };
  const cases = [
    [{ pp: 50, code: 0, uv: 6 }, { rainy: true, sunny: true }],
    [{ pp: 49.9 }, { rainy: false }],
    [{ precip: 1.5 }, { rainy: true }],
    [{ precip: 1.49 }, { rainy: false }],
    [{ code: 53 }, { rainy: true }],
    [{ code: 95 }, { rainy: true }],
    [{ code: 45 }, { rainy: false }],
    [{ code: 75, pp: 90 }, { rainy: false, snowy: true }],
    [{ pp: undefined, precip: undefined }, { rainy: false }],
    [{ wind: 35 }, { windy: true }],
    [{ wind: 34.9 }, { windy: false }],
    [{ wind: undefined }, { windy: false }],
    [{ tmax: 24, tmin: 15 }, { swing: true }],
    [{ tmax: 23.9, tmin: 15, amax: 0, amin: 0 }, { swing: false }],
    [{ code: 1, uv: 6 }, { sunny: true }],
    [{ code: 1, uv: 5.9 }, { sunny: false }],
    [{ code: 2, uv: 9 }, { sunny: false }],
    [{ code: 0, uv: undefined }, { sunny: false }],
  ];
  for (const [change, expected] of cases) {
    const wx = engine.analyseWeather(Object.assign({}, base, change));
    for (const [field, value] of Object.entries(expected)) assert.equal(wx[field], value, JSON.stringify(change) + ' ' + field);
  }
});

test('formatTemp rounds halves up as the last step', () => {
  const cases = [
    [21.5, 'C', '22\u00b0'], [-2.5, 'C', '-2\u00b0'], [-2.6, undefined, '-3\u00b0'], [-0.4, 'C', '0\u00b0'],
    [21, 'F', '70\u00b0F'], [0, 'F', '32\u00b0F'], [-40, 'F', '-40\u00b0F'], [37.5, 'F', '100\u00b0F'],
    [-17.5, 'F', '1\u00b0F'], [-17.6, 'F', '0\u00b0F'], [19, 'c', '19\u00b0'],
    [undefined, 'C', '\u2013'], [NaN, 'F', '\u2013'], [Infinity, 'C', '\u2013'], ['18', 'C', '\u2013'],
  ];
  for (const [c, unit, text] of cases) assert.equal(engine.formatTemp(c, unit), text, `${c} ${unit}`);
});

test('PRESETS table', () => {
  assert.deepEqual(engine.PRESETS.map((p) => [p.id, p.label, p.tmax, p.tmin, p.code]), [
    ['hot', 'Hot', 31, 21, 0], ['warm', 'Warm', 25, 16, 1], ['mild', 'Mild', 19, 11, 2],
    ['cool', 'Cool', 13, 6, 3], ['cold', 'Cold', 6, 0, 3], ['freezing', 'Freezing', -1, -7, 3],
  ]);
});
