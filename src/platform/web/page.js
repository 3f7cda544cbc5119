// The page around the game: the browser storage under the store's folder,
// what the page reports (data-zupi-scene, zupiSummary(), zupiTimings()), and
// the browser's input the game does not get from SDL (tilt, back, touch
// steering when there is no tilt), and sound started by the first gesture.
(function () {
  var canvas = Module.canvas;
  var storeFolder = '/zupi';

  // The game's log, at its own levels in the console.
  Module.print = function (line) { console.log(line); };
  Module.printErr = function (line) {
    if (/^\[[ 0-9.]+\] ERROR /.test(line)) console.error(line);
    else if (/^\[[ 0-9.]+\] WARNING /.test(line)) console.warn(line);
    else console.log(line);
  };

  // The saved store is read back from the browser before the game starts.
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(storeFolder);
    FS.mount(IDBFS, {}, storeFolder);
    addRunDependency('zupi-store');
    FS.syncfs(true, function (err) {
      if (err) console.warn('zupi: the saved game could not be read: ' + err);
      removeRunDependency('zupi-store');
    });
  });

  // Saves come in bursts; one write-through runs at a time, and one more
  // follows if something was saved meanwhile.
  var syncing = false, again = false;
  function sync() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('zupi: the game could not be saved in the browser: ' + err);
      if (again) { again = false; sync(); }
    });
  }
  Module.zupiStoreSaved = sync;

  // Frame times as the page sees them (one per animation frame), and when
  // the menu was first drawn, counted from the page's start.
  var frames = [], lastFrame = 0, menuDrawnAt = null, menuPending = false;
  function onFrame(now) {
    if (lastFrame) frames.push(now - lastFrame);
    if (frames.length > 20000) frames.splice(0, 10000);
    lastFrame = now;
    if (menuPending) { menuPending = false; menuDrawnAt = performance.now(); }
    requestAnimationFrame(onFrame);
  }
  requestAnimationFrame(onFrame);

  Module.zupiSceneLoaded = function (name) {
    canvas.setAttribute('data-zupi-scene', name);
    document.getElementById('loading').classList.remove('shown');
    if (name === 'MainMenu' && menuDrawnAt === null) { menuPending = true; Module.zupiMenuLoadedAt = performance.now(); }
  };

  function percentile(sorted, p) {
    return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))] : 0;
  }
  window.zupiSummary = function () {
    if (!Module._zupi_summary) return null;
    return JSON.parse(UTF8ToString(Module._zupi_summary()));
  };
  // Frame times since the last reset (ms), and the first drawn menu (ms after the page's start).
  window.zupiTimings = function (reset) {
    var sorted = frames.slice().sort(function (a, b) { return a - b; });
    var out = { frames: sorted.length, medianMs: percentile(sorted, 0.5), p99Ms: percentile(sorted, 0.99),
                menuDrawnMs: menuDrawnAt };
    if (reset) frames = [];
    return out;
  };

  // Tilt: the orientation events' left-right angle. Where the browser asks
  // for permission it must be asked from a gesture; refused, the keys and a
  // finger's sideways drag steer.
  var tilting = false;
  function onOrientation(e) {
    if (e.gamma === null || e.gamma === undefined || !Module._zupi_tilt) return;
    tilting = true;
    Module._zupi_tilt(e.gamma);
  }
  var needsPermission = typeof DeviceOrientationEvent !== 'undefined' &&
                        typeof DeviceOrientationEvent.requestPermission === 'function';
  if (!needsPermission) window.addEventListener('deviceorientation', onOrientation);

  var dragFrom = null;
  canvas.addEventListener('touchstart', function (e) {
    if (e.touches.length === 1) dragFrom = e.touches[0].clientX;
  }, { passive: true });
  canvas.addEventListener('touchmove', function (e) {
    if (tilting || dragFrom === null || !Module._zupi_tilt) return;
    var reach = Math.max(1, canvas.clientWidth * 0.3);
    var x = Math.max(-1, Math.min(1, (e.touches[0].clientX - dragFrom) / reach));
    Module._zupi_tilt(Math.asin(x) * 180 / Math.PI);
  }, { passive: true });
  canvas.addEventListener('touchend', function (e) {
    if (e.touches.length || tilting || dragFrom === null) return;
    dragFrom = null;
    if (Module._zupi_tilt) Module._zupi_tilt(0);
  }, { passive: true });

  // The first gesture: sound may start, and the tilt permission may be asked.
  function firstGesture() {
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
    if (needsPermission) {
      needsPermission = false;
      DeviceOrientationEvent.requestPermission().then(function (state) {
        if (state === 'granted') window.addEventListener('deviceorientation', onOrientation);
      }, function () {});
    }
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'running') {
      ['pointerdown', 'keydown', 'touchend'].forEach(function (t) { window.removeEventListener(t, firstGesture, true); });
    }
  }
  ['pointerdown', 'keydown', 'touchend'].forEach(function (t) { window.addEventListener(t, firstGesture, true); });

  // The browser's back gesture is the game's back key; the page stays.
  history.pushState({ zupi: true }, '');
  window.addEventListener('popstate', function () {
    if (Module._zupi_back) Module._zupi_back();
    history.pushState({ zupi: true }, '');
  });
  window.addEventListener('load', function () { canvas.focus(); });
})();
