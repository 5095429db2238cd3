// Figures of the host executable: size, idle memory, start to first page, large saves and photos.
// Usage: node bench/host/measure.js <executable>
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { request, api } = require('../../test/support/raw-http');

const executable = path.resolve(process.argv[2] || 'build/bench/host/vestrolande');
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (start) => Number(process.hrtime.bigint() - start) / 1e6;

function strippedSize() {
  const copy = path.join(os.tmpdir(), `vestrolande-stripped-${process.pid}`);
  execFileSync('strip', ['-o', copy, executable]);
  const size = fs.statSync(copy).size;
  fs.rmSync(copy);
  return size;
}

// Spawns -serve and resolves at the first answered GET /, with the time it took from spawn.
async function startAndFirstPage(dataDir) {
  const start = process.hrtime.bigint();
  const child = spawn(executable, ['-serve', '-data', dataDir], { stdio: ['ignore', 'pipe', 'inherit'] });
  const address = await new Promise((resolve) => {
    let out = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      if (out.includes('\n')) resolve(out.split('\n')[0]);
    });
  });
  const port = Number(/:(\d+)\//.exec(address)[1]);
  const response = await request(port, { target: '/' });
  if (response.status !== 200) throw new Error(`GET / answered ${response.status}`);
  const elapsed = ms(start);
  const token = JSON.parse(fs.readFileSync(path.join(dataDir, 'instance.json'), 'utf8')).token;
  return { child, port, token, elapsed };
}

function residentKiB(pid) {
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  return Number(/VmRSS:\s+(\d+) kB/.exec(status)[1]);
}

async function main() {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vestrolande-bench-'));
  const firstPages = [];
  for (let i = 0; i < 15; i += 1) {
    const run = await startAndFirstPage(dataDir);
    firstPages.push(run.elapsed);
    run.child.kill('SIGKILL');
  }

  const host = await startAndFirstPage(dataDir);
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const idle = residentKiB(host.child.pid);

  const fiveMB = JSON.stringify({ app: 'Vestrolande', version: 1, items: Array.from({ length: 20000 }, (_, n) => ({
    id: `p${n}`, name: `Piece number ${n}`, category: 'top', colors: [{ family: 'navy', hex: '#1f2a44' }], warmth: 3,
    occasions: ['everyday', 'office'], wornDates: ['2026-12-01', '2026-12-08'], notes: 'x'.repeat(120),
  })) });
  const saves = [];
  for (let i = 0; i < 9; i += 1) {
    const start = process.hrtime.bigint();
    const { reply } = await api(host, { action: 'save', payload: fiveMB }, { idleMs: 60000 });
    if (!reply.ok) throw new Error(reply.error);
    saves.push(ms(start));
  }
  const photoBytes = Buffer.alloc(5_000_000);
  for (let i = 0; i < photoBytes.length; i += 1) photoBytes[i] = (i * 2654435761) >>> 24;
  const photo = 'data:image/jpeg;base64,' + photoBytes.toString('base64');
  const puts = [];
  const gets = [];
  for (let i = 0; i < 9; i += 1) {
    let start = process.hrtime.bigint();
    const { reply } = await api(host, { action: 'putPhoto', id: 'bench', payload: photo }, { idleMs: 60000 });
    if (!reply.ok) throw new Error(reply.error);
    puts.push(ms(start));
    start = process.hrtime.bigint();
    await api(host, { action: 'getPhoto', id: 'bench' }, { idleMs: 60000 });
    gets.push(ms(start));
  }
  const afterWork = residentKiB(host.child.pid);
  host.child.kill('SIGKILL');
  fs.rmSync(dataDir, { recursive: true, force: true });

  console.log(`executable, stripped:          ${(strippedSize() / 1e6).toFixed(2)} MB (target < 3 MB)`);
  console.log(`idle resident memory:          ${(idle / 1024).toFixed(1)} MiB (target < 10 MB)`);
  console.log(`start to first page, median:   ${median(firstPages).toFixed(1)} ms of ${firstPages.length} starts (target < 50 ms)`);
  console.log(`save of a ${(fiveMB.length / 1e6).toFixed(1)} MB document:   ${median(saves).toFixed(1)} ms median of ${saves.length}`);
  console.log(`putPhoto of a 5 MB photo:      ${median(puts).toFixed(1)} ms median of ${puts.length}`);
  console.log(`getPhoto of that photo:        ${median(gets).toFixed(1)} ms median of ${gets.length}`);
  console.log(`resident memory after that:    ${(afterWork / 1024).toFixed(1)} MiB`);
}

main().catch((error) => { console.error(error); process.exit(1); });
