// Snapshots of the wardrobe, over raw HTTP against the real executable: taken on demand and on
// the first save of a day, pruned, listed, restored, kept in a folder of the user's choice, and
// deleted.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { startHost, freshFolder, toHostPath, underWine } = require('../support/host-process');
const { api } = require('../support/raw-http');

const PNG = Buffer.from('89504e470d0a1a0a0000000d4948445200000001', 'hex');
const JPEG = Buffer.from([0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0xff, 0xd9]);
const ID = /^\d{4}-\d\d-\d\dT\d{6}$/;

const doc = (items = [], extra = {}) => JSON.stringify({ app: 'Vestrolande', version: 1, items, ...extra });
const dataUrl = (type, bytes) => `data:image/${type};base64,${bytes.toString('base64')}`;
const pad2 = (n) => String(n).padStart(2, '0');
// A snapshot name of a local time, as the host names them.
const nameOf = (date) => `${date.getFullYear()}-${pad2(date.getMonth() + 1)}-${pad2(date.getDate())}` +
  `T${pad2(date.getHours())}${pad2(date.getMinutes())}${pad2(date.getSeconds())}`;
const daysAgo = (days, hour = 12) => {
  const date = new Date();
  date.setDate(date.getDate() - days);
  date.setHours(hour, 0, 0, 0);
  return date;
};

const listing = (folder) => (fs.existsSync(folder) ? fs.readdirSync(folder).sort() : []);
const call = async (host, body) => (await api(host, body)).reply;

// Writes snapshot files and their photos into a snapshot folder, as the host would have.
function seed(folder, snapshots, photos = {}) {
  fs.mkdirSync(path.join(folder, 'snapshots'), { recursive: true });
  fs.mkdirSync(path.join(folder, 'photos'), { recursive: true });
  for (const [name, text] of Object.entries(snapshots)) fs.writeFileSync(path.join(folder, 'snapshots', name), text);
  for (const [name, bytes] of Object.entries(photos)) fs.writeFileSync(path.join(folder, 'photos', name), bytes);
}

