// The forecast client in Node, with a recording stand-in for fetch and mocked timers.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const ui = path.join(__dirname, '..', '..', 'ui');
globalThis.window = globalThis;
vm.runInThisContext(fs.readFileSync(path.join(ui, 'weather.js'), 'utf8'), { filename: 'weather.js' });
const W = globalThis.QuenWeather;

const DAILY = 'weather_code,temperature_2m_max,temperature_2m_min,apparent_temperature_max,' +
  'apparent_temperature_min,precipitation_probability_max,precipitation_sum,wind_speed_10m_max,uv_index_max';

// fetch stand-in: records every call and answers with what the test supplies.
function serve(answer) {
  const calls = [];
  globalThis.fetch = (url, init) => {
    calls.push({ url, init });
    return answer(url, init);
  };
  return calls;
}

function json(body, status = 200) {
  const text = typeof body === 'string' ? body : JSON.stringify(body);
  return Promise.resolve(new Response(text, { status, headers: { 'content-type': 'application/json' } }));
}

function dailyOf(days) {
  const daily = { time: [] };
  for (const d of days) {
    daily.time.push(d.date);
    for (const [key, value] of Object.entries(d)) {
      if (key === 'date') continue;
      (daily[key] = daily[key] || []).push(value);
    }
  }
  return { latitude: 48.86, longitude: 2.35, daily };
}

test.afterEach(() => {
  W.revoke();
  delete globalThis.fetch;
});

test('the approval window opens for two minutes by default and closes on time', (t) => {
  t.mock.timers.enable({ apis: ['Date'], now: 1_000_000 });
  assert.equal(W.approved(), false, 'closed at load');
  W.approve();
  assert.equal(W.approved(), true);
  t.mock.timers.tick(119_999);
  assert.equal(W.approved(), true);
  t.mock.timers.tick(1);
  assert.equal(W.approved(), false, 'closed at exactly 120,000 ms');
  W.approve(0);
  t.mock.timers.tick(119_999);
  assert.equal(W.approved(), true, '0 also means two minutes');
  W.approve(30_000);
  t.mock.timers.tick(29_999);
  assert.equal(W.approved(), true);
  t.mock.timers.tick(1);
  assert.equal(W.approved(), false, 'approving again shortens the window');
  W.approve();
  W.revoke();
  assert.equal(W.approved(), false, 'revoke closes it at once');
});

test('nothing is sent without approval', async () => {
  const calls = serve(() => json({}));
  await assert.rejects(W.searchPlaces('Paris'), { message: 'Online weather has not been approved.' });
  await assert.rejects(W.forecast({ name: 'Paris', lat: 1, lon: 2 }), { message: 'Online weather has not been approved.' });
  assert.equal(calls.length, 0);
});

test('a search shorter than two letters fails before the approval test and sends nothing', async () => {
  const calls = serve(() => json({}));
  for (const name of [' a ', '', '   ', undefined, null, 'x']) {
    await assert.rejects(W.searchPlaces(name), { message: 'Type at least two letters.' }, String(name));
  }
  W.approve();
  await assert.rejects(W.searchPlaces(' a '), { message: 'Type at least two letters.' });
  assert.equal(calls.length, 0);
});

test('the search query is sent byte for byte, trimmed, encoded and cut to 80 characters', async () => {
  const calls = serve(() => json({ results: [] }));
  W.approve();
  await W.searchPlaces('  São Paulo & co/x?  ');
  await W.searchPlaces('a'.repeat(100));
  await W.searchPlaces('b'.repeat(79) + '\u{1F600}');
  assert.deepEqual(calls.map((c) => c.url), [
    'https://geocoding-api.open-meteo.com/v1/search?name=S%C3%A3o%20Paulo%20%26%20co%2Fx%3F&count=6&language=en&format=json',
    'https://geocoding-api.open-meteo.com/v1/search?name=' + 'a'.repeat(80) + '&count=6&language=en&format=json',
    // A cut through the emoji's surrogate pair drops the half that cannot be encoded.
    'https://geocoding-api.open-meteo.com/v1/search?name=' + 'b'.repeat(79) + '&count=6&language=en&format=json',
  ]);
  const init = calls[0].init;
  assert.equal(init.method, 'GET');
  assert.equal(init.mode, 'cors');
  assert.equal(init.credentials, 'omit');
  assert.equal(init.referrerPolicy, 'no-referrer');
  assert.equal(init.cache, 'no-store');
  assert.ok(init.signal instanceof AbortSignal);
});

