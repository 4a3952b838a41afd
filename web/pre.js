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
    // A phone or tablet starts with its on-screen buttons and words.
    if (window.matchMedia('(pointer: coarse)').matches) Module['_nabber_handheld'](1);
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

// The page's text box for the game's text fields (the sign-in name): laid
// over the field while it edits, so a tap there opens a phone's keyboard.
// Its value goes to the game as it changes; Enter submits. Its keys stay
// out of the game's own keyboard handling, except Escape, which closes the
// game's window.
(function () {
  var box = null;
  function send(event) {
    if (Module['ccall']) Module['ccall']('nabber_text_entry', null, ['string', 'number'], [box.value, event]);
  }
  function keep(e) { if (e.key !== 'Escape') e.stopPropagation(); }
  function get() {
    if (box) return box;
    box = document.getElementById('nabber-text');
    if (!box) return null;
    box.addEventListener('input', function () { send(0); });
    box.addEventListener('keydown', function (e) {
      keep(e);
      if (e.key === 'Enter') { e.preventDefault(); send(1); }
    });
    box.addEventListener('keypress', keep);
    box.addEventListener('keyup', keep);
    box.addEventListener('focus', function () { send(2); });
    box.addEventListener('blur', function () { send(3); });
    return box;
  }
  Module['nabberTextEntry'] = {
    // x, y, w, h in the canvas's pixels.
    show: function (x, y, w, h, text) {
      var b = get(), c = Module['canvas'];
      if (!b || !c || !c.width || !c.height) return;
      var r = c.getBoundingClientRect(), kx = r.width / c.width, ky = r.height / c.height;
      b.style.left = (r.left + x * kx) + 'px';
      b.style.top = (r.top + y * ky) + 'px';
      b.style.width = Math.max(1, w * kx) + 'px';
      b.style.height = Math.max(1, h * ky) + 'px';
      if (b.value !== text) b.value = text;
      if (b.style.display !== 'block') {
        b.style.display = 'block';
        // A desktop browser types at once; a phone opens its keyboard on the tap.
        try { b.focus({ preventScroll: true }); } catch (e) { b.focus(); }
      }
    },
    hide: function () {
      var b = get();
      if (!b || b.style.display === 'none') return;
      b.blur();
      b.style.display = 'none';
    }
  };
})();
