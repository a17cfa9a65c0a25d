"""The three engines the page is proven in, behind one small interface for its tests.

  chromium  Blink: Debian's chromium through chromedriver (Selenium);
  webkit    WebKit, Safari's engine: WebKitGTK's MiniBrowser through WebKitWebDriver
            (Selenium), on the X display the test runs on (tests/xvfb.sh);
  firefox   Gecko: Debian's firefox-esr through puppeteer-core over WebDriver BiDi, in
            firefox_bridge.mjs beside this file.

Every call takes or gives plain data: a script is a function body that reads `arguments`;
places are CSS pixels of the viewport. Keys are named as the DOM names them ("Tab",
"Enter", "Escape", " ", "ArrowDown").
"""

import glob
import inspect
import json
import os
import shutil
import subprocess
import tempfile
import time

ENGINES = ("chromium", "webkit", "firefox")
WAIT = 60  # seconds, only ever as the upper bound of a state that is waited for


class Browser:
    engine = ""
    touch = True  # whether tap() is a real touch
    size = None  # the last resize's (width, height, phone)

    def lost(self, error):
        """Whether the error says the engine lost its page (a crash of its web process), after
        which the session is gone."""
        return False

    def js(self, script, *args):
        raise NotImplementedError

    def until(self, script, message="", *args):
        """Waits until the script's value (READERS in scope) is true, and returns it."""
        deadline = time.monotonic() + WAIT
        while True:
            value = self.read(script, *args)
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError(f"{self.engine}: waited {WAIT} s in vain: {message or script}")
            time.sleep(0.02)

    def load(self, url):
        """Opens the page and waits for its first bill (the page marks it ready once the bill's
        module has computed it: the first bill is in the page already, so nothing drawn tells)."""
        self.open(url)
        self.until("return document.documentElement.dataset.ready", "the first bill")

    def read(self, script, *args):
        """A script with the readers of what a person meets (READERS) in scope."""
        return self.js(READERS + script, *args)

    def shown(self, element_id):
        """Whether the engine draws the element (READERS' kvzShown)."""
        return self.read("return kvzShown(document.getElementById(arguments[0]))", element_id)

    def text(self, element_id):
        """The element's text as drawn, or None where it is not drawn."""
        return self.read("return kvzText(document.getElementById(arguments[0]))", element_id)

    def require_focus(self):
        """A page whose window has no keyboard focus gets no focus or blur events in some
        engines (WebKitGTK 2.54), unlike a browser that a user has just tapped: a test on it
        would prove nothing."""
        if not self.js("return document.hasFocus()"):
            raise AssertionError(f"{self.engine}: the browser's window does not have the "
                                 "keyboard focus, so the page gets no focus events")

    def spot(self, element_id, fraction=0.5, scroll=True):
        """A point where the element is drawn and would take a finger or the mouse: the
        vertical middle of its part in sight, at the fraction of its width given, after a
        scroll into view (unless told not to). Fails where the element is not drawn, out of
        sight, or where something else (a bar, a box, a hint) is on top of it there."""
        if scroll:
            # Scrolled as a finger scrolls, then the page's next frames drawn before the tap.
            self.js("document.getElementById(arguments[0]).scrollIntoView({block: 'center', "
                    "inline: 'nearest'}); return new Promise((done) => requestAnimationFrame("
                    "() => requestAnimationFrame(() => setTimeout(done, 0))))", element_id)
        place = self.read("""
            const e = document.getElementById(arguments[0]);
            if (!kvzShown(e)) return {error: 'it is not drawn'};
            const r = e.getBoundingClientRect();
            const v = window.visualViewport
                || {offsetLeft: 0, offsetTop: 0, width: innerWidth, height: innerHeight};
            const left = Math.max(r.left, v.offsetLeft);
            const right = Math.min(r.right, v.offsetLeft + v.width);
            const top = Math.max(r.top, v.offsetTop);
            const bottom = Math.min(r.bottom, v.offsetTop + v.height);
            if (right - left < 1 || bottom - top < 1) return {error: 'it is out of sight'};
            const x = Math.round(left + (right - left) * arguments[1]);
            const y = Math.round((top + bottom) / 2);
            const hit = document.elementFromPoint(x, y);
            if (!hit || (hit !== e && !e.contains(hit))) {
                const name = hit ? (hit.id || hit.closest('[id]')?.id || hit.className
                                    || hit.tagName) : 'nothing';
                return {error: `${name} is on top of it at ${x}, ${y}`};
            }
            return {x, y, scrollY};
        """, element_id, fraction)
        if "error" in place:
            raise AssertionError(f"{self.engine}: no tap or click can reach {element_id}: "
                                 f"{place['error']}")
        return place

    def click(self, element_id, fraction=0.5, shift=False):
        """A mouse click inside an element, at the fraction of its width given."""
        self.require_focus()
        place = self.spot(element_id, fraction)
        self.click_at(place["x"], place["y"], shift=shift)

    def tap(self, element_id, scroll=True, fraction=0.5):
        """A finger's tap on an element (a click where the engine's driver has no touch) where
        it is drawn, at the fraction of its width given; scroll=False taps it where it is on
        the screen. Gives how far the page scrolled from the moment of the tap."""
        self.require_focus()
        place = self.spot(element_id, fraction, scroll)
        self.tap_at(place["x"], place["y"])
        return self.js("return scrollY") - place["scrollY"]


