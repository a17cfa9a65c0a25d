#!/usr/bin/python3
"""The browser edition as a user meets it, in headless Chromium driven by Selenium.

Usage: test_page.py PAGE.html [SCREENSHOT_DIR]
The page is opened from its folder (file://), as a household would open the offline file.
"""

import os
import shutil
import sys
import tempfile
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

PAGE = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else None
SHOTS = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None
WAIT = 60  # seconds, only ever as an upper bound for a state that is waited for

# The 22 result labels in the bill's order, and bills worked by hand for the tariff (the
# amounts as the Greek page writes them; "-" for a hidden average).
LABELS = ["LabelDayEnergia", "LabelDayPagio", "LabelNightEnergia", "LabelNightPagio",
          "LabelSum1", "LabelMetPow", "LabelMetEnerg", "LabelMetLoipa", "LabelMetSum2",
          "LabelDianPow", "LabelDianEnerg", "LabelDianSum3", "LabelSkata1", "LabelSkata2",
          "LabelSkata3", "LabelSkata4", "LabelSkataSum4", "LabelSumAllNoFPA", "LabelSumAll",
          "LabelAverageDay", "LabelAverageNight", "LabelAverageAll"]
WORKED = [
    ("start values", {}, "89,65 1,58 32,40 4,17 127,80 0,44 6,66 0,78 7,88 1,62 23,87 25,49 "
     "13,02 14,86 3,74 0,81 32,43 193,59 218,65 0,150 0,089 0,129"),
    ("night tariff off", {"night": False}, "89,65 1,58 0,00 0,00 91,23 0,44 6,66 0,51 7,60 "
     "1,62 23,87 25,49 7,69 9,61 2,42 0,62 20,34 144,66 163,39 0,149 - -"),
    ("no day consumption", {"day": "0"}, "3,94 1,58 32,40 4,17 42,09 0,44 0,00 0,28 0,71 "
     "1,62 0,00 1,62 5,33 5,24 1,32 0,22 12,12 56,54 63,86 - 0,089 -"),
    ("day 800, top of the first price band", {"day": "800"}, "45,00 1,58 32,40 4,17 83,15 "
     "0,44 4,84 0,64 5,92 1,62 17,36 18,98 10,93 12,24 3,08 0,54 26,78 134,83 152,29 0,123 "
     "0,089 0,109"),
    ("day 801, second price band", {"day": "801"}, "62,88 1,58 32,40 4,17 101,03 0,44 4,85 "
     "0,64 5,93 1,62 17,38 19,00 10,93 12,24 3,08 0,63 26,89 152,85 172,63 0,149 0,089 0,123"),
]
ERRORS = {
    "EditDayKWH": "Λάθος αριθμός στο πεδίο kWh ημέρας. Ο αριθμός πρέπει να είναι ακέραιος και "
                  "θετικός.",
    "EditNightKWH": "Λάθος αριθμός στο πεδίο kWh νύχτας. Ο αριθμός πρέπει να είναι ακέραιος "
                    "και θετικός.",
    "EditDays": "Λάθος αριθμός στο πεδίο ημερών. Ο αριθμός πρέπει να είναι ακέραιος και όχι "
                "μηδενικός.",
}


def start_browser(language, width=900, height=800):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    profile = tempfile.mkdtemp(prefix="kvz-web-")
    for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic",
                 "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--disable-dev-shm-usage",
                 f"--user-data-dir={profile}", f"--lang={language}",
                 f"--window-size={width},{height}", "--hide-scrollbars"):
        options.add_argument(flag)
    options.add_experimental_option("prefs", {"intl.accept_languages": language})
    service = Service(shutil.which("chromedriver") or "/usr/bin/chromedriver")
    driver = webdriver.Chrome(service=service, options=options)
    driver.kvz_profile = profile
    return driver


def stop_browser(driver):
    driver.quit()
    shutil.rmtree(driver.kvz_profile, ignore_errors=True)