describe('taking snapshots', () => {
  let host;
  before(async () => { host = await startHost(); });
  after(async () => { await host.stop(); });
  const backups = (...parts) => path.join(host.dataDir, 'backups', ...parts);

  it('keeps wardrobe.json byte for byte, with each photo its pieces name copied once and no small versions', async () => {
    assert.deepEqual(await call(host, { action: 'listSnapshots' }), { ok: true, value: [] });
    assert.deepEqual(await call(host, { action: 'takeSnapshot' }),
      { ok: false, error: 'Nothing is saved yet, so there is no wardrobe to keep in a snapshot.' });

    await call(host, { action: 'putPhoto', id: 'p1', payload: dataUrl('png', PNG) });
    await call(host, { action: 'putPhoto', id: 'p1-small', payload: dataUrl('png', PNG) });
    await call(host, { action: 'putPhoto', id: 'o1', payload: dataUrl('jpeg', JPEG) });
    await call(host, { action: 'putPhoto', id: 'unused', payload: dataUrl('jpeg', JPEG) });
    const first = doc([{ id: 'a', name: 'Zoë’s coat 🧥', photo: 'p1', original: 'o1' }, { id: 'b', photo: null }],
      { looks: [{ id: 'l1', itemIds: ['a'] }] });
    assert.deepEqual(await call(host, { action: 'save', payload: first }), { ok: true, value: true });
    assert.deepEqual(listing(backups('snapshots')), [], 'a first save has no wardrobe before it to keep');

    const taken = await call(host, { action: 'takeSnapshot' });
    assert.equal(taken.ok, true);
    const { id, at, pieces, looks } = taken.value;
    assert.deepEqual(Object.keys(taken.value), ['id', 'at', 'pieces', 'looks']);
    assert.match(id, ID);
    assert.equal(at, `${id.slice(0, 13)}:${id.slice(13, 15)}:${id.slice(15)}`);
    assert.ok(Math.abs(new Date(at) - Date.now()) < 60000, `${at} is the local time now`);
    assert.deepEqual([pieces, looks], [2, 1]);
    assert.deepEqual(fs.readFileSync(backups('snapshots', `${id}.json`)), fs.readFileSync(path.join(host.dataDir, 'wardrobe.json')));
    assert.deepEqual(listing(backups('photos')), ['o1.jpg', 'p1.png']);
    assert.deepEqual(fs.readFileSync(backups('photos', 'p1.png')), PNG);
    assert.deepEqual(fs.readFileSync(backups('photos', 'o1.jpg')), JPEG);
    assert.deepEqual(await call(host, { action: 'listSnapshots' }), { ok: true, value: [taken.value] });

    // The same text again within its second is the same snapshot; a changed one is a newer one,
    // whose photos already kept are not copied again.
    const again = await call(host, { action: 'takeSnapshot' });
    assert.ok(again.value.id === id || again.value.id > id);
    fs.writeFileSync(backups('photos', 'p1.png'), 'kept copy');
    const second = doc([{ id: 'a', photo: 'p1', original: 'o1' }]);
    await call(host, { action: 'save', payload: second });
    const newer = await call(host, { action: 'takeSnapshot' });
    assert.ok(newer.value.id > id, `${newer.value.id} follows ${id}`);
    assert.equal(fs.readFileSync(backups('snapshots', `${newer.value.id}.json`), 'utf8'), second);
    assert.equal(fs.readFileSync(backups('photos', 'p1.png'), 'utf8'), 'kept copy');
    // Both are of today, so only the newer one stays.
    assert.deepEqual(listing(backups('snapshots')), [`${newer.value.id}.json`]);
  });

  it('refuses to keep a damaged wardrobe', async () => {
    fs.writeFileSync(path.join(host.dataDir, 'wardrobe.json'), '{"app":"Vestrolande", cut off');
    assert.deepEqual(await call(host, { action: 'takeSnapshot' }),
      { ok: false, error: 'The saved wardrobe is damaged, so it cannot be kept as a snapshot.' });
  });
});

describe('the first save of a day', () => {
  it('keeps the wardrobe as it stood before it, unless the day has a snapshot already', async () => {
    const yesterday = nameOf(daysAgo(1));
    const earlierToday = nameOf(daysAgo(0, 0));
    const cases = [
      { what: 'no snapshot yet', seeded: {}, kept: true },
      { what: 'one of yesterday', seeded: { [`${yesterday}.json`]: doc() }, kept: true },
      { what: 'one of earlier today', seeded: { [`${earlierToday}.json`]: doc() }, kept: false },
    ];
    for (const { what, seeded, kept } of cases) {
      const dataDir = freshFolder();
      const lastNight = doc([{ id: 'a', photo: 'p9' }], { settings: { from: 'yesterday' } });
      fs.writeFileSync(path.join(dataDir, 'wardrobe.json'), lastNight);
      fs.mkdirSync(path.join(dataDir, 'photos'));
      fs.writeFileSync(path.join(dataDir, 'photos', 'p9.png'), PNG);
      seed(path.join(dataDir, 'backups'), seeded);
      const host = await startHost({ dataDir });
      try {
        await call(host, { action: 'save', payload: doc([{ id: 'b' }]) });
        await call(host, { action: 'save', payload: doc([{ id: 'c' }]) });
        const snapshots = (await call(host, { action: 'listSnapshots' })).value;
        const today = snapshots.filter((record) => record.id > earlierToday);
        if (kept) {
          assert.equal(today.length, 1, what);
          assert.equal(fs.readFileSync(path.join(dataDir, 'backups', 'snapshots', `${today[0].id}.json`), 'utf8'), lastNight, what);
          assert.deepEqual(fs.readFileSync(path.join(dataDir, 'backups', 'photos', 'p9.png')), PNG, what);
        } else {
          assert.deepEqual(today, [], what);
        }
        assert.equal(fs.readFileSync(path.join(dataDir, 'wardrobe.json'), 'utf8'), doc([{ id: 'c' }]), what);
      } finally {
        await host.stop();
        fs.rmSync(dataDir, { recursive: true, force: true });
      }
    }
  });
});