test('search results become places: finite coordinates only, rounded to two decimals, texts cut', async () => {
  serve(() => json({
    results: [
      { name: 'Paris', admin1: 'Île-de-France', country_code: 'FR', country: 'France', latitude: 48.8566, longitude: 2.3522 },
      { name: 'Nowhere', admin1: 'X', country_code: 'XX' },
      { name: 'Sydney', country_code: '', country: 'Australia', latitude: -33.8675, longitude: 151.2070 },
      null,
      { name: 'Null island', latitude: null, longitude: 0 },
      { name: 'x'.repeat(90), admin1: 12, country: ['?'], latitude: 0.005, longitude: -0.005 },
    ],
  }));
  W.approve();
  assert.deepEqual(await W.searchPlaces('any'), [
    { name: 'Paris', region: 'Île-de-France', country: 'FR', lat: 48.86, lon: 2.35 },
    { name: 'Sydney', region: '', country: 'Australia', lat: -33.87, lon: 151.21 },
    { name: 'x'.repeat(80), region: '', country: '', lat: 0.01, lon: 0 },
  ]);
  serve(() => json({ generationtime_ms: 0.5 }));
  assert.deepEqual(await W.searchPlaces('zzzz'), [], 'no results key is an empty list');
  serve(() => json({ results: 'nope' }));
  assert.deepEqual(await W.searchPlaces('zzzz'), []);
});

test('the forecast query is sent byte for byte with the coordinates rounded', async () => {
  const calls = serve(() => json(dailyOf([{ date: '2025-03-01', temperature_2m_max: 10, temperature_2m_min: 2 }])));
  W.approve();
  await W.forecast({ name: 'Paris', lat: 48.8566, lon: 2.3522 });
  await W.forecast({ name: 'Sydney', lat: -33.8675, lon: 151.2 });
  await W.forecast({ name: 'Round', lat: 52.001, lon: -0.004 });
  assert.deepEqual(calls.map((c) => c.url), [
    'https://api.open-meteo.com/v1/forecast?latitude=48.86&longitude=2.35&daily=' + DAILY + '&timezone=auto&forecast_days=16',
    'https://api.open-meteo.com/v1/forecast?latitude=-33.87&longitude=151.2&daily=' + DAILY + '&timezone=auto&forecast_days=16',
    'https://api.open-meteo.com/v1/forecast?latitude=52&longitude=0&daily=' + DAILY + '&timezone=auto&forecast_days=16',
  ]);
});

test('forecast days: at most 16, unusable days dropped, missing values absent or 0, fields in order', async (t) => {
  t.mock.timers.enable({ apis: ['Date'], now: Date.UTC(2025, 2, 1, 9, 30, 0, 123) });
  const days = [];
  for (let i = 0; i < 20; i++) {
    days.push({
      date: '2025-03-' + String(i + 1).padStart(2, '0'),
      weather_code: 3, temperature_2m_max: 12.5, temperature_2m_min: 4, apparent_temperature_max: 11,
      apparent_temperature_min: 2, precipitation_probability_max: 40, precipitation_sum: 1.2,
      wind_speed_10m_max: 18, uv_index_max: 3.5,
    });
  }
  days[1].temperature_2m_min = null;
  days[2].date = '2025-3-03';
  days[3].uv_index_max = null;
  days[3].weather_code = null;
  days[4].temperature_2m_max = 'warm';
  const answer = dailyOf(days);
  delete answer.daily.apparent_temperature_min;
  answer.daily.wind_speed_10m_max.length = 5; // shorter arrays leave later days without a value
  serve(() => json(answer));
  W.approve();
  const result = await W.forecast({ name: 'Paris', region: 'Île-de-France', country: 'FR', lat: 48.8566, lon: 2.3522 });
  assert.deepEqual(Object.keys(result), ['place', 'fetched', 'days']);
  assert.deepEqual(result.place, { name: 'Paris', region: 'Île-de-France', country: 'FR', lat: 48.86, lon: 2.35 });
  assert.equal(result.fetched, '2025-03-01T09:30:00.123Z');
  assert.deepEqual(result.days.map((d) => d.date), [
    '2025-03-01', '2025-03-04', '2025-03-06', '2025-03-07', '2025-03-08', '2025-03-09', '2025-03-10',
    '2025-03-11', '2025-03-12', '2025-03-13', '2025-03-14', '2025-03-15', '2025-03-16',
  ]);
  assert.deepEqual(result.days[0], {
    date: '2025-03-01', source: 'forecast', code: 3, tmax: 12.5, tmin: 4, amax: 11, pp: 40, precip: 1.2, wind: 18, uv: 3.5,
  });
  assert.deepEqual(Object.keys(result.days[0]), ['date', 'source', 'code', 'tmax', 'tmin', 'amax', 'pp', 'precip', 'wind', 'uv']);
  assert.deepEqual(result.days[1], {
    date: '2025-03-04', source: 'forecast', tmax: 12.5, tmin: 4, amax: 11, pp: 40, precip: 1.2, wind: 18, uv: 0,
  });
  assert.equal(result.days[2].wind, 0, 'no wind value past the end of its array');
});

