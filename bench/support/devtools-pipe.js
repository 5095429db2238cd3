// Debian's Chromium, headless, driven over its DevTools pipe with only the calls a benchmark
// makes. A test driver watches every request a page sends (and pauses each one once it routes
// any), which adds milliseconds to each; here the page's own requests go as in a user's browser.
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

function launchBareChromium({ width = 1360, height = 1000 } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vestrolande-bench-chromium-'));
  const child = spawn('/usr/bin/chromium', [
    '--headless', '--disable-gpu', '--remote-debugging-pipe', `--user-data-dir=${profile}`,
    `--window-size=${width},${height}`, '--no-first-run', '--no-default-browser-check',
    ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []), 'about:blank',
  ], { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] });
  const [toBrowser, fromBrowser] = [child.stdio[3], child.stdio[4]];
  const waiting = new Map();
  const listeners = [];
  let lastId = 0;
  let pending = '';

  fromBrowser.on('data', (chunk) => {
    pending += chunk;
    for (let end = pending.indexOf('\0'); end >= 0; end = pending.indexOf('\0')) {
      const message = JSON.parse(pending.slice(0, end));
      pending = pending.slice(end + 1);
      if (message.id && waiting.has(message.id)) {
        const { resolve, reject } = waiting.get(message.id);
        waiting.delete(message.id);
        if (message.error) reject(new Error(`${message.error.message} (${message.error.data || 'no detail'})`));
        else resolve(message.result);
      } else if (message.method) {
        for (const listener of listeners) listener(message);
      }
    }
  });
  child.on('exit', () => {
    for (const { reject } of waiting.values()) reject(new Error('Chromium ended.'));
    waiting.clear();
  });

  const send = (method, params = {}, sessionId = undefined) => new Promise((resolve, reject) => {
    lastId += 1;
    waiting.set(lastId, { resolve, reject });
    toBrowser.write(`${JSON.stringify({ id: lastId, method, params, sessionId })}\0`);
  });

  /**
   * A new tab on `url`; `replace` maps a path ending to a script body served instead of the real
   * one; `trace` names trace categories recorded from before the navigation until stopTrace().
   */
  async function open(url, { replace = {}, trace = null } = {}) {
    const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await send('Target.attachToTarget', { targetId, flatten: true });
    const endings = Object.keys(replace);
    if (endings.length > 0) {
      listeners.push((message) => {
        if (message.sessionId !== sessionId || message.method !== 'Fetch.requestPaused') return;
        const { requestId, request } = message.params;
        const ending = endings.find((end) => new URL(request.url).pathname.endsWith(end));
        send('Fetch.fulfillRequest', {
          requestId, responseCode: 200,
          responseHeaders: [{ name: 'Content-Type', value: 'text/javascript; charset=utf-8' }],
          body: Buffer.from(replace[ending]).toString('base64'),
        }, sessionId).catch(() => {});
      });
      // Only the replaced files are paused; every other request goes straight through.
      await send('Fetch.enable', { patterns: endings.map((end) => ({ urlPattern: `*${end}` })) }, sessionId);
    }
    const traced = [];
    let traceEnded = null;
    if (trace) {
      traceEnded = new Promise((resolve) => {
        listeners.push((message) => {
          if (message.sessionId !== sessionId) return;
          if (message.method === 'Tracing.dataCollected') traced.push(...message.params.value);
          if (message.method === 'Tracing.tracingComplete') resolve(traced);
        });
      });
      await send('Tracing.start', { categories: trace, transferMode: 'ReportEvents' }, sessionId);
    }
    await send('Page.navigate', { url }, sessionId);
    return {
      /** The value of an expression in the page, awaited when it is a promise. */
      async evaluate(expression) {
        const { result, exceptionDetails } = await send('Runtime.evaluate',
          { expression, awaitPromise: true, returnByValue: true }, sessionId);
        if (exceptionDetails) throw new Error(exceptionDetails.exception?.description || exceptionDetails.text);
        return result.value;
      },
      /** Any DevTools command on this tab, such as HeapProfiler.collectGarbage. */
      command: (method, params = {}) => send(method, params, sessionId),
      /** The events recorded since the navigation. */
      async stopTrace() {
        await send('Tracing.end', {}, sessionId);
        return traceEnded;
      },
      close: () => send('Target.closeTarget', { targetId }),
    };
  }

  async function close() {
    await send('Browser.close').catch(() => {});
    if (child.exitCode === null) await new Promise((resolve) => child.once('exit', resolve));
    fs.rmSync(profile, { recursive: true, force: true });
  }

  return { open, close };
}

module.exports = { launchBareChromium };