describe('listing and pruning snapshots', () => {
  let host;
  let backups;
  before(async () => {
    host = await startHost();
    backups = path.join(host.dataDir, 'backups');
  });
  after(async () => { await host.stop(); });

  it('lists restorable snapshots newest first, and no other file', async () => {
    const [older, newer] = [nameOf(daysAgo(3)), nameOf(daysAgo(2))];
    seed(backups, {
      [`${older}.json`]: doc([{ id: 'a' }]),
      [`${newer}.json`]: doc([{ id: 'a' }, { id: 'b' }], { looks: [{ id: 'l' }] }),
      [`${nameOf(daysAgo(1))}.json`]: '{"app":"Vestrolande", damaged',
      [`${nameOf(daysAgo(1, 13))}.json.tmp`]: doc(),
      '2023-02-29T120000.json': doc(),
      'notes.json': doc(),
      [`${older}.JSON`]: doc(),
    });
    const iso = (name) => `${name.slice(0, 13)}:${name.slice(13, 15)}:${name.slice(15)}`;
    assert.deepEqual((await call(host, { action: 'listSnapshots' })).value, [
      { id: newer, at: iso(newer), pieces: 2, looks: 1 },
      { id: older, at: iso(older), pieces: 1, looks: 0 },
    ]);
  });

  it('deletes what the keeping rules let go, then the photos no kept snapshot names, and leaves other files', async () => {
    fs.rmSync(backups, { recursive: true, force: true });
    // Ten dailies in June 2020, each naming a photo of its own: besides today's, the six newest
    // stay for their days (and weeks 23 and 24 and June for theirs), the first four go.
    const snapshots = {};
    const photos = { 'stray.png': PNG, 'readme.txt': 'not a photo', 'common.png': PNG };
    for (let day = 1; day <= 10; day += 1) {
      snapshots[`2020-06-${pad2(day)}T120000.json`] = doc([{ id: 'a', photo: `ph${day}` }, { id: 'b', photo: 'common' }]);
      photos[`ph${day}.jpg`] = JPEG;
    }
    snapshots['notes.txt'] = 'mine';
    snapshots['2020-06-02T120000.json.tmp'] = 'cut short';
    seed(backups, snapshots, photos);
    await call(host, { action: 'save', payload: doc() });
    const taken = await call(host, { action: 'takeSnapshot' });

    const kept = [5, 6, 7, 8, 9, 10].map((day) => `2020-06-${pad2(day)}T120000.json`);
    assert.deepEqual(listing(path.join(backups, 'snapshots')), [...kept, `${taken.value.id}.json`, 'notes.txt'].sort());
    assert.deepEqual(listing(path.join(backups, 'photos')),
      ['common.png', 'ph10.jpg', 'ph5.jpg', 'ph6.jpg', 'ph7.jpg', 'ph8.jpg', 'ph9.jpg', 'readme.txt']);
  });

  it('deletes every snapshot and every kept photo on request, and nothing else', async () => {
    assert.deepEqual(await call(host, { action: 'deleteSnapshots' }), { ok: true, value: true });
    assert.deepEqual(listing(path.join(backups, 'snapshots')), ['notes.txt']);
    assert.deepEqual(listing(path.join(backups, 'photos')), ['readme.txt']);
    assert.deepEqual(await call(host, { action: 'listSnapshots' }), { ok: true, value: [] });
    assert.deepEqual(await call(host, { action: 'deleteSnapshots' }), { ok: true, value: true });
  });
});

