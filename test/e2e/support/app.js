// Two ways to open the app in a test page: served by the real host, or from its files.
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { uiDir } = require('./paths');

const fileUrl = pathToFileURL(path.join(uiDir, 'index.html')).href;

// With { withInterface: false } the page runs without app.js, so a test drives the services
// alone and the interface's own start-up (store, photos, forecast) does not interleave.
async function open(page, url, { withInterface = true } = {}) {
  if (!withInterface) {
    await page.route((u) => u.pathname.endsWith('/app.js'), (route) =>
      route.fulfill({ status: 200, contentType: 'text/javascript; charset=utf-8', body: '' }));
  }
  await page.goto(url);
}

// Opens the page the host serves, with its token written in.
function openServed(page, host, options) {
  return open(page, host.url, options);
}

// Opens ui/index.html straight from its file, as a browser does without the host.
function openFromFiles(page, options) {
  return open(page, fileUrl, options);
}

// Runs `source` (a function, sent as text) in the page with `args`, and gives back its value,
// or the error's message and name when it throws or rejects.
function callInPage(page, source, ...args) {
  return page.evaluate(async ([text, values]) => {
    try {
      return { value: await (0, eval)(text)(...values) };
    } catch (error) {
      return { error: error.message, name: error.name };
    }
  }, [source.toString(), args]);
}

module.exports = { openServed, openFromFiles, fileUrl, callInPage };
