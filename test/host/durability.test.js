// Killing the host at random moments while it saves never leaves a damaged wardrobe behind.
const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const { startHost, freshFolder } = require('../support/host-process');
const { api } = require('../support/raw-http');
const { seededRandom } = require('../support/seeded-random');

// CI's count; VESTROLANDE_KILL_ROUNDS=1000 (bench/host/kills.sh) runs the long version.
const ROUNDS = Number(process.env.VESTROLANDE_KILL_ROUNDS || 100);

// Payloads run to 600 kB each, so only their digests are kept: thousands of rounds fit.
const digest = (text) => crypto.createHash('sha256').update(text).digest('base64');

describe('durability', () => {
  it(`keeps wardrobe.json whole through ${ROUNDS} kills during large saves`, async (t) => {
    const dataDir = freshFolder();
    const next = seededRandom(20261215);
    const sent = new Set();
    const damaged = [];
    const wardrobe = path.join(dataDir, 'wardrobe.json');
    const previous = path.join(dataDir, 'wardrobe.previous.json');
    let completed = 0;
    try {
      for (let round = 0; round < ROUNDS; round += 1) {
        const host = await startHost({ dataDir });
        let running = true;
        const streams = [0, 1].map(async (lane) => {
          for (let n = 0; running; n += 1) {
            const payload = JSON.stringify({
              app: 'Vestrolande', version: 1, items: [{ id: `r${round}l${lane}n${n}` }],
              pad: String(round % 10).repeat(100_000 + Math.floor(next() * 500_000)),
            });
            sent.add(digest(payload));
            try {
              if ((await api(host, { action: 'save', payload })).reply.ok) completed += 1;
            } catch {
              return;  // killed
            }
          }
        });
        await new Promise((resolve) => setTimeout(resolve, 20 + next() * 580));
        await host.kill();
        running = false;
        await Promise.all(streams);

        // A damaged file is counted and the rounds go on, so a long run tells how often.
        for (const file of [wardrobe, previous]) {
          if (fs.existsSync(file) && !sent.has(digest(fs.readFileSync(file, 'utf8')))) {
            damaged.push(`round ${round}: ${path.basename(file)} is not a document that was sent`);
          }
        }
      }
      t.diagnostic(`rounds: ${ROUNDS}, completed saves: ${completed}, damaged files: ${damaged.length}`);
      assert.deepEqual(damaged.slice(0, 10), []);
      assert.ok(completed > ROUNDS / 2, `only ${completed} saves completed; the kills came too early to test much`);
      assert.ok(fs.existsSync(wardrobe));
    } finally {
      fs.rmSync(dataDir, { recursive: true, force: true });
    }
  });
});
