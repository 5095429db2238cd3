// The piece editor's touch-up brush, painted with the mouse as a user would: Keep restores
// what the automatic cut-out took away, Remove takes away what it kept, Undo and Reset go back.
const fs = require('node:fs');
const path = require('node:path');
const { test, expect } = require('./support/fixtures');
const { exposeShell } = require('./shell-internals');
const { fixturePhotos, pickFiles } = require('./support/wardrobe');

// A navy jacket on a pale floor with a square pocket of exactly the floor's colour: the cut-out
// takes the pocket for a hole in the jacket.
const JACKET = { x0: 150, y0: 80, x1: 450, y1: 380 };
const POCKET = { x0: 250, y0: 170, x1: 350, y1: 270 };
const CORNER = { x: 185, y: 115 };

async function jacketFile(page) {
  const url = await page.evaluate(([jacket, pocket]) => {
    const c = document.createElement('canvas');
    c.width = 600;
    c.height = 460;
    const ctx = c.getContext('2d');
    const image = ctx.createImageData(600, 460);
    let seed = 7;
    const noise = () => {
      seed = (Math.imul(seed, 1664525) + 1013904223) >>> 0;
      return (seed / 4294967296 - 0.5) * 14;
    };
    const inside = (x, y, r) => x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
    for (let y = 0; y < 460; y++) {
      for (let x = 0; x < 600; x++) {
        const navy = inside(x, y, jacket) && !inside(x, y, pocket);
        const n = noise();
        image.data.set(navy ? [34 + n, 44 + n, 90 + n, 255] : [226 + n, 220 + n, 208 + n, 255], (y * 600 + x) * 4);
      }
    }
    ctx.putImageData(image, 0, 0);
    return c.toDataURL('image/png');
  }, [JACKET, POCKET]);
  return { name: 'jacket.png', mimeType: 'image/png', buffer: Buffer.from(url.split(',')[1], 'base64') };
}

// Alpha of the cut-out at points of the picture, in the picture's own pixels.
const alphaAt = (page, points) => page.evaluate((list) => list.map(([x, y]) => __shell.pd.alpha[y * __shell.pd.base.width + x]), points);

// Drags the mouse over the paint canvas through points given in the picture's pixels.
async function paint(page, points) {
  const canvas = page.locator('#touch-canvas');
  const box = await canvas.boundingBox();
  const size = await canvas.evaluate((c) => [c.width, c.height]);
  const screen = ([x, y]) => [box.x + (x * box.width) / size[0], box.y + (y * box.height) / size[1]];
  await page.mouse.move(...screen(points[0]));
  await page.mouse.down();
  for (const p of points.slice(1)) await page.mouse.move(...screen(p), { steps: 4 });
  await page.mouse.up();
}

test.beforeEach(async ({ page, openApp }) => {
  await exposeShell(page, { read: ['pd'] });
  await openApp();
  await page.evaluate(() => __shell.booted);
  await page.locator('.nav button[data-view="wardrobe"]').click();
});

test('Keep restores a bitten area, Remove takes away a kept patch, Undo and Reset go back', async ({ page }) => {
  await pickFiles(page, '#add-pieces', [await jacketFile(page)]);
  await expect(page.locator('#photo-preview')).toHaveAttribute('src', /^data:image\/png/, { timeout: 15_000 });
  const pocketMiddle = [300, 220];
  const corner = [CORNER.x, CORNER.y];
  expect(await alphaAt(page, [pocketMiddle, corner])).toEqual([0, 255]);
  await expect(page.locator('#brush-undo')).toBeDisabled();

  // Keep, with a large brush, zigzagging over the pocket.
  await page.locator('#brush-size').fill('60');
  await page.locator('#brush-keep').click();
  await expect(page.locator('#brush-keep')).toHaveAttribute('aria-pressed', 'true');
  await expect(page.locator('#touch-canvas')).toBeVisible();
  await expect(page.locator('#photo-preview')).toBeHidden();
  const zigzag = [];
  for (let y = POCKET.y0 + 8; y <= POCKET.y1 - 8; y += 14) zigzag.push([POCKET.x0 + 6, y], [POCKET.x1 - 6, y]);
  await paint(page, zigzag);
  const inPocket = [[260, 180], [340, 180], pocketMiddle, [260, 260], [340, 260]];
  expect(await alphaAt(page, inPocket)).toEqual([255, 255, 255, 255, 255]);
  expect(await alphaAt(page, [[20, 20], [580, 440]]), 'the floor stays out').toEqual([0, 0]);

  // Remove over the jacket's top left corner.
  await page.locator('#brush-size').fill('30');
  await page.locator('#brush-remove').click();
  await expect(page.locator('#brush-keep')).toHaveAttribute('aria-pressed', 'false');
  await paint(page, [[JACKET.x0 + 5, CORNER.y], [CORNER.x + 20, CORNER.y], [CORNER.x + 20, CORNER.y + 20], [JACKET.x0 + 5, CORNER.y + 20]]);
  expect(await alphaAt(page, [corner, pocketMiddle, [400, 330]])).toEqual([0, 255, 255]);

  await page.locator('#brush-undo').click();
  expect(await alphaAt(page, [corner, pocketMiddle])).toEqual([255, 255]);
  await page.locator('#brush-reset').click();
  expect(await alphaAt(page, [corner, pocketMiddle])).toEqual([255, 0]);
  await expect(page.locator('#brush-undo')).toBeDisabled();

  // Putting the brush down shows the cut-out again; saving keeps a PNG cut-out.
  await page.locator('#brush-remove').click();
  await expect(page.locator('#photo-preview')).toBeVisible();
  await expect(page.locator('#touch-canvas')).toBeHidden();
});

