// Starts the real host executable in -serve mode with a fresh data folder, for one test.
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { hostExecutable } = require('./paths');

const START_LIMIT_MS = 15000;
const STOP_LIMIT_MS = 5000;

// Resolves with the first two lines the host prints: its address and its data folder.
function readAnnouncement(child) {
  return new Promise((resolve, reject) => {
    let out = '';
    let err = '';
    const timer = setTimeout(() => fail(new Error(`The host did not announce its address within ${START_LIMIT_MS} ms.`)), START_LIMIT_MS);
    function fail(error) {
      clearTimeout(timer);
      reject(error);
    }
    child.stderr.on('data', (chunk) => { err += chunk; });
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const lines = out.split('\n');
      if (lines.length < 3) return;
      clearTimeout(timer);
      resolve({ address: lines[0].trim(), dataLine: lines[1].trim() });
    });
    child.once('error', fail);
    child.once('exit', (code, signal) => fail(new Error(`The host ended before serving (${signal || code}): ${err.trim()}`)));
  });
}

async function startHost({ dataDir } = {}) {
  if (!fs.existsSync(hostExecutable)) {
    throw new Error(`No host executable at ${hostExecutable}. Build it first: ` +
      'cmake -S . -B build/test && cmake --build build/test (or set VESTROLANDE_EXE).');
  }
  const ownFolder = !dataDir;
  const folder = dataDir || fs.mkdtempSync(path.join(os.tmpdir(), 'vestrolande-e2e-'));
  const child = spawn(hostExecutable, ['-serve', '-data', folder], { stdio: ['ignore', 'pipe', 'pipe'] });
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  let announcement;
  try {
    announcement = await readAnnouncement(child);
  } catch (error) {
    child.kill('SIGKILL');
    if (ownFolder) fs.rmSync(folder, { recursive: true, force: true });
    throw error;
  }
  const { address, dataLine } = announcement;
  if (!/^http:\/\/127\.0\.0\.1:\d+\/$/.test(address) || !dataLine.startsWith('data: ')) {
    child.kill('SIGKILL');
    throw new Error(`The host announced something unexpected: ${JSON.stringify(announcement)}`);
  }
  let stopped = false;
  return {
    url: address,
    origin: address.slice(0, -1),
    dataDir: dataLine.slice('data: '.length),
    pid: child.pid,
    exited,
    // Ends the host (it serves until killed) and removes the data folder it was given.
    async stop() {
      if (stopped) return;
      stopped = true;
      if (child.exitCode === null && child.signalCode === null) {
        child.kill('SIGTERM');
        const timer = setTimeout(() => child.kill('SIGKILL'), STOP_LIMIT_MS);
        await exited;
        clearTimeout(timer);
      }
      if (ownFolder) fs.rmSync(folder, { recursive: true, force: true });
    },
    // Ends the host but keeps the data folder, as when the desktop app has gone away.
    async kill() {
      child.kill('SIGKILL');
      await exited;
    },
  };
}

module.exports = { startHost };