class PageTest(unittest.TestCase):
    language = "el-GR"

    @classmethod
    def setUpClass(cls):
        cls.driver = start_browser(cls.language)

    @classmethod
    def tearDownClass(cls):
        stop_browser(cls.driver)

    def setUp(self):
        self.driver.get("file://" + PAGE)
        self.until(lambda d: d.execute_script("return document.documentElement.dataset.ready"))

    # --- helpers ---------------------------------------------------------------------------
    def until(self, condition, message=""):
        return WebDriverWait(self.driver, WAIT).until(condition, message)

    def el(self, name):
        return self.driver.find_element(By.ID, name)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def settle(self):
        """Lets every task the page has queued run: two turns of the event loop."""
        self.driver.execute_async_script(
            "const done = arguments[0]; setTimeout(() => requestAnimationFrame(() => "
            "setTimeout(done, 0)), 0);")

    def focused(self):
        return self.js("return document.activeElement && document.activeElement.id")

    def amounts(self):
        out = []
        for name in LABELS:
            label = self.el(name)
            out.append(label.text.rsplit(": ", 1)[1] if label.is_displayed() else "-")
        return out

    def boxes_shown(self):
        return int(self.js("return Number(document.getElementById('MessageBox').dataset.shown"
                           " || 0)"))

    def wait_box(self):
        self.until(lambda d: d.execute_script(
            "return document.getElementById('MessageBox').open"), "no box opened")
        return self.el("MessageBoxText").text

    def close_box_with(self, key=Keys.ENTER):
        ActionChains(self.driver).send_keys(key).perform()
        self.until(lambda d: not d.execute_script(
            "return document.getElementById('MessageBox').open"), "the box stayed open")

    def type_into(self, name, text):
        field = self.el(name)
        field.click()
        field.send_keys(Keys.CONTROL, "a")
        field.send_keys(text)

    def set_quietly(self, name, text):
        """Puts text into a field without any event, as if typed but not yet committed."""
        self.js("document.activeElement.blur(); document.getElementById(arguments[0]).value ="
                " arguments[1];", name, text)