test('a place without region or country gets empty texts; the name passes unchanged', async () => {
  serve(() => json(dailyOf([{ date: '2025-03-01', temperature_2m_max: 1, temperature_2m_min: -1 }])));
  W.approve();
  const result = await W.forecast({ name: '  Home <b>', lat: 1, lon: 2 });
  assert.deepEqual(result.place, { name: '  Home <b>', region: '', country: '', lat: 1, lon: 2 });
});

test('a forecast with no usable day fails', async () => {
  W.approve();
  for (const answer of [{}, { daily: null }, { daily: { time: 'x' } }, dailyOf([{ date: '2025-03-01', temperature_2m_max: 3 }])]) {
    serve(() => json(answer));
    await assert.rejects(W.forecast({ name: 'P', lat: 1, lon: 1 }), { message: 'No forecast was returned for this place.' });
  }
});

test('failure texts of the shared fetch', async (t) => {
  W.approve(10 * 60_000);
  const cases = [
    ['status', () => json({ reason: 'busy' }, 429), 'The weather service answered 429.'],
    ['server error', () => json('', 503), 'The weather service answered 503.'],
    ['oversize', () => json('"' + 'x'.repeat(399_999) + '"'), 'Unexpected weather response.'],
    ['network', () => Promise.reject(new TypeError('Failed to fetch')), 'Could not reach the weather service. Check your connection.'],
  ];
  for (const [name, answer, message] of cases) {
    serve(answer);
    await assert.rejects(W.searchPlaces('Paris'), { message }, name);
  }
  serve(() => json('x'.repeat(400_000))); // 400,000 characters exactly are read, then fail to parse
  await assert.rejects(W.searchPlaces('Paris'), (error) => error instanceof SyntaxError);
  serve(() => json('<html>'));
  await assert.rejects(W.searchPlaces('Paris'), (error) => error instanceof SyntaxError, 'the parser message passes on');
});

test('no answer within 12 seconds aborts the request, also while the body is read', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout', 'Date'], now: 0 });
  W.approve();
  const hang = (signal, value) => new Promise((resolve, reject) => {
    signal.addEventListener('abort', () => reject(new DOMException('The operation was aborted.', 'AbortError')));
    if (value) resolve(value);
  });
  let signal;
  serve((url, init) => {
    signal = init.signal;
    return hang(init.signal);
  });
  const pending = W.searchPlaces('Paris');
  t.mock.timers.tick(11_999);
  assert.equal(signal.aborted, false);
  t.mock.timers.tick(1);
  await assert.rejects(pending, { message: 'The weather service did not answer in time.' });

  serve((url, init) => Promise.resolve({ ok: true, status: 200, text: () => hang(init.signal) }));
  const reading = W.searchPlaces('Paris');
  await Promise.resolve();
  t.mock.timers.tick(12_000);
  await assert.rejects(reading, { message: 'The weather service did not answer in time.' });
});

test('an answer in time stops the timer; a request started just before the window closes completes', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout', 'Date'], now: 0 });
  W.approve();
  t.mock.timers.tick(119_000);
  let signal;
  serve((url, init) => {
    signal = init.signal;
    return new Promise((resolve) => setTimeout(() => resolve(json(dailyOf([
      { date: '2025-03-01', temperature_2m_max: 9, temperature_2m_min: 1 },
    ]))), 5_000));
  });
  const pending = W.forecast({ name: 'P', lat: 1, lon: 1 });
  t.mock.timers.tick(5_000);
  assert.equal(W.approved(), false, 'the window closed while the request was in flight');
  const result = await pending;
  assert.equal(result.days.length, 1);
  t.mock.timers.tick(20_000);
  assert.equal(signal.aborted, false, 'the time-out timer was stopped');
});

