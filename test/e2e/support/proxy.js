// A recording pass-through in front of the host. Some requests never show in the browser's
// own network events (a beacon sent while the page goes away is one); opening the page through
// this proxy lets a test see every request the host answered, and how.
const http = require('node:http');

async function recordingProxy(host) {
  const target = new URL(host.url);
  const seen = []; // { method, path, status } once the host has answered
  const waiting = new Set();

  const server = http.createServer((req, res) => {
    const upstream = http.request({
      hostname: target.hostname,
      port: target.port,
      path: req.url,
      method: req.method,
      // The host answers only to its own address.
      headers: { ...req.headers, host: target.host },
    }, (answer) => {
      seen.push({ method: req.method, path: req.url, status: answer.statusCode });
      for (const check of waiting) check();
      res.writeHead(answer.statusCode, answer.headers);
      answer.pipe(res);
    });
    upstream.on('error', () => {
      seen.push({ method: req.method, path: req.url, status: 502 });
      res.writeHead(502).end();
    });
    req.pipe(upstream);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));

  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    seen,
    // Resolves with the first answered request that matches, waiting up to `ms`.
    waitFor(match, ms = 10000) {
      return new Promise((resolve, reject) => {
        const check = () => {
          const found = seen.find(match);
          if (!found) return;
          cleanup();
          resolve(found);
        };
        const timer = setTimeout(() => {
          cleanup();
          reject(new Error('The host was not asked for what the test waited for.'));
        }, ms);
        const cleanup = () => {
          clearTimeout(timer);
          waiting.delete(check);
        };
        waiting.add(check);
        check();
      });
    },
    close: () => new Promise((resolve) => {
      server.closeAllConnections();
      server.close(resolve);
    }),
  };
}

module.exports = { recordingProxy };
