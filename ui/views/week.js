// The week: seven days from a Monday, each with its weather, occasion and planned look.
(function () {
  'use strict';

  const { QuenEngine } = window;

  function start(shell) {
    const { save, toast, confirmBox, promptBox, h, $, WD, parse, addDays, monday, todayStr, fmtShort, fmtLong, iconEl,
      items, fmtT, newSeed, planFor, piecesOf, weatherSource, weatherFor, occasionFor, describe, suggestFor } = shell;
    const { board, padSlots } = shell.parts.boards;
    const { planOf, setPlanPieces, setBoardFields } = shell.parts.plans;
    const forgetLook = () => shell.parts.today.forgetLook();
    const openDay = (date) => shell.parts.today.showDay(date);

    let weekStart = monday(shell.selectedDate);

    /** The existing pieces a day's plan names. */
    const plannedPieces = (date) => {
      const plan = planFor(date);
      return plan ? piecesOf(plan.itemIds) : [];
    };

    /** A day's plan as a look record: the engine's name unless the plan was given one. */
    function planLookRecord(date, pieces) {
      const lk = describe(pieces, date);
      const plan = planFor(date);
      return plan && plan.name ? { ...lk, name: plan.name } : lk;
    }

    /** Plans a day with a fresh suggestion that weighs against the rest of its week; false when none. */
    function planDay(date, reroll) {
      shell.seed = newSeed();
      const [best] = suggestFor(date, { count: 1, locked: [] });
      if (!best) return false;
      const { plan } = setPlanPieces(date, best.items.map((piece) => piece.id), false);
      delete plan.name;
      setBoardFields(plan, null, null);
      forgetLook();
      if (reroll) {
        save();
        renderWeek();
      }
      return true;
    }

    /** Empties a day's plan and clears its worn mark; its occasion and weather stay. */
    function clearDay(date) {
      const { plan } = setPlanPieces(date, [], false);
      delete plan.name;
      setBoardFields(plan, null, null);
    }

    const weekDays = () => Array.from({ length: 7 }, (_, i) => addDays(weekStart, i));

    function planOpenDays() {
      const today = todayStr();
      let planned = 0;
      for (const day of weekDays()) {
        if (day < today || plannedPieces(day).length) continue;
        if (planDay(day, false)) planned++;
      }
      save();
      forgetLook();
      renderWeek();
      toast(planned ? `Planned ${planned} ${planned === 1 ? 'day' : 'days'}, avoiding repeats.` : 'No open days left this week.');
    }

    async function clearWeek() {
      const yes = await confirmBox('Clear this week?',
        'Planned looks for today and later this week will be removed. Days marked as worn stay.', 'Clear', false);
      if (!yes) return;
      const today = todayStr();
      for (const day of weekDays()) {
        const plan = planFor(day);
        if (day >= today && plan && !plan.worn) clearDay(day);
      }
      save();
      forgetLook();
      renderWeek();
    }

    function showWeek(first) {
      weekStart = first;
      renderWeek();
    }

    async function renameDay(date, shown) {
      const answer = await promptBox('Name this outfit', 'Name', shown);
      if (answer === null) return;
      const plan = planOf(date);
      if (answer) plan.name = answer;
      else delete plan.name;
      save();
      forgetLook();
      renderWeek();
    }

    function dayWeather(date) {
      const w = weatherFor(date);
      const forecast = weatherSource(date) === 'forecast';
      return h('div', { class: 'day-wx' },
        iconEl(QuenEngine.analyseWeather(w).icon),
        h('span', { text: `${fmtT(w.tmax)} / ${fmtT(w.tmin)}` }),
        forecast ? h('span', { class: 'src forecast', title: 'Forecast', text: 'Forecast' })
          : h('span', { class: 'src', title: 'Set by hand', text: 'By hand' }));
    }

    function occasionSelect(date) {
      const current = occasionFor(date);
      return h('select', {
        'aria-label': `Occasion for ${fmtLong(date)}`,
        onchange: (event) => {
          planOf(date).occasion = event.target.value;
          save();
          forgetLook();
        },
      }, QuenEngine.OCCASIONS.map((occasion) => h('option', {
        value: occasion.id, text: occasion.label, selected: occasion.id === current,
      })));
    }

    function dayCard(date, today, canStyle) {
      const plan = planFor(date);
      const pieces = plannedPieces(date);
      const past = date < today;
      const when = parse(date);
      let body;
      let nameButton = null;
      if (pieces.length) {
        const lk = planLookRecord(date, pieces);
        body = h('button', {
          type: 'button', class: 'day-open', 'aria-label': `Open ${fmtLong(date)}`, onclick: () => openDay(date),
        },
          board(lk, {
            small: true,
            layout: plan.layout || shell.state.settings.layout,
            slots: plan.cells ? padSlots(plan.cells) : undefined,
            date,
          }));
        nameButton = h('button', {
          type: 'button', class: 'day-name', title: 'Rename this outfit', text: lk.name,
          onclick: () => renameDay(date, lk.name),
        });
      } else {
        body = h('button', {
          type: 'button', class: 'day-open', text: past ? 'Nothing planned' : 'Open day', onclick: () => openDay(date),
        });
      }
      return h('div', { class: ['day', date === today && 'today', past && 'past'].filter(Boolean).join(' ') },
        h('div', { class: 'day-head' }, WD[when.getDay()], h('span', { text: String(when.getDate()) })),
        dayWeather(date),
        occasionSelect(date),
        body,
        nameButton,
        plan && plan.worn && h('span', { class: 'day-worn', text: 'Worn' }),
        h('div', { class: 'day-actions' },
          h('button', {
            type: 'button', class: 'text-btn', text: 'Style', disabled: !canStyle, onclick: () => planDay(date, true),
          }),
          pieces.length > 0 && h('button', {
            type: 'button', class: 'text-btn', text: 'Clear',
            onclick: () => { clearDay(date); save(); forgetLook(); renderWeek(); },
          })));
    }

    function renderWeek() {
      const today = todayStr();
      const canStyle = QuenEngine.canStyle(items());
      $('week-eyebrow').textContent = `${fmtShort(weekStart)} – ${fmtShort(addDays(weekStart, 6))}`;
      $('week').replaceChildren(...weekDays().map((day) => dayCard(day, today, canStyle)));
      const preset = QuenEngine.PRESETS.find((p) => p.id === shell.state.manual.preset);
      const label = (preset ? preset.label : shell.state.manual.preset).toLowerCase();
      $('week-note').textContent = shell.state.forecast
        ? `Days without forecast use the weather you set by hand (${label}).`
        : `Weather is set by hand (${label}). Get a forecast on the Today page to plan with real weather.`;
      $('week-plan').disabled = !canStyle;
    }

    function bind() {
      $('week-prev').addEventListener('click', () => showWeek(addDays(weekStart, -7)));
      $('week-next').addEventListener('click', () => showWeek(addDays(weekStart, 7)));
      $('week-today').addEventListener('click', () => showWeek(monday(todayStr())));
      $('week-plan').addEventListener('click', planOpenDays);
      $('week-clear').addEventListener('click', clearWeek);
    }

    return { render: renderWeek, bind };
  }

  (window.quenParts = window.quenParts || []).push({ name: 'week', view: 'week', start });
})();