class GreekPage(PageTest):
    def test_worked_bills(self):
        for name, change, expected in WORKED:
            with self.subTest(name):
                self.setUp()
                if change.get("night") is False:
                    self.el("RadioButton2").click()
                if "day" in change:
                    self.type_into("EditDayKWH", change["day"])
                    self.el("EditDayKWH").send_keys(Keys.ENTER)
                self.settle()
                self.assertEqual(self.amounts(), expected.split())
                self.assertEqual(self.boxes_shown(), 0)

    def test_start(self):
        # The first bill is there at once, without the form's sample figures; the day field
        # has the focus with its text selected.
        self.assertEqual(self.el("LabelSumAll").text, "Σύνολο όλων με ΦΠΑ: 218,65")
        self.assertEqual(self.el("LabelDayPagio").text, "Πάγιο ημέρας: 1,58")
        self.assertEqual(self.focused(), "EditDayKWH")
        self.assertEqual(self.js("const e = document.activeElement; "
                                 "return e.value.substring(e.selectionStart, e.selectionEnd)"),
                         "1100")
        self.assertEqual(self.el("GroupBox5-title").text, "Επιλογή τιμολογίου KVZ μεταξύ Γ1 & Γ1Ν")
        self.assertEqual(self.el("RadioButton1").find_element(By.XPATH, "..").text,
                         "'Εχω νυχτερινό τιμολόγιο")

    def test_night_field_follows_the_tariff(self):
        self.type_into("EditNightKWH", "350")
        self.el("RadioButton2").click()
        self.settle()
        night = self.el("EditNightKWH")
        self.assertEqual(night.get_attribute("value"), "0")
        self.assertFalse(night.is_enabled())
        self.el("RadioButton1").click()
        self.settle()
        self.assertTrue(night.is_enabled())
        self.assertEqual(night.get_attribute("value"), "0")

    def test_every_trigger_shows_one_box(self):
        # A bad day field, then each way of committing: exactly one box each, the labels kept.
        def enter_in_day():
            self.js("document.getElementById('EditDayKWH').focus()")
            ActionChains(self.driver).send_keys(Keys.ENTER).perform()

        def tab_from_day():
            self.js("document.getElementById('EditDayKWH').focus()")
            ActionChains(self.driver).send_keys(Keys.TAB).perform()

        def key_in(name, key):
            def trigger():
                self.js("document.getElementById(arguments[0]).focus()", name)
                ActionChains(self.driver).send_keys(key).perform()
            return trigger

        def click_on(name):
            return lambda: self.el(name).click()

        triggers = {
            "Enter in the day field": enter_in_day,
            "Tab out of the day field": tab_from_day,
            "Enter in the VAT list": key_in("ComboBoxFPA", Keys.ENTER),
            "another VAT rate": key_in("ComboBoxFPA", Keys.DOWN),
            "another supply": key_in("ComboBoxKVA", Keys.DOWN),
            "the other tariff option": key_in("RadioButton1", Keys.RIGHT),
            "a click on the days field from the day field": lambda: (
                self.js("document.getElementById('EditDayKWH').focus()"),
                self.el("EditDays").click()),
        }
        for name, trigger in triggers.items():
            with self.subTest(name):
                self.setUp()
                before = self.amounts()
                self.set_quietly("EditDayKWH", "12x")
                trigger()
                self.assertEqual(self.wait_box(), ERRORS["EditDayKWH"])
                self.close_box_with(Keys.ENTER)
                self.settle()
                self.assertEqual(self.boxes_shown(), 1)
                self.assertEqual(self.amounts(), before)

    def test_error_boxes(self):
        # Each field's message, the first bad field only; OK is the default, Esc closes too;
        # the focus comes back and Enter leaves the field's text selected.
        cases = [
            ("EditDayKWH", {"EditDayKWH": "1.100", "EditDays": "0"}),
            ("EditNightKWH", {"EditNightKWH": "-5", "EditDays": "x"}),
            ("EditDays", {"EditDays": "0"}),
        ]
        for field, texts in cases:
            for key in (Keys.ENTER, Keys.ESCAPE):
                with self.subTest(field=field, key=key == Keys.ENTER and "Enter" or "Esc"):
                    self.setUp()
                    for name, text in texts.items():
                        self.set_quietly(name, text)
                    self.js("document.getElementById('EditDays').focus()")
                    ActionChains(self.driver).send_keys(Keys.ENTER).perform()
                    self.assertEqual(self.wait_box(), ERRORS[field])
                    self.assertEqual(self.el("MessageBoxCaption").text, "Error")
                    self.assertEqual(self.focused(), "MessageBoxOK")
                    self.close_box_with(key)
                    self.settle()
                    self.assertEqual(self.focused(), "EditDays")
                    self.assertTrue(self.js(
                        "const e = document.activeElement; return e.selectionStart === 0 && "
                        "e.selectionEnd === e.value.length"))
                    self.assertEqual(self.el("LabelSumAll").text, "Σύνολο όλων με ΦΠΑ: 218,65")
                    self.assertEqual(self.boxes_shown(), 1)

    def scheme(self):
        return (self.js("return getComputedStyle(document.getElementById('FormKVZ_Calcs'))"
                        ".backgroundColor"),
                self.el("Label1").value_of_css_property("color"))

    def test_look_forwards_and_backwards(self):
        self.js("document.getElementById('EditDays').focus()")
        look = self.el("ButtonLook")
        start = self.scheme()
        seen = []
        for _ in range(7):
            look.click()
            self.assertEqual(self.focused(), "EditDays")
            seen.append(self.js("return document.getElementById('FormKVZ_Calcs').dataset.look"))
        self.assertEqual(seen, ["1", "2", "3", "4", "5", "6", "0"])
        self.assertEqual(self.scheme(), start)
        # Shift+click from scheme 0: navy with yellow text; the bold labels stay grey.
        ActionChains(self.driver).key_down(Keys.SHIFT).click(look).key_up(Keys.SHIFT).perform()
        self.assertEqual(self.scheme(), ("rgb(0, 0, 128)", "rgba(255, 255, 0, 1)"))
        bold = self.el("LabelSumAll")
        self.assertEqual(bold.value_of_css_property("background-color"), "rgba(128, 128, 128, 1)")
        self.assertEqual(bold.value_of_css_property("color"), "rgba(255, 255, 0, 1)")
        self.assertEqual(self.el("LabelDayPagio").value_of_css_property("color"),
                         "rgba(255, 255, 0, 1)")
        self.assertEqual(self.el("EditDayKWH").value_of_css_property("background-color"),
                         "rgba(255, 255, 255, 1)")
        # After a Shift+click, a keyboard click steps backwards too.
        look.send_keys(Keys.SPACE)
        self.assertEqual(self.js("return document.getElementById('FormKVZ_Calcs').dataset.look"),
                         "5")

    def test_information_windows(self):
        self.el("ButtonVersion").click()
        text = self.wait_box()
        self.assertEqual(self.el("MessageBoxCaption").text, "Information")
        self.assertEqual(text.split("\n")[:2], ["Έκδοση: 1.8", "Ημερομηνία: 9/10/2012"])
        self.assertNotIn("\n\n", text)
        self.close_box_with(Keys.SPACE)
        self.assertEqual(self.focused(), "ButtonVersion")

        self.el("ButtonAbout").click()
        lines = self.wait_box().split("\n")
        self.assertEqual(lines[2:], ["", " https://kvz-calcs.example.org/",
                                     "e-mail: kvz-calcs@example.org"])
        self.close_box_with(Keys.ESCAPE)

        self.el("ButtonThesi").click()
        self.until(lambda d: d.execute_script(
            "return document.getElementById('PositionWindow').open"))
        self.assertEqual(self.el("PositionCaption").text, "Να ξεκαθαρίσουμε κάτι...")
        memo = self.el("PositionMemo")
        self.assertEqual(self.focused(), "PositionMemo")
        lines = memo.get_attribute("value").split("\n")
        self.assertEqual(lines[2:], ["", "https://kvz-calcs.example.org/",
                                     "e-mail: kvz-calcs@example.org"])
        size = self.js("const r = document.getElementById('PositionWindow')"
                       ".getBoundingClientRect(); return [r.width, r.height]")
        self.assertEqual(size, [640, 540])
        memo.send_keys("typed")
        self.assertNotIn("typed", memo.get_attribute("value"))
        ActionChains(self.driver).send_keys(Keys.ESCAPE).perform()
        self.settle()
        self.assertTrue(self.js("return document.getElementById('PositionWindow').open"))
        ActionChains(self.driver).send_keys(Keys.TAB).perform()
        self.assertEqual(self.focused(), "PositionOK")
        ActionChains(self.driver).send_keys(Keys.ENTER).perform()
        self.until(lambda d: not d.execute_script(
            "return document.getElementById('PositionWindow').open"))
        self.assertEqual(self.focused(), "ButtonThesi")

    def test_keyboard_only(self):
        # The form's tab order, from the day field round to it again.
        order = ["EditNightKWH", "EditDays", "ComboBoxKVA", "ComboBoxFPA", "ButtonLook",
                 "ButtonThesi", "ButtonAbout", "ButtonClose", "RadioButton1", "ButtonVersion"]
        seen = []
        for _ in order:
            ActionChains(self.driver).send_keys(Keys.TAB).perform()
            seen.append(self.focused())
        self.assertEqual(seen, order)
        # A new bill by keyboard alone: the days typed over, Enter.
        self.js("document.getElementById('EditDays').focus()")
        ActionChains(self.driver).send_keys("30", Keys.ENTER).perform()
        self.settle()
        self.assertNotEqual(self.el("LabelSumAll").text, "Σύνολο όλων με ΦΠΑ: 218,65")
        self.assertEqual(self.el("EditDays").get_attribute("value"), "30")
        # Enter on a button opens its box, Esc closes it and the focus comes back.
        self.js("document.getElementById('ButtonAbout').focus()")
        ActionChains(self.driver).send_keys(Keys.ENTER).perform()
        self.wait_box()
        self.close_box_with(Keys.ESCAPE)
        self.assertEqual(self.focused(), "ButtonAbout")

    def test_phone_viewport(self):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": 360, "height": 800, "deviceScaleFactor": 2, "mobile": True})
        try:
            self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True})
            self.setUp()
            report = self.js("""
                const out = {scrollWidth: document.documentElement.scrollWidth, problems: []};
                const boxes = [...document.querySelectorAll('#FormKVZ_Calcs .label, '
                    + '#FormKVZ_Calcs input, #FormKVZ_Calcs select, #FormKVZ_Calcs button, '
                    + '#FormKVZ_Calcs .group-title, #FormKVZ_Calcs .radio span')]
                    .filter((e) => e.offsetParent !== null && !(e.type === 'radio'))
                    .map((e) => [e.id || e.textContent, e.getBoundingClientRect()]);
                for (const [name, r] of boxes) {
                    if (r.left < 0 || r.right > 360.5) out.problems.push(name + ' outside');
                }
                for (let i = 0; i < boxes.length; i++)
                    for (let j = i + 1; j < boxes.length; j++) {
                        const [a, p] = boxes[i], [b, q] = boxes[j];
                        const overlap = Math.min(p.right, q.right) - Math.max(p.left, q.left);
                        const tall = Math.min(p.bottom, q.bottom) - Math.max(p.top, q.top);
                        if (overlap > 0.5 && tall > 0.5) out.problems.push(a + ' / ' + b);
                    }
                return out;""")
            if SHOTS:
                self.driver.save_screenshot(os.path.join(SHOTS, "web-360x800.png"))
            self.assertLessEqual(report["scrollWidth"], 360)
            self.assertEqual(report["problems"], [])
        finally:
            self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False})
            self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def test_form_size_screenshot(self):
        rect = self.js("const r = document.getElementById('FormKVZ_Calcs')"
                       ".getBoundingClientRect(); return [r.width, r.height]")
        self.assertEqual(rect, [495, 546])
        if SHOTS:
            self.el("FormKVZ_Calcs").screenshot(os.path.join(SHOTS, "web-495x546.png"))


