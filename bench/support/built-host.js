// The host executable the browser benchmarks start, or one sentence on what to build first.
const fs = require('node:fs');
const path = require('node:path');
const { executable, root } = require('../../test/support/host-process');

function requireBuiltHost() {
  if (fs.existsSync(executable)) return executable;
  console.error(`There is no host at ${path.relative(root, executable)}: build it first with ` +
    '"cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo && cmake --build build/test --parallel 2".');
  process.exit(1);
}

module.exports = { requireBuiltHost };
