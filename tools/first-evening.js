#!/usr/bin/env node
// A newcomer's first evening, as a user would spend it: an empty wardrobe under the host, thirty
// real garment photos (three of each folder of ../shared/photos, else the test fixtures) added in
// one pick from Today's welcome, the review grid read, the wrong category guesses put right, and
// the pieces added. Counts the clicks it took and writes screenshots of the grid, the wardrobe and
// Today to build/screenshots/evening-*.png. A look, not a test: it never passes or fails.
//   node tools/first-evening.js
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { launchChromium } = require('../bench/support/chromium');
const { photosDir, photoSource } = require('../bench/support/photo-source');
const { requireBuiltHost } = require('../bench/support/built-host');
const { startHost } = require('../test/e2e/support/host');
const { keepOnThisMachine } = require('../test/e2e/support/network');

const OUT = path.resolve(__dirname, '..', 'build', 'screenshots');
const PER_FOLDER = 3;
// The categories right for each folder's garments.
const RIGHT = {
  dress: ['dress'], hat: ['accessory'], longsleeve: ['top', 'knit'], outwear: ['outer'], pants: ['bottom'],
  shirt: ['top'], shoes: ['shoes'], shorts: ['bottom'], skirt: ['bottom'], 't-shirt': ['top'],
};

function chosenPhotos() {
  const picked = [];
  for (const folder of Object.keys(RIGHT)) {
    const dir = path.join(photosDir, folder);
    if (!fs.existsSync(dir)) continue;
    for (const name of fs.readdirSync(dir).filter((f) => f.endsWith('.jpg')).sort().slice(0, PER_FOLDER)) {
      picked.push({ folder, file: path.join(dir, name), name });
    }
  }
  return picked;
}

async function main() {
  const program = requireBuiltHost();
  fs.mkdirSync(OUT, { recursive: true });
  const photos = chosenPhotos();
  const browser = await launchChromium();
  const host = await startHost({ program });
  let clicks = 0;
  try {
    const context = await browser.newContext({ viewport: { width: 1360, height: 900 } });
    await keepOnThisMachine(context);
    const page = await context.newPage();
    await page.goto(host.url);
    await page.waitForFunction(() => window.quenActions);

    // Today's welcome: Add photos, then the thirty picked at once.
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.locator('#look-host button.primary').click()]);
    clicks += 1;
    const picked = Date.now();
    await chooser.setFiles(photos.map((p) => p.file));
    clicks += 1;
    await page.waitForFunction((n) => document.querySelectorAll('#review-dialog .review-card').length === n &&
      !document.querySelector('#review-dialog .review-card[data-state="working"]'), photos.length, { timeout: 300_000 });
    const seconds = (Date.now() - picked) / 1000;

    const cards = await page.locator('#review-dialog .review-card').evaluateAll((all) => all.map((card) => ({
      file: card.dataset.file, state: card.dataset.state,
      category: card.querySelector('select.review-cat') && card.querySelector('select.review-cat').value,
      doubt: Boolean(card.querySelector('.review-doubt')),
      dupe: card.querySelector('.review-dupe') ? card.querySelector('.review-dupe').textContent : null,
    })));
    await page.screenshot({ path: path.join(OUT, 'evening-grid.png'), fullPage: true });

    // Each wrong guess is put right in its card's menu: one choice.
    const wrong = [];
    for (const [i, card] of cards.entries()) {
      const { folder } = photos[i];
      if (card.state !== 'ready' || RIGHT[folder].includes(card.category)) continue;
      wrong.push(`${folder}/${card.file}: guessed ${card.category}`);
      await page.locator(`#review-dialog .review-card[data-file="${card.file}"] select.review-cat`).selectOption(RIGHT[folder][0]);
      clicks += 1;
    }
    await page.locator('#review-add').click();
    clicks += 1;
    await page.locator('#review-dialog').waitFor({ state: 'hidden' });

    await page.locator('.nav button[data-view="wardrobe"]').click();
    // The grid's pictures load as they near the screen: scrolled through as a user would, then shown whole.
    await page.mouse.wheel(0, 4000);
    await page.waitForFunction(() => [...document.querySelectorAll('#grid img')].every((img) => img.complete && img.naturalWidth > 0 &&
      !img.classList.contains('pic-wait')));
    await page.mouse.wheel(0, -4000);
    await page.screenshot({ path: path.join(OUT, 'evening-wardrobe.png'), fullPage: true });
    await page.locator('.nav button[data-view="style"]').click();
    await page.locator('#look-host .flatlay').waitFor();
    await page.waitForFunction(() => [...document.querySelectorAll('#look-host img.pic-wait')].length === 0);
    // The board's entrance played out, and the toast gone.
    await page.waitForFunction(() => document.getAnimations().every((a) => a.playState !== 'running'));
    await page.locator('#toast').waitFor({ state: 'hidden' });
    await page.screenshot({ path: path.join(OUT, 'evening-today.png'), fullPage: true });
    const look = await page.locator('#look-host .fl-title').textContent();

    console.log(`${photos.length} photos, ${photoSource}:`);
    console.log(`  every card ready ${seconds.toFixed(1)} s after the pick; ${cards.filter((c) => c.state === 'ready').length} read`);
    console.log(`  categories guessed right: ${cards.length - wrong.length} of ${cards.length}` +
      (wrong.length ? `; put right: ${wrong.join(', ')}` : ''));
    console.log(`  marked "Check the cut-out": ${cards.filter((c) => c.doubt).map((c) => c.file).join(', ') || 'none'}`);
    console.log(`  marked "Looks like …": ${cards.filter((c) => c.dupe).map((c) => `${c.file} (${c.dupe})`).join(', ') || 'none'}`);
    console.log(`  clicks: ${clicks} (Add photos, the pick, ${wrong.length} categories, Add)`);
    console.log(`  Today's look: ${look}`);
    console.log(`Screenshots in ${path.relative(process.cwd(), OUT)}: evening-grid.png, evening-wardrobe.png, evening-today.png`);
  } finally {
    await host.stop();
    await browser.close();
  }
}

main().catch((error) => {
  console.error(error.stack || error.message);
  process.exit(1);
});
