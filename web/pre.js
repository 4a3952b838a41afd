// Runs in the page before the game starts.
// The data folder lives on the browser's persistent storage (IndexedDB): it is
// read in before main runs and written back after every save.
Module['arguments'] = Module['arguments'] || ['--data-dir', '/data'];
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  ENV['NABBER_ASSETS'] = '/assets';
  ENV['NABBER_FONT'] = '/fonts/DejaVuSans.ttf';
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  Module['addRunDependency']('nabber-data');
  FS.syncfs(true, function (err) {
    if (err) console.warn('nabber: the saved data could not be read: ' + err);
    Module['removeRunDependency']('nabber-data');
  });
});

(function () {
  // One copy at a time; a save during a copy asks for one more afterwards.
  var busy = false, again = false;
  Module['nabberSyncs'] = 0;
  Module['nabberPersist'] = function () {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.warn('nabber: the data could not be stored: ' + err);
      else Module['nabberSyncs']++;
      if (again) { again = false; Module['nabberPersist'](); }
    });
  };
  Module['nabberStarted'] = function () {
    // The game services' database is written by SQLite, not through a save:
    // copy now and then, and whenever the page is hidden or left.
    setInterval(Module['nabberPersist'], 5000);
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') Module['nabberPersist']();
    });
    window.addEventListener('pagehide', Module['nabberPersist']);
    // The "turn your phone sideways" notice (the same query as its style in
    // the page) covers the level: the game pauses while it shows.
    var upright = window.matchMedia('(orientation: portrait) and (pointer: coarse)');
    var covered = function () { Module['_nabber_covered'](upright.matches ? 1 : 0); };
    if (upright.addEventListener) upright.addEventListener('change', covered);
    else upright.addListener(covered);
    if (upright.matches) covered();
    // Whatever the first visit fetched before the service worker took the page.
    if (navigator.serviceWorker) navigator.serviceWorker.ready.then(function (r) {
      if (r.active) r.active.postMessage('nabber-cache-all');
    });
    if (Module['onGameStarted']) Module['onGameStarted']();
  };

  // Browsers hold sound until a gesture: the first tap, click or key starts it.
  // A tap counts as a gesture only when it ends (touchend, pointerup, click),
  // so those are listened to as well as the first touch.
  var gestures = ['pointerdown', 'touchstart', 'keydown', 'touchend', 'pointerup', 'click', 'keyup'];
  function stop() {
    gestures.forEach(function (g) { window.removeEventListener(g, resume, true); });
  }
  function resume() {
    var sdl = Module['SDL2'];
    var ctx = sdl && sdl.audioContext;
    if (!ctx) return;
    if (ctx.state === 'running') return stop();
    var p = ctx.resume();
    if (p && p.then) p.then(function () { if (ctx.state === 'running') stop(); }, function () {});
  }
  gestures.forEach(function (g) { window.addEventListener(g, resume, true); });
})();
