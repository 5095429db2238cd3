// Killing the host at random moments while it saves, takes, restores and deletes snapshots never
// leaves a snapshot that is not whole, nor one whose photos are missing or damaged.
const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const { startHost, freshFolder } = require('../support/host-process');
const { api } = require('../support/raw-http');
const { seededRandom } = require('../support/seeded-random');

// CI's count; VESTROLANDE_SNAPSHOT_KILL_ROUNDS=1000 (bench/host/snapshot-kills.sh) runs the long version.
const ROUNDS = Number(process.env.VESTROLANDE_SNAPSHOT_KILL_ROUNDS || 60);
const SNAPSHOT_NAME = /^\d{4}-\d\d-\d\dT\d{6}$/;
const PHOTO_EXTENSIONS = ['png', 'jpg', 'webp'];

const digest = (bytes) => crypto.createHash('sha256').update(bytes).digest('base64');
const namedPhotos = (document) => document.items.flatMap((piece) => [piece.photo, piece.original]).filter(Boolean);

describe('snapshots under kills', () => {
  it(`keeps every snapshot whole, with its photos, through ${ROUNDS} kills`, async (t) => {
    const dataDir = freshFolder();
    const backups = path.join(dataDir, 'backups');
    const next = seededRandom(20270102);
    const sent = new Set();       // digests of every document saved or seeded
    const photoDigests = new Map();  // photo id -> digest of its bytes
    const stored = new Set();  // photos the host has confirmed, which alone documents may name
    const problems = [];
    const done = { saves: 0, snapshots: 0, restores: 0, deletions: 0 };

    const makeDocument = (round, photos) => {
      const text = JSON.stringify({
        app: 'Vestrolande', version: 1,
        items: photos.map((id, n) => ({ id: `r${round}n${n}`, photo: id, original: n === 0 ? null : id })),
        looks: Array.from({ length: Math.floor(next() * 4) }, (_, n) => ({ id: `l${n}` })),
        pad: String(round % 10).repeat(50_000 + Math.floor(next() * 400_000)),
      });
      sent.add(digest(text));
      return text;
    };

    // Ten older dailies with a photo each, so pruning has days, weeks and months to weigh; laid
    // again before a round when "delete all" took them.
    const older = Array.from({ length: 10 }, (_, n) => {
      const bytes = crypto.randomBytes(20_000);
      photoDigests.set(`seed${n}`, digest(bytes));
      return { name: `2020-06-${String(n + 1).padStart(2, '0')}T120000.json`, text: makeDocument(-1 - n, [`seed${n}`]), bytes };
    });
    const layOlder = () => {
      fs.mkdirSync(path.join(backups, 'snapshots'), { recursive: true });
      fs.mkdirSync(path.join(backups, 'photos'), { recursive: true });
      if (fs.readdirSync(path.join(backups, 'snapshots')).some((name) => name.startsWith('2020-'))) return;
      older.forEach(({ name, text, bytes }, n) => {
        fs.writeFileSync(path.join(backups, 'photos', `seed${n}.jpg`), bytes);
        fs.writeFileSync(path.join(backups, 'snapshots', name), text);
      });
    };

    // Every snapshot file must be a whole document that was sent, and every photo it names must
    // be kept with its bytes; what the host lists must be those files and no other.
    const check = async (host, round) => {
      const folder = path.join(backups, 'snapshots');
      const files = (fs.existsSync(folder) ? fs.readdirSync(folder) : []).filter((name) => SNAPSHOT_NAME.test(name.replace(/\.json$/, '')) && name.endsWith('.json'));
      for (const name of files) {
        const text = fs.readFileSync(path.join(backups, 'snapshots', name));
        if (!sent.has(digest(text))) {
          problems.push(`round ${round}: ${name} is not a whole document that was sent`);
          continue;
        }
        for (const id of namedPhotos(JSON.parse(text))) {
          const kept = PHOTO_EXTENSIONS.map((ext) => path.join(backups, 'photos', `${id}.${ext}`)).find((file) => fs.existsSync(file));
          if (!kept) problems.push(`round ${round}: ${name} names ${id}, which is not kept`);
          else if (digest(fs.readFileSync(kept)) !== photoDigests.get(id)) problems.push(`round ${round}: ${id} is not kept whole`);
        }
      }
      const listed = (await api(host, { action: 'listSnapshots' })).reply.value;
      if (listed.some(({ id }) => !SNAPSHOT_NAME.test(id))) problems.push(`round ${round}: listed ${JSON.stringify(listed.map((r) => r.id))}`);
      const expected = files.map((name) => name.replace(/\.json$/, '')).sort().reverse();
      if (JSON.stringify(listed.map((record) => record.id)) !== JSON.stringify(expected)) {
        problems.push(`round ${round}: listed ${listed.length} of the ${files.length} snapshot files`);
      }
      for (const record of listed) {
        const document = JSON.parse(fs.readFileSync(path.join(backups, 'snapshots', `${record.id}.json`)));
        if (record.pieces !== document.items.length || record.looks !== (document.looks || []).length) {
          problems.push(`round ${round}: ${record.id} is listed with ${record.pieces} pieces and ${record.looks} looks`);
        }
      }
      const wardrobe = path.join(dataDir, 'wardrobe.json');
      if (fs.existsSync(wardrobe) && !sent.has(digest(fs.readFileSync(wardrobe)))) problems.push(`round ${round}: wardrobe.json is damaged`);
      return listed;
    };

    try {
      for (let round = 0; round <= ROUNDS; round += 1) {
        const host = await startHost({ dataDir });
        const listed = await check(host, round).catch(async (error) => {
          await host.kill();
          throw error;
        });
        if (round === ROUNDS) {
          await host.kill();
          t.diagnostic(`rounds: ${ROUNDS}, snapshots listed at the end: ${listed.length}, ` +
            `completed saves: ${done.saves}, snapshots: ${done.snapshots}, restores: ${done.restores}, ` +
            `deletions: ${done.deletions}, problems: ${problems.length}`);
          break;
        }
        layOlder();

        let running = true;
        const attempt = async (body, counter) => {
          const { reply } = await api(host, body);
          if (reply.ok) done[counter] += 1;
          return reply;
        };
        // A lane that the kill cuts off mid-request ends there.
        const lane = (work) => work().catch(() => {});
        // One lane stores a new photo before each save of a document that names it and the one
        // before, so most snapshots have a photo to copy, which is where their order matters.
        const saving = lane(async () => {
          for (let n = 0; running; n += 1) {
            const id = `k${round}p${n}`;
            const bytes = crypto.randomBytes(5_000 + Math.floor(next() * 25_000));
            photoDigests.set(id, digest(bytes));
            const { reply } = await api(host, { action: 'putPhoto', id, payload: `data:image/jpeg;base64,${bytes.toString('base64')}` });
            if (reply.ok) stored.add(id);
            // As the page does, a document names only photos already stored.
            const photos = [id, `k${round}p${n - 1}`, `k${round - 1}p0`].filter((name) => stored.has(name));
            await attempt({ action: 'save', payload: makeDocument(round, photos) }, 'saves');
          }
        });
        // The other takes snapshots, and now and then restores one or deletes them all.
        const snapshotting = lane(async () => {
          while (running) {
            const pick = next();
            if (pick < 0.01) {
              await attempt({ action: 'deleteSnapshots' }, 'deletions');
            } else if (pick < 0.25 && listed.length > 0) {
              await attempt({ action: 'restoreSnapshot', id: listed[Math.floor(next() * listed.length)].id }, 'restores');
            } else {
              await attempt({ action: 'takeSnapshot' }, 'snapshots');
            }
          }
        });
        await new Promise((resolve) => setTimeout(resolve, 20 + next() * 580));
        await host.kill();
        running = false;
        await Promise.all([saving, snapshotting]);
      }
      assert.deepEqual(problems.slice(0, 10), []);
      assert.ok(done.snapshots > ROUNDS / 2, `only ${done.snapshots} snapshots completed; the kills came too early to test much`);
      assert.ok(done.restores > 0 && done.deletions > 0, `restores ${done.restores}, deletions ${done.deletions}`);
    } finally {
      fs.rmSync(dataDir, { recursive: true, force: true });
    }
  });
});
