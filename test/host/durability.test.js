// Killing the host at random moments while it saves never leaves a damaged wardrobe behind.
const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { startHost, freshFolder } = require('../support/host-process');
const { api } = require('../support/raw-http');

const ROUNDS = Number(process.env.VESTROLANDE_KILL_ROUNDS || 200);

// A seeded generator, so a failing round can be replayed.
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

describe('durability', () => {
  it(`keeps wardrobe.json whole through ${ROUNDS} kills during large saves`, async () => {
    const dataDir = freshFolder();
    const next = random(20261215);
    const sent = new Set();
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
            sent.add(payload);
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

        if (fs.existsSync(wardrobe)) {
          assert.ok(sent.has(fs.readFileSync(wardrobe, 'utf8')), `round ${round}: wardrobe.json is not a document that was sent`);
        }
        if (fs.existsSync(previous)) {
          assert.ok(sent.has(fs.readFileSync(previous, 'utf8')), `round ${round}: wardrobe.previous.json is damaged`);
        }
      }
      assert.ok(completed > ROUNDS / 2, `only ${completed} saves completed; the kills came too early to test much`);
      assert.ok(fs.existsSync(wardrobe));
    } finally {
      fs.rmSync(dataDir, { recursive: true, force: true });
    }
  });
});