# What a person meets, for the scripts of the tests: shown means drawn (checkVisibility with
# opacity and the visibility property, and a box of some size inside the page), never an
# attribute or a class that the page's own code sets; text is the text as drawn (innerText),
# its white space folded as a reader's eye folds a line break.
READERS = """
    const kvzShown = (e) => {
        if (!e) return false;
        if (typeof e.checkVisibility !== 'function') throw new Error('no checkVisibility');
        if (!e.checkVisibility({checkOpacity: true, checkVisibilityCSS: true})) return false;
        const r = e.getBoundingClientRect();
        const page = document.documentElement;
        return r.width > 0 && r.height > 0 && r.right + scrollX > 0 && r.bottom + scrollY > 0
            && r.left + scrollX < page.scrollWidth && r.top + scrollY < page.scrollHeight;
    };
    const kvzText = (e) => (kvzShown(e) ? e.innerText.replace(/\\s+/g, ' ').trim() : null);
"""


class SeleniumBrowser(Browser):
    def __init__(self, engine, language, minimum_font_size=None, force_dark=False,
                 wait_for_load=True):
        from selenium import webdriver

        self.engine = engine
        self.profile = tempfile.mkdtemp(prefix=f"kvz-{engine}-")
        if engine == "chromium":
            from selenium.webdriver.chrome.service import Service

            options = webdriver.ChromeOptions()
            options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
            for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic",
                         "--no-first-run", "--disable-background-networking",
                         "--disable-component-update", "--disable-sync",
                         "--disable-dev-shm-usage", f"--user-data-dir={self.profile}",
                         f"--lang={language}", "--window-size=1280,800", "--hide-scrollbars"):
                options.add_argument(flag)
            if force_dark:
                # The user's chrome://flags "Auto Dark Mode for Web Contents".
                options.add_argument("--blink-settings=forceDarkModeEnabled=true")
            prefs = {"intl.accept_languages": language}
            if minimum_font_size:
                prefs["webkit"] = {"webprefs": {"minimum_font_size": minimum_font_size}}
            options.add_experimental_option("prefs", prefs)
            if not wait_for_load:
                # The driver answers while a page loads (a test then waits for what it needs).
                options.page_load_strategy = "none"
            service = Service(shutil.which("chromedriver") or "/usr/bin/chromedriver")
            self.driver = webdriver.Chrome(service=service, options=options)
        else:
            options = webdriver.WebKitGTKOptions()
            options.binary_location = minibrowser()
            # Full screen: no toolbar, so that the window's size is the page's.
            for flag in ("--automation", "--full-screen"):
                options.add_argument(flag)
            # WebKitGTK takes the page's language from the environment, which the driver
            # and the browser inherit from this process.
            saved = {k: os.environ.get(k) for k in ("LANGUAGE", "LANG", "LC_ALL")}
            os.environ.update(LANGUAGE=language.replace("-", "_"),
                              LANG=language.replace("-", "_") + ".UTF-8")
            os.environ.pop("LC_ALL", None)
            driver = shutil.which("WebKitWebDriver") or "/usr/bin/WebKitWebDriver"
            try:
                # Selenium 4.8 (Debian 12) takes the driver's path, newer ones (Debian 13) a
                # service.
                if "service" in inspect.signature(webdriver.WebKitGTK.__init__).parameters:
                    from selenium.webdriver.webkitgtk.service import Service

                    self.driver = webdriver.WebKitGTK(service=Service(driver), options=options)
                else:
                    self.driver = webdriver.WebKitGTK(executable_path=driver, options=options)
            finally:
                for k, v in saved.items():
                    if v is None:
                        os.environ.pop(k, None)
                    else:
                        os.environ[k] = v
            self.touch = False
        self.driver.set_script_timeout(WAIT)
        self.take_focus()

    def take_focus(self):
        """Gives MiniBrowser's window the X input focus, as a user's tap gives a browser its
        window's, and waits for the page to have it. Under Xvfb without a window manager a
        new or resized window has none while the pointer is outside it, and WebKitGTK (2.54
        on purpose) then fires no focus or blur events. Chromium's and Firefox's headless
        windows have the focus by themselves."""
        if self.engine != "webkit":
            return
        xdotool = shutil.which("xdotool")
        if not xdotool:
            raise RuntimeError("xdotool is missing (Debian: xdotool): MiniBrowser's window "
                               "cannot be given the focus")
        # xdotool's own wait (--sync) was seen to give up on a busy machine while the window
        # was mapped again after a resize: asked again until it is found.
        deadline = time.monotonic() + WAIT
        while True:
            found = subprocess.run([xdotool, "search", "--onlyvisible", "--class", "MiniBrowser"],
                                   capture_output=True, text=True, timeout=WAIT).stdout.split()
            if found:
                break
            if time.monotonic() > deadline:
                raise AssertionError(f"webkit: MiniBrowser's window not found in {WAIT} s")
            time.sleep(0.1)
        subprocess.run([xdotool, "windowfocus", "--sync", found[-1]], timeout=WAIT, check=True)
        self.until("return document.hasFocus()", "MiniBrowser's window never had the focus")

    def quit(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    def open(self, url):
        self.driver.get(url)

    def back(self):
        """The browser's Back, as its button or a phone's Back key gives it."""
        self.driver.back()

    def forward(self):
        self.driver.forward()

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def _keys(self):
        from selenium.webdriver.common.keys import Keys

        return {"Tab": Keys.TAB, "Enter": Keys.ENTER, "Escape": Keys.ESCAPE, " ": Keys.SPACE,
                "ArrowDown": Keys.DOWN, "ArrowUp": Keys.UP, "ArrowRight": Keys.RIGHT,
                "ArrowLeft": Keys.LEFT, "Backspace": Keys.BACKSPACE}

    def press(self, key, shift=False):
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.keys import Keys

        chain = ActionChains(self.driver)
        if shift:
            chain.key_down(Keys.SHIFT)
        chain.send_keys(self._keys().get(key, key))
        if shift:
            chain.key_up(Keys.SHIFT)
        chain.perform()

    def type(self, text):
        from selenium.webdriver.common.action_chains import ActionChains

        ActionChains(self.driver).send_keys(text).perform()

    def click_at(self, x, y, shift=False):
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.keys import Keys

        chain = ActionChains(self.driver)
        if shift:
            chain.key_down(Keys.SHIFT)
        chain.w3c_actions.pointer_action.move_to_location(x, y)
        chain.w3c_actions.key_action.pause()
        chain.w3c_actions.pointer_action.click()
        chain.w3c_actions.key_action.pause()
        if shift:
            chain.key_up(Keys.SHIFT)
        chain.perform()

    def tap_at(self, x, y):
        if self.engine != "chromium":
            self.click_at(x, y)
            return
        for kind in ("touchStart", "touchEnd"):
            points = [{"x": x, "y": y}] if kind == "touchStart" else []
            self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                        {"type": kind, "touchPoints": points})

    def lost(self, error):
        # WebKitGTK's web process can crash, or be taken for hung by its driver on a busy
        # machine ("session deleted because of page crash or hang"): its driver then answers
        # with an error of its own, not a test's failed expectation.
        from selenium.common.exceptions import WebDriverException

        return self.engine == "webkit" and isinstance(error, WebDriverException)

    def resize(self, width, height, phone=False):
        self.size = (width, height, phone)
        if self.engine == "chromium":
            self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": height, "deviceScaleFactor": 2 if phone else 1,
                "mobile": phone})
            self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                        {"enabled": phone, "maxTouchPoints": 5})
            self.driver.execute_cdp_cmd("Emulation.setEmitTouchEventsForMouse",
                                        {"enabled": False})
        else:
            self.driver.set_window_size(width, height)
            self.take_focus()

    def print_pdf(self, path):
        """The page printed to A4 as its print rules lay it out, into a PDF file."""
        import base64

        if self.engine == "chromium":
            data = self.driver.execute_cdp_cmd("Page.printToPDF", {
                "paperWidth": 8.27, "paperHeight": 11.69, "preferCSSPageSize": True})["data"]
        else:
            from selenium.common.exceptions import WebDriverException

            try:
                data = self.driver.print_page()
            except WebDriverException as e:
                raise NotImplementedError(f"{self.engine}'s driver does not print: {e.msg}")
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def screenshot(self, path, element_id=None):
        """The page as drawn once its drawing has settled: shots are taken until two in a row
        are alike. WebKitGTK goes on drawing after a page has loaded and a test's checks have
        passed (a list's arrow, an image decoded late, the focus drawn once the window is
        active), so that its first shot differs from one run to the next."""
        from selenium.webdriver.common.by import By

        def take():
            if element_id:
                return self.driver.find_element(By.ID, element_id).screenshot_as_png
            return self.driver.get_screenshot_as_png()

        shot, deadline = take(), time.monotonic() + WAIT
        while True:
            again = take()
            if again == shot:
                break
            if time.monotonic() > deadline:
                raise AssertionError(f"{self.engine}: the page was still being drawn "
                                     f"after {WAIT} s")
            shot = again
        with open(path, "wb") as f:
            f.write(shot)


