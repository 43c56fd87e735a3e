// The page around the browser build: the loading bar while the files arrive,
// the save folder kept in IndexedDB, the safe-area insets handed to the game,
// and sound let out on the first tap (browsers hold audio until a gesture).
(function () {
  'use strict';
  const SAVES = '/saves';
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const fill = document.getElementById('fill');
  const status = document.getElementById('status');

  function show(fraction, text) {
    if (fraction !== null) fill.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + '%';
    if (text !== undefined) status.textContent = text;
  }

  // CSS pixels of the notch, the rounded corners and the home bar.
  function insets() {
    const s = getComputedStyle(document.getElementById('insets'));
    const px = (v) => parseFloat(v) || 0;
    return { top: px(s.top), right: px(s.right), bottom: px(s.bottom), left: px(s.left) };
  }

  // Saves: the game writes SQLite files in SAVES (memory); each committed
  // write asks for a copy to IndexedDB. One copy runs at a time; a request
  // during one makes one more afterwards.
  let syncing = false, again = false, requested = false;
  const saves = { synced: 0, failed: 0 };
  function sync() {
    requested = false;
    if (syncing) { again = true; return; }
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      if (err) { saves.failed++; console.warn('screwfall: saving to IndexedDB failed', err); }
      else saves.synced++;
      if (again) { again = false; sync(); }
    });
  }
  function requestSync() {
    if (requested) return;
    requested = true;
    setTimeout(sync, 0);
  }
  window.sfSaves = {
    state: () => ({ synced: saves.synced, failed: saves.failed, busy: syncing || requested || again }),
  };
  document.addEventListener('visibilitychange', () => { if (document.hidden && Module.FS) requestSync(); });

  // The game appends its log and analytics lines in the save folder; the page
  // starts them afresh once they pass LOG_LIMIT, so IndexedDB does not grow
  // without end. The SQLite files are never touched.
  const LOG_LIMIT = 256 * 1024;
  function trimLogs(FS) {
    for (const name of FS.readdir(SAVES)) {
      if (name === '.' || name === '..' || name.startsWith('progress.db')) continue;
      const path = SAVES + '/' + name;
      const stat = FS.stat(path);
      if (FS.isFile(stat.mode) && stat.size > LOG_LIMIT && /\.(log|jsonl)$/.test(name)) FS.unlink(path);
    }
  }

  function unlockAudio() {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state !== 'running') ctx.resume();
  }
  for (const type of ['pointerdown', 'touchstart', 'touchend', 'mousedown', 'keydown'])
    window.addEventListener(type, unlockAudio, { capture: true, passive: true });

  const started = performance.now();
  var Module = {
    canvas,
    arguments: ['--data-dir', SAVES, '--settings', '/web-settings.json'],
    preRun: [function () {
      const FS = Module.FS;
      FS.mkdir(SAVES);
      FS.mount(FS.filesystems.IDBFS, {}, SAVES);
      Module.addRunDependency('saves');
      FS.syncfs(true, (err) => {
        if (err) console.warn('screwfall: reading saves from IndexedDB failed', err);
        trimLogs(FS);
        Module.removeRunDependency('saves');
      });
      const i = insets(), w = window.innerWidth || 1, h = window.innerHeight || 1;
      const settings = { device: { safeArea: { top: i.top / h, bottom: i.bottom / h, left: i.left / w, right: i.right / w } } };
      FS.writeFile('/web-settings.json', JSON.stringify(settings));
    }],
    // "Downloading data... (12345/67890)" while the packaged files arrive.
    setStatus(text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) show(0.1 + 0.85 * (Number(m[1]) / Math.max(1, Number(m[2]))), 'Loading ' +
        (Number(m[1]) / 1048576).toFixed(1) + ' of ' + (Number(m[2]) / 1048576).toFixed(1) + ' MB');
      else if (text) show(null, text.replace(/\.\.\.$/, '…'));
    },
    monitorRunDependencies(left) {
      if (left === 0) show(0.97, 'Starting…');
    },
    sfSavesChanged: requestSync,
    sfFirstFrame() {
      window.sfFirstFrameMs = performance.now() - started;
      window.sfFirstFrameSinceNavigation = performance.now();
      show(1, '');
      loading.classList.add('done');
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort(what) {
      show(null, 'The game stopped: ' + what);
      loading.classList.remove('done');
    },
  };
  window.Module = Module;
  show(0.05, 'Loading…');
})();
