// A contact sheet of cut-outs drawn in a benchmark's page and written as a PNG: one row per
// group, each thumbnail on a checkerboard, with its line of text under it (green for a cut-out,
// red for one that lost more than 88 % of its picture, grey for a framed photo).
const fs = require('node:fs');
const path = require('node:path');

// groups: [{ folder, items: [{ thumb (data URL), ok, removed, note? }] }]
async function contactSheet(page, groups, file) {
  const png = await page.evaluate(async (rows) => {
    const cell = 190;
    const label = 22;
    const columns = Math.max(...rows.map((g) => g.items.length));
    const c = document.createElement('canvas');
    c.width = 120 + columns * cell;
    c.height = rows.length * (cell + label);
    const ctx = c.getContext('2d');
    ctx.fillStyle = '#f4efe6';
    ctx.fillRect(0, 0, c.width, c.height);
    for (const [row, group] of rows.entries()) {
      const y = row * (cell + label);
      ctx.fillStyle = '#111';
      ctx.font = '600 14px sans-serif';
      ctx.fillText(group.folder, 8, y + cell / 2);
      for (const [col, item] of group.items.entries()) {
        const x = 120 + col * cell;
        for (let yy = 0; yy < cell - 10; yy += 10) {
          for (let xx = 0; xx < cell - 10; xx += 10) {
            ctx.fillStyle = ((xx + yy) / 10) % 2 ? '#e2dccf' : '#fbf8f2';
            ctx.fillRect(x + 5 + xx, y + 5 + yy, 10, 10);
          }
        }
        const img = await QuenImaging.loadImage(item.thumb);
        ctx.drawImage(img, x + 5 + (180 - img.width) / 2, y + 5 + (180 - img.height) / 2);
        ctx.fillStyle = item.ok ? (item.removed > 0.88 ? '#c0322b' : '#2d6a3e') : '#6f685e';
        ctx.font = '11px sans-serif';
        ctx.fillText(item.note || `${item.ok ? 'cut' : 'framed'} ${(item.removed * 100).toFixed(0)} %`, x + 6, y + cell + 12);
      }
    }
    return c.toDataURL('image/png');
  }, groups);
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, Buffer.from(png.split(',')[1], 'base64'));
  return file;
}

module.exports = { contactSheet };
