// The interface keeps its helpers inside closures: the shell's in app.js, each view's and shared
// part's in its own script under views/ and parts/. These tests reach the real helpers by serving
// those scripts with a line added: app.js hands its helpers to the test as window.__shell (and the
// boot's promise as __shell.booted) just before it boots, and a part's script adds the names it
// declares when the boot starts it. A test file that needs more of them names them:
// exposeShell(page, { expose: [...], read: [...] }); each name is looked up in the script that
// declares it. A method written out says its script first: 'views/today.js: pick(day) { … }'.
const fs = require('node:fs');
const path = require('node:path');
const { uiDir } = require('./support/paths');

const SHELL = 'app.js';
const ENDING = '\n  boot();\n})();\n';
// A part's start() ends by returning what it publishes, the only return at that depth.
const PART_RETURN = /\n {4}return [{\w]/g;

const DEFAULTS = {
  expose: [
    'h', 'iso', 'parse', 'addDays', 'monday', 'todayStr', 'fmtShort', 'fmtLong', 'uid', 'icon',
    'save', 'flush', 'banner', 'toast', 'openDialog', 'confirmBox', 'promptBox', 'dateBox',
    'go', 'renderAll', 'renderNet', 'items', 'byId', 'unit', 'fullPicture', 'isCut', 'catLabel', 'occLabel', 'layoutDef',
    'parts/forecast.js: setFetching(value) { searches = value ? 1 : 0; }',
  ],
  read: ['state', 'view', 'blocked', 'selectedDate', 'saveTimer', 'saveChain'],
};

function scripts() {
  const files = [SHELL];
  for (const folder of ['parts', 'views']) {
    for (const name of fs.readdirSync(path.join(uiDir, folder)).sort()) if (name.endsWith('.js')) files.push(`${folder}/${name}`);
  }
  return new Map(files.map((file) => [file, fs.readFileSync(path.join(uiDir, file), 'utf8')]));
}

// Declared in the script's closure, or in a part's start(): not a local of one of its functions.
const declares = (file, source, name) => new RegExp(`^${file === SHELL ? ' {2}' : ' {2}(?: {2})?'}` +
  `(?:const|let|var|class|function\\*?|async function)\\s+${name.replace('$', '\\$')}\\b`, 'm').test(source);

/** The script that declares `name`; it must be exactly one. */
function home(sources, name) {
  const found = [...sources.keys()].filter((file) => declares(file, sources.get(file), name));
  if (found.length !== 1) {
    throw new Error(`"${name}" is declared in ${found.length ? found.join(' and ') : 'no script of the interface'}: ` +
      'name its script, as in \'views/today.js: name(…) { … }\'.');
  }
  return found[0];
}

/** The members each script adds to __shell, by script: names, getters and written-out methods. */
function membersByScript(sources, { expose = [], read = [] }) {
  const members = new Map();
  const add = (file, member) => members.set(file, [...(members.get(file) || []), member]);
  for (const entry of [...DEFAULTS.expose, ...expose]) {
    const qualified = /^([\w/-]+\.js): ([\s\S]+)$/.exec(entry);
    if (qualified) add(qualified[1], qualified[2]);
    else add(home(sources, entry), entry);
  }
  for (const name of [...DEFAULTS.read, ...read]) add(home(sources, name), `get ${name}() { return ${name}; }`);
  return members;
}

function instrumented(file, source, members) {
  const list = members.join(', ');
  if (file === SHELL) {
    if (!source.endsWith(ENDING)) throw new Error('app.js no longer ends by calling boot() in its closure.');
    return `${source.slice(0, -ENDING.length)}\n  window.__shell = { ${list} };\n  window.__shell.booted = boot();\n})();\n`;
  }
  const returns = [...source.matchAll(PART_RETURN)];
  if (!returns.length) throw new Error(`${file} has no start() that returns what it publishes.`);
  const at = returns[returns.length - 1].index;
  return `${source.slice(0, at)}\n    Object.defineProperties(window.__shell, Object.getOwnPropertyDescriptors({ ${list} }));` +
    source.slice(at);
}

// Call before opening the page; then `await page.evaluate(() => __shell.booted)` waits for the boot.
async function exposeShell(page, names = {}) {
  const sources = scripts();
  const members = membersByScript(sources, names);
  if (!members.has(SHELL)) members.set(SHELL, []);
  for (const [file, list] of members) {
    const body = instrumented(file, sources.get(file), list);
    await page.route((url) => url.pathname.endsWith(`/${file}`), (route) =>
      route.fulfill({ status: 200, contentType: 'text/javascript; charset=utf-8', body }));
  }
}

// Loads the page again and waits for the new boot to finish.
async function reloadShell(page) {
  await page.reload();
  await page.evaluate(() => __shell.booted);
}

module.exports = { exposeShell, reloadShell };