test('a stroke is stored with the piece; re-editing starts again from the original', async ({ page }) => {
  await pickFiles(page, '#add-pieces', [await jacketFile(page)]);
  await expect(page.locator('#photo-preview')).toHaveAttribute('src', /^data:image\/png/, { timeout: 15_000 });
  await page.locator('#brush-size').fill('60');
  await page.locator('#brush-keep').click();
  const zigzag = [];
  for (let y = POCKET.y0 + 8; y <= POCKET.y1 - 8; y += 14) zigzag.push([POCKET.x0 + 6, y], [POCKET.x1 - 6, y]);
  await paint(page, zigzag);
  await page.locator('#p-cat button', { hasText: 'Outerwear' }).click();
  await expect(page.locator('#p-name')).toHaveValue('Navy outerwear');
  await page.locator('#p-save').click();
  await expect(page.locator('#piece-dialog')).not.toBeVisible();

  // The stored cut-out has its pocket: opaque in the middle of the stored PNG.
  const stored = await page.evaluate(async () => {
    const piece = __shell.state.items.find((p) => !p.sample);
    const img = await QuenImaging.loadImage(await QuenStore.getPhoto(piece.photo));
    const c = document.createElement('canvas');
    c.width = img.naturalWidth;
    c.height = img.naturalHeight;
    const ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0);
    return { cutout: piece.cutout, middle: ctx.getImageData(c.width >> 1, c.height >> 1, 1, 1).data[3], corner: ctx.getImageData(0, 0, 1, 1).data[3] };
  });
  expect(stored).toEqual({ cutout: true, middle: 255, corner: 0 });

  // Editing it again: the brush cuts the original out afresh, without the stroke.
  await page.locator('#grid .card').first().click();
  await page.locator('#brush-keep').click();
  await expect(page.locator('#touch-canvas')).toBeVisible();
  await expect(page.locator('#brush-undo')).toBeDisabled();
  expect(await page.evaluate(() => __shell.pd.strokes.length)).toBe(0);
  const middle = await page.evaluate(() => {
    const { alpha, base } = __shell.pd;
    return alpha[(base.height >> 1) * base.width + (base.width >> 1)];
  });
  expect(middle, 'the pocket is a hole again').toBe(0);
});

test('real photos: each lifts into a whole garment, read in its own colours', async ({ page }) => {
  // A pink top on wood grain, black shoes on a green sheet, pale trousers against a pale door:
  // a fill from the border took grain, sheet or trousers for one another.
  const chosen = [
    ['dress', '07cddef1-1fc8-47e4-a28a-613e60912590.jpg', 'pink'],
    ['shoes', '24535295-abe3-4613-91f6-a7fe87954662.jpg', 'black'],
    ['pants', '012d1ca9-baaf-4b01-8b60-955f3408b1b7.jpg', 'beige'],
  ];
  for (const [folder, name, family] of chosen) {
    // The last photo's preview goes first, so the wait below sees this one's.
    await page.evaluate(() => document.getElementById('photo-preview').removeAttribute('src'));
    await pickFiles(page, '#add-pieces', [{ name, mimeType: 'image/jpeg', buffer: fs.readFileSync(path.join(fixturePhotos, folder, name)) }]);
    await expect(page.locator('#photo-preview')).toHaveAttribute('src', /^data:image\/png/, { timeout: 15_000 });
    await expect(page.locator('#lift-note')).toHaveText(/^Background lifted/);
    const read = await page.evaluate(() => {
      const { alpha, colors } = __shell.pd;
      return { kept: alpha.reduce((n, a) => n + (a >= 128 ? 1 : 0), 0) / alpha.length, family: colors[0].family };
    });
    expect(read.kept, `${folder}/${name}`).toBeGreaterThan(0.2);
    expect(read.family, `${folder}/${name}`).toBe(family);
    await page.keyboard.press('Escape');
    await expect(page.locator('#piece-dialog')).not.toBeVisible();
  }
});
