// The look: tokens, type roles, embedded fonts, breakpoints, hidden elements, reduced motion and
// forced colours, checked on the views as the app draws them from the sample wardrobe, and
// screenshots of every view at five window widths to look at (test-results/…/look-*.png).
// tools/view-screenshots.js pictures the views' other states (every layout, forecast and hand-set
// days, real photos, the piece editor).
const fs = require('node:fs');
const path = require('node:path');
const { test, expect, underWine } = require('./support/fixtures');
const { uiDir } = require('./support/paths');
const { exposeShell } = require('./shell-internals');

const WIDTHS = [1360, 1100, 980, 760, 340];
const VIEWS = ['style', 'studio', 'week', 'wardrobe', 'looks', 'insights', 'settings'];
// What each view shows once fillViews has run, so that a check or a picture waits for it.
const FILLED = {
  style: '#look-host .flatlay', studio: '#st-host .fl-piece', week: '#week .day-open .flatlay',
  wardrobe: '#grid .card', looks: '#lookbook .look-card', insights: '#insights .in-cal', settings: '#unit .active',
};
// A Wednesday, so that the week shows past days, today and days ahead to plan.
const WEDNESDAY = new Date('2026-12-16T10:00:00');

const nav = (page, view) => page.locator(`.nav button[data-view="${view}"]`).click();

// Opens the app with the sample wardrobe added from the welcome panel: Today shows its flat lay
// and the wardrobe its cards. The toast has gone and the fonts are in.
async function openWithSamples(page, openApp) {
  await page.clock.install({ time: WEDNESDAY });
  await exposeShell(page);
  await openApp();
  await page.evaluate(() => __shell.booted);
  await page.getByRole('button', { name: 'Sample wardrobe' }).click();
  await page.locator('#look-host .flatlay .fl-piece').first().waitFor();
  await page.clock.runFor(3400); // past the toast
  await page.evaluate(() => document.fonts.ready);
}

// Gives the other views something to show, as a user would: Today's look saved to the lookbook
// and arranged in the studio, and the week's open days planned. Ends back on Today.
async function fillViews(page) {
  await page.locator('#save-look').click();
  await page.locator('#prompt-dialog button[value="yes"]').click();
  await expect(page.locator('#nav-looks')).toHaveText('1');
  await page.locator('#to-studio').click();
  await expect(page.locator('#st-host .fl-piece').first()).toBeVisible();
  await nav(page, 'week');
  await page.locator('#week-plan').click();
  await expect(page.locator('#toast')).toHaveText(/^Planned [1-5] days?, avoiding repeats\.$/);
  await nav(page, 'style');
  await page.clock.runFor(3400); // past the toasts
  await expect(page.locator('#toast')).toBeHidden();
}

const shot = (page, testInfo, name) =>
  page.screenshot({ path: testInfo.outputPath(`look-${name}.png`), fullPage: true });

