// The page around the game: loads it while the start screen shows, keeps
// the data folder in the browser's persistent storage (IndexedDB), and
// starts the game on the first tap, which also lets the browser play sound.
//
// The address's query holds the game's command-line options, one per
// parameter: ?scene=Sandbox&frames=600&gizmos gives
// "--scene Sandbox --frames 600 --gizmos". These belong to the page itself:
//   autostart  start without waiting for a tap (tests, benchmarks)
//   debug      offer the run's state to scripts (window.hatheist)
//   nosw       do not install the offline service worker
'use strict';

(function () {
  const PAGE_KEYS = new Set(['autostart', 'debug', 'nosw']);
  const query = new URLSearchParams(location.search);
  const flags = {};
  const args = [];
  for (const [key, value] of query) {
    if (PAGE_KEYS.has(key)) { flags[key] = value === '' ? true : value; continue; }
    if (!/^[a-z][a-z0-9-]*$/.test(key)) continue;  // options only, nothing else reaches the game
    args.push('--' + key);
    if (value !== '') args.push(value);
  }
  const given = (name) => args.includes('--' + name);
  if (!given('content-dir')) args.push('--content-dir', '/content');
  // The window in CSS pixels; the canvas's pixels follow the device's density.
  if (!given('width')) args.push('--width', String(Math.max(64, Math.round(innerWidth))));
  if (!given('height')) args.push('--height', String(Math.max(64, Math.round(innerHeight))));

  const $ = (id) => document.getElementById(id);
  const play = $('play');
  const bar = $('progress').firstElementChild;
  const hatheist = (window.hatheist = { args, log: [], ready: false, started: false, finished: null });

  function remember(line) {
    hatheist.log.push(line);
    if (hatheist.log.length > 500) hatheist.log.shift();
  }

  function problem(text) {
    const p = $('problem');
    p.textContent = text;
    p.classList.remove('hidden');
    $('start').classList.remove('hidden');
    play.classList.add('hidden');
    hatheist.problem = text;
  }

  // Saves: the data folder lives in IndexedDB. The game calls
  // Module.hatheistPersist after every settings write; writes that come
  // while one sync runs are gathered into the next.
  let syncing = false, again = false;
  function persist() {
    if (!hatheist.started) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (error) => {
      syncing = false;
      if (error) console.warn('Saving to the browser storage failed:', error);
      else hatheist.persisted = (hatheist.persisted || 0) + 1;
      if (again) { again = false; persist(); }
    });
  }

  const Module = (window.Module = {
    canvas: $('canvas'),
    arguments: args,
    noInitialRun: true,
    print: (text) => { remember(text); console.log(text); },
    printErr: (text) => { remember(text); console.log(text); },
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m) bar.style.width = (100 * Number(m[1]) / Math.max(1, Number(m[2]))).toFixed(1) + '%';
    },
    preRun: [() => {
      ENV.HATHEIST_DATA_DIR = '/data';
      ENV.HATHEIST_GLES = '1';  // WebGL 2 is GLES 3.0
      FS.mkdir('/data');
      FS.mount(IDBFS, {}, '/data');
      Module.addRunDependency('saved-data');
      FS.syncfs(true, (error) => {
        if (error) console.warn('The saved data could not be read from the browser storage:', error);
        Module.removeRunDependency('saved-data');
      });
      // The remote configuration comes from the site's own folder, handed to
      // the game as a file (it fetches nothing itself). Missing or offline
      // without a copy: the game keeps its defaults and last fetched values.
      if (!given('remote-config')) {
        Module.addRunDependency('remote-config');
        fetch('remote-config.json', { cache: 'no-cache' })
          .then((r) => (r.ok ? r.text() : null))
          .catch(() => null)
          .then((text) => {
            if (text !== null) {
              FS.mkdir('/site');
              FS.writeFile('/site/remote-config.json', text);
              args.push('--remote-config', '/site/remote-config.json');
            }
            Module.removeRunDependency('remote-config');
          });
      }
    }],
    onRuntimeInitialized: () => {
      hatheist.ready = true;
      bar.style.width = '100%';
      play.disabled = false;
      if (flags.autostart) start();
    },
    onAbort: (what) => problem('The game stopped: ' + what),
    hatheistPersist: persist,
    hatheistFinished: (code) => { hatheist.finished = code; persist(); },
  });

  function start() {
    if (hatheist.started || !hatheist.ready) return;
    hatheist.started = true;
    hatheist.startedAt = performance.now();
    $('start').classList.add('hidden');
    // Phones and tablets: the whole screen, held in landscape where allowed.
    if (!flags.autostart && matchMedia('(pointer: coarse)').matches) {
      const root = document.documentElement;
      const full = root.requestFullscreen ? root.requestFullscreen({ navigationUI: 'hide' }) : null;
      if (full && full.then) {
        full.then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
          .catch(() => {});
      }
    }
    Module.canvas.focus();
    // Still inside the tap: the sound the game opens now may play.
    Module.callMain(args);
  }
  play.addEventListener('click', start);
  $('start').addEventListener('touchend', (e) => { e.preventDefault(); start(); });

  // A tab that goes away keeps what was written.
  document.addEventListener('visibilitychange', () => { if (document.hidden) persist(); });
  Module.canvas.addEventListener('webglcontextlost', (e) => {
    e.preventDefault();
    problem('The drawing was lost; reload the page.');
  });

  if (flags.debug) {
    hatheist.summary = () => JSON.parse(Module.ccall('hatheist_summary', 'string', [], []));
    hatheist.progress = () => JSON.parse(Module.ccall('hatheist_progress', 'string', [], []));
    hatheist.addCoins = (n) => Module.ccall('hatheist_add_coins', 'number', ['number'], [n]);
    hatheist.readFile = (path) => FS.readFile(path, { encoding: 'utf8' });
  }

  if ('serviceWorker' in navigator && !flags.nosw && isSecureContext) {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('No offline play:', e));
  }

  if (typeof WebAssembly !== 'object') {
    problem('This browser cannot run the game.');
    return;
  }
  // The content package first (it registers itself with Module), then the game.
  for (const src of ['content.js', 'hatheist.js']) {
    const s = document.createElement('script');
    s.src = src;
    s.async = false;
    s.onerror = () => problem('The game could not be loaded.');
    document.body.appendChild(s);
  }
})();
