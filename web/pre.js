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
    if (Module['onGameStarted']) Module['onGameStarted']();
  };

  // Browsers hold sound until a gesture: the first tap, click or key starts it.
  var gestures = ['pointerdown', 'touchstart', 'keydown'];
  function resume() {
    var sdl = Module['SDL2'];
    var ctx = sdl && sdl.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
    if (ctx && ctx.state === 'running') gestures.forEach(function (g) {
      window.removeEventListener(g, resume, true);
    });
  }
  gestures.forEach(function (g) { window.addEventListener(g, resume, true); });
})();
