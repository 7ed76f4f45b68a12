#!/usr/bin/python3
"""Plays the page in Debian's headless Chromium (software WebGL 2) on a phone-sized screen.

Each step opens the page with a scenario script (tests/web/*.script, the grammar of
`busgame run`) named in the address; the game writes its progress, the script's outcome and its
timings to the browser's console, read back here through the DevTools protocol. The steps share
one browser profile, so the second sees what the first left in IndexedDB.

Any uncaught exception in the page and any error on its console fails the test, whichever step
it comes in. Exit code 0 when every step passed; the lines starting 'web-test:' say what happened.
"""
import argparse
import base64
import json
import os
import queue
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request
import zlib

import websocket

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', '..', 'platform', 'web'))
import serve  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
PHONE = {'width': 844, 'height': 390, 'deviceScaleFactor': 1, 'mobile': True}
UPRIGHT = {**PHONE, 'width': PHONE['height'], 'height': PHONE['width']}
MENU_SETTINGS = os.path.join(HERE, '..', '..', 'game', 'menus', 'MenuSettings.h')


def say(text):
    print('web-test: ' + text, flush=True)


class Browser:
    """Headless Chromium and one page in it, driven over the DevTools protocol."""

    def __init__(self, profile, timeout):
        self.timeout = timeout
        self.process = subprocess.Popen(
            ['chromium', '--headless', '--no-sandbox', '--use-angle=swiftshader',
             '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--no-first-run',
             # As on a phone, the page has sound only after a touch.
             '--autoplay-policy=document-user-activation-required',
             '--no-default-browser-check', '--remote-debugging-port=0',
             '--user-data-dir=' + profile, 'about:blank'],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
            text=True)
        self.socket = websocket.create_connection(self._devtools_address(), timeout=timeout)
        self.socket.settimeout(None)  # the page may say nothing for a while
        self.next_id = 0
        self.errors = []  # the pages' uncaught exceptions and console errors, as they came
        self.tabs = {}  # by DevTools session
        self.replies = {}
        self.lock = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()
        self.main = self.open_tab()
        self.events = self.main.events

    def open_tab(self):
        """A new tab of the same profile, blank; its events go to its own queue."""
        target = self.call('Target.createTarget', url='about:blank')['targetId']
        session = self.call('Target.attachToTarget', targetId=target, flatten=True)['sessionId']
        tab = Tab(self, target, session)
        with self.lock:
            self.tabs[session] = tab
        return tab

    def _devtools_address(self):
        deadline = time.monotonic() + self.timeout
        while time.monotonic() < deadline:
            line = self.process.stderr.readline()
            if not line and self.process.poll() is not None:
                break
            found = re.search(r'DevTools listening on (ws://\S+)', line)
            if found:
                # Keep draining, so Chromium never blocks on a full pipe.
                threading.Thread(target=self.process.stderr.read, daemon=True).start()
                return found.group(1)
        raise RuntimeError('chromium did not start its DevTools server')

    def _read(self):
        while True:
            try:
                message = json.loads(self.socket.recv())
            except Exception:  # the browser went away
                for tab in list(self.tabs.values()):
                    tab.events.put(None)
                return
            if 'id' in message:
                with self.lock:
                    self.replies[message['id']] = message
                    self.lock.notify_all()
            else:
                with self.lock:
                    tab = self.tabs.get(message.get('sessionId'))
                if tab:
                    tab.events.put(message)

    def call(self, method, session=None, **params):
        with self.lock:
            self.next_id += 1
            number = self.next_id
        message = {'id': number, 'method': method, 'params': params}
        if session:
            message['sessionId'] = session
        self.socket.send(json.dumps(message))
        with self.lock:
            if not self.lock.wait_for(lambda: number in self.replies, self.timeout):
                raise RuntimeError(method + ' got no answer')
            reply = self.replies.pop(number)
        if 'error' in reply:
            raise RuntimeError(method + ': ' + reply['error'].get('message', ''))
        return reply['result']

    def fresh_main_tab(self):
        """The main tab anew, as a first visit is: Chromium lets a page that follows a touched
        page of its origin in the same tab play sound before any touch of its own."""
        old = self.main
        self.main = self.open_tab()
        self.events = self.main.events
        prepare_tab(self.main)
        old.close()

    def page(self, method, **params):
        return self.main.page(method, **params)

    def evaluate(self, expression):
        return self.main.evaluate(expression)

    def close(self):
        try:
            self.call('Browser.close')
        except Exception:
            pass
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class Tab:
    """One tab of the browser: its DevTools session and the events it sent."""

    def __init__(self, browser, target, session):
        self.browser = browser
        self.target = target
        self.session = session
        self.events = queue.Queue()
        self.errors = browser.errors

    def page(self, method, **params):
        return self.browser.call(method, session=self.session, **params)

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page."""
        reply = self.page('Runtime.evaluate', expression=expression, returnByValue=True)
        if 'exceptionDetails' in reply:
            raise RuntimeError(expression + ': ' + reply['exceptionDetails'].get('text', ''))
        return reply['result'].get('value')

    def watch(self, *scripts):
        """Reports its console and errors, with `scripts` run before each page's own."""
        for method in ('Runtime.enable', 'Page.enable', 'Log.enable'):
            self.page(method)
        for source in scripts:
            self.page('Page.addScriptToEvaluateOnNewDocument', source=source)

    def close(self):
        self.browser.call('Target.closeTarget', targetId=self.target)


