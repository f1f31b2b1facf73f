// The page side of the web front end: IndexedDB mount and syncs, input, focus and visibility,
// vibration, the screen wake lock, the audio unlock, and a small read-only page API.
// Linked with --js-library; the C++ side calls the voltrun_js_* functions.

var VoltrunLibrary = {
  $Voltrun__deps: ['$FS', '$IDBFS'],
  $Voltrun: {
    audioUnlocked: false,
    wakeLock: null,
    wantAwake: false,
    touchIds: {},      // browser touch identifier -> engine finger id
    mouseDown: false,
    stats: {firstFrameMs: null, bootMs: null, syncs: 0, syncFailures: 0, syncing: false,
            logLines: 0},

    safeAreaCss: null,  // [top, bottom, left, right] in CSS pixels, read again on resizes

    // Drawing-buffer pixels per CSS pixel of the canvas. Past 1920 rows the picture gains
    // nothing on a phone and costs fill rate.
    pixelScale: function(rect) {
      var dpr = window.devicePixelRatio || 1;
      return Math.min(dpr, 1920 / Math.max(1, rect.height));
    },

    safeArea: function() {
      if (!Voltrun.safeAreaCss) {
        var probe = document.getElementById('safe-area');
        var st = probe ? getComputedStyle(probe) : null;
        var px = function(v) { var n = parseFloat(v); return isFinite(n) && n > 0 ? n : 0; };
        Voltrun.safeAreaCss = st ? [px(st.paddingTop), px(st.paddingBottom), px(st.paddingLeft),
                                    px(st.paddingRight)]
                                 : [0, 0, 0, 0];
      }
      return Voltrun.safeAreaCss;
    },

    // Canvas-relative drawing-buffer pixels, origin bottom-left (the engine's screen space).
    toScreen: function(clientX, clientY) {
      var c = Module['canvas'];
      var r = c.getBoundingClientRect();
      var sx = r.width > 0 ? c.width / r.width : 1;
      var sy = r.height > 0 ? c.height / r.height : 1;
      return [(clientX - r.left) * sx, c.height - (clientY - r.top) * sy];
    },

    touch: function(phase, id, clientX, clientY) {
      var p = Voltrun.toScreen(clientX, clientY);
      Module['_voltrun_touch'](phase, id, p[0], p[1]);
    },

    freeFingerId: function() {
      var used = {};
      for (var k in Voltrun.touchIds) used[Voltrun.touchIds[k]] = true;
      var id = 0;
      while (used[id]) id++;
      return id;
    },

    // Browsers let sound start only inside a user gesture (a key, a click, the end of a
    // touch): the game makes its audio output here, synchronously, and wakes any OpenAL
    // context whose Web Audio context was made suspended.
    unlockAudio: function() {
      if (Voltrun.audioUnlocked) return;
      if (navigator.userActivation && !navigator.userActivation.isActive) return;
      Voltrun.audioUnlocked = true;
      Module['_voltrun_first_gesture']();
      if (typeof AL === 'undefined' || !AL.contexts) return;
      for (var id in AL.contexts) {
        var ctx = AL.contexts[id] && AL.contexts[id].audioCtx;
        if (ctx && ctx.state === 'suspended') ctx.resume();
      }
    },

    // The session's recording (?record=1) so far, or null.
    recording: function() {
      var p = Module['_voltrun_recording']();
      return p ? UTF8ToString(p) : null;
    },

    // Saves the recording through the browser as a file a headless run replays.
    downloadRecording: function() {
      var text = Voltrun.recording();
      if (text === null) return false;
      var a = document.createElement('a');
      a.href = URL.createObjectURL(new Blob([text], {type: 'text/plain'}));
      a.download = 'voltrun-recording.txt';
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function() { URL.revokeObjectURL(a.href); }, 10000);
      return true;
    },

    // With ?record=1 the page shows its download button, and R does the same.
    installRecordingControls: function() {
      if (new URLSearchParams(window.location.search).get('record') !== '1') return;
      var b = document.getElementById('download-recording');
      if (b) {
        b.style.display = 'block';
        b.addEventListener('click', function(e) {
          e.preventDefault();
          Voltrun.downloadRecording();
        });
      }
      window.addEventListener('keydown', function(e) {
        if ((e.key === 'r' || e.key === 'R') && !e.repeat) Voltrun.downloadRecording();
      });
    },

    requestWakeLock: function() {
      if (!Voltrun.wantAwake || Voltrun.wakeLock || document.hidden) return;
      if (!navigator.wakeLock || !navigator.wakeLock.request) return;
      navigator.wakeLock.request('screen').then(function(lock) {
        Voltrun.wakeLock = lock;
        lock.addEventListener('release', function() { Voltrun.wakeLock = null; });
      }, function() {});
    },

    installHandlers: function() {
      var canvas = Module['canvas'];
      var opts = {passive: false};

      canvas.addEventListener('touchstart', function(e) {
        e.preventDefault();  // no scrolling or zoom, and no mouse events made up after it
        for (var i = 0; i < e.changedTouches.length; i++) {
          var t = e.changedTouches[i];
          var id = Voltrun.freeFingerId();
          Voltrun.touchIds[t.identifier] = id;
          Voltrun.touch(0, id, t.clientX, t.clientY);
        }
      }, opts);
      var onTouch = function(phase) {
        return function(e) {
          e.preventDefault();
          if (phase === 2) Voltrun.unlockAudio();
          for (var i = 0; i < e.changedTouches.length; i++) {
            var t = e.changedTouches[i];
            var id = Voltrun.touchIds[t.identifier];
            if (id === undefined) continue;
            Voltrun.touch(phase, id, t.clientX, t.clientY);
            if (phase >= 2) delete Voltrun.touchIds[t.identifier];
          }
        };
      };
      canvas.addEventListener('touchmove', onTouch(1), opts);
      canvas.addEventListener('touchend', onTouch(2), opts);
      canvas.addEventListener('touchcancel', onTouch(3), opts);

      // The mouse is one more finger; a drag goes on outside the canvas until the button is up.
      canvas.addEventListener('mousedown', function(e) {
        if (e.button !== 0 || Object.keys(Voltrun.touchIds).length) return;
        e.preventDefault();
        Voltrun.unlockAudio();
        Voltrun.mouseDown = true;
        Voltrun.touch(0, 0, e.clientX, e.clientY);
      });
      window.addEventListener('mousemove', function(e) {
        if (Voltrun.mouseDown) Voltrun.touch(1, 0, e.clientX, e.clientY);
      });
      window.addEventListener('mouseup', function(e) {
        if (e.button !== 0 || !Voltrun.mouseDown) return;
        Voltrun.mouseDown = false;
        Voltrun.touch(2, 0, e.clientX, e.clientY);
      });
      canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });

      var keyCode = function(e) {
        switch (e.key) {
          case 'l': case 'L': return 1;
          case 'w': case 'W': return 2;
          case 'Escape': return 3;
          case ' ': return 4;
          case 'Enter': return 5;
        }
        return 0;
      };
      window.addEventListener('keydown', function(e) {
        Voltrun.unlockAudio();
        var k = keyCode(e);
        if (k && !e.repeat) Module['_voltrun_key'](k, 1);
      });
      window.addEventListener('keyup', function(e) {
        var k = keyCode(e);
        if (k) Module['_voltrun_key'](k, 0);
      });

      // Turning the phone or resizing the window moves the notch: read the insets again.
      var forgetInsets = function() { Voltrun.safeAreaCss = null; };
      window.addEventListener('resize', forgetInsets);
      window.addEventListener('orientationchange', forgetInsets);
      if (window.visualViewport) window.visualViewport.addEventListener('resize', forgetInsets);

      window.addEventListener('focus', function() { Module['_voltrun_set_focus'](1); });
      window.addEventListener('blur', function() { Module['_voltrun_set_focus'](0); });
      document.addEventListener('visibilitychange', function() {
        Module['_voltrun_set_paused'](document.hidden ? 1 : 0);
        if (!document.hidden) Voltrun.requestWakeLock();
      });
      // The tab closes or the page goes into the back-forward cache: commit and sync now.
      window.addEventListener('pagehide', function() { Module['_voltrun_set_paused'](1); });
      window.addEventListener('pageshow', function(e) {
        if (e.persisted) Module['_voltrun_set_paused'](0);
      });
    },

    // Read-only: what a test or a curious player can ask the page. Changes nothing.
    installApi: function() {
      window['voltrun'] = {
        'storeDump': function() {
          return JSON.parse(UTF8ToString(Module['_voltrun_store_dump']()));
        },
        // Page (client) coordinates of the centre of the visible button of that name, or null.
        'buttonCentre': function(name) {
          var len = lengthBytesUTF8(name) + 1;
          var ptr = Module['_malloc'](len);
          stringToUTF8(name, ptr, len);
          var text = UTF8ToString(Module['_voltrun_button_centre'](ptr));
          Module['_free'](ptr);
          var b = JSON.parse(text);
          if (!b) return null;
          var c = Module['canvas'];
          var r = c.getBoundingClientRect();
          return {
            'x': r.left + b['x'] * r.width / c.width,
            'y': r.top + (c.height - b['y']) * r.height / c.height,
            'interactable': b['interactable']
          };
        },
        // The world's things now, each {thing, x, y, color} with x, y in page (client)
        // coordinates: where the camera shows them.
        'world': function() {
          var things = JSON.parse(UTF8ToString(Module['_voltrun_world']()));
          var c = Module['canvas'];
          var r = c.getBoundingClientRect();
          return things.map(function(t) {
            return {'thing': t['thing'], 'x': r.left + t['at'][0] * r.width / c.width,
                    'y': r.top + (c.height - t['at'][1]) * r.height / c.height, 'color': t['color']};
          });
        },
        'frameCount': function() { return Module['_voltrun_frame_count'](); },
        // The recording of a page opened with ?record=1 up to now (null without), and its
        // download as a file.
        'recording': function() { return Voltrun.recording(); },
        'downloadRecording': function() { return Voltrun.downloadRecording(); },
        // Page (client) rects of where the game is drawn and of the part its interface keeps
        // to (inside the safe area): {x, y, width, height}, y down as the page has it.
        'gameArea': function() {
          var a = JSON.parse(UTF8ToString(Module['_voltrun_game_area']()));
          var c = Module['canvas'];
          var r = c.getBoundingClientRect();
          var sx = r.width / c.width, sy = r.height / c.height;
          var page = function(q) {
            return {'x': r.left + q[0] * sx, 'y': r.top + (c.height - q[1] - q[3]) * sy,
                    'width': q[2] * sx, 'height': q[3] * sy};
          };
          return {'game': page(a['game']), 'safe': page(a['safe'])};
        },
        'webgl2': function() {
          return !!(Module['ctx'] && typeof WebGL2RenderingContext !== 'undefined' &&
                    Module['ctx'] instanceof WebGL2RenderingContext);
        },
        'stats': Voltrun.stats
      };
    }
  },

  // Mounts the IndexedDB folder, loads it, then starts the game.
  voltrun_js_boot__deps: ['$Voltrun'],
  voltrun_js_boot: function(folderPtr) {
    var folder = UTF8ToString(folderPtr);
    Voltrun.installApi();
    try {
      FS.mkdir(folder);
    } catch (e) {
    }
    FS.mount(IDBFS, {}, folder);
    FS.syncfs(true, function(err) {
      if (err) console.warn('voltrun: reading the saved progress failed: ' + err);
      Voltrun.installHandlers();
      Voltrun.installRecordingControls();
      Module['_voltrun_start']();
      Voltrun.stats.bootMs = performance.now();
    });
  },

  // Copies the folder to IndexedDB. The C++ side never asks for two at once.
  voltrun_js_sync__deps: ['$Voltrun'],
  voltrun_js_sync: function() {
    Voltrun.stats.syncing = true;
    FS.syncfs(false, function(err) {
      Voltrun.stats.syncing = false;
      Voltrun.stats.syncs++;
      if (err) Voltrun.stats.syncFailures++;
      Module['_voltrun_sync_done'](err ? 0 : 1);
    });
  },

  // The value of a parameter of the page's address (?bot=casual&levels=3), malloc'd for the
  // C++ side to free; 0 when it is not there.
  voltrun_js_address_value__deps: ['malloc'],
  voltrun_js_address_value: function(namePtr) {
    var v = new URLSearchParams(window.location.search).get(UTF8ToString(namePtr));
    if (v === null) return 0;
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
  },

  voltrun_js_log__deps: ['$Voltrun'],
  voltrun_js_log: function(ptr, len) {
    Voltrun.stats.logLines++;
    console.log(UTF8ToString(ptr, len));
  },

  voltrun_js_vibrate: function(ms) {
    // Before the player's first touch the browser refuses (and complains on the console).
    var active = !navigator.userActivation || navigator.userActivation.hasBeenActive;
    if (navigator.vibrate && active) {
      try {
        navigator.vibrate(ms);
      } catch (e) {
      }
    }
  },

  voltrun_js_keep_awake__deps: ['$Voltrun'],
  voltrun_js_keep_awake: function(on) {
    Voltrun.wantAwake = !!on;
    if (Voltrun.wantAwake) {
      Voltrun.requestWakeLock();
    } else if (Voltrun.wakeLock) {
      Voltrun.wakeLock.release();
      Voltrun.wakeLock = null;
    }
  },

  // The canvas's size in CSS pixels times the device pixel ratio.
  voltrun_js_canvas_size__deps: ['$Voltrun'],
  voltrun_js_canvas_size: function(wPtr, hPtr) {
    var r = Module['canvas'].getBoundingClientRect();
    var scale = Voltrun.pixelScale(r);
    HEAP32[wPtr >> 2] = Math.max(1, Math.round(r.width * scale));
    HEAP32[hPtr >> 2] = Math.max(1, Math.round(r.height * scale));
  },

  // The page's safe-area insets (env(safe-area-inset-*), read off the probe's padding) in
  // drawing-buffer pixels: top, bottom, left, right.
  voltrun_js_safe_area__deps: ['$Voltrun'],
  voltrun_js_safe_area: function(ptr) {
    var r = Module['canvas'].getBoundingClientRect();
    var scale = Voltrun.pixelScale(r);
    var inset = Voltrun.safeArea();
    for (var i = 0; i < 4; i++) HEAP32[(ptr >> 2) + i] = Math.round(inset[i] * scale);
  },

  voltrun_js_first_frame__deps: ['$Voltrun'],
  voltrun_js_first_frame: function() {
    Voltrun.stats.firstFrameMs = performance.now();
    var cover = document.getElementById('cover');
    if (cover) cover.style.display = 'none';
  },

  voltrun_js_fatal: function(ptr) {
    var text = UTF8ToString(ptr);
    console.error('voltrun: ' + text);
    var cover = document.getElementById('cover');
    if (cover) {
      cover.textContent = text;
      cover.style.display = 'flex';
    }
  }
};

autoAddDeps(VoltrunLibrary, '$Voltrun');
mergeInto(LibraryManager.library, VoltrunLibrary);
