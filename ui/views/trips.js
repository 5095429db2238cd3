// Trips: where you are going and for how long, a look for every day and the suitcase that holds
// them, chosen together by QuenTrips; the weather of each day from the forecast, from last year's
// archive or by hand; the suitcase ticked as it is packed, the looks planned, printed or kept in
// a calendar.
(function () {
  'use strict';

  const { QuenEngine, QuenStore, QuenTrips } = window;

  function start(shell) {
    const { save, toast, openDialog, confirmBox, promptBox, pictures, pictureOf, isCut, h, $, WD, MO, parse,
      addDays, todayStr, fmtShort, fmtLong, uid, iconEl, items, catLabel, occLabel, fmtT, plural, listText,
      messageOf, newSeed, planFor, piecesOf } = shell;
    const { board } = shell.parts.boards;
    const { setPlanPieces, setBoardFields } = shell.parts.plans;
    const { openSwap, swapped } = shell.parts.swap;
    const { flagsOf, presetButtons, flagButtons, fetchedText } = shell.parts.dayWeather;
    const forecast = () => shell.parts.forecast;

    let openId = null;                  // the trip shown; null shows the list
    let selectedDay = null;             // the day of the open trip whose controls are shown
    const waiting = new Set();          // trips whose weather is on its way

    const trips = () => shell.state.trips || [];
    const tripById = (id) => trips().find((trip) => trip.id === id) || null;
    const dayCount = (trip) => trip.days.length;
    const isPast = (trip) => trip.to < todayStr();

    // ---- A trip's days: their weather, occasion and look ----

    // A day without weather of its own or fetched is taken as mild until it is set by hand.
    const UNSET = QuenEngine.manualWeather('mild');

    /** A by-hand preset wins over the fetched weather, which wins over nothing. */
    const weatherOf = (day) => day.weather || day.forecast || UNSET;
    const sourceOf = (day) => (day.weather ? 'hand' : day.forecast ? day.forecast.source : 'unset');
    const occasionOf = (day) => day.occasion || shell.state.settings.occasion;

    /** The trip's days as QuenTrips takes them, with their looks. */
    const plannerDays = (trip) => trip.days.map((day) => ({
      date: day.date, weather: weatherOf(day), occasion: occasionOf(day), itemIds: day.itemIds,
    }));

    /** Chooses every day's look and the suitcase anew. */
    function styleTrip(trip, seed) {
      const result = QuenTrips.plan({ items: items(), days: plannerDays(trip), locked: trip.locked, seed });
      result.days.forEach((day, i) => { trip.days[i].itemIds = day.itemIds; });
    }

    /** Another look for one day, around the other days' looks; the same one when there is no other. */
    function styleDay(trip, day) {
      const looks = QuenTrips.restyleDay({
        items: items(), days: plannerDays(trip), index: trip.days.indexOf(day), locked: trip.locked, seed: newSeed(),
      });
      const now = day.itemIds.join();
      const next = looks.find((ids) => ids.join() !== now) || looks[0];
      if (next) day.itemIds = next;
    }

    /** The day's look as a look record for its own weather. */
    function lookOf(day) {
      const list = QuenEngine.sortSlots(piecesOf(day.itemIds));
      return list.length ? QuenEngine.describeLook(list, weatherOf(day), 0, shell.state.settings.unit) : null;
    }

    /** The pieces to pack: every day's look and the pieces the user is taking, each once, in the order they are worn. */
    function suitcaseOf(trip) {
      const ids = [...new Set([...trip.days.flatMap((day) => day.itemIds), ...trip.locked])];
      return QuenEngine.sortSlots(piecesOf(ids));
    }

    const packedCount = (trip, suitcase) => suitcase.filter((piece) => trip.packed.includes(piece.id)).length;

    // ---- The list ----

    // A control is known again after a render by what it is, where it stands and what it says, so
    // that ticking a box or choosing a day keeps the keyboard's place.
    const focusKey = (el) => [el.tagName, el.type, el.parentElement && el.parentElement.className,
      el.getAttribute('aria-label') || (el.labels && el.labels.length ? el.labels[0].textContent : el.textContent)].join('|');

    function renderTrips() {
      completeDays();
      const trip = openId && tripById(openId);
      if (!trip) openId = null;
      const section = $('view-trips');
      const focused = section.contains(document.activeElement) ? focusKey(document.activeElement) : null;
      section.replaceChildren(...(trip ? tripPage(trip) : listPage()));
      const again = focused && [...section.querySelectorAll('button, input')].find((el) => focusKey(el) === focused);
      if (again) again.focus({ preventScroll: true });
    }

    /** A trip kept without some of its days (a file edited by hand) gets them back, in order. */
    function completeDays() {
      let changed = false;
      for (const trip of trips()) {
        const days = QuenTrips.tripDays(trip.from, trip.to, shell.state.settings.occasion).map((day) =>
          trip.days.find((kept) => kept.date === day.date) || { ...day, weather: null, forecast: null, itemIds: [] });
        if (days.some((day, i) => day !== trip.days[i]) || days.length !== trip.days.length) {
          trip.days = days;
          changed = true;
        }
      }
      if (changed) save();
    }

    function viewHead(eyebrow, title, ...buttons) {
      return h('header', { class: 'view-head' },
        h('div', { class: 'view-title' }, h('p', { class: 'eyebrow', text: eyebrow }), h('h1', { id: 'trips-title', text: title })),
        h('div', { class: 'row' }, buttons));
    }

    function listPage() {
      const all = trips();
      const coming = all.filter((trip) => !isPast(trip)).sort((a, b) => (a.from < b.from ? -1 : a.from > b.from ? 1 : 0));
      const past = all.filter(isPast).sort((a, b) => (a.to > b.to ? -1 : a.to < b.to ? 1 : 0));
      const head = viewHead('Pack for the days ahead', 'Trips',
        h('button', { type: 'button', id: 'trip-new', class: 'primary', text: 'New trip', onclick: openTripForm }));
      if (!all.length) {
        return [head, h('div', { class: 'empty' },
          h('p', { class: 'eyebrow', text: 'No trips yet' }),
          h('h2', { text: 'Pack once, dress every day' }),
          h('p', { text: 'Say where you are going and for how long. Vestrolande picks a look for each day and the fewest pieces that make them all, for the weather there.' }))];
      }
      return [head,
        coming.length > 0 && tripList('Coming up', coming),
        past.length > 0 && tripList('Past trips', past)];
    }

    function tripList(title, list) {
      return h('section', { class: 'trip-list', 'aria-label': title },
        h('h2', { class: 'label', text: title }),
        h('ul', {}, list.map((trip) => h('li', {}, tripRow(trip)))));
    }

    const rangeText = (trip) => (trip.from === trip.to ? fmtShort(trip.from) : `${fmtShort(trip.from)} – ${fmtShort(trip.to)}`);
    const placeText = (place) => [place.name, place.region, place.country].filter(Boolean).join(', ');

    /** The warmest and coolest of the days' highs: "9° – 17°". */
    function highsText(trip) {
      if (trip.days.every((day) => sourceOf(day) === 'unset')) return '';
      const highs = trip.days.map((day) => weatherOf(day).tmax);
      const low = Math.min(...highs);
      const high = Math.max(...highs);
      return low === high ? fmtT(low) : `${fmtT(low)} – ${fmtT(high)}`;
    }

    function tripRow(trip) {
      const suitcase = suitcaseOf(trip);
      const first = parse(trip.from);
      const now = trip.from <= todayStr() && !isPast(trip);
      return h('button', {
        type: 'button', class: `trip-row${isPast(trip) ? ' past' : ''}`, onclick: () => openTrip(trip.id),
      },
      h('span', { class: 'trip-when' }, h('b', { text: String(first.getDate()) }), h('small', { text: MO[first.getMonth()] })),
      h('span', { class: 'trip-main' },
        h('span', { class: 'trip-name', text: trip.name }),
        h('span', { class: 'trip-meta', text: [rangeText(trip), plural(dayCount(trip), 'day'), trip.place && placeText(trip.place),
          highsText(trip)].filter(Boolean).join(' · ') })),
      h('span', { class: 'trip-thumbs', 'aria-hidden': 'true' }, suitcase.slice(0, 6).map((piece) =>
        h('span', { class: 'trip-thumb' }, pictureOf(piece, { alt: '', class: isCut(piece) ? 'cutimg' : 'photoimg' })))),
      h('span', { class: 'trip-status' }, now && h('em', { text: 'Now' }),
        suitcase.length ? `${packedCount(trip, suitcase)} of ${suitcase.length} packed` : 'No looks yet'));
    }

    function openTrip(id) {
      openId = id;
      const trip = tripById(id);
      selectedDay = trip ? trip.days[0].date : null;
      renderTrips();
      window.scrollTo(0, 0);
    }

    // ---- A trip's page ----

    function tripPage(trip) {
      if (!trip.days.some((day) => day.date === selectedDay)) selectedDay = trip.days[0].date;
      const day = trip.days.find((d) => d.date === selectedDay);
      const suitcase = suitcaseOf(trip);
      const eyebrow = ['Trip', trip.place && placeText(trip.place), plural(dayCount(trip), 'day')].filter(Boolean).join(' · ');
      return [
        viewHead(eyebrow, trip.name,
          h('button', { type: 'button', class: 'text-btn', text: '← All trips', onclick: () => { openId = null; renderTrips(); } }),
          h('button', { type: 'button', class: 'text-btn', text: 'Rename', onclick: () => renameTrip(trip) }),
          h('button', { type: 'button', class: 'text-btn', text: 'Delete', onclick: () => deleteTrip(trip) }),
          h('button', { type: 'button', id: 'trip-ics', class: 'secondary', text: 'Add to calendar', onclick: () => exportCalendar(trip) }),
          h('button', { type: 'button', id: 'trip-print', class: 'secondary', text: 'Print', onclick: () => printTrip(trip) }),
          h('button', { type: 'button', id: 'trip-plan', class: 'primary', text: 'Plan these days', onclick: () => planDays(trip) })),
        tripBar(trip),
        h('div', { class: 'trip-grid' },
          h('div', { class: 'trip-body' },
            suitcasePanel(trip, suitcase),
            h('section', { class: 'trip-days', 'aria-label': 'Days' }, trip.days.map((d) => dayCard(trip, d)))),
          h('aside', { class: 'trip-side' }, dayPanel(trip, day))),
      ];
    }

    /** The trip's dates, where its weather comes from, and the buttons that fetch it and restyle every day. */
    function tripBar(trip) {
      const canStyle = QuenEngine.canStyle(items());
      return h('div', { class: 'trip-bar' },
        h('p', { class: 'trip-dates', text: `${fmtLong(trip.from)}${trip.from === trip.to ? '' : ` – ${fmtLong(trip.to)}`}` }),
        h('p', { class: 'trip-source' }, weatherLine(trip)),
        h('div', { class: 'row' },
          trip.place && h('button', {
            type: 'button', class: 'text-btn', disabled: waiting.has(trip.id),
            text: trip.fetched ? 'Refresh the weather' : `Get the weather for ${trip.place.name}`, onclick: () => fetchWeather(trip),
          }),
          h('button', {
            type: 'button', class: 'text-btn', text: 'Style every day again', disabled: !canStyle,
            onclick: () => { styleTrip(trip, newSeed()); save(); renderTrips(); },
          })));
    }

    function weatherLine(trip) {
      if (waiting.has(trip.id)) return `Finding the weather for ${trip.place.name}…`;
      if (!trip.place) return 'No place: each day’s weather is set by hand.';
      if (!trip.fetched) return `No weather fetched for ${trip.place.name} yet: each day’s weather is set by hand until then.`;
      const count = (source) => trip.days.filter((day) => day.forecast && day.forecast.source === source).length;
      const parts = [
        count('forecast') && `the forecast for ${plural(count('forecast'), 'day')}`,
        count('archive') && `last year’s weather for ${plural(count('archive'), 'day')}`,
      ].filter(Boolean);
      const found = parts.length ? `${trip.place.name}: ${listText(parts)}` : `No weather was found for ${trip.place.name}`;
      return `${found}${fetchedText(trip.fetched)}`;
    }

    const SOURCE_TAGS = { forecast: 'Forecast', archive: 'Last year', hand: 'By hand', unset: 'Not set' };

    function dayCard(trip, day) {
      const when = parse(day.date);
      const w = weatherOf(day);
      const lk = lookOf(day);
      const plan = planFor(day.date);
      const planned = lk && plan && plan.itemIds.join() === day.itemIds.join();
      const active = day.date === selectedDay;
      return h('button', {
        type: 'button', class: `trip-day${active ? ' active' : ''}`, 'aria-pressed': String(active),
        'aria-label': `${fmtLong(day.date)}: ${lk ? lk.name : 'no look yet'}`,
        onclick: () => selectDay(day.date),
      },
      h('span', { class: 'day-head' }, WD[when.getDay()], h('span', { text: String(when.getDate()) })),
      h('span', { class: 'day-wx' },
        iconEl(QuenEngine.analyseWeather(w).icon),
        h('span', { text: `${fmtT(w.tmax)} / ${fmtT(w.tmin)}` }),
        h('span', { class: `src ${sourceOf(day)}`, text: SOURCE_TAGS[sourceOf(day)] })),
      h('span', { class: 'trip-occ', text: occLabel(occasionOf(day)) }),
      lk ? board(lk, { small: true, layout: 'flatlay', date: day.date, weather: w })
        : h('span', { class: 'day-open', text: waiting.has(trip.id) ? 'Waiting for the weather' : 'No look yet' }),
      lk && h('span', { class: 'day-name', text: lk.name }),
      lk && h('span', { class: 'trip-day-list' }, lk.items.map((piece) => h('span', { text: `${catLabel(piece.category)}: ${piece.name}` }))),
      planned && h('span', { class: 'day-worn', text: 'Planned' }));
    }

    // ---- The chosen day: its weather by hand, its occasion and its pieces ----

    /** Shows the day's controls, brought into view where they stand below the days (narrow windows). */
    function selectDay(date) {
      selectedDay = date;
      renderTrips();
      const shown = document.querySelector('.trip-day-panel');
      if (shown) shown.scrollIntoView({ block: 'nearest' });
    }

    function daySourceText(trip, day) {
      const where = trip.place ? ` · ${trip.place.name}` : '';
      switch (sourceOf(day)) {
        case 'forecast': return [`Forecast${where}`];
        case 'archive': return [`Last year on this day${where}`];
        case 'hand':
          return ['Set by hand for this day', day.forecast && ' · ', day.forecast && h('button', {
            type: 'button', class: 'link-light', text: day.forecast.source === 'archive' ? 'Use last year’s weather' : 'Use the forecast',
            onclick: () => setDayWeather(trip, day, null),
          })];
        default: return ['No weather for this day · mild until you set it by hand'];
      }
    }

    function setDayWeather(trip, day, weather) {
      day.weather = weather;
      styleDay(trip, day);
      save();
      renderTrips();
    }

    function dayPanel(trip, day) {
      const w = weatherOf(day);
      const wx = QuenEngine.analyseWeather(w);
      const byHand = sourceOf(day) === 'hand' || sourceOf(day) === 'unset';
      const lk = lookOf(day);
      const byHandOf = (preset, flags) => setDayWeather(trip, day, QuenEngine.manualWeather(preset, flags));
      return h('section', { class: 'panel dark trip-day-panel', 'aria-labelledby': 'trip-day-title' },
        h('h2', { id: 'trip-day-title', class: 'label', text: fmtLong(day.date) }),
        h('div', { class: 'wx-now' },
          h('span', { class: 'wx-icon' }, iconEl(wx.icon)),
          h('strong', { class: 'wx-temp', text: fmtT(w.tmax) }),
          h('span', { class: 'wx-label', text: `${wx.label} · low ${fmtT(w.tmin)}${w.pp >= 20 ? ` · ${Math.round(w.pp)}% rain` : ''}` })),
        h('p', { class: 'wx-source' }, daySourceText(trip, day).filter(Boolean)),
        h('div', { class: 'wx-presets', role: 'group', 'aria-label': 'Weather by hand' },
          presetButtons(w, sourceOf(day) === 'hand', (preset) => byHandOf(preset, flagsOfDay(day)))),
        byHand && h('div', { class: 'wx-flags' }, flagButtons(w, (flags) => byHandOf(w.preset || 'mild', flags))),
        h('h3', { id: 'trip-occ-title', class: 'label', text: 'Occasion' }),
        h('div', { class: 'chips', role: 'group', 'aria-labelledby': 'trip-occ-title' }, QuenEngine.OCCASIONS.map((occasion) => h('button', {
          type: 'button', text: occasion.label, 'aria-pressed': String(occasion.id === occasionOf(day)),
          onclick: () => { day.occasion = occasion.id; styleDay(trip, day); save(); renderTrips(); },
        }))),
        h('h3', { class: 'label', text: 'The look' }),
        lk ? h('ul', { class: 'look-pieces' }, lk.items.map((piece) => h('li', {},
          pictureOf(piece, { alt: '' }),
          h('span', { class: 'lp-name' }, piece.name, h('small', { text: catLabel(piece.category) })),
          h('span', { class: 'lp-tools' }, h('button', {
            type: 'button', class: 'tool', text: 'Swap', title: `Choose another ${catLabel(piece.category).toLowerCase()}`,
            'aria-label': `Swap ${piece.name}`, onclick: () => swapDayPiece(trip, day, lk, piece),
          })))))
          : h('p', { class: 'trip-no-look', text: QuenEngine.canStyle(items())
            ? 'No look yet for this day.' : 'Looks need a top and a bottom, or a dress: add them in your wardrobe.' }),
        h('button', {
          type: 'button', class: 'ghost-light', text: 'Style this day again', disabled: !QuenEngine.canStyle(items()),
          onclick: () => { styleDay(trip, day); save(); renderTrips(); },
        }));
    }

    // The flags a day set by hand keeps when another preset is chosen; a fetched or unset day has none.
    const flagsOfDay = (day) => (day.weather ? flagsOf(day.weather) : {});

    function swapDayPiece(trip, day, lk, piece) {
      openSwap({
        target: piece, date: day.date,
        onChoose: (option) => {
          day.itemIds = QuenEngine.sortSlots(swapped(lk.items, piece, option)).map((p) => p.id);
          save();
          renderTrips();
        },
      });
    }

    // ---- The suitcase ----

    function suitcasePanel(trip, suitcase) {
      const packed = packedCount(trip, suitcase);
      const inCase = new Set(suitcase.map((piece) => piece.id));
      const leftOver = piecesOf(trip.packed.filter((id) => !inCase.has(id)));
      const groups = QuenEngine.SLOT_ORDER.map((cat) => [cat, suitcase.filter((piece) => piece.category === cat)])
        .filter(([, list]) => list.length);
      const takeable = QuenEngine.SLOT_ORDER.filter((cat) => items().some((p) => p.category === cat && !inCase.has(p.id)));
      return h('section', { class: 'panel trip-pack-panel', 'aria-labelledby': 'trip-pack-title' },
        h('div', { class: 'panel-top' },
          h('h2', { id: 'trip-pack-title', class: 'label', text: 'Suitcase' }),
          h('span', { class: 'trip-count', text: suitcase.length ? `${packed} of ${suitcase.length} packed` : 'Nothing to pack yet' })),
        h('div', { id: 'trip-pack' }, groups.map(([cat, list]) => h('div', { class: 'trip-pack-group' },
          h('h3', { class: 'trip-cat', text: `${QuenEngine.CATEGORIES.find((c) => c.id === cat).plural} · ${list.length}` }),
          h('ul', { class: 'trip-pack-list' }, list.map((piece) => packRow(trip, piece)))))),
        leftOver.length > 0 && h('div', { class: 'trip-left-over' },
          h('h3', { class: 'trip-cat', text: 'Ticked, no longer needed' }),
          h('ul', { class: 'trip-pack-list' }, leftOver.map((piece) => packRow(trip, piece)))),
        takeable.length > 0 && h('div', { class: 'trip-take' },
          h('span', { class: 'label', text: 'Take another' }),
          h('span', { class: 'chips small' }, takeable.map((cat) => h('button', {
            type: 'button', text: catLabel(cat), onclick: () => takePiece(trip, cat, inCase),
          })))));
    }

    /** Which days wear the piece: "Thu 20, Sat 22", or why it is packed all the same. */
    function wornText(trip, piece) {
      const days = trip.days.filter((day) => day.itemIds.includes(piece.id));
      if (!days.length) return trip.locked.includes(piece.id) ? 'Not worn on any day yet' : 'Not needed any more';
      if (days.length > 3) return `Worn on ${days.length} days`;
      return days.map((day) => `${WD[parse(day.date).getDay()]} ${parse(day.date).getDate()}`).join(', ');
    }

    function packRow(trip, piece) {
      const ticked = trip.packed.includes(piece.id);
      const taking = trip.locked.includes(piece.id);
      return h('li', { class: ticked ? 'ticked' : null },
        h('label', { class: 'trip-pack-item' },
          h('input', { type: 'checkbox', checked: ticked, onchange: (event) => tickPiece(trip, piece, event.target.checked) }),
          h('span', { class: 'trip-thumb' }, pictureOf(piece, { alt: '', class: isCut(piece) ? 'cutimg' : 'photoimg' })),
          h('span', { class: 'lp-name' }, piece.name, h('small', { text: wornText(trip, piece) }))),
        h('button', {
          type: 'button', class: 'tool', text: 'Take it', 'aria-pressed': String(taking), 'aria-label': `Take it: ${piece.name}`,
          title: taking ? 'Packed whatever the looks: press again to let the looks decide' : 'Pack it whatever the looks',
          onclick: () => toggleTaking(trip, piece),
        }));
    }

    function tickPiece(trip, piece, ticked) {
      trip.packed = trip.packed.filter((id) => id !== piece.id);
      if (ticked) trip.packed.push(piece.id);
      save();
      renderTrips();
    }

    function toggleTaking(trip, piece) {
      if (trip.locked.includes(piece.id)) trip.locked = trip.locked.filter((id) => id !== piece.id);
      else trip.locked.push(piece.id);
      save();
      renderTrips();
    }

    // The swap dialog's title when it offers pieces to take: "Take a top", "Take an accessory".
    const TAKE_TITLES = { outer: 'Take outerwear', shoes: 'Take a pair of shoes', accessory: 'Take an accessory' };

    /** A piece the looks did not pick, packed all the same: the next restyle wears it where it suits. */
    function takePiece(trip, cat, inCase) {
      openSwap({
        target: { category: cat }, date: trip.from, title: TAKE_TITLES[cat] || `Take a ${catLabel(cat).toLowerCase()}`,
        offered: (piece) => !inCase.has(piece.id),
        onChoose: (option) => {
          trip.locked.push(option.id);
          save();
          renderTrips();
        },
      });
    }

    // ---- What a trip leads to: plans, a calendar file, a printed page ----

    /** Writes every day's look as the day's plan; days marked worn keep theirs, and replacing other plans is asked first. */
    async function planDays(trip) {
      const days = trip.days.filter((day) => piecesOf(day.itemIds).length);
      if (!days.length) {
        toast('No looks to plan yet.');
        return;
      }
      const planned = (day) => planFor(day.date) && piecesOf(planFor(day.date).itemIds).length > 0;
      const worn = days.filter((day) => planned(day) && planFor(day.date).worn);
      const open = days.filter((day) => !worn.includes(day));
      const replaced = open.filter((day) => planned(day) && planFor(day.date).itemIds.join() !== day.itemIds.join());
      if (replaced.length) {
        const names = listText(replaced.map((day) => fmtShort(day.date)));
        const yes = await confirmBox(`Replace ${plural(replaced.length, 'planned day')}?`,
          `${names} already ${replaced.length === 1 ? 'has a planned look' : 'have planned looks'}. The trip’s looks will take their place.`,
          'Replace', false);
        if (!yes) return;
      }
      for (const day of open) {
        const { plan } = setPlanPieces(day.date, day.itemIds, false);
        delete plan.name;
        setBoardFields(plan, null, null);
        plan.occasion = occasionOf(day);
      }
      save();
      shell.parts.today.forgetLook();
      renderTrips();
      toast(`Planned ${plural(open.length, 'day')} of ${trip.name}.` +
        (worn.length ? ` ${worn.length === 1 ? 'A day marked worn keeps its look' : `${worn.length} days marked worn keep their looks`}.` : ''));
    }

    const fileSlug = (name) => name.normalize('NFKD').replace(/[^A-Za-z0-9]+/g, '-').replace(/^-|-$/g, '').slice(0, 40) || 'trip';

    function exportCalendar(trip) {
      const text = QuenTrips.calendar(trip, shell.state.items, Date.now());
      QuenStore.download(new Blob([text], { type: 'text/calendar;charset=utf-8' }), `Vestrolande-${fileSlug(trip.name)}-${trip.from}.ics`);
      toast('Calendar file saved: open it to add the days to your calendar.');
    }

    /** The suitcase and the days' looks on paper, through the print style sheet, their pictures in first. */
    async function printTrip(trip) {
      await pictures.ready(suitcaseOf(trip));
      if (openId !== trip.id || shell.view !== 'trips') return;
      renderTrips();
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      // The page's title names the paper and the PDF made from it.
      const title = document.title;
      document.title = `${trip.name} · Vestrolande`;
      try {
        window.print();
      } finally {
        document.title = title;
      }
    }

    async function renameTrip(trip) {
      const answer = await promptBox('Rename trip', 'Name', trip.name);
      if (!answer) return;
      trip.name = answer;
      save();
      renderTrips();
    }

    async function deleteTrip(trip) {
      const yes = await confirmBox(`Delete “${trip.name}”?`,
        'Days you planned from it stay planned, and its pieces stay in your wardrobe.', 'Delete', true);
      if (!yes) return;
      shell.state.trips = trips().filter((t) => t !== trip);
      if (!shell.state.trips.length) delete shell.state.trips;
      openId = null;
      save();
      renderTrips();
      toast(`“${trip.name}” deleted.`);
    }

    // ---- The weather of a trip's days ----

    /** Fetches the trip's weather behind the online question, then styles every day for it; by hand when it cannot. */
    async function fetchWeather(trip) {
      if (waiting.has(trip.id)) return;
      const { generation } = shell;
      waiting.add(trip.id);
      renderIfShown();
      let answer = null;
      let failure = null;
      try {
        answer = await forecast().tripWeather(trip.place, trip.days.map((day) => day.date));
      } catch (err) {
        failure = err;
      } finally {
        waiting.delete(trip.id);
      }
      if (shell.generation !== generation || !trips().includes(trip)) return;
      if (answer) keepWeather(trip, answer);
      else if (failure) toast(`${messageOf(failure)} You can still set each day’s weather by hand.`);
      // New weather restyles every day; without it, only a trip that has no looks yet gets them.
      if (answer || !trip.days.some((day) => day.itemIds.length)) styleTrip(trip, newSeed());
      save();
      renderIfShown();
    }

    function keepWeather(trip, answer) {
      const byDate = new Map(answer.days.map(({ date, ...weather }) => [date, weather]));
      for (const day of trip.days) day.forecast = byDate.get(day.date) || null;
      trip.fetched = answer.fetched;
      toast(`Weather found for ${answer.days.length} of ${plural(dayCount(trip), 'day')} in ${trip.place.name}.`);
    }

    function renderIfShown() {
      if (shell.view === 'trips') renderTrips();
    }

    // ---- New trip ----

    let formPlace = null;               // the place chosen in the form
    let formOccasions = {};             // occasions the user chose, by date
    let formFrom = '';                  // the first day as it was before its last change

    function openTripForm() {
      formPlace = null;
      formOccasions = {};
      const tomorrow = addDays(todayStr(), 1);
      $('trip-name').value = '';
      $('trip-from').value = tomorrow;
      $('trip-to').value = addDays(tomorrow, 2);
      formFrom = tomorrow;
      $('trip-error').textContent = '';
      renderForm();
      openDialog($('trip-dialog'));
    }

    function renderForm() {
      const off = shell.state.settings.weatherAccess === 'off';
      $('trip-place').textContent = formPlace ? placeText(formPlace)
        : off ? 'Online weather is off, so each day’s weather is set by hand. You can allow it in Settings.'
          : 'No place: each day’s weather is set by hand.';
      $('trip-find').hidden = off;
      $('trip-find').textContent = formPlace ? 'Change place' : 'Find a place';
      $('trip-no-place').hidden = !formPlace;
      $('trip-name').placeholder = formPlace ? formPlace.name : 'Name this trip';
      const from = $('trip-from').value;
      $('trip-to').min = from;
      $('trip-to').max = from ? addDays(from, QuenTrips.MAX_DAYS - 1) : '';
      renderFormDays();
    }

    function renderFormDays() {
      const days = QuenTrips.tripDays($('trip-from').value, $('trip-to').value, shell.state.settings.occasion);
      $('trip-days').replaceChildren(...(days.length ? days.map((day) => h('li', {},
        h('span', { text: fmtShort(day.date) }),
        h('select', {
          'aria-label': `Occasion for ${fmtLong(day.date)}`,
          onchange: (event) => { formOccasions[day.date] = event.target.value; },
        }, QuenEngine.OCCASIONS.map((occasion) => h('option', {
          value: occasion.id, text: occasion.label, selected: occasion.id === (formOccasions[day.date] || day.occasion),
        })))))
        : [h('li', { class: 'hint', text: 'Choose the first and last day to set the occasion of each.' })]));
    }

    /** Why the two days make no trip, as a sentence to act on; null when they do. */
    function rangeError(from, to) {
      if (!from) return 'Choose the first day of the trip.';
      if (!to) return 'Choose the last day of the trip.';
      if (to < from) return `The last day comes before the first: choose a last day on or after ${fmtShort(from)}.`;
      const length = QuenEngine.daysBetween(to, from) + 1;
      if (length > QuenTrips.MAX_DAYS) {
        return `A trip lasts at most ${QuenTrips.MAX_DAYS} days, and this one has ${length}: ` +
          `choose a last day by ${fmtShort(addDays(from, QuenTrips.MAX_DAYS - 1))}.`;
      }
      return null;
    }

    /** Moving the first day moves the last one with it, so the trip keeps its length. */
    function moveFirstDay() {
      const from = $('trip-from').value;
      const to = $('trip-to').value;
      if (from && formFrom && to) $('trip-to').value = addDays(to, QuenEngine.daysBetween(from, formFrom));
      if (from) formFrom = from;
      renderForm();
    }

    async function findPlace() {
      const place = await forecast().pickPlace(formPlace ? formPlace.name : '');
      if (place) formPlace = place;
      renderForm();
    }

    function saveTrip(event) {
      event.preventDefault();
      const from = $('trip-from').value;
      const to = $('trip-to').value;
      const problem = rangeError(from, to);
      $('trip-error').textContent = problem || '';
      if (problem) return;
      const trip = {
        id: `t${uid()}`,
        name: $('trip-name').value.trim().slice(0, 80) || (formPlace ? formPlace.name : `Trip · ${fmtShort(from)}`),
        place: formPlace,
        from,
        to,
        days: QuenTrips.tripDays(from, to, shell.state.settings.occasion).map((day) => ({
          date: day.date, occasion: formOccasions[day.date] || day.occasion, weather: null, forecast: null, itemIds: [],
        })),
        locked: [],
        packed: [],
      };
      shell.state.trips = [...trips(), trip];
      $('trip-dialog').close();
      if (!trip.place) styleTrip(trip, newSeed());
      save();
      openTrip(trip.id);
      if (trip.place) fetchWeather(trip);
    }

    function bind() {
      $('view-trips').setAttribute('aria-labelledby', 'trips-title');
      $('trip-form').addEventListener('submit', saveTrip);
      $('trip-find').addEventListener('click', findPlace);
      $('trip-no-place').addEventListener('click', () => { formPlace = null; renderForm(); });
      $('trip-from').addEventListener('input', moveFirstDay);
      $('trip-to').addEventListener('input', renderForm);
    }

    /** A wardrobe replaced: the trip shown may be gone. */
    function reset() {
      openId = null;
      waiting.clear();
    }

    return { render: renderTrips, bind, reset };
  }

  (window.quenParts = window.quenParts || []).push({ name: 'trips', view: 'trips', nav: { label: 'Trips', after: 'week' }, start });
})();
