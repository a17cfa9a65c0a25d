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

    def js(self, script, *args):
        raise NotImplementedError

    def until(self, script, message="", *args):
        """Waits until the script's value is true, and returns it."""
        deadline = time.monotonic() + WAIT
        while True:
            value = self.js(script, *args)
            if value:
                return value
            if time.monotonic() > deadline:
                raise AssertionError(f"{self.engine}: waited {WAIT} s in vain: {message or script}")
            time.sleep(0.02)

    def centre(self, element_id, fraction=0.5, scroll=True):
        """Scrolls an element into view (unless told not to) and gives a point inside it: its
        vertical middle, at the given fraction of its width."""
        return self.js("""
            const e = document.getElementById(arguments[0]);
            if (arguments[2]) e.scrollIntoView({block: 'center', inline: 'nearest'});
            const r = e.getBoundingClientRect();
            return [Math.round(r.left + r.width * arguments[1]), Math.round(r.top + r.height / 2)];
        """, element_id, fraction, scroll)

    def click(self, element_id, fraction=0.5, shift=False):
        """A mouse click inside an element, at the fraction of its width given."""
        self.click_at(*self.centre(element_id, fraction), shift=shift)

    def tap(self, element_id, scroll=True):
        """A finger's tap on an element (a click where the engine's driver has no touch);
        scroll=False taps it where it is on the screen."""
        self.tap_at(*self.centre(element_id, scroll=scroll))


class SeleniumBrowser(Browser):
    def __init__(self, engine, language, minimum_font_size=None, force_dark=False):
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

    def quit(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    def open(self, url):
        self.driver.get(url)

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

    def resize(self, width, height, phone=False):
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

    def screenshot(self, path, element_id=None):
        if element_id:
            from selenium.webdriver.common.by import By

            self.driver.find_element(By.ID, element_id).screenshot(path)
        else:
            self.driver.save_screenshot(path)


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
    none). settings: Chromium's minimum_font_size and force_dark."""
    if engine == "firefox":
        return FirefoxBrowser(language, touch)
    return SeleniumBrowser(engine, language, **settings)