describe('restoring a snapshot', () => {
  let host;
  before(async () => { host = await startHost(); });
  after(async () => { await host.stop(); });
  const file = (...parts) => path.join(host.dataDir, ...parts);

  it('gives back wardrobe.json byte for byte and every photo, and keeps the wardrobe it replaced', async () => {
    await call(host, { action: 'putPhoto', id: 'p1', payload: dataUrl('png', PNG) });
    await call(host, { action: 'putPhoto', id: 'o1', payload: dataUrl('jpeg', JPEG) });
    const kept = doc([{ id: 'a', name: 'Linen shirt', photo: 'p1', original: 'o1' }], { looks: [{ id: 'l' }] });
    await call(host, { action: 'save', payload: kept });
    const snapshot = (await call(host, { action: 'takeSnapshot' })).value;

    // "Delete everything" answered by mistake, then a new start.
    await call(host, { action: 'deletePhoto', id: 'p1' });
    await call(host, { action: 'deletePhoto', id: 'o1' });
    await call(host, { action: 'putPhoto', id: 'p2', payload: dataUrl('jpeg', JPEG) });
    const replaced = doc([{ id: 'n', photo: 'p2' }]);
    await call(host, { action: 'save', payload: replaced });

    assert.deepEqual(await call(host, { action: 'restoreSnapshot', id: snapshot.id }), { ok: true, value: true });
    assert.equal(fs.readFileSync(file('wardrobe.json'), 'utf8'), kept);
    assert.deepEqual((await call(host, { action: 'load' })).value, kept);
    assert.equal(fs.readFileSync(file('wardrobe.previous.json'), 'utf8'), replaced);
    assert.deepEqual(fs.readFileSync(file('photos', 'p1.png')), PNG);
    assert.deepEqual(fs.readFileSync(file('photos', 'o1.jpg')), JPEG);
    assert.deepEqual(listing(file('photos')), ['o1.jpg', 'p1.png', 'p2.jpg']);

    const newest = (await call(host, { action: 'listSnapshots' })).value[0];
    assert.ok(newest.id > snapshot.id);
    assert.equal(fs.readFileSync(file('backups', 'snapshots', `${newest.id}.json`), 'utf8'), replaced);
    assert.deepEqual(fs.readFileSync(file('backups', 'photos', 'p2.jpg')), JPEG);
  });

  it('answers a bad or unknown id, or one that tries to leave the folder, with "No such snapshot"', async () => {
    const outside = '2020-01-01T000000';
    fs.writeFileSync(file(`${outside}.json`), doc([{ id: 'planted' }]));
    fs.writeFileSync(file('backups', `${outside}.json`), doc([{ id: 'planted' }]));
    const before = fs.readFileSync(file('wardrobe.json'), 'utf8');
    const snapshots = listing(file('backups', 'snapshots'));
    const known = snapshots[0].replace(/\.json$/, '');
    const ids = ['', 'x', outside, `../${outside}`, `..\\${outside}`, `../../${outside}`, `${known}.json`,
      `${known}/../${known}`, `snapshots/${known}`, `${known}\u0000`, ` ${known}`, '2023-02-29T000000',
      toHostPath(file('backups', 'snapshots', `${known}.json`)), '../wardrobe', '..', '.'];
    for (const id of ids) {
      assert.deepEqual(await call(host, { action: 'restoreSnapshot', id }), { ok: false, error: 'No such snapshot' }, JSON.stringify(id));
    }
    assert.equal(fs.readFileSync(file('wardrobe.json'), 'utf8'), before);
    assert.deepEqual(listing(file('backups', 'snapshots')), snapshots);
  });

  it('refuses a damaged snapshot and changes nothing', async () => {
    const damaged = nameOf(daysAgo(1));
    fs.writeFileSync(file('backups', 'snapshots', `${damaged}.json`), '{"app":"Vestrolande","version":1}');
    const before = fs.readFileSync(file('wardrobe.json'), 'utf8');
    assert.deepEqual(await call(host, { action: 'restoreSnapshot', id: damaged }),
      { ok: false, error: 'That snapshot is damaged and cannot be restored.' });
    assert.equal(fs.readFileSync(file('wardrobe.json'), 'utf8'), before);
  });
});

