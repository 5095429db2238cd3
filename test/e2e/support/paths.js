// Where the browser tests find the app, the recorded fixtures and the real garment photos.
const path = require('node:path');

const root = path.resolve(__dirname, '..', '..', '..');

module.exports = {
  root,
  uiDir: path.join(root, 'ui'),
  fixturesDir: path.join(root, 'test', 'e2e', 'fixtures'),
  // A few real photographs committed with the project, so the tests need nothing beside it.
  fixturePhotos: path.join(root, 'test', 'fixtures', 'photos'),
};
