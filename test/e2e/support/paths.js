// Where the browser tests find the app and the recorded fixtures.
const path = require('node:path');

const root = path.resolve(__dirname, '..', '..', '..');

module.exports = {
  root,
  uiDir: path.join(root, 'ui'),
  fixturesDir: path.join(root, 'test', 'e2e', 'fixtures'),
};
