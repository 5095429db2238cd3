// Starts the host executable for a test, natively or under Wine, and reads what it announces.
// VESTROLANDE_EXE names the executable; VESTROLANDE_WRAPPER=wine runs a Windows build under Wine.
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const root = path.resolve(__dirname, '..', '..');
const executable = process.env.VESTROLANDE_EXE
  ? path.resolve(root, process.env.VESTROLANDE_EXE)
  : path.join(root, 'build', 'test', 'host', 'vestrolande');
const wrapper = process.env.VESTROLANDE_WRAPPER || '';
const underWine = wrapper === 'wine';

const START_LIMIT_MS = underWine ? 60000 : 15000;

// Wine shows the Linux file system as drive Z:.
function toHostPath(linuxPath) {
  return underWine ? 'Z:' + linuxPath.replace(/\//g, '\\') : linuxPath;
}

function freshFolder(prefix = 'vestrolande-test-') {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

// `program` runs another build than the one under test (a benchmark's build of older code).
function spawnHost(args, { env, cwd, program = executable } = {}) {
  const command = underWine ? 'wine' : program;
  const fullArgs = underWine ? [program, ...args] : args;
  const childEnv = { ...process.env, ...(underWine ? { WINEDEBUG: '-all' } : {}), ...env };
  return spawn(command, fullArgs, { stdio: ['ignore', 'pipe', 'pipe'], env: childEnv, cwd });
}

// Collects a child's output and tells when it has ended.
function watch(child) {
  const seen = { stdout: '', stderr: '' };
  child.stdout.on('data', (chunk) => { seen.stdout += chunk; });
  child.stderr.on('data', (chunk) => { seen.stderr += chunk; });
  const exited = new Promise((resolve) => {
    child.once('exit', (code, signal) => resolve({ code, signal, ...seen }));
  });
  return { seen, exited };
}

function waitForLines(child, seen, count) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => done(new Error(`The host printed no address within ${START_LIMIT_MS} ms.`)), START_LIMIT_MS);
    function check() {
      const lines = seen.stdout.split(/\r?\n/);
      if (lines.length > count) done(null, lines.slice(0, count));
    }
    function ended(code, signal) {
      done(new Error(`The host ended before serving (${signal || code}): ${seen.stderr.trim()}`));
    }
    function done(error, lines) {
      clearTimeout(timer);
      child.stdout.off('data', check);
      child.off('exit', ended);
      if (error) reject(error); else resolve(lines);
    }
    child.stdout.on('data', check);
    child.once('exit', ended);
    check();
  });
}

// Starts `-serve -data <folder>` and resolves once the host has announced its address.
async function startHost({ dataDir, env, cwd, dataArg, program } = {}) {
  const ownFolder = !dataDir;
  const folder = dataDir || freshFolder();
  const child = spawnHost(['-serve', '-data', dataArg || toHostPath(folder)], { env, cwd, program });
  const { seen, exited } = watch(child);
  let lines;
  try {
    lines = await waitForLines(child, seen, 2);
  } catch (error) {
    child.kill('SIGKILL');
    throw error;
  }
  const match = /^http:\/\/127\.0\.0\.1:(\d+)\/$/.exec(lines[0]);
  if (!match || !lines[1].startsWith('data: ')) {
    child.kill('SIGKILL');
    throw new Error(`The host announced something unexpected: ${JSON.stringify(lines)}`);
  }
  const record = JSON.parse(fs.readFileSync(path.join(folder, 'instance.json'), 'utf8'));
  let stopped = false;
  const host = {
    address: lines[0],
    port: Number(match[1]),
    announcedDataFolder: lines[1].slice('data: '.length),
    dataDir: folder,
    token: record.token,
    child,
    exited,
    output: seen,
    alive: () => child.exitCode === null && child.signalCode === null,
    async kill() {
      if (host.alive()) child.kill('SIGKILL');
      await exited;
      // Under Wine, helper processes the host started (winedevice.exe) inherit its output
      // pipes and keep them open; let go of them, or the test process never ends.
      child.stdout.destroy();
      child.stderr.destroy();
    },
    // Ends the host; a sanitizer's report on its error stream fails the test that started it.
    async stop() {
      if (stopped) return;
      stopped = true;
      await host.kill();
      if (ownFolder) fs.rmSync(folder, { recursive: true, force: true });
      if (/Sanitizer|runtime error:/.test(seen.stderr)) throw new Error(`The host reported:\n${seen.stderr}`);
    },
  };
  return host;
}

module.exports = { executable, underWine, toHostPath, freshFolder, spawnHost, watch, waitForLines, startHost, root };
