// The page's generated assets are what their tools make from the committed sources, byte for byte.
const { test } = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const root = path.resolve(__dirname, '..', '..');

function check(command, args) {
  try {
    return execFileSync(command, args, { cwd: root, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  } catch (error) {
    assert.fail(`${path.basename(command)} ${args.join(' ')} failed:\n${error.stdout}${error.stderr}`);
  }
}

test('the font sheets and licence texts regenerate byte for byte', () => {
  const report = check(path.join(root, 'tools', 'build-fonts.py'), ['--check']);
  assert.match(report, /Quen Display: \d+ bytes/);
});

test('the icon and the maker\'s mark regenerate byte for byte from their SVG sources', () => {
  check(path.join(root, 'tools', 'icons', 'rasterise.sh'), ['--check']);
});

test('the images have the sizes the page and the executable expect', () => {
  // A PNG's width and height stand at bytes 16 to 23 of its header; colour type 6 is RGBA.
  const header = (name) => {
    const bytes = fs.readFileSync(path.join(root, 'ui', 'assets', name));
    return [bytes.readUInt32BE(16), bytes.readUInt32BE(20), bytes[25]];
  };
  assert.deepStrictEqual(header('vestrolande-icon.png'), [1024, 1024, 6]);
  assert.deepStrictEqual(header('tarmolin-mark.png'), [160, 131, 6]);
});

test('the three fonts are carried as data with swap display, and nothing else is fetched', () => {
  const faces = ['fonts.css', 'couture-font.css'].flatMap((sheet) => {
    const css = fs.readFileSync(path.join(root, 'ui', sheet), 'utf8');
    assert.doesNotMatch(css.replace(/url\(data:[^)]*\)/g, ''), /url\(/, `${sheet} names a file`);
    return [...css.matchAll(/@font-face \{([^}]*)\}/g)].map(([, body]) => ({
      family: /font-family: "([^"]+)"/.exec(body)[1],
      format: /format\("([^"]+)"\)/.exec(body)[1],
      weight: /font-weight: ([^;]+);/.exec(body)[1],
      stretch: (/font-stretch: ([^;]+);/.exec(body) || [])[1],
      display: /font-display: ([^;]+);/.exec(body)[1],
    }));
  });
  assert.deepStrictEqual(faces, [
    { family: 'Quen Display', format: 'woff2', weight: '600', stretch: '75% 125%', display: 'swap' },
    { family: 'Quen UI', format: 'woff2', weight: '400 700', stretch: undefined, display: 'swap' },
    { family: 'Quen Couture', format: 'woff', weight: '100 900', stretch: undefined, display: 'swap' },
  ]);
});
