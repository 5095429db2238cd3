// The one store of the browser app. Behind it stands one back-end, chosen once when this
// script runs: a native bridge of another platform's shell, the Vestrolande desktop host (when
// the host has written its token into the page), or the browser's own database. All of them
// answer the same operations with the same results, so the interface is written once.
// The module also holds the page-side file chores: download, file pick, data URLs to blobs and back.
(function () {
  'use strict';

  const BACKUP_LIMIT = 400000000;
  // Saves shorter than this many characters go with keep-alive, so that a save started while
  // the window closes still reaches the host.
  const KEEPALIVE_CHARS = 60000;
  // The browser refuses a keep-alive request whose body is larger than this many bytes.
  const KEEPALIVE_BYTES = 65536;
  const PING_MS = 20000;
  const REVOKE_MS = 60000;
  const DB_NAME = 'vestrolande';
  const DB_VERSION = 1;
  const BACKUP_ACCEPT = '.json,application/json';

  const LOCATIONS = Object.freeze({
    native: '~/Library/Application Support/Vestrolande',
    desktop: 'the Vestrolande data folder',
    browser: 'this browser\u2019s storage for this file',
    memory: 'memory only (browser storage unavailable)',
  });

  // ---- Page-side file chores, shared by every back-end ----

  function pad2(n) {
    return String(n).padStart(2, '0');
  }

  function today() {
    const now = new Date();
    return String(now.getFullYear()).padStart(4, '0') + '-' + pad2(now.getMonth() + 1) + '-' + pad2(now.getDate());
  }

  function backupName() {
    return 'Vestrolande-backup-' + today() + '.json';
  }

  function dataUrlToBlob(url) {
    const parts = String(url).split(',');
    const head = parts[0];
    const body = parts.length > 1 ? parts[1] : '';
    const type = head.replace(/^data:/, '').split(';')[0];
    const binary = atob(body);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return new Blob([bytes], { type });
  }

  function blobToDataUrl(blob) {
    return new Promise((resolve, reject) => {
      const reader = new FileReader();
      reader.onload = () => resolve(reader.result);
      reader.onerror = () => reject(new Error('A picture could not be read back.'));
      reader.readAsDataURL(blob);
    });
  }

  function pageRoot() {
    return document.body || document.documentElement;
  }

  function download(blob, filename) {
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = filename;
    link.hidden = true;
    pageRoot().appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), REVOKE_MS);
  }

  function pickFile(accept) {
    return new Promise((resolve, reject) => {
      const input = document.createElement('input');
      input.type = 'file';
      input.accept = accept;
      input.hidden = true;
      input.addEventListener('cancel', () => {
        input.remove();
        resolve(null);
      });
      input.addEventListener('change', () => {
        const file = input.files && input.files[0];
        input.remove();
        if (!file) {
          resolve(null);
        } else if (file.size > BACKUP_LIMIT) {
          reject(new Error('That backup is too large.'));
        } else {
          file.text().then(resolve, reject);
        }
      });
      pageRoot().appendChild(input);
      input.click();
    });
  }

  function exportBackupByDownload(text) {
    download(new Blob([text], { type: 'application/json' }), backupName());
    return Promise.resolve(true);
  }

  function saveImageByDownload(data, filename) {
    return new Promise((resolve) => {
      download(dataUrlToBlob(data), filename);
      resolve(true);
    });
  }

  function importBackupByPick() {
    return pickFile(BACKUP_ACCEPT);
  }

  const chores = { today, dataUrlToBlob, blobToDataUrl, download, pickFile };

  // ---- Native bridge of another platform's shell ----

  function nativeStore(bridge) {
    // The bridge may throw or answer with a plain value; callers always get a promise.
    const post = (message) => new Promise((resolve) => resolve(bridge.postMessage(message)));
    return {
      get kind() { return 'native'; },
      get location() { return LOCATIONS.native; },
      init: () => Promise.resolve(true),
      loadState: () => post({ action: 'load' }),
      saveState: (text) => post({ action: 'save', payload: text }),
      putPhoto: (id, data) => post({ action: 'putPhoto', id, payload: data }),
      getPhoto: (id) => post({ action: 'getPhoto', id }),
      deletePhoto: (id) => post({ action: 'deletePhoto', id }),
      listPhotos: () => post({ action: 'listPhotos' }),
      exportBackup: (text) => post({ action: 'export', payload: text, filename: backupName() }),
      importBackup: () => post({ action: 'import' }),
      saveImage: (data, filename) => post({ action: 'saveImage', payload: data, filename }),
      open: (url) => post({ action: 'open', url }),
    };
  }

  // ---- The Vestrolande desktop host, over its action API ----

  function desktopStore(token, platform) {
    let location = LOCATIONS.desktop;
    let ready = null;

    async function api(action, extra, keepalive) {
      const options = {
        method: 'POST',
        cache: 'no-store',
        headers: { 'Content-Type': 'application/json', 'X-Quen-Token': token },
        body: JSON.stringify(Object.assign({ action }, extra)),
      };
      if (keepalive === true) options.keepalive = true;
      const response = await fetch('/api', options);
      if (response.status < 200 || response.status > 299) {
        throw new Error('Vestrolande engine refused the request (' + response.status + ').');
      }
      const reply = await response.json();
      if (!reply || reply.ok !== true) throw new Error((reply && reply.error) || 'Storage error');
      return reply.value === undefined ? null : reply.value;
    }

    function ping() {
      api('ping').catch(() => {});
    }

    function sayGoodbye() {
      try {
        navigator.sendBeacon('/bye?t=' + token, '');
      } catch (error) {
        // The host's idle rule ends it anyway.
      }
    }

    async function start() {
      try {
        const value = await api('location');
        if (typeof value === 'string' && value !== '') location = value;
      } catch (error) {
        // The generic location text stays.
      }
      setInterval(ping, PING_MS);
      document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'visible') ping();
      });
      window.addEventListener('pagehide', sayGoodbye);
      return true;
    }

    // Runs once however often it is called, so the page never holds two ping timers.
    function init() {
      ready = ready || start();
      return ready;
    }

    // A short save goes with keep-alive unless its encoded body exceeds what the browser
    // accepts for keep-alive (quotes are escaped and letters beyond ASCII take several bytes);
    // the browser would refuse such a save outright.
    function saveState(text) {
      const short = text.length < KEEPALIVE_CHARS;
      const fits = short && new Blob([JSON.stringify({ action: 'save', payload: text })]).size <= KEEPALIVE_BYTES;
      return api('save', { payload: text }, fits);
    }

    return {
      get kind() { return 'desktop'; },
      get location() { return location; },
      get platform() { return platform; },
      init,
      loadState: () => api('load'),
      saveState,
      putPhoto: (id, data) => api('putPhoto', { id, payload: data }),
      getPhoto: (id) => api('getPhoto', { id }),
      // The same photo as a file, for an image element: the host checks the cookie it gave the page.
      photoUrl: (id) => `/photos/${encodeURIComponent(id)}`,
      deletePhoto: (id) => api('deletePhoto', { id }),
      listPhotos: () => api('listPhotos'),
      exportBackup: exportBackupByDownload,
      importBackup: importBackupByPick,
      saveImage: saveImageByDownload,
      open: (url) => api('open', { url }),
      shortcut: () => api('shortcut'),
      // Snapshots, which only the host keeps: the other back-ends have none of these members.
      // A record is { id, at, pieces, looks }; `at` is the local time as ISO 8601 without a zone.
      takeSnapshot: () => api('takeSnapshot'),
      listSnapshots: () => api('listSnapshots'),
      restoreSnapshot: (id) => api('restoreSnapshot', { id }),
      deleteSnapshots: () => api('deleteSnapshots'),
      snapshotFolder: () => api('snapshotLocation'),
      // Resolves with the folder now in use; a folder that cannot be written is refused and the
      // old one stays. An empty path goes back to the default folder.
      setSnapshotFolder: (folder) => api('snapshotFolder', { payload: folder }),
      // The system's folder dialog on Windows: the folder picked, or a rejection that contains
      // "cancel" when the user cancelled it. Elsewhere it is refused with a sentence saying so,
      // and a typed path goes to setSnapshotFolder.
      chooseSnapshotFolder: () => api('chooseSnapshotFolder'),
    };
  }

  // ---- The browser's own database, or in-page maps when there is none ----

  function browserStore() {
    let kind = 'browser';
    let db = null;
    let ready = null;
    const memory = { kv: new Map(), photos: new Map() };

    function openDatabase() {
      return new Promise((resolve, reject) => {
        let settled = false;
        const fail = (error) => {
          settled = true;
          reject(error);
        };
        const request = indexedDB.open(DB_NAME, DB_VERSION);
        request.onupgradeneeded = () => {
          const created = request.result;
          if (!created.objectStoreNames.contains('kv')) created.createObjectStore('kv');
          if (!created.objectStoreNames.contains('photos')) created.createObjectStore('photos');
        };
        request.onsuccess = () => {
          // An open that was blocked may still succeed later; memory has taken over by then.
          if (settled) {
            request.result.close();
            return;
          }
          settled = true;
          resolve(request.result);
        };
        request.onerror = () => fail(request.error || new Error('Storage error'));
        request.onblocked = () => fail(new Error('Storage is blocked by another window.'));
      });
    }

    async function start() {
      try {
        if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('No IndexedDB in this browser.');
        db = await openDatabase();
      } catch (error) {
        kind = 'memory';
        db = null;
        return false;
      }
      try {
        if (navigator.storage && typeof navigator.storage.persist === 'function') {
          navigator.storage.persist().catch(() => {});
        }
      } catch (error) {
        // Persistence is a wish, not a need.
      }
      return true;
    }

    // Opens the database once, however often it is called.
    function init() {
      ready = ready || start();
      return ready;
    }

    // One transaction on one object store; resolves with what the work reported once the
    // transaction has completed.
    function tx(storeName, mode, work) {
      return new Promise((resolve, reject) => {
        const transaction = db.transaction(storeName, mode);
        let result;
        transaction.oncomplete = () => resolve(result);
        transaction.onerror = (event) => {
          reject(transaction.error || (event && event.target && event.target.error) || new Error('Storage error'));
        };
        transaction.onabort = () => reject(transaction.error || new Error('Storage was full or unavailable.'));
        work(transaction.objectStore(storeName), (value) => { result = value; });
      });
    }

    function read(storeName, key) {
      if (kind === 'memory') return Promise.resolve(memory[storeName].get(key) || null);
      return tx(storeName, 'readonly', (store, done) => {
        const request = store.get(key);
        request.onsuccess = () => done(request.result || null);
      });
    }

    function write(storeName, key, value) {
      if (kind === 'memory') {
        memory[storeName].set(key, value);
        return Promise.resolve(true);
      }
      return tx(storeName, 'readwrite', (store, done) => {
        store.put(value, key);
        done(true);
      });
    }

    function saveState(text) {
      if (kind === 'memory') {
        const previous = memory.kv.get('state');
        if (previous) memory.kv.set('state-previous', previous);
        memory.kv.set('state', text);
        return Promise.resolve(true);
      }
      return tx('kv', 'readwrite', (store, done) => {
        const current = store.get('state');
        current.onsuccess = () => {
          if (current.result) store.put(current.result, 'state-previous');
          store.put(text, 'state');
          done(true);
        };
      });
    }

    function deletePhoto(id) {
      if (kind === 'memory') {
        memory.photos.delete(id);
        return Promise.resolve(true);
      }
      return tx('photos', 'readwrite', (store, done) => {
        store.delete(id);
        done(true);
      });
    }

    function listPhotos() {
      if (kind === 'memory') return Promise.resolve(Array.from(memory.photos.keys()));
      return tx('photos', 'readonly', (store, done) => {
        const request = store.getAllKeys();
        request.onsuccess = () => done(request.result || []);
      });
    }

    function open(url) {
      window.open(url, '_blank', 'noopener,noreferrer');
      return Promise.resolve(true);
    }

    return {
      get kind() { return kind; },
      get location() { return LOCATIONS[kind]; },
      init,
      loadState: () => read('kv', 'state'),
      saveState,
      putPhoto: (id, data) => write('photos', id, data),
      getPhoto: (id) => read('photos', id),
      deletePhoto,
      listPhotos,
      exportBackup: exportBackupByDownload,
      importBackup: importBackupByPick,
      saveImage: saveImageByDownload,
      open,
    };
  }

  // ---- Choosing the back-end, once ----

  function chooseStore() {
    const handlers = window.webkit && window.webkit.messageHandlers;
    if (handlers && handlers.native) return nativeStore(handlers.native);
    const marker = document.querySelector('meta[name="quen-desktop"]');
    const token = marker ? marker.getAttribute('content') || '' : '';
    if (token !== '') return desktopStore(token, marker.getAttribute('data-platform') || '');
    return browserStore();
  }

  // kind and location are getters: they follow the back-end's state after init.
  window.QuenStore = Object.freeze(Object.assign(chooseStore(), chores));
})();
