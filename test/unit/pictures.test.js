// The small versions' ids, and which stored pictures a wardrobe keeps.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { smallIdOf, keptIds, withSmall } = require('../../ui/pictures.js');

test('a small version takes its photo\'s id with a suffix, while the id rule leaves room for it', () => {
  const cases = [
    ['pmb2x9k1a2b3c4', 'pmb2x9k1a2b3c4-small'],
    ['x'.repeat(34), `${'x'.repeat(34)}-small`],
    ['x'.repeat(35), null], // 41 characters would break the id rule: the photo shows at full size
    ['', null],
    [null, null],
    [undefined, null],
  ];
  for (const [photo, small] of cases) assert.equal(smallIdOf(photo), small, String(photo));
  assert.deepEqual(withSmall('p1'), ['p1', 'p1-small']);
  assert.deepEqual(withSmall('x'.repeat(35)), ['x'.repeat(35)]);
});

test('a wardrobe keeps each piece\'s photo, its small version and its original, archived pieces included', () => {
  const doc = {
    items: [
      { id: 'a', photo: 'pa', original: 'oa' },
      { id: 'b', photo: 'pb', original: null, archived: true },
      { id: 's', art: 'tee', photo: null, original: null },
      { id: 'c', photo: 'x'.repeat(40), original: 'oc' },
    ],
  };
  assert.deepEqual([...keptIds(doc)].sort(), ['oa', 'oc', 'pa', 'pa-small', 'pb', 'pb-small', 'x'.repeat(40)].sort());
  assert.deepEqual([...keptIds({ items: [] })], []);
});
