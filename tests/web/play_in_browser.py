#!/usr/bin/python3
"""Plays the page in Debian's headless Chromium (software WebGL 2) on a phone-sized screen.

Each step opens the page with a scenario script (tests/web/*.script, the grammar of
`busgame run`) named in the address; the game writes its progress, the script's outcome and its
timings to the browser's console, read back here through the DevTools protocol. The steps share
one browser profile, so the second sees what the first left in IndexedDB.

Exit code 0 when every step passed; the lines starting 'web-test:' say what happened.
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
import zlib

import websocket

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', '..', 'platform', 'web'))
import serve  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
PHONE = {'width': 844, 'height': 390, 'deviceScaleFactor': 1, 'mobile': True}


def say(text):
    print('web-test: ' + text, flush=True)


class Browser:
    """Headless Chromium and one page in it, driven over the DevTools protocol."""

    def __init__(self, profile, timeout):
        self.timeout = timeout
        self.process = subprocess.Popen(
            ['chromium', '--headless', '--no-sandbox', '--use-angle=swiftshader',
             '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--no-first-run',
             '--no-default-browser-check', '--remote-debugging-port=0',
             '--user-data-dir=' + profile, 'about:blank'],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
            text=True)
        self.socket = websocket.create_connection(self._devtools_address(), timeout=timeout)
        self.socket.settimeout(None)  # the page may say nothing for a while
        self.next_id = 0
        self.events = queue.Queue()
        self.replies = {}
        self.lock = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()
        target = self.call('Target.createTarget', url='about:blank')['targetId']
        self.session = self.call('Target.attachToTarget', targetId=target,
                                 flatten=True)['sessionId']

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
                self.events.put(None)
                return
            if 'id' in message:
                with self.lock:
                    self.replies[message['id']] = message
                    self.lock.notify_all()
            else:
                self.events.put(message)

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

    def page(self, method, **params):
        return self.call(method, session=self.session, **params)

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


class Step:
    """One page load with a script: its console lines, until the game says it finished."""

    def __init__(self, browser, address, log):
        self.browser = browser
        self.address = address
        self.log = log
        self.lines = []

    def run(self, until, timeout, screenshot_when=None, screenshot_path=None, on_line=None):
        """Reads the console until `until(line)`; False after `timeout` s. A screenshot is
        taken 3 s after the first line that holds `screenshot_when`; `on_line` sees every line."""
        browser = self.browser
        browser.page('Page.navigate', url=self.address)
        deadline = time.monotonic() + timeout
        screenshot_at = None
        while time.monotonic() < deadline:
            if screenshot_at and time.monotonic() >= screenshot_at:
                self._screenshot(screenshot_path)
                screenshot_at = None
            try:
                event = browser.events.get(timeout=1)
            except queue.Empty:
                continue
            if event is None:
                raise RuntimeError('the browser closed')
            for line in self._console_lines(event):
                self.lines.append(line)
                self.log.write(line + '\n')
                if on_line:
                    on_line(line)
                if screenshot_when and screenshot_when in line and screenshot_path:
                    screenshot_at = time.monotonic() + 3
                    screenshot_when = None
                if until(line):
                    return True
        return False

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
    frames = step.find(r'web: (\d+) animation frames, ([\d.]+) ms of work each, the slowest ([\d.]+) ms')
    if first:
        say(f'first frame {first.group(1)} ms after the page opened')
    if frames:
        say(f'{frames.group(1)} animation frames, {frames.group(2)} ms of work each, the slowest '
            f'{frames.group(3)} ms (software WebGL)')


def press_back_in_menu(browser):
    """Presses the browser's back button once the menu's main page opens."""
    def on_line(line):
        if line == 'menu: main page':
            browser.page('Runtime.evaluate', expression='history.back()')
    return on_line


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


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('--site', required=True, help='the built page folder')
    parser.add_argument('--out', default=None,
                        help='folder for the console log and the screenshot (default: temporary)')
    parser.add_argument('--timeout', type=float, default=300, help='seconds per step')
    args = parser.parse_args()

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

    server = serve.make_server(site)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = 'http://127.0.0.1:%d/' % server.server_address[1]
    browser = Browser(os.path.join(work, 'profile'), 60)
    ok = False
    try:
        browser.page('Emulation.setDeviceMetricsOverride', **PHONE)
        browser.page('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=5)
        browser.page('Runtime.enable')
        browser.page('Page.enable')
        picture = os.path.join(out, 'level1.png')
        with open(os.path.join(out, 'console.log'), 'w') as log:
            first = play(browser, base, 'scenarios/level1_second_chance.script', log,
                         args.timeout, screenshot_when=': level 1',
                         screenshot_path=picture)
            if first and not os.path.exists(picture):
                say('level 1: no screenshot was taken')
                first = None
            if first:
                wrong = level_in_view(picture)
                if wrong:
                    say('level 1: the screenshot shows no level: ' + wrong)
                    first = None
            if first:
                say('level 1: checkpoint, fall, rewarded video, continue and finish played; '
                    'the screenshot shows the level')
                report_timings(first)
                again = play(browser, base, 'scenarios/reload_keeps_coins.script', log,
                             args.timeout, on_line=press_back_in_menu(browser))
                if again:
                    say('reloaded: the coins and the unlocked level were kept; '
                        'the back button opened the exit page')
                    ok = refused_store_plays_on(browser, base, log, args.timeout)
    finally:
        browser.close()
        server.shutdown()
        if not args.out:
            shutil.rmtree(work, ignore_errors=True)
    say('passed' if ok else 'FAILED (console log: %s)' % os.path.join(out, 'console.log'))
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main())
