// Today: the day's weather, occasion and look, its alternatives, the swap dialog and the actions
// that keep a look.
(function () {
  'use strict';

  const { QuenEngine } = window;

  function start(shell) {
    const { save, toast, pictures, pictureOf, go, h, $, WD, WDL, parse, addDays, todayStr,
      fmtShort, fmtLong, iconEl, items, byId, unit, catLabel, fmtT, listText, newSeed, planFor, piecesOf,
      forecastFor, weatherSource, weatherFor, occasionFor, describe, suggestFor, locks } = shell;
    const { board, padSlots, layoutButtons } = shell.parts.boards;
    const { washNote, washOffered, toggleWash, releasedText } = shell.parts.laundry;
    const { planOf, planLook, saveToLookbook } = shell.parts.plans;
    const { openSwap, swapped } = shell.parts.swap;
    const { flagsOf, presetButtons, flagButtons, fetchedText } = shell.parts.dayWeather;

    // The categories a look can do without.
    const OPTIONAL = ['outer', 'knit', 'bag', 'accessory'];

    let look = null;                    // the look on screen: a look record
    let lookDate = null;                // the day it was worked out for; null when it is to be worked out again
    let alts = [];                      // the day's suggestions, the alternatives among them

    // The look for the selected day: the day's plan unless `fresh`, else the engine's first suggestion
    // (`suggested`, when they were worked out beforehand).
    function computeLook(fresh, suggested) {
      lookDate = shell.selectedDate;
      alts = suggested || (QuenEngine.canStyle(items()) ? suggestFor(shell.selectedDate) : []);
      const plan = planFor(shell.selectedDate);
      const planned = plan ? piecesOf(plan.itemIds) : [];
      if (!fresh && planned.length) {
        const base = describe(planned, shell.selectedDate);
        look = { ...base, planned: true, autoName: base.name, named: false };
        if (plan.layout) look.layout = plan.layout;
        if (plan.cells) look.cells = plan.cells.slice();
        if (plan.name && plan.name !== base.name) Object.assign(look, { name: plan.name, named: true });
        return;
      }
      look = alts.length ? copyOfSuggestion(alts[0]) : null;
    }

    const copyOfSuggestion = (suggestion) => ({ ...suggestion, planned: false, autoName: suggestion.name, named: false });

    /** Shows these pieces as the day's look, placed automatically; a typed name stays. Nothing is saved. */
    function setLookItems(list) {
      const base = describe(list, shell.selectedDate);
      const typed = look && look.named ? look.name : null;
      look = { ...base, planned: false, autoName: base.name, named: Boolean(typed) };
      if (typed) look.name = typed;
      renderLook();
    }

    const lookIsStale = () => lookDate !== shell.selectedDate || Boolean(look && look.items.some((piece) => !byId(piece.id)));
    const sameIds = (a, b) => a.length === b.length && a.every((piece, i) => piece.id === b[i].id);
    const isOptional = (category) => OPTIONAL.includes(category);

    function renderStyle() {
      if (lookIsStale()) computeLook(false);
      const today = todayStr();
      $('style-eyebrow').textContent = (shell.selectedDate === today ? 'Today · '
        : shell.selectedDate === addDays(today, 1) ? 'Tomorrow · ' : '') + fmtLong(shell.selectedDate);
      renderDayStrip(today);
      renderWeatherPanel();
      renderOccasions();
      renderLook(today);
    }

    let altsDrawn = 0;

    /** The parts of the view that follow the shown look, after a new look on the same day (Style again, a swap, Keep). */
    function renderLook(today = todayStr()) {
      const layout = (look && look.layout) || shell.state.settings.layout;
      $('style-title').textContent = look && look.planned ? 'Planned look'
        : shell.selectedDate === today ? 'Today’s look' : `Look for ${WDL[parse(shell.selectedDate).getDay()]}`;
      const switcher = $('layout-switch');
      if (switcher.dataset.layout !== layout) {
        layoutButtons(switcher, layout, pickLayout);
        switcher.dataset.layout = layout;
      }
      renderLookName();
      renderLookHost(layout);
      // The alternatives stand below the board: they are drawn in the frame after it.
      const drawing = ++altsDrawn;
      requestAnimationFrame(() => requestAnimationFrame(() => { if (drawing === altsDrawn) renderAlternatives(layout); }));
      renderLookPieces();
      $('look-notes').replaceChildren(...(look
        ? QuenEngine.stylistNotes(look.items, weatherFor(shell.selectedDate), unit()).map((note) => h('li', { text: note }))
        : []));
      renderActions(today);
      prepareStyleAgain();
    }

    function renderDayStrip(today) {
      const days = Array.from({ length: 8 }, (_, i) => addDays(today, i));
      if (!days.includes(shell.selectedDate)) days.unshift(shell.selectedDate);
      $('day-strip').replaceChildren(...days.map((day) => {
        const plan = planFor(day);
        const active = day === shell.selectedDate;
        return h('button', {
          type: 'button',
          class: [active && 'active', plan && piecesOf(plan.itemIds).length && 'planned'].filter(Boolean).join(' ') || null,
          'aria-pressed': String(active),
          onclick: () => { shell.selectedDate = day; renderStyle(); },
        },
        h('b', { text: day === today ? 'Today' : WD[parse(day).getDay()] }),
        h('span', { text: String(parse(day).getDate()) }),
        h('small', { text: fmtT(weatherFor(day).tmax) }));
      }));
    }

    function renderOccasions() {
      const current = occasionFor(shell.selectedDate);
      $('occasions').replaceChildren(...QuenEngine.OCCASIONS.map((occasion) => h('button', {
        type: 'button', text: occasion.label, 'aria-pressed': String(occasion.id === current),
        onclick: () => {
          planOf(shell.selectedDate).occasion = occasion.id;
          shell.state.settings.occasion = occasion.id;
          save();
          computeLook(true);
          renderStyle();
        },
      })));
    }

    function pickLayout(id) {
      shell.state.settings.layout = id;
      save();
      if (look) {
        delete look.layout;
        delete look.cells;
      }
      renderStyle();
    }

    function renderLookName() {
      const input = $('look-name');
      input.hidden = !look;
      $('to-studio').hidden = !look;
      if (!look || document.activeElement === input) return;
      input.value = look.named ? look.name : '';
      input.placeholder = look.named ? 'Name this outfit' : (look.autoName || look.name);
    }

    function emptyLookPanel(eyebrow, heading, text, ...buttons) {
      return h('div', { class: 'empty-look' },
        h('p', { class: 'eyebrow', text: eyebrow }), h('h2', { text: heading }), h('p', { text }),
        h('div', { class: 'row' }, buttons));
    }

    const addPhotosButton = (kind) => h('button', {
      type: 'button', class: kind, text: 'Add photos', onclick: () => $('file-input').click(),
    });

    function renderLookHost(layout) {
      let content;
      if (!items().length) {
        content = emptyLookPanel('Welcome', 'Your wardrobe is empty',
          'Add photos of your pieces, or explore with the illustrated sample wardrobe.',
          addPhotosButton('primary'),
          h('button', { type: 'button', class: 'secondary', text: 'Sample wardrobe', onclick: () => shell.parts.wardrobe.addSamples() }));
      } else if (!look && heldClash()) {
        content = emptyLookPanel('Kept pieces', 'These pieces don’t go together',
          `You are keeping ${listText(heldPieces().map((piece) => piece.name))}, and no look can hold them all. ` +
          'Release them to see suggestions again.',
          h('button', { type: 'button', class: 'primary', text: 'Release held pieces', onclick: releaseHeld }));
      } else if (!look) {
        content = emptyLookPanel('Almost there', 'A few more pieces',
          'Looks need a top and a bottom, or a dress. Add them in your wardrobe, or build a board by hand in the Studio.',
          addPhotosButton('primary'));
      } else {
        content = board(look, {
          layout, slots: look.cells ? padSlots(look.cells) : undefined, captions: shell.state.settings.captions, enter: true,
        });
      }
      $('look-host').replaceChildren(content);
    }

    const heldPieces = () => [...locks].map(byId).filter(Boolean);

    /** Whether the held pieces alone stand between the day and a look (a held dress and a held top). */
    function heldClash() {
      return heldPieces().length > 0 && QuenEngine.canStyle(items()) &&
        suggestFor(shell.selectedDate, { locked: [], count: 1 }).length > 0;
    }

    function releaseHeld() {
      locks.clear();
      lookDate = null;
      renderStyle();
    }

    function renderAlternatives(layout) {
      const others = look ? alts.filter((alt) => !sameIds(alt.items, look.items)).slice(0, 3) : [];
      $('alts').replaceChildren(...others.map((alt) => h('button', {
        type: 'button', 'aria-label': `Use alternative: ${alt.name}`,
        onclick: () => { look = copyOfSuggestion(alt); renderLook(); },
      }, board(alt, { small: true, layout: layout === 'flatlay' ? 'flatlay' : 'grid4' }),
      h('span', { class: 'alt-cap', text: 'Alternative' }))));
    }

    function renderLookPieces() {
      if (!look) {
        $('look-pieces').replaceChildren();
        return;
      }
      const rows = look.items.map((piece) => {
        const held = locks.has(piece.id);
        const note = washNote(piece);
        return h('li', {},
          pictureOf(piece, { alt: '' }),
          h('span', { class: 'lp-name' }, piece.name,
            h('small', { text: catLabel(piece.category) + (note ? ` · ${note}` : '') }),
            washOffered(piece) && h('button', {
              type: 'button', class: 'lp-wash', text: note ? 'Back from the wash' : 'Send to the wash',
              'aria-label': `${note ? 'Back from the wash' : 'Send to the wash'}: ${piece.name}`, onclick: () => toggleWash(piece),
            })),
          h('span', { class: 'lp-tools' },
            h('button', {
              type: 'button', class: 'tool', text: held ? 'Kept' : 'Keep', 'aria-pressed': String(held),
              title: held ? 'Unlock' : 'Keep this piece when restyling', onclick: () => toggleHeld(piece.id),
            }),
            h('button', {
              type: 'button', class: 'tool', text: 'Swap', title: `Choose another ${catLabel(piece.category).toLowerCase()}`,
              onclick: () => swapPiece(piece),
            }),
            isOptional(piece.category) && h('button', {
              type: 'button', class: 'tool', text: '×', 'aria-label': `Remove ${piece.name}`,
              onclick: () => { locks.delete(piece.id); setLookItems(look.items.filter((p) => p !== piece)); },
            })));
      });
      const missing = OPTIONAL.filter((cat) =>
        !look.items.some((p) => p.category === cat) && items().some((p) => p.category === cat));
      if (missing.length) {
        rows.push(h('li', { class: 'lp-add' }, h('span', { class: 'label', text: 'Add' }),
          h('span', { class: 'chips small' }, missing.map((cat) => h('button', {
            type: 'button', text: catLabel(cat), onclick: () => swapPiece({ category: cat }),
          })))));
      }
      $('look-pieces').replaceChildren(...rows);
    }

    function toggleHeld(id) {
      if (locks.has(id)) locks.delete(id);
      else locks.add(id);
      renderLook();
    }

    function renderActions(today) {
      for (const id of ['shuffle', 'plan-day', 'save-look', 'worn', 'export-look']) $(id).disabled = !look;
      $('shuffle').disabled = !QuenEngine.canStyle(items());
      $('plan-day').textContent = look && look.planned ? 'Planned ✓'
        : `Plan for ${shell.selectedDate === today ? 'today' : fmtShort(shell.selectedDate)}`;
      const future = shell.selectedDate > today;
      const worn = $('worn');
      if (future) worn.disabled = true;
      if (future) worn.title = 'You can mark a look as worn on the day';
      else worn.removeAttribute('title');
      worn.textContent = wornPlanShown() ? 'Worn ✓' : 'Mark as worn';
    }

    /** Whether the look on screen is the day's plan and marked worn; the worn button follows it. */
    function wornPlanShown() {
      const plan = planFor(shell.selectedDate);
      return Boolean(look && look.planned && plan && plan.worn);
    }

    // ---- Today: the swap dialog ----

    /** Offers the wardrobe's other pieces for one piece of the look, or, given only a category, one to add. */
    function swapPiece(target) {
      openSwap({ target, date: shell.selectedDate, onChoose: (option) => chooseSwap(target, option) });
    }

    function chooseSwap(target, option) {
      const list = swapped(look.items, target, option);
      if (target.id) locks.delete(target.id);
      locks.add(option.id);
      setLookItems(list);
    }

    // ---- Today: the weather panel ----

    /** Sets the selected day's weather by hand; the preset and flags also become every open day's weather. */
    function setManual(preset, flags) {
      const w = QuenEngine.manualWeather(preset, flags);
      planOf(shell.selectedDate).weather = w;
      shell.state.manual = { preset: w.preset, rain: Boolean(flags.rain), wind: Boolean(flags.wind), snow: Boolean(flags.snow) };
      save();
      computeLook(true);
      renderStyle();
    }

    function useForecast() {
      planOf(shell.selectedDate).weather = null;
      save();
      computeLook(true);
      renderStyle();
    }

    function sourceLine(source) {
      if (source === 'forecast') {
        const { place, fetched } = shell.state.forecast;
        return [`Forecast · ${place.name}${place.country ? `, ${place.country}` : ''}${fetchedText(fetched)}`];
      }
      if (source === 'override') {
        return ['Set by hand for this day', forecastFor(shell.selectedDate) && ' · ',
          forecastFor(shell.selectedDate) && h('button', { type: 'button', class: 'link-light', text: 'Use forecast', onclick: useForecast })];
      }
      return [shell.state.forecast ? 'No forecast for this day · set by hand' : 'Set by hand · works offline'];
    }

    function renderWeatherPanel() {
      const w = weatherFor(shell.selectedDate);
      const wx = QuenEngine.analyseWeather(w);
      const source = weatherSource(shell.selectedDate);
      const byHand = source !== 'forecast';
      const flags = flagsOf(w);
      $('wx-icon').replaceChildren(iconEl(wx.icon));
      $('wx-temp').textContent = fmtT(w.tmax);
      $('wx-label').textContent = `${wx.label} · low ${fmtT(w.tmin)}${w.pp >= 20 ? ` · ${Math.round(w.pp)}% rain` : ''}`;
      $('wx-source').replaceChildren(...sourceLine(source).filter(Boolean));
      $('wx-presets').replaceChildren(...presetButtons(w, byHand, (preset) => setManual(preset, byHand ? flags : {})));
      const flagsRow = $('wx-flags');
      flagsRow.hidden = !byHand;
      flagsRow.replaceChildren(...flagButtons(w, (next) => setManual(w.preset || 'mild', next)));
      const { weatherAccess, place } = shell.state.settings;
      $('wx-fetch-label').textContent = weatherAccess === 'off' ? 'Online weather is off'
        : place ? 'Change place' : 'Get forecast for a place';
      $('wx-refresh').hidden = weatherAccess === 'off' || !place;
      $('wx-credit').hidden = !shell.state.forecast;
    }

    // "Style again" comes at a person's pace: the suggestions it shows next are worked out while the
    // page is idle, for the seed it will use, and the pictures of the first fetched and decoded. A
    // change to the document or to the held pieces, or another day, leaves them unused.
    let upcoming = null;
    const upcomingKey = () => `${shell.revision}|${shell.selectedDate}|${[...locks].sort().join(',')}`;

    /** The suggestions worked out for this very state, when every piece in them is still in use. */
    function upcomingNow() {
      const ready = upcoming && upcoming.key === upcomingKey() && upcoming.items === shell.state.items ? upcoming : null;
      const inUse = (piece) => byId(piece.id) === piece && !piece.archived;
      return ready && ready.alts.every((alt) => alt.items.every(inUse)) ? ready : null;
    }

    const whenIdle = (work) => (window.requestIdleCallback ? requestIdleCallback(work, { timeout: 1000 }) : setTimeout(work, 100));

    function prepareStyleAgain() {
      if (upcomingNow()) return;
      upcoming = null;
      whenIdle(() => {
        const key = upcomingKey();
        if (shell.view !== 'style' || upcomingNow() || !QuenEngine.canStyle(items())) return;
        const next = newSeed();
        upcoming = { key, items: shell.state.items, seed: next, alts: suggestFor(shell.selectedDate, { seed: next }) };
        warmAhead(upcoming);
      });
    }

    // The board's own pictures come first; the next look's are asked for once those are in.
    function warmAhead(next) {
      if (upcoming !== next || shell.view !== 'style') return;
      if (document.querySelector('#look-host img.pic-wait')) {
        setTimeout(() => warmAhead(next), 100);
        return;
      }
      pictures.warm(next.alts.length ? next.alts[0].items : []);
    }

    function styleAgain() {
      const ready = upcomingNow();
      upcoming = null;
      shell.seed = ready ? ready.seed : newSeed();
      computeLook(true, ready && ready.alts);
      renderLook();
    }

    function planShownLook(worn) {
      return planLook(shell.selectedDate, look.items.map((p) => p.id), look.named ? look.name : '', look.layout, look.cells, worn);
    }

    // Planning the worn plan that is on screen again keeps it worn; any other look clears the mark.
    function planDayLook() {
      if (!look) return;
      planShownLook(wornPlanShown());
      renderStyle();
    }

    /** Unmarks the day's worn plan when it is on screen; otherwise the look on screen becomes the worn plan. */
    function markWorn() {
      if (!look || shell.selectedDate > todayStr()) return;
      const unmark = wornPlanShown();
      const { washed, released } = planShownLook(!unmark);
      renderStyle();
      if (unmark) toast('Unmarked.');
      else if (!washed.length) toast('Marked as worn. Vestrolande will rest these pieces for a few days.');
      else {
        toast(`Marked as worn. ${washed.length} ${washed.length === 1 ? 'piece went' : 'pieces went'} into the wash` +
          `${released.length ? `; ${releasedText(released)}` : ''}.`);
      }
    }

    function renameLook() {
      if (!look) return;
      const text = $('look-name').value.trim().slice(0, 80);
      look.name = text || look.autoName;
      look.named = Boolean(text);
      const title = document.querySelector('#look-host .fl-title');
      if (title) title.textContent = look.name;
      const plan = planFor(shell.selectedDate);
      if (!look.planned || !plan) return;
      if (text) plan.name = text;
      else delete plan.name;
      save();
    }

    /** The day on Today, its look worked out again. */
    function showDay(date) {
      shell.selectedDate = date;
      lookDate = null;
      go('style');
    }

    /** A kept look on Today for the selected day, without planning it. */
    function showLook(record) {
      look = record;
      alts = QuenEngine.canStyle(items()) ? suggestFor(shell.selectedDate) : [];
      lookDate = shell.selectedDate;
      go('style');
    }

    /** "Style around it": Today, with the piece held and a fresh look around it. */
    function styleAround(piece) {
      locks.add(piece.id);
      shell.selectedDate = todayStr();
      shell.seed = newSeed();
      computeLook(true);
      go('style');
    }

    /** The look on screen is worked out again when Today next draws: what it was made from changed. */
    function forgetLook() {
      lookDate = null;
    }

    /** As forgetLook, when the look on screen is a suggestion that holds this piece. */
    function forgetLookWith(piece) {
      if (look && !look.planned && look.items.includes(piece)) lookDate = null;
    }

    function bind() {
      $('shuffle').addEventListener('click', styleAgain);
      $('plan-day').addEventListener('click', planDayLook);
      $('save-look').addEventListener('click', () => { if (look) saveToLookbook(look, look.layout, look.cells); });
      $('worn').addEventListener('click', markWorn);
      $('look-name').addEventListener('input', renameLook);
      $('look-name').addEventListener('keydown', (event) => { if (event.key === 'Enter') event.target.blur(); });
      $('export-look').addEventListener('click', () => {
        if (!look) return;
        const layout = look.layout || shell.state.settings.layout;
        shell.parts.image.exportImage(look, layout, look.cells ? padSlots(look.cells) : null, shell.selectedDate);
      });
      $('to-studio').addEventListener('click', () => {
        if (!look) return;
        const layout = look.layout || shell.state.settings.layout;
        shell.parts.studio.openInStudio(look.items, layout, look.cells, look.planned || look.named ? look.name : '');
      });
      $('wx-fetch').addEventListener('click', () => shell.parts.forecast.openPlaceDialog());
      $('wx-refresh').addEventListener('click', () => shell.parts.forecast.refreshSavedPlace());
    }

    return {
      render: renderStyle, bind, reset: forgetLook, forgetLook, forgetLookWith, showDay, showLook, styleAround,
    };
  }

  (window.quenParts = window.quenParts || []).push({ name: 'today', view: 'style', start });
})();
