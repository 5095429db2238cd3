// Where the benchmarks find real garment photos: the larger set in ../shared/photos when it is
// beside the project, else the dozen committed as test fixtures. Each benchmark says which it used.
const fs = require('node:fs');
const path = require('node:path');

const root = path.resolve(__dirname, '..', '..');
const shared = path.resolve(root, '..', 'shared', 'photos');
const fixtures = path.join(root, 'test', 'fixtures', 'photos');

const photosDir = fs.existsSync(shared) ? shared : fixtures;
const photoSource = photosDir === shared
  ? `the ${countPhotos(shared)} real photos of ${shared}`
  : `the ${countPhotos(fixtures)} real photos of the test fixtures (${shared} is not there)`;

function countPhotos(dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).filter((d) => d.isDirectory())
    .reduce((n, d) => n + fs.readdirSync(path.join(dir, d.name)).filter((f) => /\.jpe?g$/i.test(f)).length, 0);
}

module.exports = { photosDir, photoSource };
