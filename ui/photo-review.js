// One photo of a batch as the review grid shows it before it joins the wardrobe: its cut-out (or
// the framed photo when none holds), its colours, and its pictures ready to store. The same steps
// run in the grid's workers or, where workers cannot start, on the page with a pause between
// them so that the page stays responsive.
(function () {
  'use strict';

  const { QuenImaging, QuenPhotoFiles } = window;

  const messageOf = (err) => (err && err.message) || String(err);

  /**
   * The review of a photo file: { ok: true, cut, removed, doubtful, colors, categories, print,
   * photo, original, width, height } with `categories` the category ids best first, `print` the
   * cut-out's fingerprint, `photo` (the PNG cut-out, or the JPEG photo) and `original` (JPEG) as
   * Blobs; or { ok: false, error } with the sentence to show. `pause()`, when given, is awaited
   * between the steps, the cut-out's own among them.
   */
  async function review(file, pause) {
    // In a worker nothing waits for the page: the steps run straight on.
    const between = pause || (() => Promise.resolve());
    let base;
    try {
      [base] = await Promise.all([QuenPhotoFiles.decodeFile(file), QuenImaging.ready()]);
    } catch (err) {
      return { ok: false, error: messageOf(err) };
    }
    try {
      await between();
      const lifted = pause ? await QuenImaging.liftBackgroundSliced(base, pause) : QuenImaging.liftBackground(base);
      const cut = lifted.ok;
      const canvas = cut ? lifted.canvas : base;
      await between();
      const colors = QuenImaging.readColours(canvas, cut);
      await between();
      const categories = QuenImaging.guessCategory(canvas);
      await between();
      const print = QuenImaging.fingerprint(canvas);
      await between();
      const [photo, original] = await Promise.all([QuenImaging.encodeBlob(canvas, cut), QuenImaging.encodeBlob(base, false)]);
      return {
        ok: true, cut, removed: lifted.removed, doubtful: cut && Boolean(lifted.doubtful), colors, categories, print,
        photo, original, width: canvas.width, height: canvas.height,
      };
    } catch (err) {
      return { ok: false, error: `This photo could not be processed: ${messageOf(err)}` };
    }
  }

  window.QuenPhotoReview = Object.freeze({ review });
})();