class ServedPage(unittest.TestCase):
    """The folder on a web server: the service worker keeps the page working offline."""

    @classmethod
    def setUpClass(cls):
        import functools
        import http.server
        import threading
        class Quiet(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass

        handler = functools.partial(Quiet, directory=os.path.dirname(PAGE))
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.url = f"http://127.0.0.1:{cls.server.server_address[1]}/index.html"
        cls.driver = start_browser("el-GR")

    @classmethod
    def tearDownClass(cls):
        stop_browser(cls.driver)
        cls.server.server_close()

    def ready(self):
        WebDriverWait(self.driver, WAIT).until(
            lambda d: d.execute_script("return document.documentElement.dataset.ready"))

    def test_works_offline_once_visited(self):
        d = self.driver
        d.get(self.url)
        self.ready()
        # The worker has taken the page and its files into its cache.
        d.set_script_timeout(WAIT)
        d.execute_async_script(
            "const done = arguments[0]; navigator.serviceWorker.ready.then(() => done());")
        WebDriverWait(d, WAIT).until(lambda d: d.execute_script(
            "return navigator.serviceWorker.controller !== null") or d.refresh())
        self.server.shutdown()  # the host is gone
        self.server.server_close()
        d.execute_cdp_cmd("Network.enable", {})
        d.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        try:
            d.get(self.url)
            self.ready()
            self.assertEqual(d.find_element(By.ID, "LabelSumAll").text,
                             "Σύνολο όλων με ΦΠΑ: 218,65")
            manifest = d.execute_script(
                "return document.querySelector('link[rel=manifest]').href")
            self.assertTrue(manifest.endswith("/manifest.webmanifest"))
        finally:
            d.execute_cdp_cmd("Network.emulateNetworkConditions", {
                "offline": False, "latency": 0, "downloadThroughput": -1,
                "uploadThroughput": -1})


class EnglishPage(PageTest):
    language = "en-US"

    def test_point_as_separator(self):
        self.assertEqual(self.el("LabelSumAll").text, "Σύνολο όλων με ΦΠΑ: 218.65")
        self.assertEqual(self.el("LabelAverageDay").text, "Μέση τιμή kWh ημέρας με ΦΠΑ: 0.150")


if __name__ == "__main__":
    if not PAGE:
        sys.exit(__doc__)
    unittest.main(argv=sys.argv[:1], verbosity=2)
