// Laundry: pieces in the wash stay out of suggestions until they are back.
(function () {
  'use strict';

  const { QuenInsights } = window;

  function start(shell) {
    const { save, toast, renderAll, todayStr, fmtShort, inWash, locks } = shell;

    const washable = (piece) => QuenInsights.washDays(shell.state.settings)[piece.category] > 0;
    // Offered where a piece is washed, and always to a piece in the wash, so it can come back.
    const washOffered = (piece) => washable(piece) || inWash(piece, todayStr());
    const washNote = (piece) => (inWash(piece, todayStr()) ? `In the wash until ${fmtShort(piece.washUntil)}` : '');

    /**
     * Puts pieces worn on `day` into the wash for their category's days, keeping a later day already
     * set; pieces never washed, and washes already over by today, are passed by. Held pieces are let
     * go. Gives the pieces that went in and those of them that were held.
     */
    function sendToWash(pieces, day) {
      const today = todayStr();
      const washed = [];
      const released = [];
      for (const piece of pieces) {
        const until = QuenInsights.washUntil(piece.category, shell.state.settings, day);
        if (!until || until < today) continue;
        if (!inWash(piece, today) || piece.washUntil < until) piece.washUntil = until;
        washed.push(piece);
        if (locks.delete(piece.id)) released.push(piece);
        shell.parts.today.forgetLookWith(piece);
      }
      return { washed, released };
    }

    /**
     * "Send worn pieces to the wash", part of every change of a day's worn plan: the pieces it gains
     * go into the wash from that day; those it loses come back from the wash that day gave them.
     */
    function launder(date, joined, left) {
      if (!shell.state.settings.washWorn) return { washed: [], released: [] };
      for (const piece of left) {
        if (piece.washUntil && piece.washUntil === QuenInsights.washUntil(piece.category, shell.state.settings, date)) delete piece.washUntil;
      }
      return sendToWash(joined, date);
    }

    const releasedText = (released) => `${released.map((piece) => `“${piece.name}”`).join(', ')} ` +
      `${released.length === 1 ? 'is' : 'are'} no longer kept`;

    /** The "Send to the wash" and "Back from the wash" buttons: asks nothing, saves, draws what shows. */
    function toggleWash(piece) {
      if (inWash(piece, todayStr())) {
        delete piece.washUntil;
        toast(`“${piece.name}” is back from the wash.`);
      } else {
        delete piece.washUntil;
        const { washed, released } = sendToWash([piece], todayStr());
        if (released.length) toast(`“${piece.name}” went into the wash and is no longer kept.`);
        else if (washed.length) toast(`“${piece.name}” is in the wash until ${fmtShort(piece.washUntil)}.`);
      }
      save();
      renderAll();
    }

    return { washOffered, washNote, sendToWash, launder, releasedText, toggleWash };
  }

  (window.quenParts = window.quenParts || []).push({ name: 'laundry', start });
})();