class Step:
    """One page load with a script: its console lines, until the game says it finished."""

    def __init__(self, browser, address, log):
        self.browser = browser
        self.address = address
        self.log = log
        self.lines = []
        self.file_choosers = []  # the file pickers the page opened (Page.fileChooserOpened)

    def run(self, until, timeout, screenshot_when=None, screenshot_path=None, on_line=None):
        """Reads the console until `until(line)`; False after `timeout` s. A screenshot is
        taken 3 s after the first line that holds `screenshot_when`; `on_line` sees every line."""
        self.open()
        deadline = time.monotonic() + timeout
        screenshot_at = None
        while time.monotonic() < deadline:
            if screenshot_at and time.monotonic() >= screenshot_at:
                self._screenshot(screenshot_path)
                screenshot_at = None
            for line in self._next_lines(1):
                if on_line:
                    on_line(line)
                if screenshot_when and screenshot_when in line and screenshot_path:
                    screenshot_at = time.monotonic() + 3
                    screenshot_when = None
                if until(line):
                    return True
        return False

    def open(self):
        self.browser.page('Page.navigate', url=self.address)

    def read_until(self, until, timeout):
        """Goes on reading the console until `until(line)`; False after `timeout` s."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if any([until(line) for line in self._next_lines(deadline - time.monotonic())]):
                return True
        return False

    def wait_for(self, holds, timeout):
        """Reads the console until `holds()`, asked every 0.2 s; False after `timeout` s."""
        deadline = time.monotonic() + timeout
        while not holds():
            if time.monotonic() >= deadline:
                return False
            self.read_until(lambda line: False, 0.2)
        return True

    def _next_lines(self, timeout):
        """The console lines of the next event within `timeout` s, kept and logged."""
        try:
            event = self.browser.events.get(timeout=max(0.01, min(timeout, 1)))
        except queue.Empty:
            return []
        if event is None:
            raise RuntimeError('the browser closed')
        if event.get('method') == 'Page.fileChooserOpened':
            self.file_choosers.append(event['params'])
        lines = self._console_lines(event)
        if self._is_error(event):
            self.browser.errors.extend(lines)
        for line in lines:
            self.lines.append(line)
            self.log.write(line + '\n')
        return lines

    @staticmethod
    def _is_error(event):
        method = event.get('method')
        return (method == 'Runtime.exceptionThrown' or
                (method == 'Runtime.consoleAPICalled' and event['params']['type'] == 'error') or
                (method == 'Log.entryAdded' and event['params']['entry']['level'] == 'error'))

    @staticmethod
    def _console_lines(event):
        method = event.get('method')
        if method == 'Runtime.consoleAPICalled':
            text = ' '.join(str(a.get('value', a.get('description', '')))
                            for a in event['params']['args'])
            return text.splitlines()
        if method == 'Runtime.exceptionThrown':
            details = event['params']['exceptionDetails']
            text = details.get('exception', {}).get('description') or details.get('text', '')
            return ['page exception: ' + text]
        if method == 'Log.entryAdded':
            entry = event['params']['entry']
            return ['browser %s: %s %s' % (entry['level'], entry['text'], entry.get('url', ''))]
        return []

    def _screenshot(self, path):
        data = self.browser.page('Page.captureScreenshot', format='png')['data']
        with open(path, 'wb') as out:
            out.write(base64.b64decode(data))
        say('screenshot of the level in ' + path)

    def has(self, text):
        return any(text in line for line in self.lines)

    def find(self, pattern):
        for line in self.lines:
            found = re.search(pattern, line)
            if found:
                return found
        return None


def png_pixels(data):
    """The (r, g, b) rows of an 8-bit RGB or RGBA PNG without interlace, as Chromium writes."""
    assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
    position, chunks, header = 8, [], None
    while position < len(data):
        length = int.from_bytes(data[position:position + 4], 'big')
        kind = data[position + 4:position + 8]
        body = data[position + 8:position + 8 + length]
        if kind == b'IHDR':
            header = body
        elif kind == b'IDAT':
            chunks.append(body)
        position += 12 + length
    width, height = int.from_bytes(header[0:4], 'big'), int.from_bytes(header[4:8], 'big')
    depth, colour, interlace = header[8], header[9], header[12]
    assert depth == 8 and colour in (2, 6) and not interlace, 'unexpected PNG kind'
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(b''.join(chunks))
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - step] if x >= step else 0
            up = previous[x]
            corner = previous[x - step] if x >= step else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - corner
                near = min((abs(guess - left), left), (abs(guess - up), up),
                           (abs(guess - corner), corner), key=lambda pair: pair[0])
                line[x] = (line[x] + near[1]) & 255
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, step)])
        previous = line
    return rows


def level_in_view(path):
    """Why the screenshot does not show a level being driven, or None when it does: the sky
    above, the ground and the course below, in colours of their own, not one flat colour."""
    with open(path, 'rb') as image:
        rows = png_pixels(image.read())
    height = len(rows)
    shares = {}
    for row in rows[::4]:
        for pixel in row[::4]:
            coarse = tuple(channel >> 5 for channel in pixel)
            shares[coarse] = shares.get(coarse, 0) + 1
    total = sum(shares.values())
    large = [colour for colour, count in shares.items() if count >= total * 0.03]
    if len(large) < 3:
        return f'only {len(large)} colours cover the screen'
    sky = commonest(rows[height // 10:height // 4])
    below = commonest(rows[height * 6 // 10:height * 9 // 10])
    if sky[2] <= sky[0] or sum(abs(a - b) for a, b in zip(sky, below)) < 60:
        return f'no sky above the course (top {sky}, bottom {below})'
    return None


def commonest(rows):
    """The colour most pixels of `rows` have (the HUD's panels cover only a part of them)."""
    counts = {}
    for row in rows[::2]:
        for pixel in row[::2]:
            counts[pixel] = counts.get(pixel, 0) + 1
    return max(counts, key=counts.get)


def play(browser, base, script, log, timeout, expected_code=0, **watch):
    """Plays one script to its end with `expected_code`; returns the step, or None after saying
    why it failed."""
    step = Step(browser, base + 'index.html?script=' + script, log)
    finished = re.compile(r'busgame: finished with code (\d+)')
    if not step.run(lambda line: finished.search(line), timeout, **watch):
        say(f'{script}: no end within {timeout} s')
        return None
    code = int(step.find(finished).group(1))
    if code != expected_code:
        say(f'{script}: finished with code {code}, not {expected_code}')
        for line in step.lines:
            if line.startswith('busgame:') or 'page exception' in line:
                say(f'{script}: {line}')
        return None
    return step


def report_timings(step):
    first = step.find(r'web: first frame after (\d+) ms')
    frames = step.find(r'web: (\d+) animation frames, ([\d.]+) ms of work each, the slowest '
                       r'([\d.]+) ms; (\d+) game frames, ([\d.]+) ms each')
    if first:
        say(f'first frame {first.group(1)} ms after the page opened')
    if frames:
        say(f'{frames.group(1)} animation frames, {frames.group(2)} ms of work each, the slowest '
            f'{frames.group(3)} ms (software WebGL); {frames.group(4)} game frames, '
            f'{frames.group(5)} ms each without drawing')


def press_back_in_menu(browser):
    """Presses the browser's back button once the menu's main page opens."""
    def on_line(line):
        if line == 'menu: main page':
            browser.page('Runtime.evaluate', expression='history.back()')
    return on_line


AUDIO_STATE = ("(window.Module && Module.SDL2 && Module.SDL2.audioContext)"
               " ? Module.SDL2.audioContext.state : 'no audio context'")
LEVEL_CLOCK = "Module.ccall('busgame_text', 'string', ['string'], ['timer'])"
# Counts the browser's animation frames, so a clock that stood still is known to have had frames.
COUNT_FRAMES = ("window.framesDrawn = 0;"
                " (function count() { framesDrawn++; requestAnimationFrame(count); })();")


# What the page sends to the speakers, measured by an analyser beside every node the page connects
# to the output: `audioPeak` is the loudest sample since the test last set it to 0.
AUDIO_PROBE = """
(() => {
  window.audioPeak = 0;
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    const result = connect.call(this, target, ...rest);
    if (target instanceof AudioDestinationNode) {
      const analyser = this.context.createAnalyser();
      connect.call(this, analyser);
      const samples = new Float32Array(analyser.fftSize);
      setInterval(() => {
        analyser.getFloatTimeDomainData(samples);
        for (const sample of samples) audioPeak = Math.max(audioPeak, Math.abs(sample));
      }, 10);
    }
    return result;
  };
})();
"""
# What the page writes to IndexedDB: `storeBytesWritten` counts the bytes of every file it puts.
STORE_PROBE = """
(() => {
  window.storeBytesWritten = 0;
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (value, ...rest) {
    storeBytesWritten += (value && value.contents && value.contents.byteLength) || 0;
    return put.call(this, value, ...rest);
  };
})();
"""
# The most a minute of play may write to IndexedDB.
MOST_BYTES_A_MINUTE = 100 * 1024
# Louder than this is heard; a muted game sends nothing at all.
AUDIBLE = 0.01


def audio_peak(step, seconds):
    """The loudest sample the page sent to the speakers over the next `seconds`."""
    step.browser.evaluate('audioPeak = 0')
    step.read_until(lambda line: False, seconds)
    return step.browser.evaluate('audioPeak')


def show_page(browser, shown):
    """The page hidden or shown as a browser does when its tab is left or taken up again."""
    browser.evaluate(
        "for (const [name, value] of [['hidden', %s], ['visibilityState', '%s']])"
        " Object.defineProperty(document, name, {configurable: true, get: () => value});"
        " document.dispatchEvent(new Event('visibilitychange'));"
        % (('false', 'visible') if shown else ('true', 'hidden')))


def touch_once(browser, x, y):
    for kind, points in (('touchStart', [{'x': x, 'y': y}]), ('touchEnd', [])):
        browser.page('Input.dispatchTouchEvent', type=kind, touchPoints=points)


def background_pauses_game_and_sound(browser, base, log, timeout):
    """The sound starts only at the first touch; a hidden page pauses the game (the level's
    clock stands still though frames go on) and suspends the sound, and showing it again
    resumes both."""
    script = 'scenarios/background.script'
    browser.fresh_main_tab()  # the replay chosen before was touched in this tab
    step = Step(browser, base + 'index.html?script=' + script, log)
    step.open()
    if not step.read_until(lambda line: ': level 1' in line, timeout):
        say('background: level 1 did not start')
        return False
    audio = lambda: browser.evaluate(AUDIO_STATE)  # noqa: E731
    clock = lambda: browser.evaluate(LEVEL_CLOCK)  # noqa: E731
    failures = []
    written_from, since = browser.evaluate('storeBytesWritten'), time.monotonic()

    def check(holds, what):
        if not holds:
            failures.append(what)
        return holds

    check(audio() == 'suspended', f'before any touch the sound is {audio()}, not suspended')
    check(not step.has('web: sound started'), 'the sound started before any touch')
    touch_once(browser, PHONE['width'] // 2, PHONE['height'] // 3)
    check(step.wait_for(lambda: step.has('web: sound started'), 10),
          'the first touch did not start the sound')
    check(audio() == 'running', f'after the first touch the sound is {audio()}')
    peak = audio_peak(step, 3)
    check(peak >= AUDIBLE, f'the level was silent: the loudest sample in 3 s was {peak:.4f}')

    browser.evaluate(COUNT_FRAMES)
    show_page(browser, False)
    check(step.read_until(lambda line: line.startswith('web: the page is hidden'), 10),
          'the game did not hear that the page was hidden')
    hidden_at, frames_before = clock(), browser.evaluate('framesDrawn')
    step.read_until(lambda line: False, 4)
    frames = browser.evaluate('framesDrawn') - frames_before
    check(frames >= 20, f'only {frames} animation frames in 4 s: the clock was not put to a test')
    check(clock() == hidden_at,
          f'the level clock ran on in a hidden page: {hidden_at} to {clock()}')
    check(step.wait_for(lambda: audio() == 'suspended', 5),
          f'the sound is {audio()} in a hidden page')

    show_page(browser, True)
    check(rotate_hint_shown(browser, step), 'upright in a level, no hint to turn the phone')
    check(step.wait_for(lambda: clock() != hidden_at, 10),
          f'the level clock stood still at {hidden_at} after the page was shown again')
    check(step.wait_for(lambda: audio() == 'running', 5),
          f'the sound is {audio()} after the page was shown again')
    said = lambda: step.has('web: sound paused') and step.has('web: sound resumed')  # noqa: E731
    check(step.wait_for(said, 5),
          'the console did not say the sound paused and resumed')

    a_minute = ((browser.evaluate('storeBytesWritten') - written_from) * 60 /
                (time.monotonic() - since))
    check(a_minute <= MOST_BYTES_A_MINUTE,
          f'the store wrote {a_minute / 1024:.0f} KiB a minute to IndexedDB')
    finished = re.compile(r'busgame: finished with code (\d+)')
    if not step.read_until(lambda line: finished.search(line), timeout):
        failures.append(f'no end within {timeout} s')
    elif step.find(finished).group(1) != '0':
        failures.append('finished with code ' + step.find(finished).group(1))
    for failure in failures:
        say('background: ' + failure)
    if failures:
        return False
    say(f'background: sound started at the first touch and peaked at {peak:.3f}; hidden, the '
        f'level clock stood at {hidden_at} over {frames} frames and the sound was suspended; '
        f'shown, both went on; the store wrote {a_minute / 1024:.1f} KiB a minute')
    return True


def rotate_hint_shown(browser, step):
    """Whether the page, turned upright for a moment, asks to turn the phone sideways."""
    browser.page('Emulation.setDeviceMetricsOverride', **UPRIGHT)
    try:
        step.read_until(lambda line: False, 0.5)
        return browser.evaluate(
            "getComputedStyle(document.getElementById('rotate')).display") != 'none'
    finally:
        browser.page('Emulation.setDeviceMetricsOverride', **PHONE)


def muted_is_silent(browser, base, log, timeout):
    """The menu's sound button mutes the game: a level with its sound running sends nothing."""
    step = Step(browser, base + 'index.html?script=scenarios/muted.script', log)
    step.open()
    if not step.read_until(lambda line: ': level 1' in line, timeout):
        say('muted: level 1 did not start')
        return False
    touch_once(browser, PHONE['width'] // 2, PHONE['height'] // 3)
    if not step.wait_for(lambda: browser.evaluate(AUDIO_STATE) == 'running', 10):
        say('muted: the sound did not start at the touch, so its silence proves nothing')
        return False
    peak = audio_peak(step, 3)
    if peak > 0:
        say(f'muted: the level was heard, the loudest sample in 3 s {peak:.4f}')
        return False
    finished = re.compile(r'busgame: finished with code (\d+)')
    if not step.read_until(lambda line: finished.search(line), timeout):
        say(f'muted: no end within {timeout} s')
        return False
    if step.find(finished).group(1) != '0':
        say('muted: finished with code ' + step.find(finished).group(1))
        return False
    say('muted: the level played silent, with its sound running')
    return True


# How a browser refuses the page its storage, made to happen before the page's own scripts run:
# a private window that opens no IndexedDB at all (the page starts from nothing), and storage
# whose quota is full (the page reads what it kept, and no write goes through).
REFUSALS = [
    ('a private window', 'summary: 0 coins',
     "IDBFactory.prototype.open = function () {"
     " throw new DOMException('IndexedDB is not available here', 'InvalidStateError'); };"),
    ('a full quota', 'summary: 350 coins',
     "IDBObjectStore.prototype.put = function () {"
     " throw new DOMException('the quota has been exceeded', 'QuotaExceededError'); };"),
]


def refused_store_plays_on(browser, base, log, timeout):
    """With the browser refusing its storage, the game says so on screen, plays on, and ends as
    one whose progress was not kept."""
    for case, coins, refusal in REFUSALS:
        added = browser.page('Page.addScriptToEvaluateOnNewDocument', source=refusal)
        try:
            step = play(browser, base, 'scenarios/store_refused.script', log, timeout,
                        expected_code=3)
            notice = browser.page('Runtime.evaluate',
                                  expression="document.getElementById('notice').textContent")
        finally:
            browser.page('Page.removeScriptToEvaluateOnNewDocument', identifier=added['identifier'])
        if not step:
            say(f'{case}: the game did not play on to its end')
            return False
        text = notice['result'].get('value', '')
        if 'Progress is not saved' not in text:
            say(f'{case}: the page said nothing on screen')
            return False
        if not step.has('summary: progress not kept: store /store '):
            say(f'{case}: the game did not say its progress was not kept')
            return False
        if not step.has(coins):
            say(f'{case}: the game did not start from what the browser kept ({coins})')
            return False
        say(f'{case}: the page said "{text}", the game played on and ended with code 3')
    return True


def fetch(base, path, encoding=None):
    """(status, headers, body) of one request to the server, the body as it came."""
    request = urllib.request.Request(base + path)
    if encoding:
        request.add_header('Accept-Encoding', encoding)
    try:
        with urllib.request.urlopen(request, timeout=10) as response:
            return response.status, response.headers, response.read()
    except urllib.error.HTTPError as error:
        return error.code, error.headers, error.read()


def server_answers(base, site):
    """Every file of the page comes compressed to a browser that takes gzip or brotli, and as
    it is to one that takes neither; a bad path is answered 400, and the server goes on."""
    failures = []
    with open(os.path.join(site, 'busgame.wasm'), 'rb') as wasm:
        plain = wasm.read()
    brotli = os.path.exists(os.path.join(site, 'busgame.wasm.br'))
    cases = [('identity', None), ('gzip, deflate', 'gzip')] + ([('gzip, br', 'br')] if brotli else [])
    for accepted, encoding in cases:
        status, headers, body = fetch(base, 'busgame.wasm', accepted)
        if status != 200 or headers.get('Content-Encoding') != encoding:
            failures.append(f'{accepted}: {status}, Content-Encoding {headers.get("Content-Encoding")}')
        elif encoding == 'gzip' and zlib.decompress(body, 31) != plain:
            failures.append('the gzip copy is not busgame.wasm')
        elif encoding is None and body != plain:
            failures.append('busgame.wasm as it is came changed')
        elif headers.get('Content-Type') != 'application/wasm':
            failures.append(f'{accepted}: Content-Type {headers.get("Content-Type")}')
    for path in ['%00', 'index.html%00.gz', '%ff%fe', 'a%01b']:
        status = fetch(base, path)[0]
        if status != 400:
            failures.append(f'/{path} answered {status}, not 400')
    if fetch(base, 'index.html')[0] != 200:
        failures.append('after the bad paths the server no longer answers')
    for failure in failures:
        say('server: ' + failure)
    if not failures:
        say('server: the page came gzip%s-compressed; bad paths were answered 400'
            % (' and brotli' if brotli else ''))
    return not failures


FINISHED = re.compile(r'busgame: finished with code (\d+)')


def finished_with(step, code, timeout):
    """Why the step's game did not end with `code` within `timeout` s, or None."""
    if not step.read_until(lambda line: FINISHED.search(line), timeout):
        return f'no end within {timeout} s'
    said = int(step.find(FINISHED).group(1))
    if said != code:
        return f'finished with code {said}, not {code}: ' + ' | '.join(
            line for line in step.lines if line.startswith('busgame:'))
    return None


def tap_to_play_and_full_screen(browser, base, log, timeout):
    """A player's page (no script) opens on a tap-to-play screen whose tap takes it full screen;
    left, full screen is offered again by a button; the menus keep no rotate hint upright; and
    the game's end (here its time limit) leaves the end screen."""
    step = Step(browser, base + 'index.html?seconds=15', log)
    step.open()
    failures = []
    shown = lambda name: browser.evaluate(  # noqa: E731
        f"(element => !!element && !element.hidden)(document.getElementById('{name}'))")
    full = lambda: browser.evaluate('!!document.fullscreenElement')  # noqa: E731

    def tap(name):
        x, y = browser.evaluate(
            f"(() => {{ const box = document.getElementById('{name}').getBoundingClientRect();"
            " return [box.x + box.width / 2, box.y + box.height / 2]; })()")
        touch_once(browser, x, y)

    if not step.wait_for(lambda: shown('tap'), 30):
        failures.append('no tap-to-play screen')
    else:
        tap('play')
        if not step.wait_for(lambda: not shown('tap') and full(), 5):
            failures.append('the tap did not take the page full screen')
        browser.evaluate('document.exitFullscreen()')
        if not step.wait_for(lambda: not full() and shown('fullscreen'), 5):
            failures.append('full screen was not offered again once left')
        else:
            tap('fullscreen')
            if not step.wait_for(full, 5):
                failures.append('the offered button did not take the page full screen again')
        if rotate_hint_shown(browser, step):
            failures.append('upright in the menu, the page asks to turn the phone')
    wrong = finished_with(step, 0, timeout)
    if wrong:
        failures.append(wrong)
    elif not step.wait_for(lambda: shown('end'), 5):
        failures.append('the game ended without the end screen')
    for failure in failures:
        say('tap to play: ' + failure)
    if not failures:
        say('tap to play: the tap took the page full screen, the corner button took it back '
            'there after it was left; the end screen followed the game')
    return not failures


def links_open_in_new_tabs(browser, base, log, timeout):
    """The menu's rate and more-games buttons open their addresses (the menu's settings) in new
    tabs."""
    with open(MENU_SETTINGS) as settings:
        text = settings.read()
    expected = [[re.search(name + r' =\s*"([^"]+)"', text).group(1), '_blank', 'noopener']
                for name in ('RateUrl', 'MoreGamesUrl')]
    added = browser.page('Page.addScriptToEvaluateOnNewDocument', source=(
        "window.openedTabs = [];"
        " window.open = (...args) => { openedTabs.push(args); return null; };"))
    try:
        step = play(browser, base, 'scenarios/links.script', log, timeout)
        opened = browser.evaluate('openedTabs') if step else None
    finally:
        browser.page('Page.removeScriptToEvaluateOnNewDocument', identifier=added['identifier'])
    if opened != expected:
        say(f'links: opened {opened}, not {expected}')
        return False
    say('links: the rate and more-games buttons opened ' +
        ' and '.join(url for url, _, _ in opened) + ' in new tabs')
    return True


def exit_shows_end_screen(browser, base, log, timeout):
    """The exit page's yes ends the game on the page's end screen, in place of the game."""
    step = play(browser, base, 'scenarios/exit.script', log, timeout)
    if not step:
        return False
    shown = ("!document.getElementById('end').hidden &&"
             " document.getElementById('canvas').hidden")
    if not step.wait_for(lambda: browser.evaluate(shown), 5):
        say('exit: the end screen did not replace the game')
        return False
    said = browser.evaluate("document.getElementById('end').innerText").split('\n')[0]
    say(f'exit: "Yes" left the game for the end screen ("{said}")')
    return True


def one_store_for_two_tabs(browser, base, log, timeout):
    """A second tab on the profile waits while the first is open, saying so and writing
    nothing, and once the first is gone plays on what the first saved."""
    first = play(browser, base, 'scenarios/two_tabs_first.script', log, timeout)
    if not first:
        return False
    bar = browser.evaluate("document.getElementById('filled').style.width")
    if not bar.startswith('100'):
        say(f'two tabs: the loading bar ended at {bar}, not full')
        return False
    tab = browser.open_tab()
    failures = []
    try:
        prepare_tab(tab)
        second = Step(tab, base + 'index.html?script=scenarios/two_tabs_second.script', log)
        second.open()
        waiting = lambda: tab.evaluate(  # noqa: E731
            "!!document.body && document.body.dataset.store === 'waiting'")
        if not second.wait_for(waiting, 30):
            failures.append('the second tab did not wait for the first')
        else:
            second.read_until(lambda line: False, 3)
            said = tab.evaluate("document.getElementById('status').textContent")
            if 'open in another tab' not in said:
                failures.append(f'the second tab said "{said}"')
            if tab.evaluate('storeBytesWritten') != 0:
                failures.append('the waiting tab wrote to the store')
            if any(line.startswith(('busgame:', 'summary:')) for line in second.lines):
                failures.append('the waiting tab played')
            # The first tab closed, the second is the one the next steps play in.
            browser.main.close()
            browser.main, browser.events = tab, tab.events
            wrong = finished_with(second, 0, timeout)
            if wrong:
                failures.append('after the first tab closed, the second ' + wrong)
    finally:
        if browser.main is not tab:
            tab.close()
    for failure in failures:
        say('two tabs: ' + failure)
    if not failures:
        say(f'two tabs: the second said "{said}" and wrote nothing; once the first was closed '
            'it played on the store the first had left')
    return not failures


def without_webgl2_says_so(browser, base, log, timeout):
    """A browser without WebGL 2 is told so before the game's files are downloaded."""
    added = browser.page('Page.addScriptToEvaluateOnNewDocument', source=(
        "const getContext = HTMLCanvasElement.prototype.getContext;"
        " HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {"
        " return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest); };"))
    failures = []
    try:
        step = Step(browser, base + 'index.html', log)
        step.open()
        wrong = finished_with(step, 2, timeout)
        if wrong:
            failures.append(wrong)
        said = browser.evaluate("document.getElementById('status').textContent")
        if 'needs WebGL 2' not in said:
            failures.append(f'the page said "{said}"')
        fetched = browser.evaluate(
            "performance.getEntriesByType('resource').map((entry) => entry.name).join(' ')")
        if 'busgame.' in fetched:
            failures.append('the game\'s files were downloaded: ' + fetched)
    finally:
        browser.page('Page.removeScriptToEvaluateOnNewDocument', identifier=added['identifier'])
    for failure in failures:
        say('no WebGL 2: ' + failure)
    if not failures:
        say(f'no WebGL 2: the page said "{said}" before downloading the game')
    return not failures


def plays_offline(browser, base, log, timeout, server_control):
    """With the server gone, a reload plays from the service worker's copy; with it back, a
    changed page.js is what the next visit runs."""
    script = 'scenarios/offline.script'
    if not play(browser, base, script, log, timeout):
        return False
    if not browser.evaluate('!!navigator.serviceWorker.controller'):
        say('offline: no service worker controls the page')
        return False
    server_control.stop()
    try:
        again = play(browser, base, script, log, timeout)
    finally:
        server_control.start()
    if not again:
        say('offline: the page did not play without its server')
        return False
    server_control.change_page_script("console.log('web-test: the page was updated');\n")
    updated = play(browser, base, script, log, timeout)
    if not updated or not updated.has('web-test: the page was updated'):
        say('offline: the updated page.js was not picked up')
        return False
    say('offline: a reload with the server gone played level 1; the updated page was picked up')
    return True


# Replays cross between the builds: one recorded on the page verifies with the desktop build's
# `busgame run --replay`, and one the desktop build recorded plays on the page to the same end.

# The verdict of a playback, as `busgame run --replay` prints it and the page's console says it.
REPLAY_VERDICT = re.compile(r'^replay: (level \d+, bus \d+, .* the same end over \d+ frames|'
                            r'parted from the recording at .*|ended otherwise .*)$')


def shown(browser, name):
    return browser.evaluate(
        f"(element => !!element && !element.hidden && element.getClientRects().length > 0)"
        f"(document.getElementById('{name}'))")


def tap_element(browser, name):
    """A touch in the middle of the page's element `name`, as a finger taps it."""
    x, y = browser.evaluate(
        f"(() => {{ const box = document.getElementById('{name}').getBoundingClientRect();"
        " return [box.x + box.width / 2, box.y + box.height / 2]; })()")
    touch_once(browser, x, y)


def desktop_verdict(desktop, path, timeout):
    """The exit code and the verdict line of the desktop build's `busgame run --replay PATH`,
    with everything it said."""
    done = subprocess.run([desktop, 'run', '--replay', path], capture_output=True, text=True,
                          timeout=timeout)
    lines = (done.stdout + done.stderr).strip().splitlines()
    verdict = next((line for line in lines if REPLAY_VERDICT.match(line)), None)
    return done.returncode, verdict, lines


def download_offered_replay(browser, step, downloads):
    """Taps the level's end page's download link; the file it saved, or None after saying why."""
    if not shown(browser, 'replay-download'):
        say('page replay: the level-complete page offers no replay to download')
        return None
    name = browser.evaluate("document.getElementById('replay-download').download")
    if not re.fullmatch(r'level\d\d-attempt\d\d\d\.replay', name or ''):
        say(f'page replay: the download is named "{name}"')
        return None
    browser.call('Browser.setDownloadBehavior', behavior='allow', downloadPath=downloads)
    tap_element(browser, 'replay-download')
    path = os.path.join(downloads, name)
    if not step.wait_for(lambda: os.path.exists(path) and not any(
            entry.endswith('.crdownload') for entry in os.listdir(downloads)), 30):
        say(f'page replay: tapping the link downloaded no {name}')
        return None
    return path


def page_replay_verifies_on_desktop(browser, step, desktop, downloads, picture, timeout):
    """The attempt the level 1 step finished, offered as a file on its level-complete page: the
    tap downloads it, and the desktop build's `busgame run --replay` plays it to the same end."""
    with open(picture, 'wb') as out:
        out.write(base64.b64decode(browser.page('Page.captureScreenshot', format='png')['data']))
    path = download_offered_replay(browser, step, downloads)
    if not path:
        return None
    code, verdict, lines = desktop_verdict(desktop, path, timeout)
    if code != 0 or not verdict or 'the same end' not in verdict:
        say(f'page replay: the desktop build did not play {os.path.basename(path)} to the same '
            f'end (exit {code}):')
        for line in lines[-12:]:
            say('page replay:   ' + line)
        return None
    say(f'page replay: {os.path.basename(path)} downloaded from the level-complete page '
        f'(screenshot {picture}); the desktop build says "{verdict}"')
    return path


def best_run_kept(browser, downloaded):
    """After a reload, the page's store folder (from IndexedDB) keeps level 1's best run beside
    the store: the attempt that was downloaded."""
    kept = browser.evaluate(
        "(() => { try { return Module.FS.readFile('/store/prefs-best-level01.replay',"
        " {encoding: 'utf8'}); } catch (error) { return null; } })()")
    with open(downloaded) as file:
        offered = file.read()
    if kept is None:
        say('best run: after the reload the store keeps no prefs-best-level01.replay')
        return False
    if kept != offered:
        say('best run: the kept best run of level 1 is not the attempt that was downloaded')
        return False
    say(f'best run: level 1\'s best run came back from IndexedDB beside the store '
        f'({len(kept)} bytes, the attempt downloaded)')
    return True


def desktop_replay_plays_on_page(browser, base, log, desktop, work, picture, timeout):
    """Level 1 recorded by the desktop build (the page's own script, `run --record`), chosen
    with the menu's "Watch a replay" button: the page plays it for the spectator, at 4x, to the
    end the desktop's `run --replay` gives, and "Back to the game" returns to the game."""
    folder = os.path.join(work, 'desktop-replays')
    script = os.path.join(HERE, 'level1_second_chance.script')
    recorded = subprocess.run([desktop, 'run', '--script', script, '--memory-prefs', '--quiet',
                               '--record', folder], capture_output=True, text=True,
                              timeout=timeout)
    path = os.path.join(folder, 'level01-attempt001.replay')
    if recorded.returncode != 0 or not os.path.exists(path):
        say(f'desktop replay: the desktop build recorded nothing (exit {recorded.returncode}): '
            + recorded.stderr.strip())
        return False
    code, expected, lines = desktop_verdict(desktop, path, timeout)
    if code != 0 or not expected:
        say(f'desktop replay: the desktop build does not verify its own replay (exit {code}): '
            + ' | '.join(lines[-5:]))
        return False

    failures = []
    step = Step(browser, base + 'index.html', log)
    browser.page('Page.setInterceptFileChooserDialog', enabled=True)
    try:
        wrong = choose_replay_in_menu(browser, step, path, 'tap')
        if wrong:
            failures.append(wrong)
        if not failures:
            tap_element(browser, 'play')
            for _ in range(2):
                tap_element(browser, 'replay-faster')
            speed = browser.evaluate("document.getElementById('replay-speed').textContent")
            if speed != '4x':
                failures.append(f'two taps on + set the speed to {speed}, not 4x')
            # Into the level, however fast this machine plays: its progress line, then frames
            # looked at until one shows the level (an ad or the loading page may come first).
            entered = re.compile(r'attempt \d+: level 1')
            if not (step.find(entered) or step.read_until(entered.search, timeout)):
                failures.append('the playback never entered level 1')
            wrong = 'no frame was looked at'
            deadline = time.monotonic() + 20
            while wrong and time.monotonic() < deadline:
                step.read_until(lambda line: False, 0.5)
                with open(picture, 'wb') as out:
                    out.write(base64.b64decode(
                        browser.page('Page.captureScreenshot', format='png')['data']))
                wrong = level_in_view(picture)
            if wrong:
                failures.append('the playback shows no level: ' + wrong)
            if not step.read_until(lambda line: REPLAY_VERDICT.match(line), timeout):
                failures.append(f'the playback gave no verdict within {timeout} s')
            else:
                said = next(line for line in step.lines if REPLAY_VERDICT.match(line))
                if said != expected:
                    failures.append(f'the page says "{said}", the desktop build "{expected}"')
                elif not step.wait_for(lambda: shown(browser, 'replay-verdict'), 5):
                    failures.append('the page does not show how the playback ended')
        if not failures:
            back_to_game(browser, step, failures)
        if not failures:
            damaged_replay_refused(browser, base, log, path, work, failures)
    finally:
        browser.page('Page.setInterceptFileChooserDialog', enabled=False)
    for failure in failures:
        say('desktop replay: ' + failure)
    if not failures:
        say(f'desktop replay: chosen with "Watch a replay", played at 4x (screenshot {picture}) '
            f'to "{expected}", as on the desktop build; a damaged copy was refused, saying why')
    return not failures


def choose_replay_in_menu(browser, step, path, then_shown):
    """A player's page opened, its main menu's "Watch a replay" tapped and the file at `path`
    chosen in the browser's file picker; None once the page opened again to watch it and shows
    the element `then_shown`, else what went wrong."""
    step.file_choosers.clear()
    step.open()
    if not step.wait_for(lambda: shown(browser, 'tap'), 60):
        return 'no tap-to-play screen'
    tap_element(browser, 'play')
    if not step.wait_for(lambda: shown(browser, 'replay-watch'), 60):
        return 'the main menu offers no "Watch a replay"'
    tap_element(browser, 'replay-watch')
    if not step.wait_for(lambda: step.file_choosers, 10):
        return '"Watch a replay" opened no file picker'
    browser.page('DOM.setFileInputFiles', files=[path],
                 backendNodeId=step.file_choosers[0]['backendNodeId'])
    watching = lambda: browser.evaluate(  # noqa: E731
        "new URLSearchParams(location.search).has('replay') && !!document.body &&"
        " document.body.classList.contains('watching')")
    if not step.wait_for(lambda: watching() and shown(browser, then_shown), 60):
        return f'{os.path.basename(path)} did not open to be watched'
    return None


def back_to_game(browser, step, failures):
    tap_element(browser, 'replay-leave')
    if not step.wait_for(lambda: browser.evaluate(
            "location.search === '' && !!window.Module && !!Module.busgame"), 30):
        failures.append('"Back to the game" did not return to the game')


def damaged_replay_refused(browser, base, log, path, work, failures):
    """A replay cut short (no end line) is refused with the reason `busgame run --replay` gives,
    on the page; the game's own line saying so is the one console error expected."""
    damaged = os.path.join(work, 'damaged.replay')
    with open(path) as whole, open(damaged, 'w') as cut:
        cut.writelines(whole.readlines()[:-1])
    step = Step(browser, base + 'index.html', log)
    errors_before = len(browser.errors)
    wrong = choose_replay_in_menu(browser, step, damaged, 'replay-verdict')
    if wrong:
        failures.append('damaged: ' + wrong)
        return
    step.read_until(lambda line: False, 1)  # the console's lines up to the verdict
    said = browser.evaluate("document.getElementById('replay-verdict').innerText")
    if 'refused: damaged:' not in said or 'no end line' not in said or shown(browser, 'tap'):
        failures.append(f'the damaged replay was not refused with its reason: "{said}"')
    refusals = [line for line in browser.errors[errors_before:]
                if 'busgame: replay /replays/damaged.replay refused: damaged:' in line]
    if len(refusals) != 1:
        failures.append(f'the game said {len(refusals)} times that it refused the damaged replay')
    for line in refusals:
        browser.errors.remove(line)
    back_to_game(browser, step, failures)


class ServerControl:
    """The test's server, stopped and started again on its port, and its page's files."""

    def __init__(self, site):
        self.site = site
        self.server = serve.make_server(site)
        self.port = self.server.server_address[1]
        self._run()

    def _run(self):
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()

    def start(self):
        self.server = serve.make_server(self.site, port=self.port)
        self._run()

    def change_page_script(self, first_line):
        """page.js (and its compressed copies) replaced by one that starts with `first_line`."""
        path = os.path.join(self.site, 'page.js')
        with open(path) as original:
            text = first_line + original.read()
        for name in ('page.js', 'page.js.gz', 'page.js.br'):
            if os.path.lexists(os.path.join(self.site, name)):
                os.remove(os.path.join(self.site, name))
        with open(path, 'w') as changed:
            changed.write(text)


def prepare_tab(tab):
    """A tab as a phone's: its screen, touch, and the probes of its sound and store."""
    tab.page('Emulation.setDeviceMetricsOverride', **PHONE)
    tab.page('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=5)
    tab.watch(AUDIO_PROBE, STORE_PROBE)


def leaderboard_over_fetch(browser, base, log, timeout, busgame):
    """The page's leaderboards against the real service (`busgame server` and a worker, allowing
    the page's origin): a run recorded headless and ranked, then the page shows the level's race
    button once its board has come over fetch, and racing downloads that run's replay."""
    if not busgame:
        say('leaderboard: skipped (no --busgame program)')
        return True
    work = tempfile.mkdtemp(prefix='busgame-web-leaderboard-')
    origin = base.rstrip('/')
    script = os.path.join(HERE, '..', 'scenarios', 'drive_level0.script')
    subprocess.run([busgame, 'run', '--memory-prefs', '--quiet', '--script', script, '--record',
                    work], check=True)
    replay = os.path.join(work, 'level01-attempt001.replay')
    database = os.path.join(work, 'leaderboard.db')
    server_log = open(os.path.join(work, 'server.log'), 'w')
    service = subprocess.Popen([busgame, 'server', '--database', database, '--port', '0',
                                '--cors-origin', origin], stdout=server_log, stderr=server_log)
    worker = subprocess.Popen([busgame, 'server', '--worker', '--database', database, '--poll',
                               '0.05'], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        address = None
        deadline = time.monotonic() + 20
        while not address and time.monotonic() < deadline:
            time.sleep(0.1)
            with open(os.path.join(work, 'server.log')) as lines:
                found = re.search(r'listening on (http://[0-9.:]+)', lines.read())
            address = found and found.group(1)
        if not address:
            say('leaderboard: the service did not start')
            return False

        def call(method, path, body=None, token=None):
            request = urllib.request.Request(address + path, data=body, method=method)
            request.add_header('Content-Type', 'application/octet-stream')
            if token:
                request.add_header('Authorization', 'Bearer ' + token)
            with urllib.request.urlopen(request, timeout=10) as answer:
                return json.loads(answer.read())

        token = call('POST', '/v1/players', b'')['token']
        with open(replay, 'rb') as recorded:
            run = call('POST', '/v1/runs', recorded.read(), token)['id']
        deadline = time.monotonic() + 60
        while call('GET', '/v1/runs/%d' % run)['status'] == 'queued':
            if time.monotonic() > deadline:
                say('leaderboard: the run was never verified')
                return False
            time.sleep(0.1)
        step = play(browser, base, 'scenarios/leaderboard.script&leaderboard=' + address, log,
                    timeout)
        if not step:
            return False
        if not step.find(r'leaderboard: racing the ghost of #1 on level 1'):
            say('leaderboard: the ghost of the ranked run was not downloaded')
            return False
        # Level 1 driven on the page goes to the service over fetch and is ranked once the
        # service's worker has played it to the same end.
        step = play(browser, base, 'scenarios/leaderboard_page_run.script&leaderboard=' + address,
                    log, timeout)
        if not step:
            return False
        ranked = step.find(r'leaderboard: level 1 run verified: rank #(\d+)')
        board = call('GET', '/v1/levels/1/leaderboard?limit=10')
        if not (step.find(r'leaderboard: run sent') and ranked and
                len(board.get('top', [])) == 2):
            said = [line for line in step.lines if line.startswith('leaderboard:')]
            say('leaderboard: the level driven on the page was not ranked beside the first run: '
                + ' | '.join(said) + ' | board: ' + json.dumps(board))
            return False
        say('leaderboard: the board came over fetch, the race button showed and the ranked '
            "run's ghost was downloaded; level 1 driven on the page was sent over fetch, played "
            'by the service and ranked #' + ranked.group(1))
        return True
    finally:
        worker.terminate()
        service.terminate()
        worker.wait()
        service.wait()
        server_log.close()
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('--site', required=True, help='the built page folder')
    parser.add_argument('--out', default=None,
                        help='folder for the console log and the screenshot (default: temporary)')
    parser.add_argument('--timeout', type=float, default=600, help='seconds per step')
    parser.add_argument('--busgame', default=None,
                        help="the desktop build's busgame program: it verifies the page's replays, "
                        'records one for the page to play, and serves the leaderboard step')
    parser.add_argument('--only-leaderboard', action='store_true',
                        help='play the leaderboard step alone')
    args = parser.parse_args()

    if not args.only_leaderboard and not (args.busgame and os.access(args.busgame, os.X_OK)):
        say('FAILED: no desktop build to verify the replays with (scripts/build makes '
            'build/app/busgame)')
        return 1
    work = tempfile.mkdtemp(prefix='busgame-web-test-')
    out = args.out or work
    os.makedirs(out, exist_ok=True)
    # The page's files and the scripts, served together from a folder of this run's own.
    site = os.path.join(work, 'site')
    os.makedirs(os.path.join(site, 'scenarios'))
    for name in os.listdir(args.site):
        os.symlink(os.path.join(os.path.abspath(args.site), name), os.path.join(site, name))
    for name in os.listdir(HERE):
        if name.endswith('.script'):
            shutil.copy(os.path.join(HERE, name), os.path.join(site, 'scenarios', name))
    # The desktop's drive through level 1, driven on the page for the leaderboard, which then
    # waits for the service to play it; the coins it checks are those of a new store.
    with open(os.path.join(HERE, '..', 'scenarios', 'drive_level0.script')) as drive, \
            open(os.path.join(site, 'scenarios', 'leaderboard_page_run.script'), 'w') as page_run:
        page_run.writelines(line for line in drive if not line.startswith('expect coins'))
        page_run.write('wait 15\n')

    server = ServerControl(site)
    base = 'http://127.0.0.1:%d/' % server.port
    if not server_answers(base, site):
        server.stop()
        say('FAILED')
        return 1
    browser = Browser(os.path.join(work, 'profile'), 60)
    ok = False
    try:
        prepare_tab(browser.main)
        picture = os.path.join(out, 'level1.png')
        with open(os.path.join(out, 'console.log'), 'w') as log:
            if args.only_leaderboard:
                ok = leaderboard_over_fetch(browser, base, log, args.timeout, args.busgame)
            first = not args.only_leaderboard and play(
                browser, base, 'scenarios/level1_second_chance.script', log, args.timeout,
                screenshot_when=': level 1', screenshot_path=picture)
            if first and not os.path.exists(picture):
                say('level 1: no screenshot was taken')
                first = None
            if first:
                wrong = level_in_view(picture)
                if wrong:
                    say('level 1: the screenshot shows no level: ' + wrong)
                    first = None
            if first and not first.find(r'web: the browser (keeps|may clear) the stored'):
                say('level 1: the page did not ask the browser to keep its storage')
                first = None
            if first:
                say('level 1: checkpoint, fall, rewarded video, continue and finish played; '
                    'the screenshot shows the level; the page asked to keep its storage')
                report_timings(first)
                downloads = os.path.join(work, 'downloads')
                os.makedirs(downloads)
                downloaded = page_replay_verifies_on_desktop(
                    browser, first, args.busgame, downloads,
                    os.path.join(out, 'level1-complete.png'), args.timeout)
                again = downloaded and play(
                    browser, base, 'scenarios/reload_keeps_coins.script', log, args.timeout,
                    on_line=press_back_in_menu(browser))
                if again:
                    say('reloaded: the coins and the unlocked level were kept; '
                        'the back button opened the exit page')
                    ok = (best_run_kept(browser, downloaded) and
                          desktop_replay_plays_on_page(browser, base, log, args.busgame, work,
                                                       os.path.join(out, 'replay.png'),
                                                       args.timeout) and
                          background_pauses_game_and_sound(browser, base, log, args.timeout) and
                          muted_is_silent(browser, base, log, args.timeout) and
                          exit_shows_end_screen(browser, base, log, args.timeout) and
                          tap_to_play_and_full_screen(browser, base, log, args.timeout) and
                          links_open_in_new_tabs(browser, base, log, args.timeout) and
                          one_store_for_two_tabs(browser, base, log, args.timeout) and
                          without_webgl2_says_so(browser, base, log, args.timeout) and
                          refused_store_plays_on(browser, base, log, args.timeout) and
                          plays_offline(browser, base, log, args.timeout, server) and
                          leaderboard_over_fetch(browser, base, log, args.timeout, args.busgame))
        for error in browser.errors:
            say('page error: ' + error)
        ok = ok and not browser.errors
    finally:
        browser.close()
        server.stop()
        if not args.out:
            shutil.rmtree(work, ignore_errors=True)
    say('passed' if ok else 'FAILED (console log: %s)' % os.path.join(out, 'console.log'))
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main())
