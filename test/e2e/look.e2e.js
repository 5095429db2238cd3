// The look: tokens, type roles, embedded fonts, breakpoints, hidden elements, reduced motion and
// forced colours, and screenshots at five window widths to look at (test-results/…/look-*.png).
const { test, expect, underWine } = require('./support/fixtures');
const { exposeShell } = require('./shell-internals');

const WIDTHS = [1360, 1100, 980, 760, 340];
const VIEWS = ['style', 'studio', 'week', 'wardrobe', 'looks', 'settings'];

// Fills the Today view, a studio board, a week and the wardrobe with the markup the views build
// (classes listed at the top of style.css), so that the screenshots show the design at work.
function fillSpecimen() {
  const { h, icon } = __shell;
  const art = (name, hex, accent) => QuenSamples.artUrl(name, hex, accent);
  const pieces = [
    ['Belted trench', 'outer', art('trench', '#cdb48f'), 1, 4, 40, 64, -4, 1],
    ['Striped top', 'top', art('stripe', '#1f2a44', '#f3eee2'), 36, 0, 34, 40, 3, 4],
    ['Wide black trousers', 'bottom', art('trousers', '#191919'), 38, 40, 30, 58, -1, 2],
    ['Leather ankle boots', 'shoes', art('boots', '#2a2120'), 67, 76, 31, 22, 6, 6],
    ['Black top-handle bag', 'bag', art('handbag', '#161616'), 69, 36, 29, 31, -6, 5],
  ];
  const dots = ['#cdb48f', '#1f2a44', '#191919'].map((c) => h('i', { style: `background:${c}` }));
  const foot = (name, sub) => h('div', { class: 'fl-foot' },
    h('div', { class: 'fl-text' }, h('div', { class: 'fl-title', text: name }), h('div', { class: 'fl-sub', text: sub })),
    h('div', { class: 'fl-dots' }, dots.map((d) => d.cloneNode())));
  const flatLay = (small) => h('div', { class: `flatlay${small ? ' small' : ''}` },
    h('div', { class: 'fl-frame' }),
    small ? null : h('div', { class: 'fl-head' }, h('span', { text: 'Look N° 161' }), h('span', { text: 'Tue 10 Jun' })),
    h('div', { class: 'fl-area' }, pieces.map(([name, , url, x, y, w, hh, r, z], i) =>
      h('div', { class: `fl-piece cut${i === 1 && !small ? ' locked' : ''}`, title: name,
        style: `left:${x}%;top:${y}%;width:${w}%;height:${hh}%;z-index:${z};--r:${r}deg` },
      h('img', { src: url, alt: name, draggable: 'false' })))),
    foot('Quiet navy', '19° · mild · partly cloudy'));
  const cells = [[0, 0, 4, 4], [4, 0, 2, 2], [4, 2, 2, 2], [0, 4, 2, 2], [2, 4, 2, 2], [4, 4, 2, 2]];
  const grid = (small, interactive) => h('div', { class: `flatlay${small ? ' small' : ''}${interactive ? ' interactive' : ''}` },
    h('div', { class: 'fl-frame' }),
    small ? null : h('div', { class: 'fl-head' }, h('span', { text: 'Look N° 161' }), h('span', { text: 'Tue 10 Jun' })),
    h('div', { class: 'fl-grid' }, cells.map(([c, r, cs, rs], i) => {
      const style = `grid-column:${c + 1} / span ${cs};grid-row:${r + 1} / span ${rs}`;
      if (i < 3) {
        const [name, , url] = pieces[i];
        return h('div', { class: `fl-cell cut${i === 2 && interactive ? ' selected' : ''}`, style, title: name },
          h('img', { src: url, alt: name, draggable: 'false' }), h('span', { class: 'fl-cap', text: name }),
          interactive ? h('button', { class: 'fl-remove', 'aria-label': `Remove ${name}`, text: '×' }) : null);
      }
      if (interactive) return h('div', { class: 'fl-cell empty-slot', style, tabindex: '0', 'aria-label': `Empty frame ${i + 1}` });
      if (i === 3) return h('div', { class: 'fl-cell fl-fill palette', style, 'aria-hidden': 'true' }, dots.map((d) => d.cloneNode()));
      if (i === 4) return h('div', { class: 'fl-cell fl-fill weather', style, html: icon('partly') },
        h('span', { class: 'fl-temp', text: '19°' }), h('small', { text: 'Partly cloudy' }));
      return h('div', { class: 'fl-cell fl-fill title', style }, h('small', { text: 'Vestrolande' }), h('strong', { text: 'Quiet navy' }));
    })),
    foot('Quiet navy', '19° · mild · partly cloudy'));

  const $ = (id) => document.getElementById(id);
  const layoutSwitch = h('div', {}, QuenEngine.LAYOUTS.map((l, k) => h('button', { 'aria-pressed': String(k === 0) },
    l.cells.length ? h('span', { class: 'glyph' }, l.cells.map(([c, r, cs, rs]) => h('i', { style: `grid-column:${c + 1} / span ${cs};grid-row:${r + 1} / span ${rs}` })))
      : h('span', { class: 'glyph flat' }, h('i'), h('i'), h('i')), l.label)));

  $('st-layouts').replaceChildren(...layoutSwitch.children);
  $('st-host').replaceChildren(grid(false, true));
  $('tray-filter').replaceChildren(h('button', { class: 'active', text: 'All' }), h('button', { text: 'Tops' }));
  $('tray').replaceChildren(...pieces.map(([name, , url], i) => h('button', { class: i < 3 ? 'in-board' : '', 'aria-label': `Place ${name}` },
    h('img', { class: 'cutimg', src: url, alt: '' }))));

  $('week-eyebrow').textContent = 'Mon 9 Jun – Sun 15 Jun';
  $('week').replaceChildren(...['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun'].map((d, i) => h('div', { class: `day${i === 1 ? ' today' : ''}${i === 0 ? ' past' : ''}` },
    h('div', { class: 'day-head' }, d, h('span', { text: String(9 + i) })),
    h('div', { class: 'day-wx', html: icon(i % 2 ? 'rain' : 'clear') }, '19° / 11°', h('span', { class: `src${i < 3 ? ' forecast' : ''}`, text: i < 3 ? 'Forecast' : 'By hand' })),
    h('select', { 'aria-label': `Occasion for day ${i}` }, h('option', { text: 'Everyday' })),
    i < 3 ? h('button', { class: 'day-open', 'aria-label': 'Open day' }, flatLay(true)) : h('button', { class: 'day-open', text: 'Open day' }),
    i < 3 ? h('button', { class: 'day-name', title: 'Rename this outfit', text: 'Quiet navy with a belted trench' }) : null,
    h('div', { class: 'day-actions' }, h('button', { class: 'text-btn', text: 'Style' }), i < 3 ? h('button', { class: 'text-btn', text: 'Clear' }) : null))));
  $('week-note').textContent = 'Weather is set by hand (mild). Get a forecast on the Today page to plan with real weather.';

  $('samples-toggle').textContent = 'Remove samples';
  $('cat-filter').replaceChildren(h('button', { class: 'active' }, 'All', h('span', { class: 'n', text: '5' })),
    ...['Tops', 'Knits & layers', 'Bottoms'].map((c) => h('button', {}, c, h('span', { class: 'n', text: '1' }))));
  $('grid').replaceChildren(...pieces.map(([name, cat, url], i) => h('button', { class: 'card' },
    h('span', { class: 'tile' }, h('img', { class: 'cutimg', src: url, alt: '' }), i === 0 ? h('span', { class: 'fav', text: '★' }) : null,
      h('span', { class: 'badge', text: 'Sample' })),
    h('span', { class: 'meta' }, h('span', { class: 'nm', text: name }), h('span', { class: 'dots' }, h('i', { style: 'background:#1f2a44' }))),
    h('span', { class: 'ct', text: `${cat} · worn 3×` }))));
  $('lookbook').replaceChildren(...[0, 1].map((i) => h('article', { class: 'look-card' },
    h('button', { class: 'open', 'aria-label': 'Wear Quiet navy' }, i ? grid(true, false) : flatLay(true)),
    h('h3', { text: 'Quiet navy with a belted trench' }), h('p', { class: 'lc-meta', text: 'Office · Tue 10 Jun' }),
    h('div', { class: 'row' }, ['Arrange', 'Plan', 'Rename', 'Delete'].map((t) => h('button', { class: 'text-btn', text: t }))))));
  $('unit').children[0].setAttribute('aria-checked', 'true');
  $('unit').children[0].classList.add('active');
  document.querySelector('#access input[value="ask"]').checked = true;
  $('place-line').textContent = 'No place saved.';
  $('data-line').textContent = '0 photographed pieces, 5 sample pieces, 2 saved looks. Stored in this browser’s storage for this file.';
  __shell.renderAll();
}

