// The lookbook: the looks kept by name, to wear, arrange, plan, rename or delete.
(function () {
  'use strict';

  function start(shell) {
    const { save, confirmBox, promptBox, dateBox, renderAll, h, $, fmtShort, occLabel, piecesOf, describe } = shell;
    const { board, padSlots } = shell.parts.boards;
    const { planLook } = shell.parts.plans;

    /** A saved look as a look record for the selected day, under its saved name. */
    function savedLookRecord(saved) {
      const base = describe(piecesOf(saved.itemIds), shell.selectedDate);
      return { ...base, name: saved.name || base.name, autoName: base.name };
    }

    function renderLooks() {
      $('lookbook').replaceChildren(...shell.state.looks.map(lookCard));
      $('looks-empty').hidden = shell.state.looks.length > 0;
    }

    function lookCard(saved) {
      const lk = savedLookRecord(saved);
      const name = lk.name;
      const text = (label, onclick) => h('button', { type: 'button', class: 'text-btn', text: label, onclick });
      return h('article', { class: 'look-card' },
        h('button', { type: 'button', class: 'open', 'aria-label': `Wear ${name}`, onclick: () => wearLook(saved, lk) },
          board(lk, {
            small: true,
            layout: saved.layout || shell.state.settings.layout,
            slots: saved.cells ? padSlots(saved.cells) : undefined,
          })),
        h('h3', { text: name, title: name }),
        h('p', { class: 'lc-meta', text: cardMeta(saved) }),
        h('div', { class: 'row' },
          text('Arrange', () => shell.parts.studio.openInStudio(piecesOf(saved.itemIds), saved.layout, saved.cells, saved.name)),
          text('Plan', () => planSavedLook(saved, name)),
          text('Rename', () => renameSavedLook(saved, name)),
          text('Delete', () => deleteSavedLook(saved, name))));
    }

    /** The occasion and the day the look was saved, for instance "Office · Mon 3 Feb". */
    function cardMeta(saved) {
      const day = (saved.created || '').slice(0, 10);
      const parts = [saved.occasion ? occLabel(saved.occasion) : '', /^\d{4}-\d{2}-\d{2}$/.test(day) ? fmtShort(day) : ''];
      return parts.filter(Boolean).join(' · ');
    }

    /** Shows the saved look on the Today view for the selected day, without planning it. */
    function wearLook(saved, lk) {
      const look = { ...lk, planned: false, named: true };
      if (saved.layout) look.layout = saved.layout;
      if (saved.cells) look.cells = saved.cells.slice();
      shell.parts.today.showLook(look);
    }

    async function planSavedLook(saved, name) {
      const day = await dateBox(`Plan “${name}”`, shell.selectedDate);
      if (day) planLook(day, saved.itemIds, saved.name, saved.layout, saved.cells);
    }

    async function renameSavedLook(saved, name) {
      const answer = await promptBox('Rename look', 'Name', name);
      if (!answer) return;
      saved.name = answer;
      save();
      renderLooks();
    }

    async function deleteSavedLook(saved, name) {
      if (!(await confirmBox(`Delete “${name}”?`, 'The pieces stay in your wardrobe.', 'Delete', true))) return;
      shell.state.looks = shell.state.looks.filter((entry) => entry !== saved);
      save();
      renderAll();
    }

    return { render: renderLooks };
  }

  (window.quenParts = window.quenParts || []).push({ name: 'lookbook', view: 'looks', start });
})();
