// Keeping the wardrobe safe. Under the host: the snapshots it takes by itself, listed to restore,
// taken by hand, kept in a folder of the user's choice, and deleted all at once. From the app's
// files, where there is no host: when a backup file was last exported, and a reminder in the
// banner once a week when none was for a week.
(function () {
  'use strict';

  const { QuenStore } = window;

  const WEEK = 7 * 24 * 60 * 60 * 1000;
  const REMINDER = 'It is over a week since your wardrobe was last exported as a backup. Export one now ' +
    '(Export backup, bottom left), so that it is safe if this browser\'s data is cleared.';

  function start(shell) {
    const { save, toast, banner, confirmBox, h, $, pad, iso, fmtShort, plural, messageOf, cancelled } = shell;
    const hosted = () => typeof QuenStore.listSnapshots === 'function';

    let listed = null;        // the snapshots last listed, newest first; null until listed
    let folder = '';          // the folder in use
    let busy = false;         // a snapshot is being taken, restored or deleted

    /** "Sat 2 Jan 2027, 19:52" for a snapshot's local time. */
    function whenText(at) {
      const [day, time] = at.split('T');
      return `${fmtShort(day)} ${Number(day.slice(0, 4))}, ${time.slice(0, 5)}`;
    }

    /** "Wed 30 Dec 2026 at 18:04", in local time, for a moment kept in the document. */
    function momentText(stamp) {
      const date = new Date(stamp);
      return `${fmtShort(iso(date))} ${date.getFullYear()} at ${pad(date.getHours(), 2)}:${pad(date.getMinutes(), 2)}`;
    }

    // ---- The panel ----

    function render() {
      $('snapshots-panel').hidden = !hosted();
      $('backup-age').hidden = hosted();
      if (!hosted()) {
        const { backupExported } = shell.state.settings;
        $('backup-age').textContent = backupExported ? `Last backup exported ${momentText(backupExported)}.`
          : 'No backup exported yet.';
        return;
      }
      drawList();
      refresh();
    }

    function drawList() {
      $('snapshot-folder-line').textContent = folder ? `Kept in ${folder}` : '';
      $('snapshot-take').disabled = busy;
      $('snapshot-delete').disabled = busy || !listed || !listed.length;
      const list = $('snapshot-list');
      if (!listed) {
        list.replaceChildren(h('li', { class: 'small', text: 'Reading the snapshots…' }));
        return;
      }
      list.replaceChildren(...(listed.length ? listed.map((record) => h('li', {},
        h('span', { class: 'snap-when', text: whenText(record.at) }),
        h('span', { class: 'snap-what', text: `${plural(record.pieces, 'piece')} · ${plural(record.looks, 'look')}` }),
        h('button', {
          type: 'button', class: 'text-btn', text: 'Restore', disabled: busy,
          'aria-label': `Restore the snapshot of ${whenText(record.at)}`, onclick: () => restore(record),
        })))
        : [h('li', { class: 'small', text: 'No snapshot yet: the first is taken the first time you change something today.' })]));
    }

    /** Lists the snapshots and the folder again; the panel shows what it had until they come. */
    async function refresh() {
      try {
        [listed, folder] = await Promise.all([QuenStore.listSnapshots(), QuenStore.snapshotFolder()]);
      } catch (err) {
        $('snapshot-error').textContent = `The snapshots could not be listed: ${messageOf(err)}`;
      }
      if (shell.view === 'settings') drawList();
    }

    /** Runs one snapshot action with the panel's buttons waiting; its failure shows in the panel. */
    async function act(work) {
      if (busy) return;
      busy = true;
      $('snapshot-error').textContent = '';
      drawList();
      try {
        await work();
      } catch (err) {
        if (!cancelled(err)) $('snapshot-error').textContent = messageOf(err);
      } finally {
        busy = false;
        await refresh();
      }
    }

    function takeNow() {
      return act(async () => {
        await shell.flush();
        const record = await QuenStore.takeSnapshot();
        toast(`Snapshot taken: ${plural(record.pieces, 'piece')} and ${plural(record.looks, 'look')}.`);
      });
    }

    async function restore(record) {
      const yes = await confirmBox('Restore this snapshot?', `The snapshot of ${whenText(record.at)} holds ` +
        `${plural(record.pieces, 'piece')} and ${plural(record.looks, 'look')}, and will replace everything currently ` +
        'in Vestrolande. A snapshot of what is there now is taken first.', 'Replace');
      if (!yes) return;
      await act(async () => {
        await shell.replaceStored(() => QuenStore.restoreSnapshot(record.id));
        shell.renderAll();
        toast('Snapshot restored.');
      });
    }

    async function deleteAll() {
      const yes = await confirmBox('Delete all snapshots?', `All ${plural(listed.length, 'snapshot')} and the photos kept ` +
        `for them will be removed from ${folder}. Your wardrobe stays as it is.`, 'Delete all snapshots', true);
      if (!yes) return;
      await act(async () => {
        await QuenStore.deleteSnapshots();
        toast('All snapshots were deleted.');
      });
    }

    // On Windows the system's folder dialog; elsewhere a folder typed in full.
    function changeFolder() {
      if (QuenStore.platform === 'windows') {
        act(async () => {
          folder = await QuenStore.chooseSnapshotFolder();
          toast(`Snapshots are now kept in ${folder}.`);
        });
        return;
      }
      const form = $('snapshot-folder-form');
      form.hidden = !form.hidden;
      if (!form.hidden) {
        $('snapshot-folder-input').value = folder;
        $('snapshot-folder-input').focus();
      }
    }

    function useFolder(path) {
      return act(async () => {
        folder = await QuenStore.setSnapshotFolder(path);
        $('snapshot-folder-form').hidden = true;
        toast(`Snapshots are now kept in ${folder}.`);
      });
    }

    /** Before Delete everything: a snapshot of what goes. Under the host only; it rejects when none could be taken. */
    async function beforeWipe() {
      if (!hosted()) return false;
      await shell.flush();
      await QuenStore.takeSnapshot();
      listed = null;
      return true;
    }

    // ---- From files: backups the user exports ----

    /** A backup file was exported: its time is kept, and the reminder has done its work. */
    function exported() {
      shell.state.settings.backupExported = new Date().toISOString();
      save();
      if ($('banner').dataset.kind === 'backup') banner(null);
      if (shell.view === 'settings') render();
    }

    /** Once a week at the most, a wardrobe not exported for a week says so in the banner. */
    function remindOnOpen() {
      const { state } = shell;
      if (hosted() || QuenStore.kind === 'memory' || !state.items.some((piece) => !piece.sample)) return;
      const now = Date.now();
      const since = (stamp) => (stamp ? now - Date.parse(stamp) : Infinity);
      const first = Math.min(...state.items.map((piece) => Date.parse(piece.created)).filter(Number.isFinite));
      const unsaved = state.settings.backupExported ? since(state.settings.backupExported) : now - first;
      if (unsaved < WEEK || since(state.settings.backupReminded) < WEEK || $('banner').hidden === false) return;
      banner(REMINDER, 'backup');
      state.settings.backupReminded = new Date(now).toISOString();
      save();
    }

    function bind() {
      $('snapshot-take').addEventListener('click', takeNow);
      $('snapshot-delete').addEventListener('click', deleteAll);
      $('snapshot-folder').addEventListener('click', changeFolder);
      $('snapshot-folder-form').addEventListener('submit', (event) => {
        event.preventDefault();
        const path = $('snapshot-folder-input').value.trim();
        if (path) useFolder(path);
      });
      $('snapshot-folder-default').addEventListener('click', () => useFolder(''));
    }

    return { bind, render, beforeWipe, exported, remindOnOpen, reset: () => { listed = null; } };
  }

  (window.quenParts = window.quenParts || []).push({ name: 'snapshots', start });
})();