test('the three origins are exactly the connect sources of the page', async (t) => {
  t.mock.timers.enable({ apis: ['Date'], now: Date.UTC(2025, 2, 1, 12) });
  const page = fs.readFileSync(path.join(ui, 'index.html'), 'utf8');
  const policy = /<meta http-equiv="Content-Security-Policy" content="([^"]*)"/.exec(page)[1];
  const connect = /connect-src ([^;]*)/.exec(policy)[1].trim().split(/\s+/).sort();
  const calls = serve(() => json(dailyOf([
    { date: '2025-03-01', temperature_2m_max: 1, temperature_2m_min: 0 },
    { date: '2024-07-01', temperature_2m_max: 1, temperature_2m_min: 0 },
  ])));
  W.approve();
  await W.searchPlaces('Paris');
  await W.forecast({ name: 'P', lat: 1, lon: 1 });
  await W.tripWeather({ name: 'P', lat: 1, lon: 1 }, ['2025-07-01']);
  assert.deepEqual(calls.map((c) => new URL(c.url).origin).sort(), connect);
});

// A trip's weather, answered with the recorded forecast (2025-03-10 to 25) and archive (2024-03-26
// to 2024-04-02) for Paris.
const fixtures = path.join(__dirname, '..', 'e2e', 'fixtures');
const recorded = (name) => fs.readFileSync(path.join(fixtures, name), 'utf8');
const PARIS = { name: 'Paris', region: 'Île-de-France', country: 'FR', lat: 48.8566, lon: 2.3522 };
const ARCHIVE_DAILY = 'weather_code,temperature_2m_max,temperature_2m_min,apparent_temperature_max,' +
  'apparent_temperature_min,precipitation_sum,wind_speed_10m_max';
const tripDates = (from, count) => Array.from({ length: count }, (_, i) => new Date(Date.parse(from + 'T12:00:00Z') + i * 86400000).toISOString().slice(0, 10));
function serveRecorded() {
  return serve((url) => {
    const { origin, pathname } = new URL(url);
    if (origin === 'https://api.open-meteo.com' && pathname === '/v1/forecast') return json(recorded('forecast-paris.json'));
    if (origin === 'https://archive-api.open-meteo.com' && pathname === '/v1/archive') return json(recorded('archive-paris.json'));
    return json(recorded('open-meteo-error.json'), 404);
  });
}

test('a trip\'s weather: the forecast within its reach, the same days a year earlier beyond it', async (t) => {
  t.mock.timers.enable({ apis: ['Date'], now: Date.UTC(2025, 2, 10, 12) });
  const calls = serveRecorded();
  W.approve();
  const result = await W.tripWeather(PARIS, tripDates('2025-03-20', 14));
  assert.deepEqual(calls.map((c) => c.url), [
    'https://api.open-meteo.com/v1/forecast?latitude=48.86&longitude=2.35&daily=' + DAILY + '&timezone=auto&forecast_days=16',
    'https://archive-api.open-meteo.com/v1/archive?latitude=48.86&longitude=2.35&start_date=2024-03-26&end_date=2024-04-02' +
      '&daily=' + ARCHIVE_DAILY + '&timezone=auto',
  ]);
  assert.equal(calls[1].init.credentials, 'omit', 'the archive goes through the same careful fetch');
  assert.deepEqual(result.place, { name: 'Paris', region: 'Île-de-France', country: 'FR', lat: 48.86, lon: 2.35 });
  assert.equal(result.fetched, '2025-03-10T12:00:00.000Z');
  assert.deepEqual(result.days.map((d) => d.date + ' ' + d.source), tripDates('2025-03-20', 14).map((date, i) => date + (i < 6 ? ' forecast' : ' archive')));
  assert.deepEqual(result.days[0], {
    date: '2025-03-20', source: 'forecast', code: 51, tmax: 10.2, tmin: 3.9, amax: 8.3, amin: 0.8, pp: 55, precip: 1.1, wind: 12, uv: 2.3,
  });
  // Last year's 26 March for this year's; no chance of rain or UV in the archive.
  assert.deepEqual(result.days[6], {
    date: '2025-03-26', source: 'archive', code: 53, tmax: 13.9, tmin: 7.2, amax: 11.6, amin: 4.3, pp: 0, precip: 1.3, wind: 18.4, uv: 0,
  });
  assert.deepEqual(Object.keys(result.days[6]), Object.keys(result.days[0]));
  assert.equal(result.days[13].tmax, 14);
});

