// What the host does through the system: links to the default browser, the menu entry, the data
// folder, start-up failures and the command line.
const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { startHost, spawnHost, watch, freshFolder, executable } = require('../support/host-process');
const { fakePrograms, waitFor } = require('../support/fake-programs');
const { api } = require('../support/raw-http');

async function run(args, env = {}, options = {}) {
  const child = spawnHost(args, { env: { DISPLAY: '', WAYLAND_DISPLAY: '', ...env }, ...options });
  return watch(child).exited;
}

describe('links and the menu entry', () => {
  it('hands allowed links to the default browser as parsed', async () => {
    const fakes = fakePrograms({ 'xdg-open': 0 });
    const host = await startHost({ env: { PATH: fakes.path } });
    try {
      for (const [url, opened] of [
        ['https://open-meteo.com/', 'https://open-meteo.com/'],
        ['HTTPS://tarmolin.com:443/about?x=1', 'https://tarmolin.com:443/about?x=1'],
      ]) {
        fs.rmSync(`${path.join(fakes.folder, 'xdg-open.log')}.args`, { force: true });
        assert.deepEqual((await api(host, { action: 'open', url })).reply, { ok: true, value: true });
        assert.deepEqual(await waitFor(() => fakes.args('xdg-open'), { what: 'xdg-open' }), [opened]);
      }
    } finally {
      await host.stop();
      fakes.remove();
    }
  });

  it('says so when there is no program to open links', async () => {
    const host = await startHost({ env: { PATH: freshFolder() } });
    try {
      const { reply } = await api(host, { action: 'open', url: 'https://open-meteo.com/' });
      assert.equal(reply.ok, false);
      assert.match(reply.error, /xdg-open/);
    } finally {
      await host.stop();
    }
  });

  it('writes a desktop entry and its icon into the application menu', async () => {
    const dataHome = freshFolder();
    const host = await startHost({ env: { XDG_DATA_HOME: dataHome } });
    try {
      assert.deepEqual((await api(host, { action: 'shortcut' })).reply, { ok: true, value: 'application menu' });
      const entry = fs.readFileSync(path.join(dataHome, 'applications', 'vestrolande.desktop'), 'utf8');
      assert.match(entry, /^\[Desktop Entry\]\nType=Application\nName=Vestrolande\n/);
      assert.ok(entry.includes(`Exec="${fs.realpathSync(executable)}"\n`), entry);
      if (fs.existsSync(path.join(__dirname, '..', '..', 'ui', 'assets', 'vestrolande-icon.png'))) {
        const icon = path.join(dataHome, 'applications', 'vestrolande.png');
        assert.ok(entry.includes(`Icon=${icon}\n`));
        assert.ok(fs.statSync(icon).size > 0);
      }
      // A second time updates the same entry.
      assert.deepEqual((await api(host, { action: 'shortcut' })).reply, { ok: true, value: 'application menu' });
    } finally {
      await host.stop();
      fs.rmSync(dataHome, { recursive: true, force: true });
    }
  });
});

describe('the data folder', () => {
  it('makes a relative -data absolute and clean, and reports it', async () => {
    const base = freshFolder();
    const host = await startHost({ dataDir: path.join(base, 'y'), dataArg: './x/../y/', cwd: base });
    try {
      assert.equal(host.announcedDataFolder, path.join(base, 'y'));
      assert.deepEqual((await api(host, { action: 'location' })).reply, { ok: true, value: path.join(base, 'y') });
      assert.equal(fs.statSync(path.join(base, 'y', 'photos')).mode & 0o777, 0o700);
      assert.equal(fs.statSync(path.join(base, 'y')).mode & 0o777, 0o700);
      assert.equal(fs.statSync(path.join(base, 'y', 'instance.json')).mode & 0o777, 0o600);
    } finally {
      await host.stop();
      fs.rmSync(base, { recursive: true, force: true });
    }
  });

  it('uses $XDG_CONFIG_HOME, else ~/.config, for the default folder', async () => {
    const home = freshFolder();
    const fakes = fakePrograms({ 'microsoft-edge': 60 });
    try {
      for (const [env, folder] of [
        [{ XDG_CONFIG_HOME: path.join(home, 'config'), HOME: home }, path.join(home, 'config', 'Vestrolande')],
        [{ XDG_CONFIG_HOME: '', HOME: home }, path.join(home, '.config', 'Vestrolande')],
        [{ XDG_CONFIG_HOME: 'relative', HOME: home }, path.join(home, '.config', 'Vestrolande')],
      ]) {
        const child = spawnHost([], { env: { ...env, PATH: fakes.path, DISPLAY: '' } });
        const { exited } = watch(child);
        await waitFor(() => fs.existsSync(path.join(folder, 'instance.json')), { what: folder });
        assert.ok(fs.statSync(path.join(folder, 'photos')).isDirectory());
        child.kill('SIGKILL');
        await exited;
      }
    } finally {
      fakes.remove();
      fs.rmSync(home, { recursive: true, force: true });
    }
  });
});

describe('start-up failures and the command line', () => {
  it('ends with status 1 and a message the user can act on', async () => {
    const blocker = freshFolder();
    fs.writeFileSync(path.join(blocker, 'file'), 'x');
    const cases = [
      [[], { XDG_CONFIG_HOME: '', HOME: '' },
        /^Vestrolande could not find a folder for your wardrobe: neither \$XDG_CONFIG_HOME nor \$HOME is set\. Set one of them, or start Vestrolande with -data <folder>\.\n$/],
      [['-data', path.join(blocker, 'file', 'sub')], {},
        new RegExp(`^Vestrolande could not create its data folder:\\n${path.join(blocker, 'file', 'sub')}\\n\\n.*file exists and is not a folder\\.\\n$`)],
      [['-data', path.join(blocker, 'data')], { PATH: freshFolder() },
        /^Vestrolande needs Microsoft Edge, Google Chrome or Chromium to open its window, and none was found\.\n\nInstall one of them, then open Vestrolande again\.\n$/],
    ];
    try {
      for (const [args, env, message] of cases) {
        const { code, stderr } = await run(args, env);
        assert.equal(code, 1, stderr);
        assert.match(stderr, message);
      }
      // The failed window left no record behind.
      assert.equal(fs.existsSync(path.join(blocker, 'data', 'instance.json')), false);
    } finally {
      fs.rmSync(blocker, { recursive: true, force: true });
    }
  });

  it('lists its flags for -h and refuses bad command lines with status 2', async () => {
    const help = await run(['-h']);
    assert.equal(help.code, 0);
    assert.match(help.stderr, /-serve\n.*serve without opening a window \(testing\)/);
    for (const args of [['-bogus'], ['-serve=maybe'], ['-data']]) {
      const { code, stderr } = await run(args);
      assert.equal(code, 2, args.join(' '));
      assert.match(stderr, /use this data folder instead of the default \(testing\)/);
    }
  });
});
