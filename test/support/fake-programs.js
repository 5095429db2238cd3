// Stand-ins for the programs the host starts (a browser, xdg-open), placed in a folder that
// goes first on PATH. Each logs its arguments and the moments it started and ended.
const fs = require('node:fs');
const path = require('node:path');
const { freshFolder } = require('./host-process');

// A program that writes its arguments to <log>.args, lives `lifeSeconds` (or until killed),
// and writes the time it ended, in milliseconds, to <log>.ended.
function writeFakeProgram(folder, name, log, lifeSeconds) {
  const file = path.join(folder, name);
  fs.writeFileSync(file, [
    '#!/bin/sh',
    `printf '%s\\n' "$@" > '${log}.args.tmp' && /bin/mv '${log}.args.tmp' '${log}.args'`,
    `trap '/bin/date +%s%3N > "${log}.ended"; exit 0' TERM`,
    `/bin/sleep ${lifeSeconds} & wait $!`,
    `/bin/date +%s%3N > '${log}.ended'`,
  ].join('\n') + '\n');
  fs.chmodSync(file, 0o755);
  return file;
}

// A folder of fake programs; `programs` maps a name to its life in seconds.
function fakePrograms(programs) {
  const folder = freshFolder('vestrolande-bin-');
  const logs = {};
  for (const [name, lifeSeconds] of Object.entries(programs)) {
    logs[name] = path.join(folder, `${name}.log`);
    writeFakeProgram(folder, name, logs[name], lifeSeconds);
  }
  const read = (name, part) => {
    try { return fs.readFileSync(`${logs[name]}.${part}`, 'utf8'); } catch { return null; }
  };
  return {
    folder,
    // PATH holds only the fakes (which name their tools in full), so no real browser is found.
    path: folder,
    args: (name) => { const text = read(name, 'args'); return text === null ? null : text.replace(/\n$/, '').split('\n'); },
    endedAt: (name) => { const text = read(name, 'ended'); return text === null ? null : Number(text); },
    remove: () => fs.rmSync(folder, { recursive: true, force: true }),
  };
}

async function waitFor(condition, { timeoutMs = 10000, stepMs = 50, what = 'a condition' } = {}) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`Timed out waiting for ${what}.`);
    await new Promise((resolve) => setTimeout(resolve, stepMs));
  }
}

module.exports = { fakePrograms, waitFor };
