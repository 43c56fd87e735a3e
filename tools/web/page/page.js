// The page around the browser build:
//  - one loading bar for everything the game downloads (script, code, data);
//  - portrait everywhere: a window wider than tall shows the portrait game in
//    the middle over the menu's backdrop, or asks for the phone to be turned
//    when that would be too small to play; every resize re-reads the canvas
//    size and the safe-area insets;
//  - the tab hidden: the frame loop, game time and sound stop (and the game
//    hears the app go to the background); shown: they go on;
//  - the save folder kept in IndexedDB; missing, refused, full or failing,
//    the game plays on in memory and tells the player once;
//  - a lost WebGL context: the page reloads with the saves kept;
//  - the service worker that keeps the site for offline visits.
(function () {
  'use strict';
  const SAVES = '/saves';
  // Written by tools/web/stage.mjs: each file's hashed name and size.
  const FILES = window.sfFiles || {};
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const fill = document.getElementById('fill');
  const status = document.getElementById('status');
  const turn = document.getElementById('turn');
  const card = document.getElementById('card');
  // The game is drawn for a portrait phone; wider windows get this shape.
  const PORTRAIT = 9 / 16;
  // Narrower than this (CSS px) the letterboxed game is too small to play.
  const MIN_WIDTH = 300;
  let running = false;

  function show(fraction, text) {
    if (fraction !== null) fill.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + '%';
    if (text !== undefined) status.textContent = text;
  }
  function tell(text) {
    card.textContent = text;
    card.hidden = !text;
  }

  // --- portrait everywhere
  // CSS pixels of the notch, the rounded corners and the home bar.
  function insets() {
    const s = getComputedStyle(document.getElementById('insets'));
    const px = (v) => parseFloat(v) || 0;
    return { top: px(s.top), right: px(s.right), bottom: px(s.bottom), left: px(s.left) };
  }
  // The canvas's box, and the insets that fall on it, as fractions of it.
  function layout() {
    const w = window.innerWidth || 1, h = window.innerHeight || 1;
    const cw = w > h ? Math.min(w, Math.round(h * PORTRAIT)) : w;
    const left = Math.round((w - cw) / 2);
    canvas.style.width = cw + 'px';
    canvas.style.left = left + 'px';
    document.body.classList.toggle('letterboxed', cw < w);
    const small = cw < w && cw < MIN_WIDTH;
    document.body.classList.toggle('turn', small);
    turn.hidden = !small;
    const i = insets();
    return {
      top: i.top / h, bottom: i.bottom / h,
      left: Math.max(0, i.left - left) / cw, right: Math.max(0, i.right - (w - left - cw)) / cw,
    };
  }
  function relayout() {
    const area = layout();
    if (running && Module._sf_set_safe_area) Module._sf_set_safe_area(area.top, area.bottom, area.left, area.right);
    wake();
  }
  window.addEventListener('resize', relayout);
  window.addEventListener('orientationchange', relayout);
  if (window.screen && screen.orientation) screen.orientation.addEventListener?.('change', relayout);
  layout();

  // The frame loop rests while nothing changes; input brings it back at once.
  function wake() { if (running && Module._sf_wake) Module._sf_wake(); }
  for (const type of ['pointerdown', 'touchstart', 'mousedown', 'keydown', 'wheel'])
    window.addEventListener(type, wake, { capture: true, passive: true });

  // --- sound: let out on the first tap (browsers hold audio until a gesture)
  const audio = () => Module.SDL2 && Module.SDL2.audioContext;
  let soundWanted = false;
  function unlockAudio() {
    const ctx = audio();
    if (!ctx || document.hidden) return;
    soundWanted = true;
    if (ctx.state !== 'running') ctx.resume();
  }
  for (const type of ['pointerdown', 'touchstart', 'touchend', 'mousedown', 'keydown'])
    window.addEventListener(type, unlockAudio, { capture: true, passive: true });

  // --- saves: the game writes SQLite files in SAVES (memory); each committed
  // write asks for a copy to IndexedDB. One copy runs at a time; a request
  // during one makes one more afterwards.
  const SYNC_LIMIT_MS = 5000;
  let syncing = false, again = false, requested = false, kept = true;
  const saves = { synced: 0, failed: 0, notKept: null };
  // Told once: the game shows its notice for a save that can't be written.
  function notKept(why) {
    console.warn('screwfall: saves are not kept: ' + why);
    kept = false;
    if (saves.notKept) return;
    saves.notKept = why;
    const told = () => Module._sf_saves_not_kept && Module.ccall('sf_saves_not_kept', 'number', ['string'], [why]);
    const tryTell = () => { if (!told()) setTimeout(tryTell, 250); };
    tryTell();
  }
  function sync() {
    requested = false;
    if (!kept) return;
    if (syncing) { again = true; return; }
    syncing = true;
    // IndexedDB may throw inside its own callbacks and never answer: a copy
    // that has not finished in SYNC_LIMIT_MS counts as failed.
    let finished = false;
    const timer = setTimeout(() => done(new Error('IndexedDB did not answer')), SYNC_LIMIT_MS);
    const done = (err) => {
      if (finished) return;
      finished = true;
      clearTimeout(timer);
      syncing = false;
      if (err) { saves.failed++; notKept('saving to IndexedDB failed: ' + (err.message || err.name || err)); }
      else saves.synced++;
      if (again) { again = false; sync(); }
    };
    try { Module.FS.syncfs(false, done); } catch (e) { done(e); }
  }
  function requestSync() {
    if (requested) return;
    requested = true;
    setTimeout(sync, 0);
  }
  window.sfSaves = {
    state: () => ({ synced: saves.synced, failed: saves.failed, notKept: saves.notKept, busy: syncing || requested || again }),
  };
  // Whether IndexedDB answers at all (it may be missing, refused, or hang).
  function probeIndexedDB() {
    return new Promise((resolve) => {
      let db;
      try { db = window.indexedDB; } catch (e) { resolve('IndexedDB is refused (' + e.name + ')'); return; }
      if (!db) { resolve('this browser has no IndexedDB'); return; }
      const timer = setTimeout(() => resolve('IndexedDB does not answer'), 3000);
      try {
        const req = db.open('screwfall-probe');
        req.onsuccess = () => { clearTimeout(timer); req.result.close(); resolve(null); };
        req.onerror = () => { clearTimeout(timer); resolve('IndexedDB is refused (' + (req.error && req.error.name) + ')'); };
        req.onblocked = () => { clearTimeout(timer); resolve(null); };
      } catch (e) {
        clearTimeout(timer);
        resolve('IndexedDB is refused (' + e.name + ')');
      }
    });
  }
  const probe = probeIndexedDB();
  if (navigator.storage && navigator.storage.persist)
    navigator.storage.persist().then((granted) => console.log('screwfall: storage kept by the browser: ' + granted), () => {});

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

  // --- the tab hidden and shown
  document.addEventListener('visibilitychange', () => {
    if (!running) return;
    const ctx = audio();
    if (document.hidden) {
      requestSync();
      Module._sf_page_hidden(1);
      Module.pauseMainLoop();
      if (ctx && ctx.state === 'running') ctx.suspend();
    } else {
      Module._sf_page_hidden(0);
      Module.resumeMainLoop();
      if (ctx && soundWanted) ctx.resume();
      wake();
    }
  });

  // --- a lost WebGL context: saves first, then a fresh start
  let reloading = false;
  function reloadKeepingSaves() {
    if (reloading) return;
    reloading = true;
    const go = () => location.reload();
    if (!kept || !Module.FS) { go(); return; }
    try { Module.FS.syncfs(false, go); } catch { go(); }
    setTimeout(go, 3000);
  }
  canvas.addEventListener('webglcontextlost', (e) => {
    e.preventDefault();
    if (!running) return;
    Module.pauseMainLoop();
    tell('The picture was lost. Starting again; your progress is kept…');
    window.sfContextLost = (window.sfContextLost || 0) + 1;
    // The browser gives the context back, or not: either way the game starts afresh with its saves.
    setTimeout(reloadKeepingSaves, 2000);
  }, false);
  canvas.addEventListener('webglcontextrestored', reloadKeepingSaves, false);

  // --- loading: every file counted in one bar
  const started = performance.now();
  const total = Object.values(FILES).reduce((s, f) => s + (f.size || 0), 0) || 1;
  let received = 0;
  async function download(name) {
    const file = FILES[name] || { url: name, size: 0 };
    const res = await fetch(file.url);
    if (!res.ok) throw new Error(`${name}: ${res.status}`);
    if (!res.body || !res.body.getReader) {
      const buf = await res.arrayBuffer();
      received += buf.byteLength;
      return buf;
    }
    const reader = res.body.getReader(), parts = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      size += value.length;
      received += value.length;
      show(0.02 + 0.93 * received / total, 'Loading ' + (received / 1048576).toFixed(1) + ' of ' + (total / 1048576).toFixed(1) + ' MB');
    }
    const out = new Uint8Array(size);
    let at = 0;
    for (const p of parts) { out.set(p, at); at += p.length; }
    return out.buffer;
  }

  var Module = {
    canvas,
    // Art fetched later goes straight into the file system (no decoding by the page).
    noImageDecoding: true,
    arguments: ['--data-dir', SAVES, '--settings', '/web-settings.json'],
    preRun: [function () {
      const FS = Module.FS;
      FS.mkdir(SAVES);
      Module.addRunDependency('saves');
      probe.then((trouble) => {
        if (trouble) {
          notKept(trouble);
          Module.removeRunDependency('saves');
          return;
        }
        try {
          FS.mount(FS.filesystems.IDBFS, {}, SAVES);
          FS.syncfs(true, (err) => {
            if (err) notKept('reading saves from IndexedDB failed: ' + (err.message || err.name || err));
            try { trimLogs(FS); } catch (e) { console.warn(e); }
            Module.removeRunDependency('saves');
          });
        } catch (e) {
          notKept('IndexedDB failed: ' + e.message);
          Module.removeRunDependency('saves');
        }
      });
      const area = layout();
      FS.writeFile('/web-settings.json', JSON.stringify({ device: { safeArea: area } }));
    }],
    setStatus(text) {
      if (text && !/\(\d/.test(text) && !running) show(null, text.replace(/\.\.\.$/, '…'));
    },
    monitorRunDependencies(left) {
      if (left === 0 && !running) show(0.97, 'Starting…');
    },
    sfSavesChanged: requestSync,
    sfFirstFrame() {
      running = true;
      window.sfFirstFrameMs = performance.now() - started;
      window.sfFirstFrameSinceNavigation = performance.now();
      show(1, '');
      loading.classList.add('done');
      relayout();
      if ('serviceWorker' in navigator && FILES['sw.js'] !== undefined)
        navigator.serviceWorker.register('sw.js').catch((e) => console.warn('screwfall: no offline copy: ' + e.message));
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort(what) {
      show(null, 'The game stopped: ' + what);
      loading.classList.remove('done');
    },
  };
  window.Module = Module;
  show(0.02, 'Loading…');

  Promise.all([download('screwfall.js'), download('screwfall.wasm'), download('screwfall.data')]).then(([js, wasm, data]) => {
    Module.wasmBinary = wasm;
    Module.getPreloadedPackage = () => data;
    const script = document.createElement('script');
    script.src = URL.createObjectURL(new Blob([js], { type: 'text/javascript' }));
    document.body.appendChild(script);
  }, (e) => {
    show(null, navigator.onLine === false ? 'No connection: the game could not be loaded.' : 'Loading failed: ' + e.message);
  });
})();