async function openFilled(page, openApp) {
  await page.clock.install();
  await exposeShell(page);
  await openApp();
  await page.evaluate(() => __shell.booted);
  // Today draws itself from the sample wardrobe; the views not built yet get a specimen.
  await page.getByRole('button', { name: 'Sample wardrobe' }).click();
  await page.clock.runFor(3400); // past the toast
  await page.evaluate(fillSpecimen);
  await page.evaluate(() => document.fonts.ready);
}

const shot = (page, testInfo, name) =>
  page.screenshot({ path: testInfo.outputPath(`look-${name}.png`), fullPage: true });

test.describe('the look', () => {
  test('tokens, fonts and type roles', async ({ page, openApp }) => {
    const requested = [];
    page.on('request', (request) => requested.push(request.url()));
    await openFilled(page, openApp);
    const look = await page.evaluate(async () => {
      await document.fonts.load('600 16px "Quen Display"');
      const root = getComputedStyle(document.documentElement);
      const tokens = ['--black', '--ink', '--graphite', '--ecru', '--ecru-2', '--paper', '--line', '--line-soft',
        '--muted', '--muted-light', '--gold', '--danger'].map((t) => root.getPropertyValue(t).trim());
      const faces = [...document.fonts].map((f) => [f.family, f.weight, f.stretch, f.style, f.display, f.status]);
      const role = (selector) => {
        const s = getComputedStyle(document.querySelector(selector));
        return [s.fontFamily.split(',')[0].replace(/"/g, ''), s.fontWeight, s.fontSize, s.letterSpacing, s.textTransform];
      };
      return {
        tokens,
        faces,
        couture: document.fonts.check('200 38px "Quen Couture"') && document.fonts.check('500 10px "Quen Couture"'),
        body: role('body'),
        roles: ['h1', '#view-style .eyebrow', '.brand-word', '.brand-sub', '.nav button', '.nav-num', '.net-state',
          '.studio-link', '#shuffle', '#export-look', '.title-input', '#confirm-dialog h2', '#occasions button'].map(role),
        scheme: root.colorScheme,
      };
    });
    expect(look.tokens).toEqual(['#0e0e0e', '#151515', '#2a2a2a', '#f0eadf', '#e7dfd0', '#f8f5ef', '#d6cdbc', '#e4dccd',
      '#6f685e', '#b3aa9b', '#b89a5e', '#8a2a22']);
    expect(look.faces).toEqual([
      ['Quen Display', '600', '75% 125%', 'normal', 'swap', 'loaded'],
      ['Quen UI', '400 700', 'normal', 'normal', 'swap', 'loaded'],
      ['Quen Couture', '100 900', 'normal', 'normal', 'swap', 'loaded'],
    ]);
    expect(look.couture).toBe(true);
    expect(look.scheme).toBe('light');
    expect(look.body).toEqual(['Quen UI', '400', '14px', 'normal', 'none']);
    expect(look.roles).toEqual([
      ['Quen Couture', '200', '38px', '6.84px', 'uppercase'],
      ['Quen Couture', '500', '10px', '3.4px', 'uppercase'],
      ['Quen Couture', '500', '14px', '4.76px', 'uppercase'],
      ['Quen Couture', '400', '9px', '2.88px', 'uppercase'],
      ['Quen Couture', '500', '10.5px', '2.94px', 'uppercase'],
      ['Quen UI', '400', '10px', '1px', 'none'],
      ['Quen Couture', '400', '10px', '1.4px', 'uppercase'],
      ['Quen Couture', '600', '12px', '2.4px', 'uppercase'],
      ['Quen Couture', '600', '10.5px', '2.52px', 'uppercase'],
      ['Quen Couture', '500', '11px', '1.54px', 'uppercase'],
      ['Quen Couture', '300', '20px', '2.8px', 'uppercase'],
      ['Quen Couture', '300', '22px', '3.08px', 'uppercase'],
      ['Quen Couture', '500', '11px', '1.32px', 'uppercase'],
    ]);
    // Every font came from the style sheets' data: the page asked for nothing but its own files.
    const own = ['index.html', 'fonts.css', 'couture-font.css', 'style.css', 'engine.js', 'samples.js', 'storage.js',
      'imaging.js', 'weather.js', 'app.js', 'assets/tarmolin-mark.png', 'assets/vestrolande-icon.png'];
    expect(requested.filter((url) => !url.startsWith('data:') && !own.some((name) => url.endsWith(`/ui/${name}`)))).toEqual([]);
  });

  test('the hidden attribute wins over every display rule', async ({ page, openApp }) => {
    await openFilled(page, openApp);
    const displays = await page.evaluate(() => ['drop-hint', 'wardrobe-empty', 'looks-empty', 'desktop-panel', 'toast', 'banner']
      .map((id) => getComputedStyle(document.getElementById(id)).display));
    expect(displays).toEqual(Array(6).fill('none'));
  });

  test('narrow windows: a header above the page, one scrolling navigation row, sideways scroll under 340 px', async ({ page, openApp }) => {
    await openFilled(page, openApp);
    const layout = () => page.evaluate(() => ({
      numbers: getComputedStyle(document.querySelector('.nav-num')).display,
      nav: getComputedStyle(document.querySelector('.nav')).flexDirection,
      sticky: getComputedStyle(document.querySelector('.sidebar')).position,
      overflow: document.documentElement.scrollWidth - window.innerWidth,
    }));
    await page.setViewportSize({ width: 761, height: 800 });
    expect(await layout()).toEqual({ numbers: 'block', nav: 'column', sticky: 'sticky', overflow: 0 });
    await page.setViewportSize({ width: 760, height: 800 });
    expect(await layout()).toEqual({ numbers: 'none', nav: 'row', sticky: 'static', overflow: 0 });
    for (const view of VIEWS) {
      await page.locator(`.nav button[data-view="${view}"]`).click();
      await page.setViewportSize({ width: 340, height: 800 });
      expect((await layout()).overflow, view).toBe(0);
      await page.setViewportSize({ width: 300, height: 800 });
      expect((await layout()).overflow, view).toBe(40);
      await page.setViewportSize({ width: 760, height: 800 });
    }
  });

  test('reduced motion: no transition, and a new look shows at once', async ({ page, openApp }) => {
    await page.emulateMedia({ reducedMotion: 'reduce' });
    await openFilled(page, openApp);
    const motion = await page.evaluate(() => {
      const sheet = document.querySelector('#look-host .flatlay');
      sheet.classList.add('enter');
      const piece = getComputedStyle(sheet.querySelector('.fl-piece'));
      return [piece.transitionDuration, piece.opacity, getComputedStyle(document.querySelector('.nav button')).transitionDuration];
    });
    expect(motion).toEqual(['0s', '1', '0s']);
  });

  test('forced colours: the active navigation button, chip and segment carry a highlight outline', async ({ page, openApp }) => {
    await page.emulateMedia({ forcedColors: 'active' });
    await openFilled(page, openApp);
    const outlines = await page.evaluate(() => ['.nav button.active', '#occasions [aria-pressed="true"]', '#unit .active']
      .map((selector) => {
        const s = getComputedStyle(document.querySelector(selector));
        return [s.outlineStyle, s.outlineWidth];
      }));
    expect(outlines).toEqual(Array(3).fill(['solid', '2px']));
  });

});

// Served by the host, where the maker's mark can mask the brand box (a page opened from its
// files may not use an image file as a mask).
test.describe('the look, served', { tag: '@host' }, () => {
  test.use({ opening: 'served' });

  test('screenshots of every view at five widths, a dialog, reduced motion and forced colours', async ({ page, openApp }, testInfo) => {
    test.skip(underWine, 'pictures of the page for a person to look at; the page tests prove the files served under Wine identical');
    test.setTimeout(180_000);
    await openFilled(page, openApp);
    for (const width of WIDTHS) {
      await page.setViewportSize({ width, height: 900 });
      for (const view of VIEWS) {
        await page.locator(`.nav button[data-view="${view}"]`).click();
        await shot(page, testInfo, `${width}-${view}`);
      }
      await page.locator('.nav button[data-view="style"]').click();
      await page.evaluate(() => {
        __shell.banner('Your changes could not be saved (Disk full). Export a backup before closing.', 'save');
        __shell.toast('Saved to your lookbook.');
        __shell.confirmBox('Delete “Quiet navy”?', 'The pieces stay in your wardrobe.', 'Delete', true);
      });
      await page.screenshot({ path: testInfo.outputPath(`look-${width}-confirm.png`) });
      await page.keyboard.press('Escape');
      await page.evaluate(() => __shell.openDialog(document.getElementById('piece-dialog')) && undefined);
      await page.screenshot({ path: testInfo.outputPath(`look-${width}-piece.png`) });
      await page.keyboard.press('Escape');
      await page.evaluate(() => __shell.banner(null));
    }
    await page.setViewportSize({ width: 1360, height: 900 });
    await page.emulateMedia({ reducedMotion: 'reduce' });
    await shot(page, testInfo, 'reduced-motion');
    await page.emulateMedia({ forcedColors: 'active' });
    await shot(page, testInfo, 'forced-colours');
  });
});
