// The interface keeps its helpers inside its closure and publishes only quenActions. These tests
// reach the real helpers by serving app.js with one line added at the end of that closure, which
// hands them to the test as window.__shell (and the boot's promise as __shell.booted). A test
// file that needs more of the closure names them: exposeShell(page, { expose: [...], read: [...] }).
const fs = require('node:fs');
const path = require('node:path');
const { uiDir } = require('./support/paths');

const ENDING = '\n  boot();\n})();\n';

const EXPOSED = [
  'h', 'iso', 'parse', 'addDays', 'monday', 'todayStr', 'fmtShort', 'fmtLong', 'uid', 'icon',
  'save', 'flush', 'banner', 'toast', 'openDialog', 'confirmBox', 'promptBox', 'dateBox',
  'go', 'renderAll', 'renderNet', 'items', 'byId', 'unit', 'fullPicture', 'isCut', 'catLabel', 'occLabel', 'layoutDef',
];
const READABLE = ['state', 'view', 'blocked', 'selectedDate', 'saveTimer', 'saveChain'];

function instrumentedApp({ expose = [], read = [] } = {}) {
  const source = fs.readFileSync(path.join(uiDir, 'app.js'), 'utf8');
  if (!source.endsWith(ENDING)) throw new Error('app.js no longer ends by calling boot() in its closure.');
  const getters = [...READABLE, ...read].map((name) => `get ${name}() { return ${name}; }`).join(', ');
  const hook = `\n  const booted = boot();\n  window.__shell = { ${[...EXPOSED, ...expose].join(', ')}, ${getters}, booted, ` +
    'setFetching(value) { searches = value ? 1 : 0; } };\n})();\n';
  return source.slice(0, -ENDING.length) + hook;
}

// Call before opening the page; then `await page.evaluate(() => __shell.booted)` waits for the boot.
async function exposeShell(page, names) {
  const body = instrumentedApp(names);
  await page.route((url) => url.pathname.endsWith('/app.js'), (route) =>
    route.fulfill({ status: 200, contentType: 'text/javascript; charset=utf-8', body }));
}

// Loads the page again and waits for the new boot to finish.
async function reloadShell(page) {
  await page.reload();
  await page.evaluate(() => __shell.booted);
}

module.exports = { exposeShell, reloadShell };
