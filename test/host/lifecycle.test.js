// The host's life with a window: the switches it starts the browser with, the three ways it
// ends, handing over to a running instance, and shutdown with connections still open.
const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const net = require('node:net');
const path = require('node:path');
const { spawnHost, watch, startHost, freshFolder } = require('../support/host-process');
const { fakePrograms, waitFor } = require('../support/fake-programs');
const { request, api } = require('../support/raw-http');

// Starts the host as a user would (no -serve), with the fake programs on PATH.
async function startWindowed(fakes, dataDir = freshFolder()) {
  const startedAt = Date.now();
  const child = spawnHost(['-data', dataDir], { env: { PATH: fakes.path, DISPLAY: '', WAYLAND_DISPLAY: '' } });
  const { exited, seen } = watch(child);
  const instanceFile = path.join(dataDir, 'instance.json');
  const record = await waitFor(() => fs.existsSync(instanceFile) && JSON.parse(fs.readFileSync(instanceFile, 'utf8')),
    { what: 'instance.json' });
  return {
    child, exited, seen, dataDir, instanceFile, startedAt,
    port: record.port, token: record.token,
    alive: () => child.exitCode === null && child.signalCode === null,
    async end() {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
      await exited;
      fs.rmSync(dataDir, { recursive: true, force: true });
      fakes.remove();
    },
  };
}

// Each case has its own host, data folder and browser; most of their time is waiting.
describe('the window and the host\'s lifetime', { concurrency: true }, () => {
  it('starts the browser with the eight window switches, in order', async () => {
    const fakes = fakePrograms({ 'microsoft-edge': 30 });
    const host = await startWindowed(fakes);
    try {
      const args = await waitFor(() => fakes.args('microsoft-edge'), { what: 'the browser' });
      assert.deepEqual(args, [
        `--app=http://127.0.0.1:${host.port}/`,
        `--user-data-dir=${path.join(host.dataDir, 'window')}`,
        '--no-first-run',
        '--no-default-browser-check',
        '--disable-background-mode',
        '--disable-sync',
        '--disable-features=Translate,msEdgeStartupBoost',
        '--window-size=1360,900',
      ]);
    } finally {
      await host.end();
    }
  });

  it('ends within one watchdog cycle of a window closed after more than 8 seconds', async () => {
    const fakes = fakePrograms({ 'google-chrome': 9 });
    const host = await startWindowed(fakes);
    try {
      // A browser holds idle keep-alive connections; they must not hold the host up.
      const idle = net.connect(host.port, '127.0.0.1');
      idle.on('error', () => {});
      idle.write(`GET / HTTP/1.1\r\nHost: 127.0.0.1:${host.port}\r\n\r\n`);
      const { code } = await host.exited;
      const windowClosed = fakes.endedAt('google-chrome');
      const lag = Date.now() - windowClosed;
      idle.destroy();
      assert.equal(code, 0);
      assert.equal(fs.existsSync(host.instanceFile), false);
      assert.ok(lag <= 2500, `the host ended ${lag} ms after the window closed`);
      console.log(`# host ended ${lag} ms after the window closed`);
    } finally {
      await host.end();
    }
  });

  it('outlives a window that closes within 8 seconds, and then ends 6 to 8 seconds after a goodbye', async () => {
    const fakes = fakePrograms({ chromium: 1 });
    const host = await startWindowed(fakes);
    try {
      await waitFor(() => fakes.endedAt('chromium'), { what: 'the short-lived browser' });
      await new Promise((resolve) => setTimeout(resolve, 9000));
      assert.ok(host.alive(), 'a browser that handed its window on must not end the host');

      assert.equal((await request(host.port, { method: 'POST', target: `/bye?t=${host.token}`, body: '' })).status, 204);
      const goodbyeAt = Date.now();
      const { code } = await host.exited;
      const after = Date.now() - goodbyeAt;
      assert.equal(code, 0);
      assert.ok(after > 6000 && after <= 8500, `ended ${after} ms after the goodbye`);
      assert.equal(fs.existsSync(host.instanceFile), false);
    } finally {
      await host.end();
    }
  });

  it('stays after a goodbye that an API request follows, as on a reload', async () => {
    const fakes = fakePrograms({ 'brave-browser': 1 });
    const host = await startWindowed(fakes);
    try {
      await request(host.port, { method: 'POST', target: `/bye?t=${host.token}`, body: '' });
      await new Promise((resolve) => setTimeout(resolve, 100));
      await api(host, { action: 'ping' });
      await new Promise((resolve) => setTimeout(resolve, 9000));
      assert.ok(host.alive());
    } finally {
      await host.end();
    }
  });

  it('opens the address in the default browser when no browser is installed', async () => {
    const fakes = fakePrograms({ 'xdg-open': 0 });
    const host = await startWindowed(fakes);
    try {
      const args = await waitFor(() => fakes.args('xdg-open'), { what: 'xdg-open' });
      assert.deepEqual(args, [`http://127.0.0.1:${host.port}/`]);
      await new Promise((resolve) => setTimeout(resolve, 500));
      assert.ok(host.alive(), 'with no window to watch, the host lives on the page\'s requests');
    } finally {
      await host.end();
    }
  });

  it('lets a save in progress finish before it ends', async () => {
    const fakes = fakePrograms({ 'microsoft-edge': 9 });
    const host = await startWindowed(fakes);
    try {
      const sent = [];
      const answered = [];
      let saving = true;
      const stream = (async () => {
        for (let n = 0; saving; n += 1) {
          const payload = JSON.stringify({ app: 'Vestrolande', version: 1, items: [], n, pad: 'z'.repeat(3_000_000) });
          sent.push(payload);
          try {
            const response = await api(host, { action: 'save', payload });
            if (response.reply.ok) answered.push(payload);
          } catch {
            return;  // the host has gone
          }
        }
      })();
      const { code } = await host.exited;
      saving = false;
      await stream;
      assert.equal(code, 0);
      const saved = fs.readFileSync(path.join(host.dataDir, 'wardrobe.json'), 'utf8');
      assert.ok(sent.includes(saved), 'wardrobe.json is one whole document that was sent');
      assert.ok(sent.indexOf(saved) >= sent.indexOf(answered[answered.length - 1]), 'no confirmed save was lost');
      assert.deepEqual(fs.readdirSync(host.dataDir).filter((name) => name.endsWith('.tmp')), []);
    } finally {
      await host.end();
    }
  });
});

