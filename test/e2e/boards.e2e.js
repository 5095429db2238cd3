// Boards: flat-lay positions, automatic slots, grid growth, fillers, the studio's empty frames,
// held marks and the look number, drawn by the app's own board function in the page.
const { test, expect } = require('./support/fixtures');
const { exposeShell } = require('./shell-internals');

const BOARD_NAMES = ['board', 'flatPositions', 'autoSlots', 'effectiveLayout', 'lookNumber', 'locks'];

// A wardrobe of one piece per name, each of the category named before the colon.
const pieceList = (names) => names.map((name) => {
  const [category, id] = name.split(':');
  return { id: id || category, name: `The ${id || category}`, category, colors: [{ family: 'navy', hex: '#1f2a44' }] };
});

async function start(page, openApp, names) {
  await exposeShell(page, { expose: BOARD_NAMES });
  await openApp();
  await page.evaluate(() => __shell.booted);
  if (names) {
    await page.evaluate((list) => { __shell.state.items.push(...list); }, pieceList(names));
  }
}

// Draws a board of the given piece ids in the page and reports what it shows.
function drawBoard(page, ids, opts) {
  return page.evaluate(([list, options]) => {
    const pieces = list.map((id) => __shell.byId(id));
    const look = { items: pieces, name: 'A look', subtitle: 'For a mild 19°', palette: ['navy', 'red'] };
    const el = __shell.board(look, options || {});
    document.body.append(el);
    const cells = [...el.querySelectorAll('.fl-grid > *')].map((cell) => ({
      kind: cell.classList.contains('fl-fill') ? [...cell.classList].find((c) => ['palette', 'weather', 'title', 'blank'].includes(c))
        : cell.classList.contains('empty-slot') ? 'empty' : 'piece',
      title: cell.title || cell.getAttribute('aria-label') || '',
      column: cell.style.gridColumn,
      locked: cell.classList.contains('locked'),
    }));
    const boxes = [...el.querySelectorAll('.fl-piece')].map((box) => box.title);
    const shown = { cells, boxes, head: el.querySelector('.fl-head')?.textContent ?? null, locked: el.querySelectorAll('.locked').length };
    el.remove();
    return shown;
  }, [ids, opts]);
}

test('flat-lay positions follow the tables: outerwear, a knit over a top, a dress, and one piece per key', async ({ page, openApp }) => {
  await start(page, openApp, ['outer', 'knit', 'top', 'bottom', 'dress', 'shoes', 'bag', 'accessory:acc1', 'accessory:acc2']);
  const placed = await page.evaluate(() => {
    const at = (ids) => __shell.flatPositions(ids.map(__shell.byId))
      .map(({ piece, x, y, w, h, turn, z }) => [piece.id, x, y, w, h, turn, z]);
    return {
      layered: at(['outer', 'knit', 'top', 'bottom']),
      dressAlone: at(['dress', 'shoes', 'bag', 'acc1']),
      dressWithCoat: at(['outer', 'dress', 'shoes', 'bag', 'acc1']),
      twoAccessories: at(['top', 'bottom', 'acc1', 'acc2']),
    };
  });
  expect(placed.layered).toEqual([
    ['outer', 1, 4, 40, 64, -4, 1],
    ['knit', 34, 0, 34, 40, 3, 4],
    ['top', 46, -3, 26, 28, -7, 3],
    ['bottom', 38, 40, 30, 58, -1, 2],
  ]);
  expect(placed.dressAlone).toEqual([
    ['dress', 10, 0, 44, 88, -2, 3], ['shoes', 60, 70, 36, 25, 5, 6], ['bag', 60, 30, 33, 34, -5, 5], ['acc1', 62, 1, 30, 26, 8, 7],
  ]);
  expect(placed.dressWithCoat.find(([id]) => id === 'shoes')).toEqual(['shoes', 67, 76, 31, 22, 6, 6]);
  expect(placed.twoAccessories.map(([id]) => id)).toEqual(['top', 'bottom', 'acc1']);

  // Drawn: the flat lay shows one accessory, a grid both.
  expect((await drawBoard(page, ['top', 'bottom', 'acc1', 'acc2'])).boxes).toEqual(['The top', 'The bottom', 'The acc1']);
  const grid = await drawBoard(page, ['top', 'bottom', 'acc1', 'acc2'], { layout: 'grid4' });
  expect(grid.cells.map((c) => c.title)).toEqual(['The top', 'The bottom', 'The acc1', 'The acc2']);
});

