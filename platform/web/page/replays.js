// The page's replays, in the file format the desktop writes and `busgame run --replay` verifies.
// While a level's end page shows, the attempt that ended there is offered as a file to download
// (the game hands it over, see app/web/Replays.cpp). "Watch a replay" in the menus takes a
// replay file the player chooses; the page opens again as `?replay` and plays it for them to
// watch, with its pause and speed, and says how it ended. page.js asks for each of these.
'use strict';

window.busgameReplays = (function () {
  const byId = (id) => document.getElementById(id);
  // The chosen file waits in the tab's session storage while the page opens again to play it.
  const chosenKey = 'busgame-replay';
  const folder = '/replays';
  // A level's replay is a few hundred KiB; much more is not one of this game's.
  const mostBytes = 8 * 1024 * 1024;
  const watching = new URLSearchParams(location.search).has('replay');

  let offered = null;  // the download link's address, while one is offered
  let lastVerdict = '';  // the game's latest "replay: ..." line

  function chosen() {
    try {
      return JSON.parse(sessionStorage.getItem(chosenKey));
    } catch (error) {
      return null;
    }
  }

  // Only letters, digits, dots, dashes and underscores of the chosen file's name reach the game's
  // file system, as one name in its replay folder.
  function pathFor(name) {
    const safe = String(name).replace(/^.*[\\/]/, '').replace(/[^A-Za-z0-9._-]/g, '_');
    return folder + '/' + (safe.replace(/^\.+/, '') || 'chosen.replay');
  }

  function backToGame() {
    try {
      sessionStorage.removeItem(chosenKey);
    } catch (error) {
      // Nothing kept, nothing to remove.
    }
    location.replace(location.pathname);
  }

  // The player's file: kept for the page opened again as `?replay`, once `leave` has saved the
  // game's progress.
  async function choose(file, leave, say) {
    if (file.size > mostBytes) {
      say('That file is too large to be a replay of this game.');
      return;
    }
    const text = await file.text();
    try {
      sessionStorage.setItem(chosenKey, JSON.stringify({ name: file.name, text }));
    } catch (error) {
      say('The browser has no room to open that replay here.');
      return;
    }
    console.log('web: watching the replay ' + file.name);
    leave(() => location.assign(location.pathname + '?replay'));
  }

  function offerPicker(leave, say) {
    const input = byId('replay-file');
    byId('replay-watch').addEventListener('click', () => input.click());
    input.addEventListener('change', () => {
      const file = input.files[0];
      input.value = '';
      if (file) choose(file, leave, say).catch((error) => say('The replay could not be read: ' + error));
    });
  }

  // The playback's bar shows while the replay is paused and for a few seconds after a touch, as
  // a video player's does, and otherwise leaves the whole screen to the game.
  const barSeconds = 3;
  let barTimer = 0;
  let paused = true;
  let ended = false;

  function showBar() {
    if (ended) return;
    const bar = byId('replay-bar');
    bar.hidden = false;
    clearTimeout(barTimer);
    barTimer = setTimeout(() => {
      if (!paused) bar.hidden = true;
    }, barSeconds * 1000);
  }

  function showControls() {
    document.body.classList.add('watching');
    showBar();
    document.addEventListener('pointerdown', showBar, true);
    byId('replay-pause').addEventListener('click', () => Module._busgame_replay_pause());
    byId('replay-slower').addEventListener('click', () => Module._busgame_replay_speed(-1));
    byId('replay-faster').addEventListener('click', () => Module._busgame_replay_speed(1));
    for (const id of ['replay-back', 'replay-leave']) byId(id).addEventListener('click', backToGame);
    byId('replay-again').addEventListener('click', () => location.reload());
  }

  function showVerdict(title, text) {
    ended = true;
    byId('replay-bar').hidden = true;
    byId('replay-verdict-title').textContent = title;
    byId('replay-verdict-text').textContent = text.charAt(0).toUpperCase() + text.slice(1);
    byId('replay-verdict').hidden = false;
  }

  return {
    watching,

    // The page's buttons for replays, once the game runs: the picker in the menus, or while
    // watching the playback's own.
    install(leave, say) {
      if (watching) showControls();
      else offerPicker(leave, say);
    },

    // While watching: the game's arguments, and its file put where they name it. Null when the
    // tab holds no chosen file (the address opened by hand).
    gameArguments() {
      const file = chosen();
      return file ? ['--replay', pathFor(file.name)] : null;
    },

    writeChosenFile(FS) {
      const file = chosen();
      FS.mkdir(folder);
      FS.writeFile(pathFor(file.name), file.text);
    },

    nothingChosen() {
      showVerdict('No replay chosen',
                  'Choose a replay file with "Watch a replay" in the game\'s menus.');
      byId('replay-again').hidden = true;
    },

    // Every line the game prints: the latest of the playback's own is its verdict, and the
    // reason it was refused is the line that says so.
    heard(text) {
      if (/^(replay: |busgame: replay )/.test(text)) lastVerdict = text;
    },

    // The game ended before playing: the replay was refused.
    finished(code) {
      byId('tap').hidden = true;
      if (code !== 0) showVerdict('This replay cannot be played',
                                  lastVerdict.replace(/^busgame: /, '') || 'code ' + code);
      byId('replay-again').hidden = true;
    },

    // What the game calls (Module.busgame.*).
    calls: {
      replayOffered(name, text) {
        const link = byId('replay-download');
        if (offered) URL.revokeObjectURL(offered);
        offered = URL.createObjectURL(new Blob([text], { type: 'application/octet-stream' }));
        link.href = offered;
        link.download = name;
        link.hidden = false;
        console.log('web: replay ' + name + ' offered for download (' + text.length + ' bytes)');
      },
      replayWithdrawn() {
        byId('replay-download').hidden = true;
      },
      // The menu's main page shows (or no longer does): "Watch a replay" is offered there.
      replayPicker(shown) {
        byId('replay-watch').hidden = !shown;
      },
      replayState(nowPaused, speed) {
        paused = nowPaused;
        if (watching) showBar();
        byId('replay-pause').textContent = paused ? 'Play' : 'Pause';
        byId('replay-speed').textContent = speed + 'x';
      },
      replayEnded(code) {
        showVerdict(code === 0 ? 'The replay ended as recorded' : 'The replay parted from its recording',
                    lastVerdict.replace(/^replay: /, ''));
      },
    },
  };
})();