describe('serving for tests', () => {
  it('prints exactly its address and data folder, opens no window and keeps its record', async () => {
    const fakes = fakePrograms({ 'microsoft-edge': 30, 'xdg-open': 30 });
    const host = await startHost({ env: { PATH: fakes.path } });
    try {
      await new Promise((resolve) => setTimeout(resolve, 1000));
      assert.equal(host.output.stdout, `http://127.0.0.1:${host.port}/\ndata: ${host.dataDir}\n`);
      assert.equal(fakes.args('microsoft-edge'), null);
      assert.equal(fakes.args('xdg-open'), null);
      assert.ok(fs.existsSync(path.join(host.dataDir, 'instance.json')));
    } finally {
      await host.stop();
      fakes.remove();
    }
  });
});

describe('one instance per data folder', () => {
  it('hands over to the running instance and ends with status 0', async () => {
    const running = await startHost();
    const fakes = fakePrograms({ 'microsoft-edge': 0 });
    try {
      const record = fs.readFileSync(path.join(running.dataDir, 'instance.json'), 'utf8');
      const second = spawnHost(['-data', running.dataDir], { env: { PATH: fakes.path, DISPLAY: '' } });
      const { code } = await watch(second).exited;
      assert.equal(code, 0);
      const args = await waitFor(() => fakes.args('microsoft-edge'), { what: 'the browser' });
      assert.equal(args[0], `--app=http://127.0.0.1:${running.port}/`);
      assert.equal(fs.readFileSync(path.join(running.dataDir, 'instance.json'), 'utf8'), record);
      assert.ok(running.alive());
    } finally {
      await running.stop();
      fakes.remove();
    }
  });

  it('starts anew over a record whose instance is gone or does not know the token', async () => {
    const dataDir = freshFolder();
    const stranger = net.createServer((socket) => {
      socket.on('data', () => socket.end('HTTP/1.1 403 Forbidden\r\nContent-Length: 10\r\n\r\nforbidden\n'));
    });
    await new Promise((resolve) => stranger.listen(0, '127.0.0.1', resolve));
    const records = [
      { port: stranger.address().port, token: 'not-its-token', pid: 1 },
      { port: 1, token: 'x', pid: 1 },
      'not json',
    ];
    try {
      for (const record of records) {
        fs.writeFileSync(path.join(dataDir, 'instance.json'), typeof record === 'string' ? record : JSON.stringify(record));
        const host = await startHost({ dataDir });
        const fresh = JSON.parse(fs.readFileSync(path.join(dataDir, 'instance.json'), 'utf8'));
        assert.deepEqual(Object.keys(fresh), ['port', 'token', 'pid']);
        assert.equal(fresh.port, host.port);
        assert.match(fresh.token, /^[0-9a-f]{64}$/);
        assert.equal(fresh.pid, host.child.pid);
        await host.kill();
      }
    } finally {
      stranger.close();
      fs.rmSync(dataDir, { recursive: true, force: true });
    }
  });
});