test.describe('the look', () => {
  test('tokens, fonts and type roles', async ({ page, openApp }) => {
    const requested = [];
    page.on('request', (request) => requested.push(request.url()));
    await openWithSamples(page, openApp);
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
    const own = ['index.html', 'fonts.css', 'couture-font.css', 'style.css', 'engine.js', 'samples.js', 'storage.js', 'maxflow.js',
      'segment.js', 'imaging.js', 'photo-files.js', 'garment-kind-model.js', 'garment-kind.js', 'look-alike.js', 'photo-review.js',
      'weather.js', 'insights.js', 'pictures.js', 'trips.js',
      'app.js', 'assets/tarmolin-mark.png',
      'assets/vestrolande-icon.png', ...fs.readdirSync(path.join(uiDir, 'parts')).map((name) => `parts/${name}`),
      ...fs.readdirSync(path.join(uiDir, 'views')).map((name) => `views/${name}`)];
    expect(requested.filter((url) => !url.startsWith('data:') && !own.some((name) => url.endsWith(`/ui/${name}`)))).toEqual([]);
  });

  test('the hidden attribute wins over every display rule', async ({ page, openApp }) => {
    await openWithSamples(page, openApp);
    // Hidden by their attribute, the toast again once it has gone; the drop hint's own rule would
    // show it as a flex box, and any of the others may get such a rule.
    const shown = await page.evaluate(() => ['drop-hint', 'wardrobe-empty', 'looks-empty', 'desktop-panel', 'toast', 'banner']
      .map((id) => [document.getElementById(id).hidden, getComputedStyle(document.getElementById(id)).display]));
    expect(shown).toEqual(Array(6).fill([true, 'none']));
  });

  test('narrow windows: a header above the page, one scrolling navigation row, sideways scroll under 340 px', async ({ page, openApp }) => {
    await openWithSamples(page, openApp);
    await fillViews(page);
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
      await nav(page, view);
      await expect(page.locator(FILLED[view]).first(), view).toBeVisible();
      await page.setViewportSize({ width: 340, height: 800 });
      expect((await layout()).overflow, view).toBe(0);
      await page.setViewportSize({ width: 300, height: 800 });
      expect((await layout()).overflow, view).toBe(40);
      await page.setViewportSize({ width: 760, height: 800 });
    }
  });

  test('reduced motion: no transition, and a new look shows at once', async ({ page, openApp }) => {
    await page.emulateMedia({ reducedMotion: 'reduce' });
    await openWithSamples(page, openApp);
    // Today's board enters with its pieces hidden and drops the class two frames later; put it back.
    const motion = await page.evaluate(() => {
      const sheet = document.querySelector('#look-host .flatlay');
      sheet.classList.add('enter');
      const piece = getComputedStyle(sheet.querySelector('.fl-piece'));
      return [piece.transitionDuration, piece.opacity, getComputedStyle(document.querySelector('.nav button')).transitionDuration];
    });
    expect(motion).toEqual(['0s', '1', '0s']);
  });

  test('forced colours: the active navigation button, chip and segment carry a highlight outline, and colour swatches keep their colour', async ({ page, openApp }) => {
    await page.emulateMedia({ forcedColors: 'active' });
    await openWithSamples(page, openApp);
    const outlines = (selectors) => page.evaluate((list) => list.map((selector) => {
      const s = getComputedStyle(document.querySelector(selector));
      return [s.outlineStyle, s.outlineWidth];
    }), selectors);
    // A swatch's colour is its inline background; forced colours would paint it over with the canvas.
    const swatches = (selector) => page.locator(selector).evaluateAll((dots) =>
      dots.map((dot) => [dot.style.backgroundColor, getComputedStyle(dot).backgroundColor]));
    // Today's navigation button and occasion chip, then the unit the settings mark from the saved one.
    const today = await outlines(['.nav button.active', '#occasions [aria-pressed="true"]']);
    const palette = await swatches('#look-host .fl-dots i');
    await nav(page, 'settings');
    await expect(page.locator(FILLED.settings)).toHaveCount(1);
    expect([...today, ...await outlines(['#unit .active'])]).toEqual(Array(3).fill(['solid', '2px']));
    await nav(page, 'wardrobe');
    const samples = await page.evaluate(() => QuenSamples.SAMPLE_WARDROBE.length); // one colour each
    await expect(page.locator('#grid .card')).toHaveCount(samples);
    const cards = await swatches('#grid .card .dots i');
    expect(palette.length).toBeGreaterThan(1);
    expect(cards).toHaveLength(samples);
    const all = [...palette, ...cards];
    expect(all.map(([, shown]) => shown)).toEqual(all.map(([inline]) => inline));
  });

});

// Served by the host, where the maker's mark can mask the brand box (a page opened from its
// files may not use an image file as a mask).
test.describe('the look, served', { tag: '@host' }, () => {
  test.use({ opening: 'served' });

  test('screenshots of every view at five widths, a dialog, reduced motion and forced colours', async ({ page, openApp }, testInfo) => {
    test.skip(underWine, 'pictures of the page for a person to look at; the page tests prove the files served under Wine identical');
    test.setTimeout(180_000);
    await openWithSamples(page, openApp);
    await fillViews(page);
    for (const width of WIDTHS) {
      await page.setViewportSize({ width, height: 900 });
      for (const view of VIEWS) {
        await nav(page, view);
        await page.locator(FILLED[view]).first().waitFor();
        await shot(page, testInfo, `${width}-${view}`);
      }
      await nav(page, 'style');
      // A failed save, a toast and the question the lookbook asks before deleting the saved look.
      await page.evaluate(() => {
        __shell.banner('Your changes could not be saved (Disk full). Export a backup before closing.', 'save');
        __shell.toast('Saved to your lookbook.');
        __shell.confirmBox(`Delete “${__shell.state.looks[0].name}”?`, 'The pieces stay in your wardrobe.', 'Delete', true);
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
