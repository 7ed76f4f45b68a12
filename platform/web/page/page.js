// The page's side of the game: the address's parameters as the game's options, the store kept
// in IndexedDB, the back button, full screen and landscape on a phone, and sound paused with
// the tab. busgame.js (Emscripten's output) reads the Module object set up here.
'use strict';

(function () {
  const status = document.getElementById('status');
  const notice = document.getElementById('notice');
  const canvas = document.getElementById('canvas');
  const storeFolder = '/store';
  const scriptFile = '/scenario.script';

  // Address parameters passed on as the game's options; flags take no value.
  const options = ['script', 'seed', 'scene', 'seconds', 'frame-dt'];
  const flags = ['simulated-viewer', 'memory-prefs', 'verbose', 'quiet'];

  function say(text) {
    notice.textContent = text;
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
    waiting: [],  // called once no save is under way

    open() {
      if (typeof indexedDB === 'undefined') {
        this.refuse('this browser keeps no data for the page');
        return;
      }
      FS.mkdir(storeFolder);
      FS.mount(FS.filesystems.IDBFS, {}, storeFolder);
      addRunDependency('store');
      FS.syncfs(true, (error) => {
        if (error) this.refuse('the browser refused its storage (' + describe(error) + ')');
        removeRunDependency('store');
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
        if (error) this.refuse('the browser has no room to save it (' + describe(error) + ')');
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

  function describe(error) {
    return (error && (error.message || error.name || error.errno)) || String(error);
  }

  // The game's script comes from the page's own site, as a file the game reads.
  function fetchScript() {
    if (!params.has('script')) return;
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
        console.error('busgame: cannot fetch the script ' + url + ': ' + describe(error));
        say('The script could not be fetched.');
      });
  }

  // The browser's back button opens the game's exit page, as a phone's back key does: the page
  // keeps one entry of its own in the history to come back to.
  function keepBackButton() {
    history.pushState({ busgame: true }, '');
    addEventListener('popstate', () => {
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

  // On a phone the first touch takes the page full screen and turns it to landscape, where the
  // browser allows either (both need a touch first).
  function goFullScreenOnTouch() {
    canvas.addEventListener('touchend', function first() {
      canvas.removeEventListener('touchend', first);
      const root = document.documentElement;
      if (!root.requestFullscreen) return;
      root.requestFullscreen({ navigationUI: 'hide' })
        .then(() => screen.orientation && screen.orientation.lock('landscape'))
        .catch(() => {});
    });
  }

  // SDL's audio hands its context to this helper of newer Emscripten runtimes: browsers start
  // sound only after a touch, a click or a key, so each of them resumes it (unless the page is
  // hidden). The console says when the sound starts, pauses and goes on.
  window.autoResumeAudioContext = function (context) {
    const resume = () => {
      if (context.state === 'suspended' && !document.hidden) context.resume();
    };
    for (const event of ['touchstart', 'touchend', 'mousedown', 'keydown'])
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

  let running = false;

  window.Module = {
    canvas,
    arguments: gameArguments(params),
    preRun: [() => store.open(), fetchScript],
    onRuntimeInitialized() {
      status.textContent = '';
      running = true;
    },
    setStatus(text) {
      status.textContent = text;
    },
    print(text) {
      console.log(text);
    },
    printErr(text) {
      console.error(text);
    },
    busgame: {
      saveStore: () => store.save(),
      // The game has ended: the exit page confirmed, the script played, or no WebGL 2.
      // It is said once the store is in IndexedDB, so a reload finds what the game left.
      // A game that played on a store the browser refused has not kept its progress: it ends
      // as the desktop's does on an unwritable store, with the summary line and code 3.
      finished(code) {
        running = false;
        store.afterSaves(() => {
          if (!store.usable && code === 0) {
            console.log('summary: progress not kept: store ' + storeFolder + ' ' + store.why);
            code = 3;
          }
          console.log('busgame: finished with code ' + code);
          if (code === 2) say('This browser cannot show the game (it needs WebGL 2).');
          else if (!params.has('script')) status.textContent = 'Thanks for playing.';
        });
      },
    },
  };

  keepBackButton();
  feedTilt();
  goFullScreenOnTouch();
  pauseSoundWhenHidden();
})();
