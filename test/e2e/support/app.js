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

module.exports = { openServed, openFromFiles, fileUrl };
