// The Windows executable under Wine, where it differs from the Linux host: UTF-16 paths with
// non-ASCII letters and apostrophes, the browser search over the program folders, the hidden
// start of the browser and its watcher, the hand-over to a running instance, the default-browser
// opener, the Start-menu shortcut through PowerShell, and the fatal path.
// Needs VESTROLANDE_WRAPPER=wine, WINEPREFIX (made by prepare-prefix.sh) and the stand-in program
// built beside the executable (VESTROLANDE_RECORDER); test/windows/run.sh sets all three.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFile, spawn } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { executable, underWine, toHostPath, freshFolder, spawnHost, watch, waitForLines, startHost, root } =
  require('../support/host-process');
const { api } = require('../support/raw-http');

const prefix = process.env.WINEPREFIX;
const recorder = path.resolve(root, process.env.VESTROLANDE_RECORDER || 'build/mingw/host/windows_test_recorder.exe');
const skip = !underWine || !prefix ? 'needs VESTROLANDE_WRAPPER=wine and WINEPREFIX (test/windows/run.sh)' : false;

const SWITCHES = ['--no-first-run', '--no-default-browser-check', '--disable-background-mode', '--disable-sync',
  '--disable-features=Translate,msEdgeStartupBoost', '--window-size=1360,900'];
const STARTF_USESHOWWINDOW = 1;
const SW_HIDE = 0;

// C: is the prefix's own drive and Z: the Linux root.
function linuxPath(windowsPath) {
  const [, drive, rest] = /^([A-Za-z]):\\(.*)$/.exec(windowsPath);
  const parts = rest.split('\\').filter(Boolean);
  return drive.toUpperCase() === 'Z' ? path.join('/', ...parts) : path.join(prefix, 'drive_c', ...parts);
}

const wineEnv = (extra = {}) => ({ ...process.env, WINEDEBUG: '-all', ...extra });

function run(program, args, env) {
  return new Promise((resolve, reject) => {
    execFile('wine', [program, ...args], { env: wineEnv(env) }, (error) => (error ? reject(error) : resolve()));
  });
}