test('grids grow with the pieces, lead with a dress, and fill empty frames with palette, weather, title, then blanks', async ({ page, openApp }) => {
  await start(page, openApp, ['top', 'bottom', 'shoes', 'bag', 'outer', 'dress', 'knit', 'accessory:a1', 'accessory:a2', 'accessory:a3', 'accessory:a4']);
  const grown = await page.evaluate(() => [
    ['grid4', 4], ['grid4', 5], ['feature', 6], ['feature', 7], ['grid9', 11], ['flatlay', 11], ['unknown', 3], ['editorial', 6],
  ].map(([id, n]) => __shell.effectiveLayout(id, n)));
  expect(grown).toEqual(['grid4', 'grid6', 'feature', 'grid9', 'grid9', 'flatlay', 'flatlay', 'grid6']);

  const eleven = await drawBoard(page, ['top', 'bottom', 'shoes', 'bag', 'outer', 'dress', 'knit', 'a1', 'a2', 'a3', 'a4'], { layout: 'grid9' });
  expect(eleven.cells).toHaveLength(9);
  expect(eleven.cells.every((c) => c.kind === 'piece')).toBe(true);

  const feature = await drawBoard(page, ['outer', 'dress'], { layout: 'feature' });
  expect(feature.cells[0]).toMatchObject({ kind: 'piece', title: 'The dress', column: '1 / span 4' });

  const two = await drawBoard(page, ['top', 'bottom'], { layout: 'grid9' });
  expect(two.cells.map((c) => c.kind)).toEqual(['piece', 'piece', 'palette', 'weather', 'title', 'blank', 'blank', 'blank', 'blank']);

  const noPalette = await page.evaluate(() => {
    const el = __shell.board({ items: [__shell.byId('top')], name: 'x', palette: [] }, { layout: 'grid4' });
    return [...el.querySelectorAll('.fl-fill')].map((c) => c.className);
  });
  expect(noPalette).toEqual(['fl-cell fl-fill blank', 'fl-cell fl-fill weather', 'fl-cell fl-fill title']);

  const studio = await drawBoard(page, ['top', 'bottom'], { layout: 'grid9', interactive: true, slots: ['top', 'bottom'] });
  expect(studio.cells.slice(2).map((c) => c.title)).toEqual([3, 4, 5, 6, 7, 8, 9].map((n) => `Empty frame ${n}`));
});

test('held pieces are marked on full boards and the studio flat lay, not in studio cells or small boards', async ({ page, openApp }) => {
  await start(page, openApp, ['top', 'bottom']);
  await page.evaluate(() => __shell.locks.add('top'));
  const ids = ['top', 'bottom'];
  expect((await drawBoard(page, ids)).locked).toBe(1);
  expect((await drawBoard(page, ids, { layout: 'grid4' })).locked).toBe(1);
  expect((await drawBoard(page, ids, { small: true })).locked).toBe(0);
  expect((await drawBoard(page, ids, { layout: 'grid4', interactive: true, slots: ids })).locked).toBe(0);
  expect((await drawBoard(page, ids, { layout: 'flatlay', interactive: true })).locked).toBe(1);
});

test.describe('the look number in a time zone with summer time', () => {
  test.use({ timezoneId: 'Europe/Paris' });

  test('is 2 on 1 January, equal across the spring change and skips one across the autumn change', async ({ page, openApp }) => {
    await start(page, openApp);
    const numbers = await page.evaluate(() => Object.fromEntries([
      '2026-01-01', '2026-03-28', '2026-03-29', '2026-03-30', '2026-10-24', '2026-10-25', '2026-10-26', '2024-12-31',
    ].map((key) => [key, __shell.lookNumber(key)])));
    expect(numbers).toEqual({
      '2026-01-01': 2,
      '2026-03-28': 88, // the Saturday before the clocks go forward
      '2026-03-29': 88, // the Sunday they do
      '2026-03-30': 89,
      '2026-10-24': 297,
      '2026-10-25': 299, // back to winter time: 298 is skipped
      '2026-10-26': 300,
      '2024-12-31': 367, // a leap year's last day
    });
    expect((await drawBoard(page, [], { date: '2026-01-01' })).head).toBe('Look N° 2Thu 1 Jan');
  });
});