describe('the snapshot folder', () => {
  let dataDir;
  let elsewhere;
  let host;
  before(async () => {
    dataDir = freshFolder();
    elsewhere = freshFolder('vestrolande-elsewhere-');
    host = await startHost({ dataDir });
    await call(host, { action: 'save', payload: doc([{ id: 'a' }]) });
  });
  after(async () => {
    await host.stop();
    for (const folder of [dataDir, elsewhere]) fs.rmSync(folder, { recursive: true, force: true });
  });
  const inUse = async () => (await call(host, { action: 'snapshotLocation' })).value;

  it('is backups/ in the data folder until another is chosen, which the data folder remembers', async () => {
    assert.equal(await inUse(), toHostPath(path.join(dataDir, 'backups')));
    const own = path.join(elsewhere, 'Vestrolande snapshots');
    assert.deepEqual(await call(host, { action: 'snapshotFolder', payload: toHostPath(elsewhere) }), { ok: true, value: toHostPath(own) });
    assert.equal(await inUse(), toHostPath(own));
    assert.ok(fs.existsSync(path.join(dataDir, 'snapshot-folder.json')));
    assert.equal(fs.readFileSync(path.join(dataDir, 'wardrobe.json'), 'utf8'), doc([{ id: 'a' }]), 'not in the document');

    const taken = (await call(host, { action: 'takeSnapshot' })).value;
    assert.deepEqual(listing(path.join(own, 'snapshots')), [`${taken.id}.json`]);
    assert.deepEqual(listing(path.join(dataDir, 'backups', 'snapshots')), []);

    // Another start of the host finds the same folder.
    await host.stop();
    host = await startHost({ dataDir });
    assert.equal(await inUse(), toHostPath(own));
    assert.deepEqual((await call(host, { action: 'listSnapshots' })).value, [taken]);
    // Choosing Vestrolande's own folder inside it takes that folder as it is.
    assert.deepEqual(await call(host, { action: 'snapshotFolder', payload: toHostPath(own) }), { ok: true, value: toHostPath(own) });
  });

  it('names a folder that cannot be written, and keeps the one in use', async () => {
    const before = await inUse();
    const blocker = path.join(elsewhere, 'a file');
    fs.writeFileSync(blocker, 'not a folder');
    const unwritable = toHostPath(path.join(blocker, 'snapshots'));
    const reply = await call(host, { action: 'snapshotFolder', payload: unwritable });
    assert.equal(reply.ok, false);
    assert.ok(reply.error.startsWith(`Vestrolande cannot keep snapshots in ${unwritable}: `), reply.error);
    assert.ok(reply.error.endsWith(' Choose another folder.'), reply.error);
    for (const payload of ['relative/folder', `${toHostPath(elsewhere)}\u0000other`]) {
      assert.deepEqual(await call(host, { action: 'snapshotFolder', payload }), {
        ok: false,
        error: `"${payload}" is not a full folder path. Type the whole path of the folder, from its drive or the root.`,
      }, JSON.stringify(payload));
    }
    assert.equal(await inUse(), before);
    assert.equal((await call(host, { action: 'takeSnapshot' })).ok, true);
  });

  it('goes back to the default for an empty path', async () => {
    const backups = toHostPath(path.join(dataDir, 'backups'));
    assert.deepEqual(await call(host, { action: 'snapshotFolder', payload: '' }), { ok: true, value: backups });
    assert.equal(await inUse(), backups);
    assert.equal(fs.existsSync(path.join(dataDir, 'snapshot-folder.json')), false);
  });

  it('offers the system folder dialog only on Windows', async () => {
    const reply = await call(host, { action: 'chooseSnapshotFolder' });
    if (underWine) {
      // Wine runs here without a display: the dialog is made, and showing it fails in a sentence.
      assert.equal(reply.ok, false);
      assert.match(reply.error, /^The folder dialog could not be shown: .+\.$/);
    } else {
      assert.deepEqual(reply, { ok: false, error: "A folder dialog is not available here: type the folder's full path instead." });
    }
  });
});
