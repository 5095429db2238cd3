// Plans and lookbook entries: the only two ways a look is kept. Every change of a day's pieces
// goes through setPlanPieces, so that the wear history stays true.
(function () {
  'use strict';

  function start(shell) {
    const { save, toast, promptBox, renderAll, fmtShort, uid, has, occasionFor, locks } = shell;
    const { launder } = shell.parts.laundry;

    /** The day's plan, made empty when the day has none yet. */
    function planOf(date) {
      if (!has(shell.state.plans, date)) shell.state.plans[date] = { itemIds: [], weather: null, worn: false };
      return shell.state.plans[date];
    }

    /**
     * Sets a day's planned pieces and its worn mark; every change of either goes through here, so
     * that a piece carries the day in its wear history exactly when the plan is worn and names it.
     * The date moves from the pieces that leave the worn plan to those that join it.
     */
    function setPlanPieces(date, itemIds, worn) {
      const plan = planOf(date);
      plan.itemIds = itemIds.slice();
      plan.worn = worn;
      const joined = [];
      const left = [];
      for (const piece of shell.state.items) {
        const wore = worn && plan.itemIds.includes(piece.id);
        const listed = piece.wornDates.includes(date);
        if (listed && !wore) {
          piece.wornDates = piece.wornDates.filter((day) => day !== date);
          left.push(piece);
        } else if (wore && !listed) {
          piece.wornDates.push(date);
          joined.push(piece);
        }
      }
      return { plan, ...launder(date, joined, left) };
    }

    /** Writes a look into a day's plan, not worn unless `worn`; the plan's occasion and weather stay. Gives what went into the wash. */
    function planLook(date, itemIds, name, layout, cells, worn = false) {
      const { plan, washed, released } = setPlanPieces(date, itemIds, worn);
      if (name) plan.name = name;
      else delete plan.name;
      setBoardFields(plan, layout, cells);
      save();
      shell.parts.today.forgetLook();
      toast(`Planned for ${fmtShort(date)}.`);
      return { washed, released };
    }

    /** Board fields that are not passed stay out of the record, which then follows the layout setting. */
    function setBoardFields(record, layout, cells) {
      if (layout) record.layout = layout;
      else delete record.layout;
      if (cells) record.cells = cells.slice();
      else delete record.cells;
    }

    /** Asks for a name and keeps the look at the front of the lookbook. */
    async function saveToLookbook(lk, layout, cells) {
      const answer = await promptBox('Save to lookbook', 'Name this outfit', lk.name);
      if (answer === null) return;
      const entry = {
        id: `l${uid()}`,
        name: answer || lk.name,
        itemIds: lk.items.map((piece) => piece.id),
        occasion: occasionFor(shell.selectedDate),
        created: new Date().toISOString(),
        note: '',
      };
      setBoardFields(entry, layout, cells);
      shell.state.looks.unshift(entry);
      save();
      renderAll();
      toast('Saved to your lookbook.');
    }

    /** Takes piece ids out of looks (dropping looks left empty), plans, trips, held pieces and studio frames. */
    function scrubIds(ids) {
      const gone = new Set(ids);
      const clean = (record) => {
        record.itemIds = record.itemIds.filter((id) => !gone.has(id));
        if (Array.isArray(record.cells)) record.cells = record.cells.map((id) => (gone.has(id) ? null : id));
      };
      for (const id of gone) locks.delete(id);
      shell.state.looks = shell.state.looks.filter((entry) => {
        clean(entry);
        return entry.itemIds.length > 0;
      });
      Object.values(shell.state.plans).forEach(clean);
      for (const trip of shell.state.trips || []) {
        trip.days.forEach(clean);
        trip.locked = trip.locked.filter((id) => !gone.has(id));
        trip.packed = trip.packed.filter((id) => !gone.has(id));
      }
      shell.parts.studio.forget(gone);
    }

    return { scrubIds, planOf, setPlanPieces, planLook, setBoardFields, saveToLookbook };
  }

  (window.quenParts = window.quenParts || []).push({ name: 'plans', start });
})();
