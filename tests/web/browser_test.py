#!/usr/bin/env python3
"""The web version in a real browser (headless Chromium through ChromeDriver).

Serves the site on 127.0.0.1 and, as a phone (844x390 CSS pixels at a pixel
ratio of 3) and as a tablet (1180x820 at 2):
  - taps the start screen and waits for the menu; no request leaves the site;
  - in the Sandbox, drags the on-screen stick with a finger and sees the
    hero run, taps the jump button and sees it rise;
  - stores coins the way the game does, closes the browser, opens it again
    on the same profile and finds them kept;
  - stops the server and plays from the offline copy;
  - measures the time to the menu and the frames a second, and takes
    screenshots.
Touches go through the DevTools protocol (Input.dispatchTouchEvent), as a
touch screen delivers them. The page's ?debug hooks (window.hatheist) read
the run's state.

  browser_test.py --site web --out build-web/browser
Prints one line per check and ends with "browser: N passed, M failed".
"""
import argparse
import functools
import http.server
import json
import math
import os
import shutil
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

PHONE = dict(name='phone', width=844, height=390, ratio=3)
TABLET = dict(name='tablet', width=1180, height=820, ratio=2)


# --- the site --------------------------------------------------------------
class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{'.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json',
                             '.data': 'application/octet-stream', '.js': 'text/javascript'})

    def log_message(self, *args):
        pass


class Site:
    def __init__(self, folder):
        handler = functools.partial(SiteHandler, directory=folder)
        self.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.origin = 'http://127.0.0.1:%d' % self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        if self.thread:
            self.server.shutdown()
            self.server.server_close()
            self.thread = None


# --- the browser -----------------------------------------------------------
def find_program(setting, names):
    if os.environ.get(setting):
        return os.environ[setting]
    for n in names:
        path = shutil.which(n)
        if path:
            return path
    sys.exit('browser_test: none of %s found on PATH (or set %s)' % (', '.join(names), setting))


