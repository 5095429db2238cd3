// Forecast client: finds places and fetches a 16-day daily forecast from Open-Meteo.
// It is the only code that talks to the network outside the computer, and it sends nothing
// unless the interface has just opened a short approval window.
(function () {
  'use strict';

  // These two origins must stay equal to the connect sources of the page's security policy.
  const GEOCODING_ORIGIN = 'https://geocoding-api.open-meteo.com';
  const FORECAST_ORIGIN = 'https://api.open-meteo.com';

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
  const DATE_KEY = /^[0-9]{4}-[0-9]{2}-[0-9]{2}$/;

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
      if (!response.ok) throw new Error('The weather service answered ' + response.status + '.');
      let text;
      try {
        text = await response.text();
      } catch (error) {
        if (timedOut) throw late();
        throw error;
      }
      if (text.length > MAX_BODY_CHARS) throw new Error('Unexpected weather response.');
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
    return {
      place: {
        name: place.name,
        region: place.region || '',
        country: place.country || '',
        lat,
        lon,
      },
      fetched: new Date().toISOString(),
      days,
    };
  }

  window.QuenWeather = Object.freeze({ approve, revoke, approved, searchPlaces, forecast });
})();
