// Insights: what the wear history says about the wardrobe, drawn from QuenInsights' figures.
(function () {
  'use strict';

  const { QuenEngine, QuenStore, QuenInsights } = window;

  function start(shell) {
    const { save, toast, pictureOf, isCut, renderAll, h, $, WD, MO, addDays, todayStr, fmtShort, items, currency, money,
      catLabel, familyHex, familyLabel, plural, locks } = shell;
    const FORGOTTEN_SHOWN = 12;
    const PERCENT = '\u00a0%';
    let insightsPeriod = '30d';         // the period shown
    let allForgotten = false;           // every forgotten piece is listed, not the first few

    /** "Thu 17 Dec", with the year for a day of another year. */
    function fmtDay(key) {
      const year = key.slice(0, 4);
      return year === todayStr().slice(0, 4) ? fmtShort(key) : `${fmtShort(key)} ${Number(year)}`;
    }

    const lastWornText = (day) => (day ? `Last worn ${fmtDay(day)}` : 'Never worn');

    function thumb(piece) {
      return h('span', { class: 'in-thumb' },
        pictureOf(piece, { alt: '', loading: 'lazy', class: isCut(piece) ? 'cutimg' : 'photoimg' }));
    }

    function insightsPanel(title, hint, ...content) {
      return h('section', { class: 'panel in-panel' },
        h('div', { class: 'panel-top' }, h('h2', { class: 'label', text: title }), hint && h('span', { class: 'hint', text: hint })),
        ...content);
    }

    /** One piece in a list: picture, name with a line below, and a figure on the right. */
    function pieceRow(piece, line, figure, ...tools) {
      return h('li', {}, thumb(piece),
        h('span', { class: 'in-name' }, piece.name, h('small', { text: line })),
        figure !== null && h('span', { class: 'in-figure', text: figure }),
        tools.length > 0 && h('span', { class: 'in-tools' }, tools));
    }

    function renderInsights() {
      const today = todayStr();
      const pieces = items();
      const period = QuenInsights.periodOf(insightsPeriod, today);
      $('insights-eyebrow').textContent = `Your wardrobe · ${period.label}`;
      $('in-periods').replaceChildren(...QuenInsights.PERIODS.map((p) => h('button', {
        type: 'button', role: 'radio', 'aria-checked': String(p.id === period.id), class: p.id === period.id ? 'active' : null,
        text: p.short, onclick: () => { insightsPeriod = p.id; renderInsights(); },
      })));
      $('in-export').disabled = !pieces.length;
      $('insights-empty').hidden = pieces.length > 0;
      if (!pieces.length) {
        $('insights').replaceChildren();
        return;
      }
      const entries = QuenInsights.index(pieces, today);
      const { most, least } = QuenInsights.ranking(entries, period);
      $('insights').replaceChildren(
        headlineBand(QuenInsights.headline(entries, period), period),
        h('div', { class: 'in-pair' },
          rankPanel('Most worn', most, 'Nothing was marked as worn in this period. “Mark as worn” on the Today page records what you wear.'),
          rankPanel('Least worn', least, 'Every piece is among the most worn.')),
        forgottenPanel(QuenInsights.forgotten(entries, today)),
        valuePanel(QuenInsights.value(entries)),
        calendarPanel(QuenInsights.calendar(entries, today), today),
        h('div', { class: 'in-pair' },
          categoryPanel(QuenInsights.categories(entries, period, QuenEngine.CATEGORY_IDS)),
          colourPanel(QuenInsights.families(entries, period, QuenEngine.FAMILY_IDS))));
    }

    function headlineBand(figures, period) {
      const before = figures.previous;
      const stat = (value, caption, previous) => h('div', { class: 'in-stat' },
        h('strong', { text: value }), h('span', { text: caption }),
        before && h('small', { text: `${previous} ${period.before}` }));
      const when = period.start ? ` in the ${period.label.toLowerCase()}` : '';
      return h('section', { class: 'in-headline', 'aria-label': 'Headline figures' },
        h('p', { class: 'in-sentence', text: `You wore ${figures.share}${PERCENT} of your wardrobe${when}.` }),
        h('div', { class: 'in-stats' },
          stat(`${figures.share}${PERCENT}`, 'of your wardrobe worn', before && `${before.share}${PERCENT}`),
          stat(String(figures.wears), figures.wears === 1 ? 'wear recorded' : 'wears recorded', before && before.wears),
          stat(String(figures.worn), `${figures.worn === 1 ? 'piece' : 'pieces'} worn, of ${figures.owned}`,
            before && `${before.worn} of ${before.owned}`)));
    }

    function rankPanel(title, rows, empty) {
      return insightsPanel(title, null, rows.length
        ? h('ol', { class: 'in-list' }, rows.map((row) => pieceRow(row.piece, lastWornText(row.lastWorn), plural(row.wears, 'wear'))))
        : h('p', { class: 'small', text: empty }));
    }

    function forgottenPanel(rows) {
      const shown = allForgotten ? rows : rows.slice(0, FORGOTTEN_SHOWN);
      const tool = (text, onclick) => h('button', { type: 'button', class: 'text-btn', text, onclick });
      return insightsPanel('Forgotten', 'Not worn for 90 days or more',
        rows.length
          ? h('ul', { class: 'in-list in-forgotten' }, shown.map((row) => pieceRow(row.piece, lastWornText(row.lastWorn), null,
            tool('Style around it', () => shell.parts.today.styleAround(row.piece)), tool('Archive', () => archivePiece(row.piece)))))
          : h('p', { class: 'small', text: 'Nothing forgotten: every piece was worn in the last 90 days or joined your wardrobe lately.' }),
        rows.length > shown.length && h('button', {
          type: 'button', class: 'text-btn in-more', text: `Show all ${rows.length}`,
          onclick: () => { allForgotten = true; renderInsights(); },
        }));
    }

    function valuePanel(value) {
      const { total } = value;
      if (!total.priced) {
        return insightsPanel('Cost per wear', null,
          h('p', { class: 'small', text: 'Give your pieces a price (open a piece in your wardrobe) to see what each wear costs.' }));
      }
      const row = (r) => pieceRow(r.piece, r.wears ? `${money(r.price)} · ${plural(r.wears, 'wear')}` : 'Not worn yet',
        r.wears ? `${money(r.costPerWear)} a wear` : money(r.price));
      const list = (title, rows) => h('div', {}, h('h3', { class: 'in-sub', text: title }),
        rows.length ? h('ol', { class: 'in-list' }, rows.map(row)) : h('p', { class: 'small', text: 'Too few pieces with a price yet.' }));
      return insightsPanel('Cost per wear', 'Price ÷ wears',
        h('div', { class: 'in-stats' },
          h('div', { class: 'in-stat' }, h('strong', { text: money(total.spent) }),
            h('span', { text: `for ${plural(total.priced, 'piece')} with a price` })),
          h('div', { class: 'in-stat' }, h('strong', { text: total.costPerWear === null ? '–' : money(total.costPerWear) }),
            h('span', { text: total.costPerWear === null ? 'a wear, once they are worn' : `a wear, over ${plural(total.wears, 'wear')}` }))),
        h('div', { class: 'in-pair' }, list('Best value', value.best), list('Worst value', value.worst)));
    }

    function calendarPanel(cal, today) {
      const weeks = cal.weeks;
      // A month is named over the week of its first day; the first week's month only when it has room.
      const starts = weeks.map((week) => week.find((day) => day && day.date.endsWith('-01')));
      const named = weeks.map((week, i) => starts[i] || (i === 0 && !starts[1] && !starts[2] && week.find(Boolean)));
      const months = h('div', { class: 'in-months', 'aria-hidden': 'true' }, h('span'),
        named.map((day) => h('span', { text: day ? MO[Number(day.date.slice(5, 7)) - 1] : '' })));
      // Each row is one weekday, so a day's label is read off its key without a date object each.
      const year = today.slice(0, 4);
      const dayText = (key, row) => `${WD[(row + 1) % 7]} ${Number(key.slice(8))} ${MO[Number(key.slice(5, 7)) - 1]}` +
        (key.startsWith(year) ? '' : ` ${Number(key.slice(0, 4))}`);
      const grid = h('div', { class: 'in-cal', role: 'grid', 'aria-label': 'Wear calendar, last 12 months', onkeydown: moveInCalendar },
        Array.from({ length: 7 }, (_, row) => h('div', { role: 'row' },
          h('span', { class: 'in-wd', 'aria-hidden': 'true', text: row % 2 === 0 ? WD[(row + 1) % 7] : '' }),
          weeks.map((week) => {
            const day = week[row];
            if (!day) return h('span', { class: 'in-day out', 'aria-hidden': 'true' });
            const label = `${dayText(day.date, row)}: ${day.count ? `${plural(day.count, 'piece')} worn` : 'nothing worn'}`;
            return h('span', {
              role: 'gridcell', class: `in-day s${day.shade}`, tabindex: day.date === today ? '0' : '-1',
              'aria-label': label, title: label, dataset: { date: day.date },
            });
          }))));
      const legend = h('p', { class: 'in-legend' }, 'Less', [0, 1, 2, 3, 4].map((shade) => h('i', { class: `in-day s${shade}` })), 'More',
        h('span', { text: `Worn on ${plural(cal.daysWorn, 'day')} of the last 12 months` }));
      return insightsPanel('Wear calendar', 'Pieces worn each day',
        h('div', { class: 'in-cal-wrap', style: `--weeks:${weeks.length}` }, months, grid), legend);
    }

    // The calendar is one stop for the keyboard: arrows move a day up and down, a week left and right.
    function moveInCalendar(event) {
      const steps = { ArrowUp: -1, ArrowDown: 1, ArrowLeft: -7, ArrowRight: 7 };
      const cell = event.target.closest('[data-date]');
      if (!cell || !(event.key in steps || event.key === 'Home' || event.key === 'End')) return;
      const cells = [...event.currentTarget.querySelectorAll('[data-date]')].sort((a, b) => (a.dataset.date < b.dataset.date ? -1 : 1));
      const to = event.key === 'Home' ? cells[0] : event.key === 'End' ? cells[cells.length - 1]
        : event.currentTarget.querySelector(`[data-date="${addDays(cell.dataset.date, steps[event.key])}"]`);
      event.preventDefault();
      if (!to) return;
      cell.tabIndex = -1;
      to.tabIndex = 0;
      to.focus();
    }

    function categoryPanel(rows) {
      return insightsPanel('By category', 'Pieces worn of those owned', h('div', { class: 'in-bars' }, rows.map((row) =>
        h('div', { class: 'in-bar-row' },
          h('span', { class: 'in-bar-label', text: (QuenEngine.CATEGORIES.find((c) => c.id === row.id) || { plural: row.id }).plural }),
          h('span', { class: 'in-bar', 'aria-hidden': 'true' }, h('i', { style: `width:${(100 * row.worn) / row.owned}%` })),
          h('span', { class: 'in-bar-figure', text: `${row.worn} of ${row.owned} · ${plural(row.wears, 'wear')}` })))));
    }

    function colourPanel(rows) {
      const strip = (label, key, word) => {
        const parts = rows.filter((row) => row[key] > 0);
        const said = parts.map((row) => `${familyLabel(row.family)} ${row[key]}`).join(', ') || 'none';
        return h('div', { class: 'in-bar-row' }, h('span', { class: 'in-bar-label', text: label }),
          h('span', { class: 'in-strip', role: 'img', 'aria-label': `${label}: ${said}` }, parts.map((row) => h('i', {
            style: `flex-grow:${row[key]};background:${familyHex(row.family)}`, title: `${familyLabel(row.family)}: ${plural(row[key], word)}`,
          }))));
      };
      return insightsPanel('Colours', 'Main colour, owned against worn',
        h('div', { class: 'in-bars' }, strip('Owned', 'owned', 'piece'), strip('Worn', 'wears', 'wear')));
    }

    function archivePiece(piece) {
      piece.archived = true;
      locks.delete(piece.id);
      save();
      shell.parts.today.forgetLook();
      renderAll();
      toast(`“${piece.name}” is archived and stays out of looks. Find it under Archived in your wardrobe.`);
    }

    /** The wardrobe as a CSV file, through the store's download. */
    function exportCsv() {
      const today = todayStr();
      const text = QuenInsights.csv(QuenInsights.index(items(), today), QuenInsights.periodOf(insightsPeriod, today),
        { category: catLabel, family: familyLabel, currency: currency() });
      QuenStore.download(new Blob([text], { type: 'text/csv;charset=utf-8' }), `Vestrolande-wardrobe-${today}.csv`);
      toast('CSV exported.');
    }

    function bind() {
      $('in-export').addEventListener('click', exportCsv);
    }

    return { render: renderInsights, bind };
  }

  (window.quenParts = window.quenParts || []).push({ name: 'insights', view: 'insights', start });
})();