test('a trip\'s weather asks only the service it needs, and leaves out what neither has', async (t) => {
  t.mock.timers.enable({ apis: ['Date'], now: Date.UTC(2025, 2, 10, 12) });
  W.approve(10 * 60_000);
  // [dates, origins asked, dates given back with their source]
  const cases = [
    [tripDates('2025-03-12', 3), ['api'], ['2025-03-12 forecast', '2025-03-13 forecast', '2025-03-14 forecast']],
    [tripDates('2025-03-30', 2), ['archive-api'], ['2025-03-30 archive', '2025-03-31 archive']],
    // The day before today is not in the forecast: last year's stands for it.
    [['2025-03-09', '2025-03-10'], ['api', 'archive-api'], ['2025-03-10 forecast']],
    // Days of the recorded forecast beyond a trip's dates are not given back.
    [['2025-03-25', '2025-03-26', 'not a day', '2025-03-26', '2025-02-30'], ['api', 'archive-api'], ['2025-03-25 forecast', '2025-03-26 archive']],
  ];
  for (const [dates, origins, days] of cases) {
    const calls = serveRecorded();
    const result = await W.tripWeather(PARIS, dates);
    assert.deepEqual(calls.map((c) => new URL(c.url).hostname.replace('.open-meteo.com', '')), origins, dates.join());
    assert.deepEqual(result.days.map((d) => d.date + ' ' + d.source), days, dates.join());
  }
  // A year earlier not yet archived (it runs five days behind): nothing to ask for.
  const calls = serveRecorded();
  await assert.rejects(W.tripWeather(PARIS, ['2026-03-06', '2026-03-08']), { message: 'No weather was found for these days. Set it by hand.' });
  assert.deepEqual(calls.map((c) => c.url), []);
  const edge = serve(() => json(dailyOf([{ date: '2025-03-05', temperature_2m_max: 9, temperature_2m_min: 2 }])));
  assert.equal((await W.tripWeather(PARIS, ['2026-03-05'])).days[0].tmax, 9);
  assert.match(edge[0].url, /start_date=2025-03-05&end_date=2025-03-05/);
});

test('29 February takes 28 February of the year before; unusable archive days are left out', async (t) => {
  t.mock.timers.enable({ apis: ['Date'], now: Date.UTC(2027, 5, 1, 12) });
  W.approve();
  const calls = serve(() => json(dailyOf([
    { date: '2027-02-27', temperature_2m_max: 4, temperature_2m_min: null, weather_code: 73 },
    { date: '2027-02-28', temperature_2m_max: 6, temperature_2m_min: -1, weather_code: 71 },
    { date: '2027-03-01', temperature_2m_max: 8, temperature_2m_min: 1, weather_code: null },
  ])));
  const result = await W.tripWeather(PARIS, ['2028-02-27', '2028-02-28', '2028-02-29', '2028-03-01']);
  assert.match(calls[0].url, /start_date=2027-02-27&end_date=2027-03-01/);
  assert.deepEqual(result.days.map((d) => [d.date, d.tmax, d.code]), [['2028-02-28', 6, 71], ['2028-02-29', 6, 71], ['2028-03-01', 8, undefined]]);
});

test('a trip\'s weather fails with a sentence the user can act on', async (t) => {
  t.mock.timers.enable({ apis: ['Date'], now: Date.UTC(2025, 2, 10, 12) });
  const far = tripDates('2025-04-01', 2);
  const near = tripDates('2025-03-12', 2);
  const retry = 'Try again later, or set the weather of these days by hand.';
  // [place, dates, answer, message]
  const cases = [
    [PARIS, far, () => json(recorded('open-meteo-error.json'), 400), 'The weather service refused the request (400). ' + retry],
    [PARIS, near, () => json('', 503), 'The weather service refused the request (503). ' + retry],
    [PARIS, far, () => json('<html>busy</html>'), 'The weather service sent an answer that could not be read. ' + retry],
    [PARIS, near, () => json('"' + 'x'.repeat(400_000) + '"'), 'The weather service sent an answer that could not be read. ' + retry],
    [PARIS, far, () => Promise.reject(new TypeError('Failed to fetch')), 'Could not reach the weather service. Check your connection.'],
    [PARIS, near, () => json({ daily: {} }), 'No forecast was returned for this place.'],
    [PARIS, far, () => json({ daily: { time: ['2024-04-01'], temperature_2m_max: [null] } }), 'No weather was found for these days. Set it by hand.'],
    [{ name: 'Nowhere' }, far, () => json({}), 'Choose where the trip goes first.'],
    [null, far, () => json({}), 'Choose where the trip goes first.'],
    [PARIS, [], () => json({}), 'Choose the days of the trip first.'],
    [PARIS, 'x', () => json({}), 'Choose the days of the trip first.'],
  ];
  W.approve(10 * 60_000);
  for (const [place, dates, answer, message] of cases) {
    serve(answer);
    await assert.rejects(W.tripWeather(place, dates), { message }, message);
  }
  W.revoke();
  const calls = serveRecorded();
  await assert.rejects(W.tripWeather(PARIS, far), { message: 'Online weather has not been approved.' });
  assert.equal(calls.length, 0, 'nothing is sent without approval');
});
