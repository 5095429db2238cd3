// Where the browser tests find the app, the host executable and the recorded fixtures.
const path = require('node:path');

const root = path.resolve(__dirname, '..', '..', '..');

module.exports = {
  root,
  uiDir: path.join(root, 'ui'),
  fixturesDir: path.join(root, 'test', 'e2e', 'fixtures'),
  // scripts/test.sh names the executable it built; otherwise the default test build.
  hostExecutable: process.env.VESTROLANDE_EXE
    ? path.resolve(root, process.env.VESTROLANDE_EXE)
    : path.join(root, 'build', 'test', 'host', 'vestrolande'),
};
