// The swap dialog: the wardrobe's other pieces for one piece of a look, or pieces of a category
// to add, for Today and a trip's days; and the look that a choice makes.
(function () {
  'use strict';

  function start(shell) {
    const { openDialog, pictureOf, isCut, h, $, items, catLabel, inWash } = shell;

    /**
     * Opens the dialog for `target`, a piece of a look or, given only a category, one to add:
     * the pieces that could take its place, each marked when it is in the wash on `date`.
     * `onChoose(option)` runs once the dialog has closed on a choice. `title` replaces the add
     * mode's "Add …"; `offered` narrows the pieces shown.
     */
    function openSwap({ target, date, onChoose, title, offered = () => true }) {
      const cat = target.category;
      const cats = cat === 'top' || cat === 'knit' ? ['top', 'knit'] : [cat];
      $('swap-eyebrow').textContent = catLabel(cat);
      $('swap-title').textContent = target.id ? 'Swap piece' : title || `Add ${catLabel(cat).toLowerCase()}`;
      const options = items().filter((p) => cats.includes(p.category) && offered(p));
      $('swap-grid').replaceChildren(...options.map((option) => h('button', {
        type: 'button',
        class: option.id === target.id ? 'current' : null,
        onclick: () => {
          $('swap-dialog').close();
          onChoose(option);
        },
      }, h('span', { class: `tile${inWash(option, date) ? ' washing' : ''}` },
        pictureOf(option, { alt: '', class: isCut(option) ? 'cutimg' : 'photoimg' })),
      h('span', { text: option.name }),
      inWash(option, date) && h('small', { class: 'wash-tag', text: 'In the wash' }))));
      openDialog($('swap-dialog'));
    }

    /**
     * The look's pieces with `option` in place of `target` (or added, for a category): a dress
     * takes the place of tops and bottoms, a top or a bottom that of a dress, and any piece but
     * an accessory that of the others of its category.
     */
    function swapped(pieces, target, option) {
      let list = pieces.filter((p) => (target.id ? p.id !== target.id : p.category !== target.category));
      if (option.category === 'dress') list = list.filter((p) => p.category !== 'top' && p.category !== 'bottom');
      if (option.category === 'top' || option.category === 'bottom') list = list.filter((p) => p.category !== 'dress');
      const keep = (p) => option.category === 'accessory' || p.category !== option.category;
      return [...list.filter(keep), option];
    }

    return { openSwap, swapped };
  }

  (window.quenParts = window.quenParts || []).push({ name: 'swap', start });
})();
