// The page's side of the game: the files downloaded with a loading bar, the store kept in
// IndexedDB by one tab at a time, the address's parameters as the game's options, the back
// button, full screen and landscape on a phone, the pixel ratio drawn at, sound paused with the
// tab, and the offline copy kept by the service worker (sw.js). busgame.js (Emscripten's output)
// reads the Module object set up here.
'use strict';

(function () {
  const byId = (id) => document.getElementById(id);
  const notice = byId('notice');
  const canvas = byId('canvas');
  const storeFolder = '/store';
  const scriptFile = '/scenario.script';
  // The runtime's errno for a path that is not there (its musl numbering, not the host's).
  const ENOENT = 44;
  // One tab of a browser profile holds the store; another waits for it.
  const storeLockName = 'busgame-store';

  // Address parameters passed on as the game's options; flags take no value.
  const options = ['script', 'seed', 'scene', 'seconds', 'frame-dt', 'leaderboard'];
  const flags = ['simulated-viewer', 'memory-prefs', 'verbose', 'quiet'];

  function say(text) {
    notice.textContent = text;
  }

  function showStatus(text) {
    byId('status').textContent = text;
  }

  function gameArguments(params) {
    const args = [];
    for (const name of options) {
      if (!params.has(name)) continue;
      args.push('--' + name, name === 'script' ? scriptFile : params.get(name));
    }
    for (const name of flags) if (params.has(name)) args.push('--' + name);
    return args;
  }

  const params = new URLSearchParams(location.search);
  const scripted = params.has('script');
  // Watching a replay the player chose (replays.js): no store, no script.
  const replays = window.busgameReplays;

  // The runtime's file system and start-up gate, exported by busgame.js (see app/web).
  const runtime = (name) => (...args) => window.Module[name](...args);
  const FS = new Proxy({}, { get: (_, name) => window.Module.FS[name] });
  const addRunDependency = runtime('addRunDependency');
  const removeRunDependency = runtime('removeRunDependency');

  // The store: a folder on IndexedDB, filled before the game starts and saved after each of
  // the game's flushes. Without IndexedDB (some private windows) or room in it, the game plays
  // on with what it has in memory, and the page says so.
  const store = {
    usable: true,
    why: '',
    saving: false,
    again: false,
    vanished: 0, // copies in a row that found a file gone
    waiting: [],  // called once no save is under way

    open() {
      if (typeof indexedDB === 'undefined') {
        this.refuse('this browser keeps no data for the page');
        return;
      }
      addRunDependency('store');
      holdStoreLock(() => {
        FS.mkdir(storeFolder);
        FS.mount(FS.filesystems.IDBFS, {}, storeFolder);
        FS.syncfs(true, (error) => {
          if (error) this.refuse('the browser refused its storage (' + describe(error) + ')');
          removeRunDependency('store');
        });
      });
    },

    save() {
      if (!this.usable) return;
      if (this.saving) {
        this.again = true;
        return;
      }
      this.saving = true;
      FS.syncfs(false, (error) => {
        this.saving = false;
        // A file the game removed while the copy waited on IndexedDB (a run kept to send, sent
        // moments later) is no fault of the browser's: the next copy sees the folder as it is.
        const gone = error && error.errno === ENOENT && this.vanished++ < 3;
        if (gone) this.again = true;
        else if (error) this.refuse('the browser has no room to save it (' + describe(error) + ')');
        else this.vanished = 0;
        if (this.again && this.usable) {
          this.again = false;
          this.save();
          return;
        }
        this.again = false;
        this.waiting.splice(0).forEach((then) => then());
      });
    },

    afterSaves(then) {
      if (this.saving) this.waiting.push(then);
      else then();
    },

    refuse(why) {
      if (this.usable) console.warn('web: the store is not saved: ' + why);
      this.usable = false;
      this.why = why;
      say('Progress is not saved in this window: ' + why + '. The game plays on.');
    },
  };

  // Two tabs on one store would each keep a copy and the last to save would undo the other's
  // progress: the tab that holds the lock plays, another waits, saying so, and starts once the
  // first is closed. A browser without Web Locks (a page not served from this machine or over
  // https) has no way to tell, and plays.
  function holdStoreLock(then) {
    if (!navigator.locks) {
      then();
      return;
    }
    const forever = () => new Promise(() => {});
    navigator.locks.request(storeLockName, { ifAvailable: true }, (lock) => {
      if (lock) {
        then();
        return forever();
      }
      document.body.dataset.store = 'waiting';
      console.log('web: the game is open in another tab; waiting for it to close');
      showLoading(true, 'The game is open in another tab. It starts here when that tab is closed.');
      navigator.locks.request(storeLockName, () => {
        delete document.body.dataset.store;
        console.log('web: the other tab closed; this one holds the store');
        showLoading(true, 'Loading...');
        then();
        return forever();
      });
      return null;
    });
  }

  function describe(error) {
    return (error && (error.message || error.name || error.errno)) || String(error);
  }

  // The game's script comes from the page's own site, as a file the game reads.
  function fetchScript() {
    if (!scripted) return;
    const url = new URL(params.get('script'), location.href);
    if (url.origin !== location.origin) {
      say('The script must come from this site.');
      throw new Error('web: script from another site refused: ' + url);
    }
    addRunDependency('script');
    fetch(url)
      .then((response) => {
        if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
        return response.text();
      })
      .then((text) => {
        FS.writeFile(scriptFile, text);
        removeRunDependency('script');
      })
      .catch((error) => {
        console.warn('busgame: cannot fetch the script ' + url + ': ' + describe(error));
        say('The script could not be fetched.');
      });
  }

  // The browser's back button opens the game's exit page, as a phone's back key does: the page
  // keeps one entry of its own in the history to come back to.
  function keepBackButton() {
    history.pushState({ busgame: true }, '');
    addEventListener('popstate', () => {
      if (replays.watching) {
        location.replace(location.pathname);
        return;
      }
      if (!running) return;
      Module._busgame_back();
      history.pushState({ busgame: true }, '');
    });
  }

  // The device's tilt, as a wheel held in the screen's plane turns: degrees to the right, read
  // from the orientation sensor for the way the screen is turned.
  function feedTilt() {
    addEventListener('deviceorientation', (event) => {
      if (!running || event.beta === null || event.gamma === null) return;
      const angle = (screen.orientation && screen.orientation.angle) || 0;
      const tilt = { 0: event.gamma, 90: event.beta, 180: -event.gamma, 270: -event.beta }[angle];
      if (tilt !== undefined) Module._busgame_tilt(tilt);
    });
  }

  // Full screen and landscape, where the browser allows either (both need a touch first). A
  // player who leaves full screen is offered it again by a button in the corner.
  function enterFullScreen() {
    const root = document.documentElement;
    if (!root.requestFullscreen) return;
    root.requestFullscreen({ navigationUI: 'hide' })
      .then(() => screen.orientation && screen.orientation.lock('landscape'))
      .catch(() => {});
  }

  function offerFullScreen() {
    const button = byId('fullscreen');
    if (!document.documentElement.requestFullscreen) return;
    button.addEventListener('click', enterFullScreen);
    document.addEventListener('fullscreenchange', () => {
      button.hidden = !!document.fullscreenElement || !running;
    });
  }

  // A player's first tap, on the tap-to-play screen, starts the sound and takes the page full
  // screen and to landscape. A script plays without it.
  function showTapToPlay() {
    if (scripted) return;
    const tap = byId('tap');
    tap.hidden = false;
    if (replays.watching) byId('play').textContent = 'Tap to watch';
    byId('play').addEventListener('click', () => {
      tap.hidden = true;
      enterFullScreen();
      canvas.focus();
      if (replays.watching) Module._busgame_replay_pause();
    });
  }

  // SDL's audio hands its context to this helper of newer Emscripten runtimes: browsers start
  // sound only after a touch, a click or a key, so each of them resumes it (unless the page is
  // hidden). The console says when the sound starts, pauses and goes on.
  window.autoResumeAudioContext = function (context) {
    const resume = () => {
      if (context.state === 'suspended' && !document.hidden) context.resume();
    };
    for (const event of ['touchstart', 'touchend', 'mousedown', 'keydown', 'click'])
      document.addEventListener(event, resume, true);
    let started = false;
    context.addEventListener('statechange', () => {
      if (context.state === 'running') console.log(started ? 'web: sound resumed' : 'web: sound started');
      else if (context.state === 'suspended' && started) console.log('web: sound paused');
      started = started || context.state === 'running';
    });
  };

  // Sound stops with the tab hidden and goes on when it is shown, once a touch has started it;
  // the game pauses itself meanwhile.
  function pauseSoundWhenHidden() {
    document.addEventListener('visibilitychange', () => {
      const context = Module.SDL2 && Module.SDL2.audioContext;
      if (!context) return;
      if (document.hidden) context.suspend();
      else if (context.state === 'suspended') context.resume();
    });
  }

  // The pixel ratio the game draws at, which SDL reads as the device's: the screen's own, at
  // most 2 (a 3x phone's text is sharp at 2, and it draws 2.25 times fewer pixels), and lower,
  // a step at a time down to 1, while the frames come slower than 45 a second (counted over 2 s
  // once the game has played for 5 s: its first frames build shaders and fonts).
  const pixelRatio = {
    value: Math.min(window.devicePixelRatio || 1, 2),
    frames: 0,
    since: 0,

    install() {
      Object.defineProperty(window, 'devicePixelRatio', {
        configurable: true,
        get: () => this.value,
      });
      const count = (now) => {
        if (!running || now - startedAt < 5000) this.since = 0;
        if (!this.since) {
          this.since = now;
          this.frames = 0;
        }
        this.frames++;
        if (now - this.since >= 2000) {
          this.adjust(this.frames * 1000 / (now - this.since));
          this.frames = 0;
          this.since = now;
        }
        requestAnimationFrame(count);
      };
      requestAnimationFrame(count);
    },

    adjust(framesPerSecond) {
      if (document.hidden || framesPerSecond >= 45 || this.value <= 1) return;
      this.value = Math.max(1, this.value - 0.25);
      console.log('web: drawing at pixel ratio ' + this.value + ' (' +
                  framesPerSecond.toFixed(0) + ' frames a second)');
      // SDL takes the new ratio at a resize.
      dispatchEvent(new Event('resize'));
    },
  };

  // The page's files, downloaded before the game starts, with a bar of the bytes so far over
  // all of them. files.json (written by the build) names each with its size and a hash of its
  // content: each is asked for by that hash, so the service worker keeps it until it changes.
  async function download(files) {
    const names = Object.keys(files);
    const total = names.reduce((sum, name) => sum + files[name].size, 0);
    let received = 0;
    const bar = byId('filled');
    const progress = (bytes) => {
      received += bytes;
      bar.style.width = Math.min(100, (100 * received) / total).toFixed(1) + '%';
      showStatus('Loading... ' + (received / 1048576).toFixed(1) + ' of ' +
                 (total / 1048576).toFixed(1) + ' MB');
    };
    const bodies = await Promise.all(names.map((name) => downloadOne(name, files[name], progress)));
    return Object.fromEntries(names.map((name, i) => [name, bodies[i]]));
  }

  async function downloadOne(name, file, progress) {
    const response = await fetch(hashedUrl(name, file));
    if (!response.ok) throw new Error(name + ': ' + response.status + ' ' + response.statusText);
    const reader = response.body.getReader();
    let body = new Uint8Array(file.size);
    let length = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (length + value.length > body.length) {
        const larger = new Uint8Array(Math.max(body.length * 2, length + value.length));
        larger.set(body.subarray(0, length));
        body = larger;
      }
      body.set(value, length);
      length += value.length;
      progress(value.length);
    }
    return body.subarray(0, length);
  }

  function hashedUrl(name, file) {
    return name + '?v=' + file.hash;
  }

  function hasWebGL2() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (error) {
      return false;
    }
  }

  function showLoading(shown, text) {
    byId('loading').hidden = !shown;
    if (text) showStatus(text);
  }

  // WebGL 2 is looked for before anything large downloads: without it the page says so at once.
  async function load() {
    if (!hasWebGL2()) {
      byId('bar').hidden = true;
      showStatus('This browser cannot show the game: it needs WebGL 2, which it lacks or has ' +
                 'turned off. A recent Chrome, Firefox or Safari shows it.');
      console.log('busgame: finished with code 2');
      return;
    }
    registerServiceWorker();
    if (replays.watching && !replays.gameArguments()) {
      showLoading(false);
      replays.nothingChosen();
      return;
    }
    const list = await fetch('files.json', { cache: 'no-cache' });
    if (!list.ok) throw new Error('files.json: ' + list.status);
    const files = await list.json();
    const bodies = await download(files);
    Module.wasmBinary = bodies['busgame.wasm'];
    Module.getPreloadedPackage = () => bodies['busgame.data'].slice().buffer;
    const script = document.createElement('script');
    script.src = hashedUrl('busgame.js', files['busgame.js']);
    document.body.appendChild(script);
  }

  // The service worker keeps the page's files, so a second visit plays offline; it needs a
  // page served from this machine or over https.
  function registerServiceWorker() {
    if (!navigator.serviceWorker) return;
    navigator.serviceWorker.register('sw.js').catch((error) => {
      console.warn('web: no offline copy: ' + describe(error));
    });
  }

  // The browser may drop a site's storage when it runs short of room, unless the site asked to
  // keep it: the page asks once the player has finished a level, as the store is then worth it.
  function keepStorage() {
    if (!navigator.storage || !navigator.storage.persist) return;
    navigator.storage.persist().then((kept) => {
      console.log('web: the browser ' + (kept ? 'keeps' : 'may clear') + ' the stored progress');
    });
  }

  // The page is left for another (a replay to watch): the game's progress is saved first.
  function leaveGame(then) {
    if (running) Module._busgame_flush();
    store.afterSaves(then);
  }

  // The game has ended with the exit page's yes: the end screen, from which the player may
  // play again.
  function showEnd() {
    canvas.hidden = true;
    byId('fullscreen').hidden = true;
    byId('end').hidden = false;
    byId('again').addEventListener('click', () => location.reload());
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  }

  let running = false;
  let startedAt = 0;  // when the game started, on the animation frames' clock

  window.Module = {
    canvas,
    arguments: replays.watching ? replays.gameArguments() : gameArguments(params),
    locateFile: (path) => path,
    preRun: replays.watching ? [() => replays.writeChosenFile(FS)] : [() => store.open(), fetchScript],
    onRuntimeInitialized() {
      showLoading(false);
      running = true;
      startedAt = performance.now();
      document.body.classList.add('playing');
      showTapToPlay();
      replays.install(leaveGame, say);
    },
    setStatus(text) {
      if (text) showStatus(text);
    },
    print(text) {
      replays.heard(text);
      console.log(text);
    },
    printErr(text) {
      replays.heard(text);
      console.error(text);
    },
    busgame: {
      ...replays.calls,
      saveStore: () => store.save(),
      keepStorage,
      inLevel(playing) {
        document.body.classList.toggle('in-level', playing);
      },
      adOnScreen(shown) {
        document.body.classList.toggle('ad-on-screen', shown);
      },
      openUrl(url) {
        console.log('web: opening ' + url);
        window.open(url, '_blank', 'noopener');
      },
      // The game has ended: the exit page confirmed (`quit`), the script played, or no WebGL 2.
      // It is said once the store is in IndexedDB, so a reload finds what the game left.
      // A game that played on a store the browser refused has not kept its progress: it ends
      // as the desktop's does on an unwritable store, with the summary line and code 3.
      finished(code, quit) {
        running = false;
        document.body.classList.remove('playing');
        if (replays.watching) {
          console.log('busgame: finished with code ' + code);
          replays.finished(code);
          return;
        }
        store.afterSaves(() => {
          if (!store.usable && code === 0) {
            console.log('summary: progress not kept: store ' + storeFolder + ' ' + store.why);
            code = 3;
          }
          console.log('busgame: finished with code ' + code);
          if (code === 2) say('This browser cannot show the game (it needs WebGL 2).');
          else if (quit || !scripted) showEnd();
        });
      },
    },
  };

  keepBackButton();
  feedTilt();
  offerFullScreen();
  pauseSoundWhenHidden();
  pixelRatio.install();
  load().catch((error) => {
    showStatus('The game could not be loaded: ' + describe(error) + '. Reload the page to try again.');
    console.warn('web: loading failed: ' + describe(error));
  });
})();