class FirefoxBrowser(Browser):
    engine = "firefox"

    def __init__(self, language, touch=False):
        here = os.path.dirname(os.path.abspath(__file__))
        self.process = subprocess.Popen(
            ["node", os.path.join(here, "firefox_bridge.mjs"), language]
            + (["touch"] if touch else []),
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, encoding="utf-8")

    def call(self, op, **fields):
        self.process.stdin.write(json.dumps(dict(fields, op=op)) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError(f"firefox: the bridge ended (exit {self.process.wait()})")
        answer = json.loads(line)
        if "error" in answer:
            raise RuntimeError(f"firefox: {op}: {answer['error']}")
        return answer["value"]

    def quit(self):
        try:
            self.process.stdin.write(json.dumps({"op": "quit"}) + "\n")
            self.process.stdin.close()
            self.process.wait(timeout=WAIT)
        except (OSError, subprocess.TimeoutExpired):
            self.process.kill()

    def open(self, url):
        self.call("goto", url=url)

    def back(self):
        """The browser's Back, as its button or a phone's Back key gives it."""
        self.call("back")

    def forward(self):
        self.call("forward")

    def js(self, script, *args):
        return self.call("evaluate", script=script, args=list(args))

    def press(self, key, shift=False):
        self.call("press", key=key, shift=shift)

    def type(self, text):
        self.call("type", text=text)

    def click_at(self, x, y, shift=False):
        self.call("click", x=x, y=y, shift=shift)

    def tap_at(self, x, y):
        self.call("tap", x=x, y=y)

    def resize(self, width, height, phone=False):
        self.call("viewport", width=width, height=height, phone=phone)

    def print_pdf(self, path):
        self.call("pdf", file=path)

    def screenshot(self, path, element_id=None):
        clip = None
        if element_id:
            clip = self.js("const r = document.getElementById(arguments[0])"
                           ".getBoundingClientRect(); return {x: r.left + scrollX, "
                           "y: r.top + scrollY, width: r.width, height: r.height}", element_id)
        self.call("screenshot", file=path, clip=clip)


def minibrowser():
    found = sorted(glob.glob("/usr/lib/*/webkit2gtk-4.*/MiniBrowser"))
    if not found:
        raise RuntimeError("WebKitGTK's MiniBrowser is missing (Debian: webkit2gtk-driver)")
    return found[-1]


def start(engine, language="el-GR", touch=False, **settings):
    """A browser of the engine. touch: a touch screen is the main pointer, where the engine
    must know it at start (Firefox; Chromium's is set with the size, WebKit's driver has
    none). settings: Chromium's minimum_font_size, force_dark and wait_for_load (False: the
    driver answers while a page loads)."""
    if engine == "firefox":
        return FirefoxBrowser(language, touch)
    return SeleniumBrowser(engine, language, **settings)

