// Forecast client: finds places and fetches a 16-day daily forecast from Open-Meteo, and a
// trip's weather: the forecast for its days within reach, the same days a year earlier from
// Open-Meteo's archive for the others. It is the only code that talks to the network outside
// the computer, and it sends nothing unless the interface has just opened a short approval window.
(function () {
  'use strict';

  // These three origins must stay equal to the connect sources of the page's security policy.
  const GEOCODING_ORIGIN = 'https://geocoding-api.open-meteo.com';
  const FORECAST_ORIGIN = 'https://api.open-meteo.com';
  const ARCHIVE_ORIGIN = 'https://archive-api.open-meteo.com';

  const DEFAULT_APPROVAL_MS = 120000;
  const TIMEOUT_MS = 12000;
  const MAX_BODY_CHARS = 400000;
  const MAX_DAYS = 16;
  const TEXT_LIMIT = 80;
  const DAILY_VARIABLES = [
    'weather_code',
    'temperature_2m_max',
    'temperature_2m_min',
    'apparent_temperature_max',
    'apparent_temperature_min',
    'precipitation_probability_max',
    'precipitation_sum',
    'wind_speed_10m_max',
    'uv_index_max',
  ];
  // The archive's daily fields nearest the forecast's: it keeps no chance of rain (a past day's
  // rain is its sum) and no UV index.
  const ARCHIVE_VARIABLES = [
    'weather_code',
    'temperature_2m_max',
    'temperature_2m_min',
    'apparent_temperature_max',
    'apparent_temperature_min',
    'precipitation_sum',
    'wind_speed_10m_max',
  ];
  // The archive runs about five days behind today.
  const ARCHIVE_LAG_DAYS = 5;
  const DAY_MS = 86400000;
  const DATE_KEY = /^[0-9]{4}-[0-9]{2}-[0-9]{2}$/;
  const UNREADABLE = 'Unexpected weather response.';

  // Milliseconds since the epoch until which requests may start; 0 means not approved.
  let approvalEnd = 0;

  function approve(ms) {
    approvalEnd = Date.now() + (ms || DEFAULT_APPROVAL_MS);
  }

  function revoke() {
    approvalEnd = 0;
  }

  function approved() {
    return Date.now() < approvalEnd;
  }

  async function fetchJson(url) {
    if (!approved()) throw new Error('Online weather has not been approved.');
    const controller = new AbortController();
    let timedOut = false;
    const timer = setTimeout(() => {
      timedOut = true;
      controller.abort();
    }, TIMEOUT_MS);
    const late = () => new Error('The weather service did not answer in time.');
    try {
      let response;
      try {
        response = await fetch(url, {
          method: 'GET',
          mode: 'cors',
          credentials: 'omit',
          referrerPolicy: 'no-referrer',
          cache: 'no-store',
          signal: controller.signal,
        });
      } catch (error) {
        if (timedOut) throw late();
        throw new Error('Could not reach the weather service. Check your connection.');
      }
      if (!response.ok) {
        const refused = new Error('The weather service answered ' + response.status + '.');
        refused.status = response.status;
        throw refused;
      }
      let text;
      try {
        text = await response.text();
      } catch (error) {
        if (timedOut) throw late();
        throw error;
      }
      if (text.length > MAX_BODY_CHARS) throw new Error(UNREADABLE);
      return JSON.parse(text);
    } finally {
      clearTimeout(timer);
    }
  }

  // Two decimals (about 1 km), halves going up; adding 0 turns a negative zero into 0.
  function roundCoordinate(value) {
    return Math.round(value * 100) / 100 + 0;
  }

  function shortText(value) {
    return typeof value === 'string' ? value.slice(0, TEXT_LIMIT) : '';
  }

  // The search text is cut to 80 code units; a cut through a surrogate pair would leave a
  // half character that encodeURIComponent cannot encode, so that half goes too.
  function searchText(name) {
    let text = String(name == null ? '' : name).trim().slice(0, TEXT_LIMIT);
    if (/[\uD800-\uDBFF]$/.test(text)) text = text.slice(0, -1);
    return text;
  }

  async function searchPlaces(name) {
    const text = searchText(name);
    if (text.length < 2) throw new Error('Type at least two letters.');
    const answer = await fetchJson(
      GEOCODING_ORIGIN + '/v1/search?name=' + encodeURIComponent(text) +
      '&count=6&language=en&format=json');
    const results = answer && Array.isArray(answer.results) ? answer.results : [];
    return results
      .filter((r) => r && Number.isFinite(r.latitude) && Number.isFinite(r.longitude))
      .map((r) => ({
        name: shortText(r.name),
        region: shortText(r.admin1),
        country: shortText(typeof r.country_code === 'string' && r.country_code !== '' ? r.country_code : r.country),
        lat: roundCoordinate(r.latitude),
        lon: roundCoordinate(r.longitude),
      }));
  }

  function dailyValue(daily, variable, i) {
    const series = daily[variable];
    if (!Array.isArray(series)) return undefined;
    return Number.isFinite(series[i]) ? series[i] : undefined;
  }

  function buildDay(daily, date, i) {
    const at = (variable) => dailyValue(daily, variable, i);
    const day = { date, source: 'forecast' };
    const code = at('weather_code');
    if (code !== undefined) day.code = code;
    const optional = [
      ['tmax', 'temperature_2m_max'],
      ['tmin', 'temperature_2m_min'],
      ['amax', 'apparent_temperature_max'],
      ['amin', 'apparent_temperature_min'],
    ];
    for (const [field, variable] of optional) {
      const value = at(variable);
      if (value !== undefined) day[field] = value;
    }
    day.pp = at('precipitation_probability_max') ?? 0;
    day.precip = at('precipitation_sum') ?? 0;
    day.wind = at('wind_speed_10m_max') ?? 0;
    day.uv = at('uv_index_max') ?? 0;
    return day;
  }

  async function forecast(place) {
    const lat = roundCoordinate(place.lat);
    const lon = roundCoordinate(place.lon);
    const answer = await fetchJson(
      FORECAST_ORIGIN + '/v1/forecast?latitude=' + lat + '&longitude=' + lon +
      '&daily=' + DAILY_VARIABLES.join(',') + '&timezone=auto&forecast_days=' + MAX_DAYS);
    const daily = answer && typeof answer.daily === 'object' && answer.daily !== null ? answer.daily : {};
    const times = Array.isArray(daily.time) ? daily.time.slice(0, MAX_DAYS) : [];
    const days = times
      .map((date, i) => buildDay(daily, date, i))
      .filter((day) => typeof day.date === 'string' && DATE_KEY.test(day.date) &&
        Number.isFinite(day.tmax) && Number.isFinite(day.tmin));
    if (days.length === 0) throw new Error('No forecast was returned for this place.');
    return answerFor(place, days);
  }

  // The place as given, its coordinates rounded, with the days and the time they were fetched.
  function answerFor(place, days) {
    return {
      place: {
        name: place.name,
        region: place.region || '',
        country: place.country || '',
        lat: roundCoordinate(place.lat),
        lon: roundCoordinate(place.lon),
      },
      fetched: new Date().toISOString(),
      days,
    };
  }

  // ---- A trip's weather ----

  const pad = (n, width) => String(n).padStart(width, '0');
  const keyOfUtc = (d) => pad(d.getUTCFullYear(), 4) + '-' + pad(d.getUTCMonth() + 1, 2) + '-' + pad(d.getUTCDate(), 2);
  const noonOf = (key) => Date.UTC(Number(key.slice(0, 4)), Number(key.slice(5, 7)) - 1, Number(key.slice(8, 10)), 12);
  const isCalendarDay = (key) => typeof key === 'string' && DATE_KEY.test(key) && keyOfUtc(new Date(noonOf(key))) === key;
  const shift = (key, days) => keyOfUtc(new Date(noonOf(key) + days * DAY_MS));

  function localToday() {
    const now = new Date();
    return pad(now.getFullYear(), 4) + '-' + pad(now.getMonth() + 1, 2) + '-' + pad(now.getDate(), 2);
  }

  // The same day a year earlier; 29 February, which that year lacks, becomes 28 February.
  function yearEarlier(key) {
    const year = pad(Number(key.slice(0, 4)) - 1, 4);
    const same = year + key.slice(4);
    return isCalendarDay(same) ? same : year + '-02-28';
  }

  // The trip's errors as sentences the user can act on; the shared fetch's others pass as they are.
  function tripError(error) {
    if (error && error.status) {
      return new Error('The weather service refused the request (' + error.status + '). ' +
        'Try again later, or set the weather of these days by hand.');
    }
    if (error instanceof SyntaxError || (error && error.message === UNREADABLE)) {
      return new Error('The weather service sent an answer that could not be read. ' +
        'Try again later, or set the weather of these days by hand.');
    }
    return error;
  }

  async function archiveDays(place, dates) {
    const lat = roundCoordinate(place.lat);
    const lon = roundCoordinate(place.lon);
    const sources = dates.map(yearEarlier);
    const start = sources.reduce((a, b) => (b < a ? b : a));
    const end = sources.reduce((a, b) => (b > a ? b : a));
    const answer = await fetchJson(
      ARCHIVE_ORIGIN + '/v1/archive?latitude=' + lat + '&longitude=' + lon + '&start_date=' + start + '&end_date=' + end +
      '&daily=' + ARCHIVE_VARIABLES.join(',') + '&timezone=auto');
    const daily = answer && typeof answer.daily === 'object' && answer.daily !== null ? answer.daily : {};
    const times = Array.isArray(daily.time) ? daily.time : [];
    const found = new Map();
    times.forEach((date, i) => found.set(date, i));
    const days = [];
    dates.forEach((date, k) => {
      const i = found.get(sources[k]);
      if (i === undefined) return;
      const day = buildDay(daily, date, i);
      day.source = 'archive';
      if (Number.isFinite(day.tmax) && Number.isFinite(day.tmin)) days.push(day);
    });
    return days;
  }

  /**
   * The weather of a trip's days at a place: each day within the forecast's reach from the
   * forecast, each other day from the same day a year earlier in the archive, marked with
   * `source` "archive". Days that neither reaches (a year earlier is not yet archived) are left
   * out. Gives `place`, `fetched` and `days` in the order of `dates`.
   */
  async function tripWeather(place, dates) {
    if (!place || !Number.isFinite(place.lat) || !Number.isFinite(place.lon)) {
      throw new Error('Choose where the trip goes first.');
    }
    const wanted = [...new Set((Array.isArray(dates) ? dates : []).filter(isCalendarDay))];
    if (!wanted.length) throw new Error('Choose the days of the trip first.');
    const today = localToday();
    const reach = shift(today, MAX_DAYS - 1);
    const byDate = new Map();
    try {
      // The place's own today may be a day off the computer's: the answer says which days it has.
      if (wanted.some((date) => date >= shift(today, -1) && date <= shift(reach, 1))) {
        const near = await forecast(place);
        for (const day of near.days) byDate.set(day.date, day);
      }
      const archived = shift(today, -ARCHIVE_LAG_DAYS);
      const far = wanted.filter((date) => !byDate.has(date) && yearEarlier(date) <= archived);
      if (far.length) for (const day of await archiveDays(place, far)) byDate.set(day.date, day);
    } catch (error) {
      throw tripError(error);
    }
    const days = wanted.filter((date) => byDate.has(date)).map((date) => byDate.get(date));
    if (!days.length) throw new Error('No weather was found for these days. Set it by hand.');
    return answerFor(place, days);
  }

  window.QuenWeather = Object.freeze({ approve, revoke, approved, searchPlaces, forecast, tripWeather });
})();
