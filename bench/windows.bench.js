'use strict';
// The Windows executable: its stripped size with ui/ inside, and under Wine the time from start
// to the first answered GET / and its memory while idle, beside a minimal Windows program's, so
// the share that is Wine's own shows. Prints figures only.
//
//   test/windows/run.sh   (or any build of build/mingw and the prefix build/wine-prefix), then
//   node bench/windows.bench.js [another Vestrolande.exe]
const { execFileSync, spawn } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');

const root = path.resolve(__dirname, '..');
// Another build's executable may be named, to set its figures beside these.
const exe = path.resolve(process.argv[2] || path.join(root, 'build/mingw/host/Vestrolande.exe'));
const recorder = path.join(root, 'build/mingw/host/windows_test_recorder.exe');
const env = {
  ...process.env, WINEPREFIX: process.env.WINEPREFIX || path.join(root, 'build/wine-prefix'),
  WINEDEBUG: '-all', WINEDLLOVERRIDES: 'mscoree,mshtml=', LC_ALL: 'C.UTF-8', DISPLAY: '', WAYLAND_DISPLAY: '',
};
const IDLE_MS = 5000;
const MB = 1024 * 1024;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Resident memory of a process as Linux counts it: all of it, its own anonymous pages (heap,
// stacks), and the mapped files (the program and Wine's DLLs).
function memory(pid) {
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  const kb = (key) => Number(new RegExp(`^${key}:\\s+(\\d+) kB`, 'm').exec(status)[1]) * 1024;
  return { rss: kb('VmRSS'), anon: kb('RssAnon'), file: kb('RssFile') };
}

function get(port) {
  return new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port, path: '/', headers: { Host: `127.0.0.1:${port}` } }, (response) => {
      response.resume();
      response.on('end', () => resolve(response.statusCode));
    }).on('error', reject);
  });
}

async function host() {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'vestrolande-bench-'));
  const startedAt = process.hrtime.bigint();
  const child = spawn('wine', [exe, '-serve', '-data', `Z:${data.replace(/\//g, '\\')}`], { env, stdio: ['ignore', 'pipe', 'ignore'] });
  let output = '';
  child.stdout.on('data', (chunk) => { output += chunk; });
  let port;
  while (!(port = Number((/127\.0\.0\.1:(\d+)/.exec(output) || [])[1]))) await sleep(5);
  for (;;) {
    try {
      if (await get(port) === 200) break;
    } catch { await sleep(5); }
  }
  const firstPageMs = Number(process.hrtime.bigint() - startedAt) / 1e6;
  await sleep(IDLE_MS);
  const idle = memory(child.pid);
  child.kill('SIGKILL');
  fs.rmSync(data, { recursive: true, force: true });
  return { firstPageMs, idle };
}

async function minimalProgram() {
  const child = spawn('wine', [recorder], { env: { ...env, VESTROLANDE_RECORD_LIFE_MS: String(IDLE_MS + 5000) }, stdio: 'ignore' });
  await sleep(IDLE_MS);
  const idle = memory(child.pid);
  child.kill('SIGKILL');
  return idle;
}

(async () => {
  const missing = [exe, recorder].filter((file) => !fs.existsSync(file));
  if (missing.length) {
    console.error(`${path.relative(root, missing[0])} is missing: build the Windows executable first, with test/windows/run.sh (which also tests it) or the README's two cmake commands plus --target windows_test_recorder.`);
    process.exit(1);
  }
  const stripped = path.join(os.tmpdir(), `Vestrolande-stripped-${process.pid}.exe`);
  execFileSync('x86_64-w64-mingw32-strip', ['-o', stripped, exe]);
  const size = fs.statSync(stripped).size;
  fs.rmSync(stripped);
  const uiBytes = fs.readdirSync(path.join(root, 'ui'), { recursive: true })
    .map((name) => path.join(root, 'ui', name)).filter((file) => fs.statSync(file).isFile())
    .reduce((sum, file) => sum + fs.statSync(file).size, 0);
  console.log(`Vestrolande.exe stripped: ${(size / MB).toFixed(2)} MiB (${size} bytes; target under 2,000,000 bytes), of which ui/ ${(uiBytes / MB).toFixed(2)} MiB`);

  execFileSync('wineserver', ['--persistent'], { env, stdio: 'ignore' });  // it runs on: it must hold none of our streams
  // Wine's services start with the session's first program and keep its streams: give them none.
  execFileSync('wine', ['cmd', '/c', 'exit'], { env, stdio: 'ignore' });
  try {
    await host();  // a first start warms Wine's caches; the second is the one reported
    const { firstPageMs, idle } = await host();
    const baseline = await minimalProgram();
    const mib = (bytes) => `${(bytes / MB).toFixed(1)} MiB`;
    console.log(`under Wine, start to first answered GET /: ${firstPageMs.toFixed(0)} ms`);
    console.log(`under Wine, idle after ${IDLE_MS / 1000} s: resident ${mib(idle.rss)} (own anonymous ${mib(idle.anon)}, mapped files ${mib(idle.file)})`);
    console.log(`  a minimal Windows program under Wine: resident ${mib(baseline.rss)} (own anonymous ${mib(baseline.anon)}, mapped files ${mib(baseline.file)})`);
    console.log(`  Vestrolande's share: resident ${mib(idle.rss - baseline.rss)}, own anonymous ${mib(idle.anon - baseline.anon)}`);
  } finally {
    execFileSync('wineserver', ['--kill'], { env });
  }
})();