function within(promise, ms, what) {
  let timer;
  const late = new Promise((_, reject) => { timer = setTimeout(() => reject(new Error(`${what} took over ${ms} ms`)), ms); });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

async function until(condition, ms, what) {
  await within((async () => { while (!condition()) await new Promise((resolve) => setTimeout(resolve, 100)); })(), ms, what);
}

const readRecord = (file) => (fs.existsSync(file)
  ? fs.readFileSync(file, 'utf8').split('\n').filter(Boolean).map((line) => JSON.parse(line)) : []);

// A copy of the stand-in program at `windowsPath`.
function placeRecorder(windowsPath) {
  const file = linuxPath(windowsPath);
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.copyFileSync(recorder, file);
  return file;
}

// Starts `exe` (a copy of the executable, say) with -serve and reads its announcement and token.
async function serveFrom(exe, dataFolder, env) {
  const child = spawn('wine', [exe, '-serve', '-data', toHostPath(dataFolder)],
    { stdio: ['ignore', 'pipe', 'pipe'], env: wineEnv(env) });
  const { seen, exited } = watch(child);
  const lines = await waitForLines(child, seen, 2);
  const record = JSON.parse(fs.readFileSync(path.join(dataFolder, 'instance.json'), 'utf8'));
  return {
    port: record.port, token: record.token, lines, exited,
    async stop() { if (child.exitCode === null) child.kill('SIGKILL'); await exited; },
  };
}

describe('the Windows executable under Wine', { skip }, () => {
  let scratch;
  let folders;  // where this Windows keeps APPDATA, LocalAppData and the program folders
  let browsers;  // every place the host looks for a browser

  const removeBrowsers = () => { for (const file of browsers) fs.rmSync(file, { recursive: true, force: true }); };

  before(async () => {
    scratch = freshFolder('vestrolande-wine-');
    const record = path.join(scratch, 'folders.jsonl');
    await run(recorder, [], { VESTROLANDE_RECORD: toHostPath(record) });
    folders = readRecord(record)[0].env;
    browsers = ['ProgramFiles(x86)', 'ProgramFiles', 'LocalAppData'].flatMap((base) => [
      'Microsoft\\Edge\\Application\\msedge.exe', 'Google\\Chrome\\Application\\chrome.exe',
      'BraveSoftware\\Brave-Browser\\Application\\brave.exe', 'Chromium\\Application\\chrome.exe',
    ].map((candidate) => linuxPath(`${folders[base]}\\${candidate}`)));
    removeBrowsers();  // left behind by an interrupted run
  });

  after(() => {
    removeBrowsers();
    fs.rmSync(scratch, { recursive: true, force: true });
  });

  it('keeps a wardrobe and its photos in folders named with non-ASCII letters and apostrophes', async () => {
    for (const name of ['Zoë Ångström', "O'Neill", 'Renée ‘Ré’ Ørsted – 日本']) {
      const data = path.join(scratch, name, 'wardrobe data');
      fs.mkdirSync(data, { recursive: true });
      const host = await startHost({ dataDir: data });
      try {
        const shown = toHostPath(data);
        assert.equal(host.announcedDataFolder, shown);
        assert.deepEqual((await api(host, { action: 'location' })).reply, { ok: true, value: shown });

        const first = JSON.stringify({ app: 'Vestrolande', version: 1, items: [{ id: 'a', name: `${name}’s coat` }] });
        const second = JSON.stringify({ app: 'Vestrolande', version: 1, items: [] });
        for (const payload of [first, second]) {
          assert.deepEqual((await api(host, { action: 'save', payload })).reply, { ok: true, value: true });
        }
        assert.deepEqual((await api(host, { action: 'load' })).reply, { ok: true, value: second });
        assert.equal(fs.readFileSync(path.join(data, 'wardrobe.json'), 'utf8'), second);
        assert.equal(fs.readFileSync(path.join(data, 'wardrobe.previous.json'), 'utf8'), first);

        const png = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGNgYGBgAAAABQABpfZFQAAAAABJRU5ErkJggg==';
        const jpeg = 'data:image/jpeg;base64,/9j/4AAQSkZJRgABAQ==';
        assert.deepEqual((await api(host, { action: 'putPhoto', id: 'p1', payload: png })).reply, { ok: true, value: true });
        assert.deepEqual((await api(host, { action: 'putPhoto', id: 'o1', payload: jpeg })).reply, { ok: true, value: true });
        assert.deepEqual((await api(host, { action: 'getPhoto', id: 'p1' })).reply, { ok: true, value: png });
        assert.deepEqual((await api(host, { action: 'listPhotos' })).reply, { ok: true, value: ['o1', 'p1'] });
        assert.deepEqual(fs.readdirSync(path.join(data, 'photos')).sort(), ['o1.jpg', 'p1.png']);
        assert.deepEqual((await api(host, { action: 'deletePhoto', id: 'o1' })).reply, { ok: true, value: true });
        assert.deepEqual((await api(host, { action: 'listPhotos' })).reply, { ok: true, value: ['p1'] });
        assert.deepEqual(fs.readdirSync(data).filter((file) => file.endsWith('.tmp')), []);
      } finally {
        await host.stop();
      }
    }
  });

  it('makes a relative -data folder absolute against a working folder with such a name', async () => {
    const working = path.join(scratch, 'Zoë Ångström', "O'Neill’s");
    fs.mkdirSync(working, { recursive: true });
    const data = path.join(working, 'Garderobe für Zoë');
    const host = await startHost({ dataDir: data, dataArg: 'Garderobe für Zoë', cwd: working });
    try {
      assert.deepEqual((await api(host, { action: 'location' })).reply, { ok: true, value: toHostPath(data) });
      assert.ok(fs.statSync(path.join(data, 'photos')).isDirectory());
    } finally {
      await host.stop();
    }
  });

  it('keeps its wardrobe in %APPDATA%\\Vestrolande by default', async () => {
    const expected = `${folders.APPDATA}\\Vestrolande`;
    assert.match(expected, /Zoë Ångström O'Neill/, 'the prefix gives the user a profile folder with such a name');
    const child = spawnHost(['-serve']);
    const { seen, exited } = watch(child);
    try {
      const [, announced] = await waitForLines(child, seen, 2);
      assert.equal(announced, `data: ${expected}`);
      const record = JSON.parse(fs.readFileSync(path.join(linuxPath(expected), 'instance.json'), 'utf8'));
      const reply = await api(record, { action: 'location' });
      assert.deepEqual(reply.reply, { ok: true, value: expected });
      assert.ok(fs.statSync(path.join(linuxPath(expected), 'photos')).isDirectory());
    } finally {
      child.kill('SIGKILL');
      await exited;
      fs.rmSync(linuxPath(expected), { recursive: true, force: true });
    }
  });

  it('replaces wardrobe.json once a reader lets go of it, waiting up to two seconds', async () => {
    // Windows refuses to rename over a file that another program holds open, as a load or a
    // virus scanner may for a moment.
    const data = path.join(scratch, 'Zoë busy wardrobe');
    fs.mkdirSync(data, { recursive: true });
    const wardrobe = path.join(data, 'wardrobe.json');
    const doc = (note) => JSON.stringify({ app: 'Vestrolande', version: 1, items: [], note });
    const host = await startHost({ dataDir: data });
    try {
      assert.deepEqual((await api(host, { action: 'save', payload: doc('first') })).reply, { ok: true, value: true });
      const refused = new RegExp(`^Vestrolande could not replace ${toHostPath(wardrobe).replace(/[\\.]/g, '\\$&')}: [^.]+\\.$`);
      for (const [holdMs, second, saves] of [['800', doc('second'), true], ['4000', doc('third'), false]]) {
        const record = path.join(scratch, `reader-${holdMs}.jsonl`);
        const reader = run(recorder, [], {
          VESTROLANDE_RECORD: toHostPath(record), VESTROLANDE_RECORD_HOLD: toHostPath(wardrobe), VESTROLANDE_RECORD_LIFE_MS: holdMs,
        });
        await until(() => readRecord(record).length > 0, 10000, 'the reader opening the file');
        const saved = fs.readFileSync(wardrobe, 'utf8');
        const { reply } = await api(host, { action: 'save', payload: second });
        if (saves) {
          assert.deepEqual(reply, { ok: true, value: true }, `held ${holdMs} ms`);
        } else {
          assert.equal(reply.ok, false);
          assert.match(reply.error, refused);
        }
        assert.equal(fs.readFileSync(wardrobe, 'utf8'), saves ? second : saved);
        await reader;
      }
    } finally {
      await host.stop();
    }
  });

  describe('the browser window', () => {
    const record = () => path.join(scratch, 'browser.jsonl');
    let edge;

    before(() => {
      // Edge under LocalAppData wins over Chrome under ProgramFiles, and a folder named like
      // Edge's program under ProgramFiles(x86) is no browser.
      edge = `${folders.LocalAppData}\\Microsoft\\Edge\\Application\\msedge.exe`;
      placeRecorder(edge);
      placeRecorder(`${folders.ProgramFiles}\\Google\\Chrome\\Application\\chrome.exe`);
      fs.mkdirSync(linuxPath(`${folders['ProgramFiles(x86)']}\\Microsoft\\Edge\\Application\\msedge.exe`), { recursive: true });
    });

    after(() => removeBrowsers());

    it('starts the preferred browser hidden with the eight switches, and ends once its window closes', async () => {
      fs.rmSync(record(), { force: true });
      const data = path.join(scratch, 'Zoë Ångström', "O'Neill window");
      const startedAt = Date.now();
      const child = spawnHost(['-data', toHostPath(data)],
        { env: { VESTROLANDE_RECORD: toHostPath(record()), VESTROLANDE_RECORD_LIFE_MS: '9000' } });
      const { code } = await within(watch(child).exited, 60000, 'the host ending after its window closed');
      const lived = Date.now() - startedAt;

      assert.equal(code, 0);
      assert.ok(lived > 9000 && lived < 25000, `the host lived ${lived} ms`);
      assert.equal(fs.existsSync(path.join(data, 'instance.json')), false);
      const [started, ...more] = readRecord(record());
      assert.deepEqual(more, []);
      assert.equal(started.program, edge);
      assert.match(started.args[0], /^--app=http:\/\/127\.0\.0\.1:\d+\/$/);
      assert.deepEqual(started.args.slice(1), [`--user-data-dir=${toHostPath(data)}\\window`, ...SWITCHES]);
      assert.equal(started.startupFlags & STARTF_USESHOWWINDOW, STARTF_USESHOWWINDOW);
      assert.equal(started.showWindow, SW_HIDE);
    });

    it('hands over to the instance already running: a window on its port, then exit status 0', async () => {
      fs.rmSync(record(), { force: true });
      const data = path.join(scratch, "O'Neill hand-over");
      fs.mkdirSync(data, { recursive: true });
      const running = await startHost({ dataDir: data });
      try {
        const child = spawnHost(['-data', toHostPath(data)], { env: { VESTROLANDE_RECORD: toHostPath(record()) } });
        const { code } = await within(watch(child).exited, 30000, 'the second start');
        assert.equal(code, 0);
        // The browser is left to start on its own; the second instance does not wait for it.
        await until(() => readRecord(record()).length > 0, 10000, 'the browser starting');
        const [started] = readRecord(record());
        assert.equal(started.args[0], `--app=http://127.0.0.1:${running.port}/`);
        assert.ok(running.alive());
        assert.equal(JSON.parse(fs.readFileSync(path.join(data, 'instance.json'), 'utf8')).token, running.token);
      } finally {
        await running.stop();
      }
    });
  });

  it('without a browser, shows the window through rundll32 url.dll,FileProtocolHandler, as it opens links', async () => {
    const bin = path.join(scratch, 'bin');
    placeRecorder(`${toHostPath(bin)}\\rundll32.exe`);
    const rundll32 = path.join(scratch, 'rundll32.jsonl');
    const data = path.join(scratch, 'Zoë default browser');
    const child = spawnHost(['-data', toHostPath(data)],
      { env: { WINEPATH: toHostPath(bin), VESTROLANDE_RECORD: toHostPath(rundll32) } });
    const { exited } = watch(child);
    try {
      const instance = path.join(data, 'instance.json');
      await until(() => readRecord(rundll32).length > 0, 30000, 'the default browser opener');
      const host = JSON.parse(fs.readFileSync(instance, 'utf8'));
      const [shown] = readRecord(rundll32);
      assert.equal(shown.program, `${toHostPath(bin)}\\rundll32.exe`);
      assert.deepEqual(shown.args, ['url.dll,FileProtocolHandler', `http://127.0.0.1:${host.port}/`]);
      assert.equal(shown.showWindow, SW_HIDE);

      const link = 'https://open-meteo.com/en/docs?latitude=52.52&longitude=13.41';
      assert.deepEqual((await api(host, { action: 'open', url: link })).reply, { ok: true, value: true });
      await until(() => readRecord(rundll32).length > 1, 10000, 'the link reaching the opener');
      assert.deepEqual(readRecord(rundll32)[1].args, ['url.dll,FileProtocolHandler', link]);
      assert.equal(child.exitCode, null, 'with no window of its own the host lives on the page');
    } finally {
      child.kill('SIGKILL');
      await exited;
    }
  });

  describe('the Start-menu shortcut', () => {
    const bin = () => path.join(scratch, 'powershell');
    let exe;
    let programs;

    before(() => {
      placeRecorder(`${toHostPath(bin())}\\powershell.exe`);
      // The program in a folder whose name needs PowerShell's quoting.
      exe = path.join(scratch, "Zoë's ‘Ångström’ apps", 'Vestrolande.exe');
      fs.mkdirSync(path.dirname(exe), { recursive: true });
      fs.copyFileSync(executable, exe);
      programs = linuxPath(`${folders.APPDATA}\\Microsoft\\Windows\\Start Menu\\Programs`);
    });

    const quoted = (text) => `'${text.replace(/['\u2018\u2019\u201a\u201b]/g, (mark) => mark + mark)}'`;

    async function shortcutWith(behaviour) {
      const record = path.join(scratch, 'powershell.jsonl');
      fs.rmSync(record, { force: true });
      const data = path.join(scratch, 'shortcut data');
      const host = await serveFrom(exe, data, { WINEPATH: toHostPath(bin()), VESTROLANDE_RECORD: toHostPath(record), ...behaviour });
      try {
        return { reply: (await api(host, { action: 'shortcut' })).reply, runs: readRecord(record) };
      } finally {
        await host.stop();
      }
    }

    it('runs PowerShell with the WScript.Shell script, every value quoted', async () => {
      const { reply, runs } = await shortcutWith({});
      assert.deepEqual(reply, { ok: true, value: 'Start menu' });
      const target = toHostPath(exe);
      const folder = toHostPath(path.dirname(exe));
      const script = `$s=(New-Object -ComObject WScript.Shell).CreateShortcut(${quoted(`${folders.APPDATA}\\Microsoft\\Windows\\Start Menu\\Programs\\Vestrolande.lnk`)})` +
        `;$s.TargetPath=${quoted(target)};$s.WorkingDirectory=${quoted(folder)};$s.IconLocation=${quoted(`${target},0`)}` +
        ";$s.Description='Vestrolande wardrobe stylist';$s.Save()";
      assert.equal(runs.length, 1);
      assert.equal(runs[0].program, `${toHostPath(bin())}\\powershell.exe`);
      assert.deepEqual(runs[0].args, ['-NoProfile', '-NonInteractive', '-ExecutionPolicy', 'Bypass', '-Command', script]);
      assert.match(script, /Zo(ë|ë)''s ‘‘Ångström’’ apps/);
      assert.equal(runs[0].showWindow, SW_HIDE);
    });

    it('reports what PowerShell wrote when it fails', async () => {
      const cases = [
        [{ VESTROLANDE_RECORD_STATUS: '1', VESTROLANDE_RECORD_STDOUT: '  Access to ‘Programs’ is denied.\r\n',
          VESTROLANDE_RECORD_STDERR: 'At line:1 char:1\r\n\r\n' },
        'Could not create the shortcut: Access to ‘Programs’ is denied.\r\nAt line:1 char:1'],
        [{ VESTROLANDE_RECORD_STATUS: '5' }, 'Could not create the shortcut: Windows PowerShell ended with status 5.'],
      ];
      for (const [behaviour, error] of cases) {
        assert.deepEqual((await shortcutWith(behaviour)).reply, { ok: false, error });
      }
    });

    it('says so when the Start menu folder is missing', async () => {
      const aside = `${programs}.aside`;
      fs.renameSync(programs, aside);
      try {
        const { reply, runs } = await shortcutWith({});
        assert.deepEqual(reply, { ok: false, error: 'The Start menu folder was not found' });
        assert.deepEqual(runs, []);
      } finally {
        fs.renameSync(aside, programs);
      }
    });
  });

  it('ends with the message and status 1 on a start-up failure, 2 on a bad command line, 0 for -h', async () => {
    // With no display, Wine's message box returns at once; the message also goes to standard error.
    const blocker = path.join(scratch, 'Zoë is a file');
    fs.writeFileSync(blocker, 'not a folder');
    const cases = [
      [['-serve', '-data', toHostPath(path.join(blocker, 'data'))], 1,
        `Vestrolande could not create its data folder:\r\n${toHostPath(path.join(blocker, 'data'))}\r\n\r\n`],
      [['-bogus'], 2, 'serve without opening a window (testing)'],
      [['-h'], 0, 'use this data folder instead of the default (testing)'],
    ];
    for (const [args, status, text] of cases) {
      const { code, stderr } = await within(watch(spawnHost(args)).exited, 30000, `${args.join(' ')}`);
      assert.equal(code, status, args.join(' '));
      assert.ok(stderr.includes(text), `${args.join(' ')}: ${stderr}`);
    }

    // Wine always sets %APPDATA%; a command prompt can start the program without it.
    const withoutAppData = spawn('wine', ['cmd', '/c', `set APPDATA=&& ${toHostPath(executable)} -serve`],
      { stdio: ['ignore', 'pipe', 'pipe'], env: wineEnv() });
    const { code, stderr } = await within(watch(withoutAppData).exited, 30000, 'a start without %APPDATA%');
    assert.equal(code, 1);
    assert.equal(stderr.trim(), 'Vestrolande could not find a folder for your wardrobe: %AppData% is not defined');
  });
});
