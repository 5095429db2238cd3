// The forecast client in Chromium, under the page's own security policy, against the
// recorded Open-Meteo answers; both from the app's files and served by the host.
const { test, expect } = require('./support/fixtures');

const DAILY = 'weather_code,temperature_2m_max,temperature_2m_min,apparent_temperature_max,' +
  'apparent_temperature_min,precipitation_probability_max,precipitation_sum,wind_speed_10m_max,uv_index_max';
const PARIS = { name: 'Paris', region: 'Île-de-France', country: 'FR', lat: 48.85, lon: 2.35 };

// Runs the call in the page and gives back its value or its error message.
function outcome(page, call, arg) {
  return page.evaluate(async ([source, value]) => {
    try {
      return { value: await (0, eval)(source)(value) };
    } catch (error) {
      return { error: error.message };
    }
  }, [call.toString(), arg]);
}

const search = (page, name) => outcome(page, (n) => QuenWeather.searchPlaces(n), name);
const fetchForecast = (page, place) => outcome(page, (p) => QuenWeather.forecast(p), place);

for (const opening of ['files', 'served']) {
  test.describe(`forecast client, ${opening === 'files' ? 'from the app\'s files' : 'served by the host'}`, { tag: opening === 'served' ? ['@host', '@linux-host'] : [] }, () => {
    test.use({ opening });

    test('search and forecast go to the two origins with the exact query strings', async ({ page, openMeteo, context, openApp }) => {
      await openApp({ withInterface: false });
      await context.addCookies([
        { name: 'tracker', value: '1', domain: 'api.open-meteo.com', path: '/', secure: true, sameSite: 'None' },
        { name: 'tracker', value: '1', domain: 'geocoding-api.open-meteo.com', path: '/', secure: true, sameSite: 'None' },
      ]);
      await page.evaluate(() => QuenWeather.approve());
      const places = await search(page, '  Paris ');
      expect(places.value).toEqual([
        { name: 'Paris', region: 'Île-de-France', country: 'FR', lat: 48.85, lon: 2.35 },
        { name: 'Paris', region: 'Texas', country: 'US', lat: 33.66, lon: -95.56 },
        { name: 'Paris', region: 'Tennessee', country: 'US', lat: 36.3, lon: -88.33 },
        { name: 'Paris', region: 'Ontario', country: 'CA', lat: 43.2, lon: -80.38 },
      ]);
      const result = await fetchForecast(page, { name: 'Paris', region: 'Île-de-France', country: 'FR', lat: 48.8566, lon: 2.3522 });
      expect(result.error).toBeUndefined();
      const forecast = result.value;
      expect(forecast.place).toEqual({ name: 'Paris', region: 'Île-de-France', country: 'FR', lat: 48.86, lon: 2.35 });
      expect(forecast.fetched).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
      expect(forecast.days).toHaveLength(16);
      expect(forecast.days[0]).toEqual({
        date: '2025-03-10', source: 'forecast', code: 3, tmax: 13.4, tmin: 4.2, amax: 11.5, amin: 1.1,
        pp: 20, precip: 0, wind: 14.8, uv: 2.85,
      });

      expect(openMeteo.requests.map((r) => r.url)).toEqual([
        'https://geocoding-api.open-meteo.com/v1/search?name=Paris&count=6&language=en&format=json',
        `https://api.open-meteo.com/v1/forecast?latitude=48.86&longitude=2.35&daily=${DAILY}&timezone=auto&forecast_days=16`,
      ]);
      for (const { method, headers } of openMeteo.requests) {
        expect(method).toBe('GET');
        expect(headers.cookie).toBeUndefined();
        expect(headers.referer).toBeUndefined();
      }
      expect(openMeteo.refused).toEqual([]);
    });

    test('every failure text', async ({ page, openMeteo, openApp }) => {
      await openApp({ withInterface: false });
      expect(await search(page, 'Paris')).toEqual({ error: 'Online weather has not been approved.' });
      expect(await fetchForecast(page, PARIS)).toEqual({ error: 'Online weather has not been approved.' });
      expect(await search(page, ' a ')).toEqual({ error: 'Type at least two letters.' });
      expect(openMeteo.requests).toEqual([]);

      await page.evaluate(() => QuenWeather.approve(600000));
      const cases = [
        [{ status: 429, json: { error: true, reason: 'Too many requests' } }, 'The weather service answered 429.'],
        [{ status: 400, json: { error: true, reason: 'Latitude must be in range of -90 to 90°.' } }, 'The weather service answered 400.'],
        [{ body: JSON.stringify({ results: [], pad: 'x'.repeat(400000) }) }, 'Unexpected weather response.'],
        [{ abort: 'internetdisconnected' }, 'Could not reach the weather service. Check your connection.'],
        [{ abort: 'connectionrefused' }, 'Could not reach the weather service. Check your connection.'],
        [{ abort: 'namenotresolved' }, 'Could not reach the weather service. Check your connection.'],
      ];
      for (const [plan, message] of cases) {
        openMeteo.answer(() => plan);
        expect(await search(page, 'Paris'), JSON.stringify(plan).slice(0, 80)).toEqual({ error: message });
        expect(await fetchForecast(page, PARIS)).toEqual({ error: message });
      }
      openMeteo.answer(() => ({ json: { daily: { time: ['2025-03-10'], temperature_2m_max: [9], temperature_2m_min: [null] } } }));
      expect(await fetchForecast(page, PARIS)).toEqual({ error: 'No forecast was returned for this place.' });
      openMeteo.answer(() => ({ body: '<html>busy</html>' }));
      expect((await search(page, 'Paris')).error).toMatch(/JSON/);
      expect(await page.evaluate(() => QuenWeather.approved()), 'failures leave the window as it was').toBe(true);
    });

    test('a long answer gives at most 16 days and keeps only usable ones', async ({ page, openMeteo, openApp }) => {
      await openApp({ withInterface: false });
      const time = Array.from({ length: 20 }, (_, i) => `2025-04-${String(i + 1).padStart(2, '0')}`);
      const tmin = time.map(() => 5);
      tmin[3] = null;
      openMeteo.answer(() => ({ json: { daily: { time, temperature_2m_max: time.map(() => 15), temperature_2m_min: tmin } } }));
      await page.evaluate(() => QuenWeather.approve());
      const { value } = await fetchForecast(page, PARIS);
      expect(value.days.map((d) => d.date)).toEqual(time.slice(0, 16).filter((_, i) => i !== 3));
      expect(value.days[0]).toEqual({ date: '2025-04-01', source: 'forecast', tmax: 15, tmin: 5, pp: 0, precip: 0, wind: 0, uv: 0 });
    });

    test('no answer within 12 seconds: the request is aborted', async ({ page, openMeteo, openApp }) => {
      const start = new Date('2025-03-10T08:00:00Z').getTime();
      await page.clock.install({ time: start });
      await openApp({ withInterface: false });
      await page.clock.pauseAt(start + 60000); // well after the page has loaded
      openMeteo.answer(() => ({ hang: true }));
      await page.evaluate(() => {
        QuenWeather.approve();
        window.pending = QuenWeather.searchPlaces('Paris').then((v) => ({ value: v }), (e) => ({ error: e.message }));
        window.pending.then(() => { window.settled = true; });
      });
      await expect.poll(() => openMeteo.requests.length).toBe(1);
      await page.clock.runFor(11999);
      expect(await page.evaluate(() => window.settled)).toBeUndefined();
      await page.clock.runFor(1);
      expect(await page.evaluate(() => window.pending)).toEqual({ error: 'The weather service did not answer in time.' });
    });

    test('the approval window opens and closes on time, and a request in flight outlives it', async ({ page, openMeteo, openApp }) => {
      const start = new Date('2025-03-10T08:00:00Z').getTime();
      await page.clock.install({ time: start });
      await openApp({ withInterface: false });
      await page.clock.pauseAt(start + 60000); // well after the page has loaded
      expect(await page.evaluate(() => QuenWeather.approved())).toBe(false);
      await page.evaluate(() => QuenWeather.approve());
      await page.clock.runFor(119000);
      expect(await page.evaluate(() => QuenWeather.approved())).toBe(true);

      let release;
      const released = new Promise((resolve) => { release = resolve; });
      openMeteo.answer(async () => {
        await released;
        return undefined; // the recorded answer, once released
      });
      await page.evaluate(() => {
        window.pending = QuenWeather.forecast({ name: 'Paris', lat: 48.8566, lon: 2.3522 })
          .then((v) => ({ days: v.days.length, fetched: v.fetched }), (e) => ({ error: e.message }));
      });
      await expect.poll(() => openMeteo.requests.length).toBe(1);
      await page.clock.runFor(1000);
      expect(await page.evaluate(() => QuenWeather.approved()), 'closed at 120,000 ms').toBe(false);
      await page.clock.runFor(5000);
      release();
      expect(await page.evaluate(() => window.pending)).toEqual({ days: 16, fetched: '2025-03-10T08:03:05.000Z' });
      expect(await search(page, 'Paris')).toEqual({ error: 'Online weather has not been approved.' });
      await page.evaluate(() => QuenWeather.approve(30000));
      expect(await page.evaluate(() => QuenWeather.approved())).toBe(true);
      await page.evaluate(() => QuenWeather.revoke());
      expect(await page.evaluate(() => QuenWeather.approved())).toBe(false);
    });
  });
}
