// Keeps every browser test on this machine: the three Open-Meteo origins are answered from
// recorded fixtures (or by a test's own answer), and any other request that would leave the
// machine is refused and noted.
const fs = require('node:fs');
const path = require('node:path');
const { fixturesDir } = require('./paths');

const GEOCODING = 'https://geocoding-api.open-meteo.com';
const FORECAST = 'https://api.open-meteo.com';
const ARCHIVE = 'https://archive-api.open-meteo.com';

function isLocal(url) {
  return ['file:', 'data:', 'blob:', 'about:'].includes(url.protocol) ||
    url.hostname === '127.0.0.1' || url.hostname === 'localhost';
}

function fixture(name) {
  return fs.readFileSync(path.join(fixturesDir, name), 'utf8');
}

// The recorded answer for a request to one of the three origins.
function recordedAnswer(url) {
  if (url.origin === GEOCODING && url.pathname === '/v1/search') {
    const name = (url.searchParams.get('name') || '').toLowerCase().replace(/[^a-z0-9]+/g, '-');
    const file = `geocoding-${name}.json`;
    return { body: fs.existsSync(path.join(fixturesDir, file)) ? fixture(file) : fixture('geocoding-none.json') };
  }
  if (url.origin === FORECAST && url.pathname === '/v1/forecast') return { body: fixture('forecast-paris.json') };
  if (url.origin === ARCHIVE && url.pathname === '/v1/archive') return { body: fixture('archive-paris.json') };
  return { status: 404, body: fixture('open-meteo-error.json') };
}

class OpenMeteo {
  constructor() {
    this.requests = []; // every request to the three origins: { url, headers, method }
    this.refused = []; // every other request that tried to leave the machine
    this.handler = null;
  }

  // A test's own answer: handler(url: URL, request) → { status, body, json, headers } to
  // answer, { abort: errorCode } to fail the request, { hang: true } never to answer,
  // { delayMs } to answer late, or undefined for the recorded answer.
  answer(handler) {
    this.handler = handler;
  }

  async route(route) {
    const request = route.request();
    const url = new URL(request.url());
    this.requests.push({ url: request.url(), method: request.method(), headers: await request.allHeaders() });
    const own = this.handler ? await this.handler(url, request) : undefined;
    const plan = own || recordedAnswer(url);
    if (plan.abort) return route.abort(plan.abort);
    if (plan.hang) return undefined;
    if (plan.delayMs) await new Promise((resolve) => setTimeout(resolve, plan.delayMs));
    const body = plan.json !== undefined ? JSON.stringify(plan.json) : plan.body;
    return route.fulfill({
      status: plan.status || 200,
      // The service allows any origin, as the page's own calls need.
      headers: { 'content-type': 'application/json; charset=utf-8', 'access-control-allow-origin': '*', ...plan.headers },
      body,
    }).catch(() => {}); // the page may have given up on the request meanwhile
  }
}

async function keepOnThisMachine(context) {
  const openMeteo = new OpenMeteo();
  await context.route((url) => !isLocal(url), async (route) => {
    const url = new URL(route.request().url());
    if ([GEOCODING, FORECAST, ARCHIVE].includes(url.origin)) return openMeteo.route(route);
    openMeteo.refused.push(url.href);
    return route.abort('blockedbyclient');
  });
  return openMeteo;
}

// Notes in the open page each answer the app reads, by its address, a task after the reading: by
// then everything the app does with the answer has run. Gives a function listing what was read.
async function noteAnswersRead(page) {
  await page.evaluate(() => {
    window.__answersRead = [];
    const read = Response.prototype.text;
    Response.prototype.text = async function text() {
      const body = await read.call(this);
      const { url } = this;
      setTimeout(() => window.__answersRead.push(url));
      return body;
    };
  });
  return () => page.evaluate(() => window.__answersRead.slice());
}

module.exports = { keepOnThisMachine, noteAnswersRead, GEOCODING, FORECAST, ARCHIVE };