class Browser:
    def __init__(self, profile, device):
        opts = webdriver.ChromeOptions()
        opts.binary_location = find_program('HATHEIST_CHROMIUM', ['chromium', 'chromium-browser', 'google-chrome'])
        flags = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update', '--disable-sync',
                 '--disable-default-apps', '--mute-audio', '--autoplay-policy=user-gesture-required',
                 # WebGL 2 on the CPU: SwiftShader through ANGLE.
                 '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                 '--user-data-dir=' + profile,
                 '--window-size=%d,%d' % (device['width'], device['height'])]
        if hasattr(os, 'geteuid') and os.geteuid() == 0:
            flags.append('--no-sandbox')  # Chromium refuses to start as root without it
        for f in flags:
            opts.add_argument(f)
        opts.set_capability('goog:loggingPrefs', {'performance': 'ALL', 'browser': 'ALL'})
        driver = find_program('HATHEIST_CHROMEDRIVER', ['chromedriver'])
        self.d = webdriver.Chrome(service=Service(driver), options=opts)
        self.device = device
        self.cdp('Emulation.setDeviceMetricsOverride',
                 {'width': device['width'], 'height': device['height'],
                  'deviceScaleFactor': device['ratio'], 'mobile': True, 'screenOrientation':
                  {'type': 'landscapePrimary', 'angle': 90}})
        self.cdp('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})

    def cdp(self, method, params=None):
        return self.d.execute_cdp_cmd(method, params or {})

    def js(self, script, *args):
        return self.d.execute_script(script, *args)

    def wait(self, what, test, timeout=60.0, step=0.05):
        end = time.time() + timeout
        last = None
        while time.time() < end:
            last = test()
            if last:
                return last
            time.sleep(step)
        problem = self.js('return window.hatheist && (hatheist.problem || hatheist.log.slice(-5).join(" | "))')
        raise TimeoutError('%s: not within %.0f s (page: %s)' % (what, timeout, problem))

    def state(self):
        return self.js('return window.hatheist && hatheist.started && hatheist.summary ? hatheist.summary() : null')

    def touch(self, kind, points):
        self.cdp('Input.dispatchTouchEvent',
                 {'type': kind, 'touchPoints': [{'x': x, 'y': y, 'id': i} for i, (x, y) in points]})

    def tap(self, x, y):
        self.touch('touchStart', [(0, (x, y))])
        time.sleep(0.08)
        self.touch('touchEnd', [])

    def screenshot(self, path):
        shot = self.cdp('Page.captureScreenshot', {'format': 'png'})
        import base64
        with open(path, 'wb') as f:
            f.write(base64.b64decode(shot['data']))

    def requests(self):
        """(document, address) of every request since the last call."""
        seen = []
        for entry in self.d.get_log('performance'):
            msg = json.loads(entry['message'])['message']
            if msg.get('method') == 'Network.requestWillBeSent':
                seen.append((msg['params'].get('documentURL', ''), msg['params']['request']['url']))
        return seen

    def quit(self):
        self.d.quit()


# --- the checks ------------------------------------------------------------
class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0
        self.facts = {}

    def check(self, name, ok, detail=''):
        if ok:
            self.passed += 1
        else:
            self.failed += 1
        print('%s %s%s' % ('ok  ' if ok else 'FAIL', name, (': ' + detail) if detail else ''), flush=True)
        return ok

    def run(self, name, fn):
        try:
            fn()
        except Exception as e:  # a check that cannot finish has failed; the others still run
            self.check(name, False, '%s: %s' % (type(e).__name__, e))


def open_game(b, site, query, tap=True):
    """Opens the page, taps its start button as a finger would, and waits for the first frames."""
    b.d.get(site.origin + '/?' + query)
    b.wait('the page loads the game', lambda: b.js('return !!(window.hatheist && hatheist.ready)'), 120)
    if tap:
        box = b.js('const r = document.getElementById("play").getBoundingClientRect();'
                   'return [r.left + r.width / 2, r.top + r.height / 2]')
        b.tap(box[0], box[1])
    b.wait('the game starts', lambda: b.js('return hatheist.started'), 10)
    return b.wait('the first frames', lambda: (b.state() or {}).get('frames', 0) > 2 and b.state(), 60)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--site', default='web')
    ap.add_argument('--out', default='build-web/browser')
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    site = Site(os.path.abspath(args.site))
    checks = Checks()
    work = tempfile.mkdtemp(prefix='hatheist-browser-')
    shots = []

    def shot(b, name):
        path = os.path.join(args.out, name)
        b.screenshot(path)
        shots.append(path)

    try:
        # --- phone: start screen, tap, menu, requests ------------------------
        phone_profile = os.path.join(work, 'phone')
        b = Browser(phone_profile, PHONE)
        try:
            def menu():
                b.d.get(site.origin + '/?debug')
                b.wait('the play button', lambda: b.js('return !!(window.hatheist && hatheist.ready)'), 120)
                shot(b, 'phone-start.png')
                open_game(b, site, 'debug')
                s = b.wait('the menu, faded in', lambda: (lambda s: s and s['active_scene'] == 'Menu'
                                                          and s['game_time'] > 3.0 and s)(b.state()), 60)
                checks.check('a tap on the start screen opens the menu', s['active_scene'] == 'Menu'
                             and s['errors'] == 0, json.dumps({k: s[k] for k in ('active_scene', 'errors')}))
                size = b.js('const c = document.getElementById("canvas");'
                            'return [c.width, c.height, innerWidth, innerHeight, devicePixelRatio]')
                checks.check('the canvas has the device\'s pixels', size[0] == round(size[2] * size[4])
                             and size[1] == round(size[3] * size[4]), 'canvas %dx%d for %dx%d at %g' % tuple(size))
                scroll = b.js('scrollBy(0, 200); return [scrollX, scrollY, document.documentElement.scrollHeight'
                              ' <= innerHeight, getComputedStyle(document.body).touchAction]')
                checks.check('the page neither scrolls nor lets fingers pan or zoom',
                             scroll[0] == 0 and scroll[1] == 0 and scroll[2] and scroll[3] == 'none', str(scroll))
                shot(b, 'phone-menu.png')
                log = b.js('return hatheist.log.join("\\n")')
                checks.check('the remote configuration comes from the site\'s folder',
                             'Remote configuration: 1 values fetched' in log,
                             next((l for l in log.splitlines() if 'Remote configuration' in l), 'no remote configuration line'))
                # What the page and its service worker asked for (the browser's own
                # pages, such as the first empty tab, are not the game's).
                ours = [u for doc, u in b.requests() if doc.startswith(site.origin + '/')]
                foreign = [u for u in ours
                           if not (u.startswith(site.origin + '/') or u.startswith('data:') or u.startswith('blob:'))]
                loaded = any(u.endswith('/hatheist.wasm') for u in ours)
                checks.check('no request leaves the site', loaded and not foreign,
                             '%d requests, all to %s' % (len(ours), site.origin) if loaded and not foreign
                             else 'wasm seen: %s; elsewhere: %s' % (loaded, ', '.join(foreign[:5])))
            checks.run('phone menu', menu)

            def saves():
                before = b.js('return hatheist.progress().coins')
                persisted = b.js('return hatheist.persisted || 0')
                after = b.js('return hatheist.addCoins(25)')
                checks.check('coins are added as the game adds them', after == before + 25, '%s -> %s' % (before, after))
                b.wait('the write reaching the browser storage',
                       lambda: b.js('return (hatheist.persisted || 0) > arguments[0]', persisted), 10)
                checks.facts['coins'] = after
                b.d.refresh()
                open_game(b, site, 'debug')
                kept = b.js('return hatheist.progress().coins')
                checks.check('a reload keeps the saved progress', kept == after, 'coins %s after the reload' % kept)
            checks.run('saves across a reload', saves)
        finally:
            b.quit()

        def closed_browser():
            # The whole browser closed and opened again on the same profile.
            b2 = Browser(phone_profile, PHONE)
            try:
                open_game(b2, site, 'debug')
                kept = b2.js('return hatheist.progress().coins')
                checks.check('closing the browser keeps the saved progress', kept == checks.facts.get('coins'),
                             'coins %s' % kept)
                text = b2.js('return hatheist.readFile("/data/settings.json")')
                checks.check('the progress is in the data folder\'s settings', '"LevelData"' in text)
            finally:
                b2.quit()
        checks.run('saves across a closed browser', closed_browser)

        # --- phone: the Sandbox, a drag and a tap ----------------------------
        b = Browser(os.path.join(work, 'sandbox'), PHONE)
        try:
            def sandbox():
                open_game(b, site, 'debug&scene=Sandbox')
                s = b.wait('the hero standing', lambda: (lambda s: s and s.get('player', {}).get('grounded')
                                                         and s['frames'] > 30 and s)(b.state()), 60)
                start = s['player']['position']
                w, h = PHONE['width'], PHONE['height']
                # The stick: a finger down on the left half, moved right and held there.
                x0, y0 = w * 0.2, h * 0.7
                b.touch('touchStart', [(0, (x0, y0))])
                for i in range(1, 11):
                    b.touch('touchMove', [(0, (x0 + 6 * i, y0))])
                    time.sleep(0.03)
                held_until = time.time() + 2.0
                while time.time() < held_until:
                    b.touch('touchMove', [(0, (x0 + 60, y0 + (0.5 if int(time.time() * 10) % 2 else 0)))])
                    time.sleep(0.1)
                shot(b, 'phone-sandbox-drag.png')
                b.touch('touchEnd', [])
                moved = b.state()['player']['position']
                dx = moved[0] - start[0]
                dist = math.hypot(moved[0] - start[0], moved[2] - start[2])
                checks.check('a finger on the stick moves the hero', dist > 1.0,
                             'moved %.2f m (x %.2f) from %s' % (dist, dx, [round(v, 2) for v in start]))
                # The jump button: a tap, and the hero rises.
                b.wait('the hero landing', lambda: b.state()['player']['grounded'], 10)
                ground = b.state()['player']['position'][1]
                jx = w - 280 * h / 1080.0
                jy = h - 280 * h / 1080.0
                b.tap(jx, jy)
                top = ground
                end = time.time() + 1.5
                while time.time() < end:
                    top = max(top, b.state()['player']['position'][1])
                    time.sleep(0.03)
                checks.check('a tap on the jump button makes the hero jump', top > ground + 0.3,
                             'rose %.2f m' % (top - ground))
                time.sleep(1.0)
                shot(b, 'phone-sandbox.png')
                # Frames a second, drawn by the CPU (SwiftShader), at the phone's 2532x1170 pixels.
                f0, t0 = b.state()['frames'], time.time()
                time.sleep(5.0)
                fps = (b.state()['frames'] - f0) / (time.time() - t0)
                checks.facts['fps_phone'] = round(fps, 1)
                checks.check('the Sandbox runs in the browser', fps > 1.0, '%.1f frames a second' % fps)
            checks.run('phone sandbox', sandbox)
        finally:
            b.quit()

        # --- tablet: menu and Sandbox pictures, and the frame rate ------------
        b = Browser(os.path.join(work, 'tablet'), TABLET)
        try:
            def tablet():
                open_game(b, site, 'debug')
                b.wait('the menu, faded in', lambda: (lambda s: s and s['active_scene'] == 'Menu'
                                                      and s['game_time'] > 3.0)(b.state()), 60)
                shot(b, 'tablet-menu.png')
                open_game(b, site, 'debug&scene=Sandbox')
                b.wait('the hero standing', lambda: (lambda s: s and s.get('player', {}).get('grounded')
                                                     and s['game_time'] > 2.0)(b.state()), 60)
                shot(b, 'tablet-sandbox.png')
                f0, t0 = b.state()['frames'], time.time()
                time.sleep(5.0)
                fps = (b.state()['frames'] - f0) / (time.time() - t0)
                checks.facts['fps_tablet'] = round(fps, 1)
                size = b.js('const c = document.getElementById("canvas"); return [c.width, c.height]')
                checks.check('the tablet gets its own size', size == [2360, 1640], str(size))
                rotate = 'return getComputedStyle(document.getElementById("rotate")).display'
                shown_landscape = b.js(rotate)
                b.cdp('Emulation.setDeviceMetricsOverride',
                      {'width': TABLET['height'], 'height': TABLET['width'], 'deviceScaleFactor': TABLET['ratio'],
                       'mobile': True, 'screenOrientation': {'type': 'portraitPrimary', 'angle': 0}})
                shown_portrait = b.wait('the turn-me picture', lambda: b.js(rotate) != 'none' and b.js(rotate), 5)
                checks.check('held upright, the page asks to be turned', shown_landscape == 'none'
                             and shown_portrait != 'none', 'landscape %s, portrait %s' % (shown_landscape, shown_portrait))
            checks.run('tablet', tablet)
        finally:
            b.quit()

        # --- time to the menu, first visit and again; then offline ------------
        b = Browser(os.path.join(work, 'timing'), PHONE)
        try:
            def timing():
                for visit in ('first', 'again'):
                    b.d.get(site.origin + '/?debug&autostart')
                    ms = b.wait('the menu', lambda: b.js(
                        'const s = window.hatheist && hatheist.started && hatheist.summary();'
                        'return s && s.active_scene === "Menu" ? performance.now() : 0'), 120, 0.02)
                    checks.facts['menu_ms_' + visit] = round(ms)
                    checks.check('the menu opens on the %s visit' % visit, ms > 0, '%.0f ms after opening the page' % ms)
                    if visit == 'first':
                        # The service worker takes the page over once it has stored every file.
                        b.wait('the offline copy', lambda: b.js(
                            'return !!(navigator.serviceWorker && navigator.serviceWorker.controller)'), 60, 0.2)
                        # What a phone needs to offer "Add to Home screen" / "Install app".
                        manifest = b.cdp('Page.getAppManifest')
                        errors = b.cdp('Page.getInstallabilityErrors').get('installabilityErrors', [])
                        checks.check('the site can be added to a home screen',
                                     manifest.get('url', '').endswith('/manifest.webmanifest')
                                     and not manifest.get('errors') and not errors,
                                     json.dumps(errors or manifest.get('errors') or 'manifest and icons accepted'))
                site.stop()
                b.d.get(site.origin + '/?debug&autostart')
                s = b.wait('the menu without the server', lambda: (lambda s: s and s['active_scene'] == 'Menu'
                                                                   and s)(b.state()), 60)
                checks.check('the game plays offline once visited', s['active_scene'] == 'Menu')
            checks.run('timing and offline', timing)
        finally:
            b.quit()
    finally:
        site.stop()
        shutil.rmtree(work, ignore_errors=True)

    with open(os.path.join(args.out, 'facts.json'), 'w') as f:
        json.dump(dict(checks.facts, screenshots=shots), f, indent=1)
    print('facts: ' + json.dumps(checks.facts))
    print('screenshots: ' + ' '.join(shots))
    print('browser: %d passed, %d failed' % (checks.passed, checks.failed))
    return 0 if checks.failed == 0 else 1


if __name__ == '__main__':
    sys.exit(main())
