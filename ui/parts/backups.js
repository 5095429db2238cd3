// Backups: the backup file exported and restored, and everything deleted. The wardrobe in use
// stays whole until its replacement is written.
(function () {
  'use strict';

  const { QuenEngine, QuenStore, QuenPictures } = window;

  function start(shell) {
    const { flush, fewAtOnce, replaceDocument, toast, confirmBox, renderAll, $, plural, messageOf, cancelled } = shell;

    // Only a whole data URL of the three photo formats, with nothing but base64 after the comma.
    const PHOTO_DATA_URL = /^data:image\/(png|jpeg|webp);base64,[A-Za-z0-9+/=]+$/;

    const SNAPSHOT_KEPT = 'A snapshot of them is taken first and kept in Settings under Snapshots; delete all snapshots ' +
      'there to leave nothing behind.';

    // While a restore or a deletion of everything runs, another one would interleave its photo steps.
    let replacing = false;

    /** The photo and original ids the pieces name, in document order, each once. */
    function photoIdsOf(doc) {
      const ids = [];
      for (const piece of doc.items) {
        for (const id of [piece.photo, piece.original]) if (id && !ids.includes(id)) ids.push(id);
      }
      return ids;
    }

    async function exportBackup() {
      await flush();
      const stateText = JSON.stringify(shell.state);
      const ids = photoIdsOf(shell.state);
      const found = [];
      try {
        await fewAtOnce(ids, async (id, i) => { found[i] = await QuenStore.getPhoto(id); });
      } catch (err) {
        toast(`Export failed: ${messageOf(err)}`);
        return;
      }
      const entries = ids.map((id, i) => found[i] && `${JSON.stringify(id)}:${JSON.stringify(found[i])}`).filter(Boolean);
      // Written by hand so that the members keep their order, photos included, whatever the ids look like.
      const text = `{"app":"Vestrolande","version":1,"kind":"backup","exported":${JSON.stringify(new Date().toISOString())},` +
        `"state":${stateText},"photos":{${entries.join(',')}}}`;
      try {
        await QuenStore.exportBackup(text);
        toast('Backup exported.');
        shell.parts.snapshots.exported();
      } catch (err) {
        if (!cancelled(err)) toast(`Export failed: ${messageOf(err)}`);
      }
    }

    /** A backup's text as a validated document and its photos; throws with the sentence to show. */
    function readBackup(text) {
      let parsed;
      try {
        parsed = JSON.parse(text);
      } catch {
        throw new Error('That is not a Vestrolande backup.');
      }
      const isBackup = parsed !== null && typeof parsed === 'object' && parsed.kind === 'backup';
      const doc = QuenEngine.validate(isBackup ? parsed.state : parsed);
      const incoming = isBackup && parsed.photos !== null && typeof parsed.photos === 'object' &&
        !Array.isArray(parsed.photos) ? parsed.photos : {};
      return { doc, incoming };
    }

    async function importBackup() {
      if (replacing) {
        toast('Wait until the restore or deletion under way has finished.');
        return;
      }
      let text;
      try {
        text = await QuenStore.importBackup();
      } catch (err) {
        if (!cancelled(err)) toast((err && err.message) || 'Could not read that file.');
        return;
      }
      if (!text) return;
      let backup;
      try {
        backup = readBackup(text);
      } catch (err) {
        toast((err && err.message) || 'That is not a Vestrolande backup.');
        return;
      }
      const { doc } = backup;
      const yes = await confirmBox('Restore this backup?', `It contains ${plural(doc.items.length, 'piece')} and ` +
        `${plural(doc.looks.length, 'look')}, and will replace everything currently in Vestrolande. Export first if you ` +
        'might need the current version.',
      'Replace');
      if (!yes || replacing) return;
      replacing = true;
      try {
        await restore(backup);
      } catch (err) {
        toast(`Restore failed: ${messageOf(err)}`);
      } finally {
        replacing = false;
      }
    }

    /**
     * The wardrobe in use stays whole until the restored document is written: its photos are stored
     * first, then the document, and only then go the photos nothing names any more. A failure before
     * the write leaves the old wardrobe as it was (photos stored for the restore are cleared by a
     * later restore or deletion).
     */
    async function restore({ doc, incoming }) {
      const accepted = photoIdsOf(doc).filter((id) => Object.prototype.hasOwnProperty.call(incoming, id) &&
        typeof incoming[id] === 'string' && PHOTO_DATA_URL.test(incoming[id]));
      await fewAtOnce(accepted, (id) => QuenStore.putPhoto(id, incoming[id]));
      await replaceDocument(doc);
      renderAll();
      await deleteUnusedPhotos();
      toast('Backup restored.');
    }

    /** Deletes every stored photo the document in use does not need; true when all went. */
    async function deleteUnusedPhotos() {
      try {
        const listed = await QuenStore.listPhotos();
        const used = QuenPictures.keptIds(shell.state);
        await fewAtOnce(listed.filter((id) => !used.has(id)), (id) => QuenStore.deletePhoto(id));
        return true;
      } catch {
        // What stays is named by nothing; the next restore or deletion of everything clears it.
        return false;
      }
    }

    async function wipe() {
      if (replacing) {
        toast('Wait until the restore or deletion under way has finished.');
        return;
      }
      const where = { native: 'Mac', desktop: 'computer' }[QuenStore.kind] || 'browser';
      const snapshots = typeof QuenStore.takeSnapshot === 'function';
      const yes = await confirmBox('Delete everything?', `All pieces, photos, looks, plans and settings will be removed ` +
        `from this ${where}. ${snapshots ? SNAPSHOT_KEPT : 'Export a backup first if you might want them back.'}`,
      'Delete everything', true);
      if (!yes || replacing) return;
      replacing = true;
      try {
        // What is deleted is kept first as a snapshot, where the host keeps them; without it nothing goes.
        try {
          await shell.parts.snapshots.beforeWipe();
        } catch (err) {
          toast(`Nothing was deleted: the snapshot to keep first could not be taken (${messageOf(err)}).`);
          return;
        }
        // The empty document is written before any photo goes, so a failure never leaves pieces without photos.
        try {
          await replaceDocument(QuenEngine.emptyState());
        } catch (err) {
          toast(`Nothing was deleted: ${messageOf(err)}`);
          return;
        }
        renderAll();
        const kept = snapshots ? ' A snapshot of it is kept: restore it, or delete all snapshots, in Settings under Snapshots.' : '';
        toast(await deleteUnusedPhotos() ? `Everything was deleted.${kept}`
          : 'Everything was deleted, but some photo files could not be removed. Delete everything again to remove them.');
      } finally {
        replacing = false;
      }
    }

    function bind() {
      for (const id of ['export', 'export2']) $(id).addEventListener('click', exportBackup);
      for (const id of ['import', 'import2']) $(id).addEventListener('click', importBackup);
      $('wipe').addEventListener('click', wipe);
    }

    return { bind, exportBackup, importBackup };
  }

  (window.quenParts = window.quenParts || []).push({ name: 'backups', start });
})();
