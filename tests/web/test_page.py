#!/usr/bin/python3
"""The browser edition as a user meets it, in one of the three engines phones and desktops run.

Usage: test_page.py ENGINE PAGE.html [SCREENSHOT_DIR [TEST...]]
  ENGINE is chromium, webkit or firefox (browsers.py); webkit needs an X display.
The page is opened from its folder (file://), as a household would open the offline file: at
a desktop's size (1280 × 800), a tablet's (768 × 1024) and two phones' (360 × 800 and
390 × 844, touch where the engine's driver has it).
"""

import base64
import contextlib
import hashlib
import json
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browsers  # noqa: E402

ENGINE = sys.argv[1] if len(sys.argv) > 1 else None
PAGE = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None
SHOTS = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else None

# The 22 result labels in the bill's order.
LABELS = ["LabelDayEnergia", "LabelDayPagio", "LabelNightEnergia", "LabelNightPagio",
          "LabelSum1", "LabelMetPow", "LabelMetEnerg", "LabelMetLoipa", "LabelMetSum2",
          "LabelDianPow", "LabelDianEnerg", "LabelDianSum3", "LabelSkata1", "LabelSkata2",
          "LabelSkata3", "LabelSkata4", "LabelSkataSum4", "LabelSumAllNoFPA", "LabelSumAll",
          "LabelAverageDay", "LabelAverageNight", "LabelAverageAll"]
# The answer key of bills worked by hand (amounts as the Greek page writes them, "-" for a
# hidden average); KVZ_WORKED_BILLS names another (a rehearsal of new rates).
WORKED_BILLS = os.environ.get("KVZ_WORKED_BILLS") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "worked_bills.json")
with open(WORKED_BILLS, encoding="utf-8") as f:
    WORKED = {b["name"]: b for b in json.load(f)["bills"]}


# The tariff's figures (KVZ_TARIFF names another file, as the build's setting does).
TARIFF = os.environ.get("KVZ_TARIFF") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "billing", "tariff.json")


def per_mwh(name):
    """A rate of the tariff per kWh as a hint states it per MWh ("8,74")."""
    import decimal
    with open(TARIFF, encoding="utf-8") as f:
        figure = next(x for x in json.load(f)["figures"] if x["name"] == name)
    return f"{decimal.Decimal(figure['value']) * 1000:.2f}".replace(".", ",")


def worked(name):
    """The 22 amounts of a bill of the answer key, in the labels' order."""
    return [WORKED[name]["amounts"][label] for label in LABELS]


# Two bills of the answer key that the tests below start from or come to (a rehearsal's key,
# which has bills of its own, runs only the tests that take each of its bills).
DAY_800 = worked("day 800, top of the first price band") if len(WORKED) > 3 else None
TOTAL = ("Σύνολο όλων με ΦΠΑ: " + WORKED["start values"]["amounts"]["LabelSumAll"]
         if "start values" in WORKED else None)


def page_bill(night, day, night_kwh, days, vat=0, supply=0):
    """The amounts by label of a bill of tests/web/page_bills.json, the bills that the
    program gives, which billing_page_bills holds to the bill."""
    with open(PAGE_BILLS, encoding="utf-8") as f:
        for bill in json.load(f)["bills"]:
            if (bill["night"], bill["day"], bill["nightKwh"], bill["days"], bill["vat"],
                    bill["supply"]) == (night, day, night_kwh, days, str(vat), str(supply)):
                return dict(zip(LABELS, bill["amounts"]))
    raise LookupError(f"no page bill {night} {day} {night_kwh} {days} {vat} {supply}")
ERRORS = {
    "EditDayKWH": "Λάθος αριθμός στο πεδίο kWh ημέρας. Ο αριθμός πρέπει να είναι ακέραιος και "
                  "θετικός.",
    "EditNightKWH": "Λάθος αριθμός στο πεδίο kWh νύχτας. Ο αριθμός πρέπει να είναι ακέραιος "
                    "και θετικός.",
    "EditDays": "Λάθος αριθμός στο πεδίο ημερών. Ο αριθμός πρέπει να είναι ακέραιος και όχι "
                "μηδενικός.",
}


def missing(test, what):
    """A tool the test needs is missing: the test is skipped, or fails where the run must be
    whole (KVZ_STRICT_DEPENDENCIES, which every test of a strict build is given)."""
    if os.environ.get("KVZ_STRICT_DEPENDENCIES", "").lower() in ("1", "on", "y", "yes", "true"):
        test.fail(f"{what}, and KVZ_STRICT_DEPENDENCIES is on")
    test.skipTest(what)


PAGE_BILLS = os.environ.get("KVZ_PAGE_BILLS") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "page_bills.json")
# What a screen reader meets, in the page's order: the tariff choice, the fields with their
# captions, each group with its lines and subtotal, the totals, the buttons.
READING_ORDER = [
    "GroupBox5", "RadioButton1", "RadioButton2", "Label1", "Label4", "EditDayKWH", "Label5",
    "EditNightKWH", "Label2", "EditDays", "Label3", "ComboBoxKVA", "Label17", "ComboBoxFPA",
    "GroupBox1", "LabelDayPagio", "LabelNightPagio", "LabelDayEnergia", "LabelNightEnergia",
    "LabelSum1", "GroupBox2", "LabelMetPow", "LabelMetEnerg", "LabelMetLoipa", "LabelMetSum2",
    "GroupBox3", "LabelDianPow", "LabelDianEnerg", "LabelDianSum3", "GroupBox4", "LabelSkata1",
    "LabelSkata2", "LabelSkata3", "LabelSkata4", "LabelSkataSum4", "LabelSumAllNoFPA",
    "LabelSumAll", "LabelAverageDay", "LabelAverageNight", "LabelAverageAll", "ButtonLook",
    "ButtonThesi", "ButtonVersion", "ButtonAbout", "ButtonClose"]
# The form's tab order, from the day field round to it again (the selected option stands for
# its group).
TAB_ORDER = ["EditNightKWH", "EditDays", "ComboBoxKVA", "ComboBoxFPA", "ButtonLook",
             "ButtonThesi", "ButtonAbout", "ButtonClose", "RadioButton1", "ButtonVersion",
             "EditDayKWH"]
# The contrast of a colour with another, as WCAG measures it.
CONTRAST = """
    const lum = (c) => {
        const [r, g, b] = c.match(/[\\d.]+/g).slice(0, 3).map((v) => {
            v = Number(v) / 255;
            return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
        });
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const contrast = (a, b) => {
        const [x, y] = [lum(a), lum(b)].sort((p, q) => q - p);
        return (x + 0.05) / (y + 0.05);
    };
"""

# Every text drawn in the form and in the total's bar against the ground it is drawn on (the
# first ancestor with a colour of its own), READERS and CONTRAST in scope: those below
# 4.5 : 1, or 3 : 1 for large text (24 px, or 18.66 px bold). A disabled control's text is
# exempt, as it is in WCAG.
READABLE = """
    const ground = (e) => {
        for (let n = e; n; n = n.parentElement) {
            const c = getComputedStyle(n).backgroundColor;
            const v = c.match(/[\\d.]+/g).map(Number);
            if (v.length < 4 || v[3] > 0) return c;
        }
        return 'rgb(255, 255, 255)';
    };
    const poor = [];
    for (const root of [document.getElementById('FormKVZ_Calcs'), document.getElementById('TotalBar')]) {
        for (const e of [root, ...root.querySelectorAll('*')]) {
            const own = [...e.childNodes].some((n) => n.nodeType === 3 && n.data.trim());
            const field = e.matches('input:not([type=radio]), select');
            if (!(own || field) || !kvzShown(e) || e.closest('.only-for-readers, option')
                || e.closest(':disabled')) continue;
            const s = getComputedStyle(e);
            const size = parseFloat(s.fontSize);
            const large = size >= 24 || (size >= 18.66 && Number(s.fontWeight) >= 700);
            const ratio = contrast(s.color, field ? s.backgroundColor : ground(e));
            if (ratio < (large ? 3 : 4.5))
                poor.push(`${e.id || e.className || e.tagName} "${(e.innerText || e.value).trim()
                    .slice(0, 30)}" ${ratio.toFixed(2)}`);
        }
    }
    return poor;
"""

# The total's bar as drawn (READERS in scope): whether it is, its text, whether it lies inside
# the visual viewport, and the controls (fields, lists, buttons, options and the fields'
# captions) that it is drawn over.
BAR = """
    const bar = document.getElementById('TotalBar');
    const r = bar.getBoundingClientRect();
    const view = window.visualViewport
        || {offsetTop: 0, height: innerHeight};
    const shown = kvzShown(bar);
    const covers = !shown ? [] : [...document.querySelectorAll(
        '#FormKVZ_Calcs input, #FormKVZ_Calcs select, #FormKVZ_Calcs button, #FormKVZ_Calcs label')]
        .filter((c) => {
            if (!kvzShown(c)) return false;
            const q = c.getBoundingClientRect();
            return Math.min(r.right, q.right) - Math.max(r.left, q.left) > 0.5
                && Math.min(r.bottom, q.bottom) - Math.max(r.top, q.top) > 0.5;
        }).map((c) => c.id || c.getAttribute('for') || c.textContent.trim());
    return {shown, text: kvzText(bar),
            inside: r.bottom <= view.offsetTop + view.height + 0.5 && r.top >= view.offsetTop - 0.5,
            covers};
"""


class PageTest(unittest.TestCase):
    language = "el-GR"
    size = (1280, 800)
    phone = False

    @classmethod
    def setUpClass(cls):
        cls.b = browsers.start(ENGINE, cls.language, touch=cls.phone)
        try:
            cls.b.resize(*cls.size, phone=cls.phone)
        except Exception:
            cls.b.quit()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.b.quit()

    @classmethod
    def new_browser(cls):
        """A new session in place of a lost one, at the size the test had."""
        size = cls.b.size or (*cls.size, cls.phone)
        try:
            cls.b.quit()
        except Exception:
            pass
        cls.b = browsers.start(ENGINE, cls.language, touch=cls.phone)
        cls.b.resize(*size)

    def setUp(self):
        # A box that the last test closed gives its step of the tab's history back
        # (history.back(), which the browser does a moment later): the page is opened anew
        # once that is done, or the step back would take the tab from the new page. (A box
        # the last test left open keeps its step, and nothing is pending.)
        try:
            self.b.until("return !(history.state && history.state.kvzBox) "
                         "|| document.querySelector('dialog[open]') !== null",
                         "the last box's step of history given back")
        except Exception:  # a browser whose page is gone: a new session follows below
            pass
        for attempt in range(2):
            try:
                self.b.load("file://" + PAGE)
                break
            except Exception as error:
                if attempt or not self.b.lost(error):
                    raise
                # The engine lost its page while it loaded, as a user's browser can: the user
                # opens it again. Said, so that a run that needs it shows.
                print(f"{ENGINE}: the browser lost its page ({str(error).strip()}); a new session",
                      file=sys.stderr)
                self.new_browser()
        self.b.require_focus()
        # Each message box as the engine draws it, counted as it opens.
        self.b.read("""
            window.kvzBoxesDrawn = 0;
            const box = document.getElementById('MessageBox');
            new MutationObserver(() => {
                if (box.open && kvzShown(box)) window.kvzBoxesDrawn += 1;
            }).observe(box, {attributes: true, attributeFilter: ['open']});""")

    # --- helpers ---------------------------------------------------------------------------
    def js(self, script, *args):
        return self.b.js(script, *args)

    def text(self, name):
        """The element's text as drawn (None where it is not drawn)."""
        return self.b.text(name)

    def value(self, name):
        return self.js("return document.getElementById(arguments[0]).value", name)

    def focused(self):
        return self.js("return document.activeElement && document.activeElement.id")

    def focus(self, name):
        self.js("document.getElementById(arguments[0]).focus()", name)

    def settle(self):
        """Lets every task the page has queued run: two turns of the event loop."""
        self.js("return new Promise((done) => setTimeout(() => requestAnimationFrame(() => "
                "setTimeout(done, 0)), 0))")

    def amounts(self):
        """The 22 amounts as drawn; "-" for a label that is not drawn."""
        return self.b.read("""
            return arguments[0].map((name) => {
                const text = kvzText(document.getElementById(name));
                return text === null ? '-' : text.split(': ').pop();
            });""", LABELS)

    def whole_text_selected(self):
        return self.js("const e = document.activeElement; return e.selectionStart === 0 && "
                       "e.selectionEnd === e.value.length && e.value.length > 0")

    def boxes_shown(self):
        """How many message boxes have been drawn since the page opened (BOX_WATCH)."""
        return int(self.js("return window.kvzBoxesDrawn || 0"))

    def box_open(self, name="MessageBox"):
        return self.b.shown(name)

    def wait_box(self):
        """Waits for the message box to be drawn, and gives its text as drawn, line breaks
        kept."""
        self.b.until("return kvzShown(document.getElementById('MessageBox'))", "no box opened")
        return self.js("return document.getElementById('MessageBoxText').innerText")

    def wait_closed(self, name="MessageBox"):
        self.b.until("return !kvzShown(document.getElementById(arguments[0]))",
                     f"{name} stayed open", name)

    def close_box_with(self, key="Enter"):
        self.b.press(key)
        self.wait_closed()
        self.settle()

    def tap_ok(self):
        self.b.tap("MessageBoxOK")
        self.wait_closed()

    def set_quietly(self, name, text):
        """Puts text into a field without any event, as if typed but not yet committed."""
        self.js("document.activeElement.blur(); document.getElementById(arguments[0]).value ="
                " arguments[1];", name, text)

    def type_over(self, name, text):
        """A click into a field (which selects its text), then the new number typed."""
        self.b.click(name)
        self.settle()
        self.b.type(text)

    def shot(self, name):
        if SHOTS:
            self.b.screenshot(os.path.join(SHOTS, f"{ENGINE}-{name}.png"))

    def total_bar(self):
        """The total's bar as drawn: whether it is, its text, whether it is inside the visual
        viewport, and the controls drawn under it."""
        return self.b.read(BAR)

    def press_on(self, name):
        """A tap on a touch screen, a click with a mouse."""
        if self.phone:
            self.b.tap(name)
        else:
            self.b.click(name)

    def look_index(self):
        """Which of the seven schemes the form is drawn in, told by its colours: the form's
        ground and a caption's text, against each scheme's pair resolved by the engine."""
        return self.js("""
            const probe = document.createElement('span');
            document.body.appendChild(probe);
            const resolve = (c) => { probe.style.color = c; return getComputedStyle(probe).color; };
            const form = document.getElementById('FormKVZ_Calcs');
            const drawn = [getComputedStyle(form).backgroundColor,
                           getComputedStyle(document.getElementById('Label1')).color];
            const schemes = JSON.parse(form.dataset.schemes).map((pair) => pair.map(resolve));
            probe.remove();
            const found = schemes.findIndex((pair) => pair[0] === drawn[0] && pair[1] === drawn[1]);
            return found < 0 ? null : String(found);""")


class BillTables:
    """The bill's own tables at the size of the class, each label read as drawn: the worked
    bills, typed in as a user types them, and the page's bills (tests/web/page_bills.json,
    which billing_page_bills holds to the bill): every case of the averages, the tariff's
    limits and some hundreds of the golden table's seeded bills, each put into the fields and
    committed by Enter in the days field."""

    def test_worked_bills(self):
        """Each bill of the answer key, its inputs put in as a user puts them (the tariff
        option tapped, each number typed over its field's start value and Enter, each list's
        item chosen), and each amount it was worked for as drawn."""
        fields = {"day": "EditDayKWH", "night": "EditNightKWH", "days": "EditDays"}
        lists = {"supply": "ComboBoxKVA", "vat": "ComboBoxFPA"}
        self.assertTrue(WORKED)
        for bill in WORKED.values():
            with self.subTest(bill["name"]):
                self.setUp()
                inputs = bill["inputs"]
                if inputs.get("nightTariff") is False:
                    self.press_on("RadioButton2")
                for key, name in lists.items():
                    if key in inputs:
                        self.js("""const list = document.getElementById(arguments[0]);
                                   list.focus();
                                   list.value = arguments[1];
                                   list.dispatchEvent(new Event('change', {bubbles: true}));""",
                                name, inputs[key])
                for key, name in fields.items():
                    if key in inputs:
                        self.press_on(name)
                        self.settle()
                        self.b.type(inputs[key])
                        self.b.press("Enter")
                        self.settle()
                self.settle()
                drawn = dict(zip(LABELS, self.amounts()))
                self.assertEqual({n: drawn[n] for n in bill["amounts"]}, bill["amounts"])
                self.assertEqual(self.boxes_shown(), 0)

    def test_page_bills(self):
        with open(PAGE_BILLS, encoding="utf-8") as f:
            bills = json.load(f)["bills"]
        wrong = self.b.read("""
            const $ = (id) => document.getElementById(id);
            const enter = () => $('EditDays').dispatchEvent(new KeyboardEvent('keydown',
                {key: 'Enter', code: 'Enter', keyCode: 13, bubbles: true, cancelable: true}));
            const wrong = [];
            arguments[0].forEach((bill, i) => {
                $('RadioButton1').checked = bill.night;
                $('RadioButton2').checked = !bill.night;
                $('ComboBoxFPA').selectedIndex = Number(bill.vat);
                $('ComboBoxKVA').selectedIndex = Number(bill.supply);
                $('EditDayKWH').value = bill.day;
                $('EditNightKWH').value = bill.nightKwh;
                $('EditDays').value = bill.days;
                enter();
                const drawn = arguments[1].map((name) => {
                    const text = kvzText($(name));
                    return text === null ? null : text.split(': ').pop();
                });
                if (JSON.stringify(drawn) !== JSON.stringify(bill.amounts))
                    wrong.push({bill: i, expected: bill.amounts, drawn});
            });
            return wrong;""", bills, LABELS)
        self.assertEqual(self.boxes_shown(), 0)
        self.assertEqual(wrong[:3], [], f"{len(wrong)} of {len(bills)} bills drawn wrong")


class Printed:
    """The page printed to A4 after a bill (to PDF, read back by pdftotext): one page, the
    title, the inputs as text with the chosen tariff only, every amount drawn on the screen
    exactly once, and no buttons, hints or bar."""

    def test_printed_bill(self):
        import collections
        import re
        import shutil
        import subprocess
        import tempfile

        self.press_on("EditDayKWH")
        self.settle()
        self.b.type("800")
        self.b.press("Enter")
        self.settle()
        drawn = [t for t in (self.text(n) for n in LABELS) if t is not None]
        buttons = [self.text(n) for n in ("ButtonLook", "ButtonThesi", "ButtonVersion",
                                          "ButtonAbout", "ButtonClose")]
        hints = self.b.read("return [...document.querySelectorAll('.hint')]"
                            ".map((e) => e.textContent)")
        with tempfile.TemporaryDirectory() as folder:
            pdf = os.path.join(folder, "bill.pdf")
            try:
                self.b.print_pdf(pdf)
            except NotImplementedError as e:
                self.skipTest(str(e))  # the engine's driver does not print
            # The printed bill is read with poppler's tools, where the engine prints.
            for tool in ("pdftotext", "pdfinfo"):
                if not shutil.which(tool):
                    missing(self, f"{tool} is missing (Debian: poppler-utils)")
            if SHOTS:
                shutil.copyfile(pdf, os.path.join(SHOTS, f"{ENGINE}-{self.size[0]}x"
                                                  f"{self.size[1]}-printed.pdf"))
            pages = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True,
                                   check=True).stdout
            text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True,
                                  text=True, check=True).stdout
        self.assertRegex(pages, r"(?m)^Pages:\s+1$", "one A4 page")
        words = " ".join(text.split())
        self.assertIn("Υπολογισμός αξίας ηλεκτρικής ενέργειας μέσω KVZ", words)
        # The inputs as text.
        self.assertIn("'Εχω νυχτερινό τιμολόγιο", words)
        self.assertNotIn("Δεν έχω νυχτερινό τιμολόγιο", words)
        for value in ("800", "600", "125", "1X35", "13%"):
            self.assertRegex(words, rf"(?<![\d,]){re.escape(value)}(?![\d,])", value)
        # Each amount drawn on the screen once, with its caption.
        for caption, count in collections.Counter(drawn).items():
            head, _, amount = caption.rpartition(": ")
            found = re.findall(rf"(?<!\w){re.escape(head)}: {re.escape(amount)}(?![\d,])", words)
            self.assertEqual(len(found), count, caption)
        for absent in buttons + hints:
            self.assertNotIn(absent, words)


class BackClosesABox:
    """A phone's Back, or the browser's, with a box open."""

    def test_back_closes_a_box(self):
        """The browser's Back closes an open box and stays on the page, with its bill and the
        focus where the box's own way out leaves it; Forward does not open the box again."""
        # Opened from another page, so that Back has somewhere to leave to (Firefox's first
        # page of a tab takes the place of its blank one).
        self.b.open("about:blank")
        self.b.load("file://" + PAGE)
        for button, box in (("ButtonVersion", "MessageBox"), ("ButtonAbout", "MessageBox"),
                            ("ButtonThesi", "PositionWindow")):
            with self.subTest(button):
                url = self.js("return location.href")
                self.press_on(button)
                self.b.until(f"return kvzShown(document.getElementById('{box}'))", box)
                self.b.back()
                self.wait_closed(box)
                self.settle()
                self.assertEqual(self.js("return location.href"), url)
                self.assertEqual(self.text("LabelSumAll"), TOTAL)
                self.assertEqual(self.focused(), button)
                self.b.forward()
                self.settle()
                self.settle()
                self.assertFalse(self.box_open(box))
                self.assertEqual(self.js("return location.href"), url)
        # With no box open, Back leaves the page, as before.
        self.js("window.kvzThisPage = true")
        self.b.back()
        self.b.until("return window.kvzThisPage === undefined", "Back did not leave the page")


class OpenedAgain:
    """A page that a household leaves and comes back to by Back, or reloads, is whole: the
    form as it was left with its bill (the back/forward cache kept the page), or the start
    form with the start bill (the page opened anew), never some controls given back and others
    not. A reload is a coming back without the back/forward cache in every engine."""

    def state(self):
        return self.js("""
            const $ = (id) => document.getElementById(id);
            return [$('EditDayKWH').value, $('EditNightKWH').value, $('EditDays').value,
                    $('ComboBoxKVA').selectedIndex, $('ComboBoxFPA').selectedIndex,
                    $('RadioButton1').checked];""")

    def test_a_page_opened_again_is_whole(self):
        for way in ("Back", "reload"):
            with self.subTest(way):
                self.b.open("about:blank")
                self.b.load("file://" + PAGE)
                start = (self.state(), self.amounts())
                self.press_on("RadioButton2")
                for name in ("ComboBoxKVA", "ComboBoxFPA"):
                    self.js("""const list = document.getElementById(arguments[0]);
                               list.focus();
                               list.selectedIndex = 2;
                               list.dispatchEvent(new Event('change', {bubbles: true}));""", name)
                self.press_on("EditDayKWH")
                self.settle()
                self.b.type("800")
                self.b.press("Enter")
                self.settle()
                left = (self.state(), self.amounts())
                self.assertNotEqual(left, start)
                self.js("window.kvzLeftHere = true")
                if way == "Back":
                    self.b.open("about:blank")
                    self.b.back()
                else:
                    self.js("location.reload()")
                self.b.until("return document.getElementById('EditDayKWH') !== null && "
                             "document.documentElement.dataset.ready && "
                             "(arguments[0] === 'Back' || !window.kvzLeftHere)",
                             "the page again", way)
                self.settle()
                kept = self.js("return window.kvzLeftHere === true")
                print(f"{ENGINE}: after {way} the page was "
                      f"{'kept by the back/forward cache' if kept else 'opened anew'}",
                      file=sys.stderr)
                self.assertIn((self.state(), self.amounts()), [start, left])


class HintsHeard:
    """What a screen reader is given of each hint of the form (its tooltips), as the engine's
    accessibility tree holds it. Chromium only: the tree is read through its DevTools."""

    def test_hints_reach_a_screen_reader(self):
        if ENGINE != "chromium":
            self.skipTest("the accessibility tree is read through Chromium's DevTools")
        import xml.etree.ElementTree as ET

        form = ET.parse(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                     "ui", "FormKVZ_Calcs.ui"))
        hints = {w.get("name"): w.find("property[@name='toolTip']/string").text
                 for w in form.iter("widget") if w.find("property[@name='toolTip']") is not None}
        hints = {name: hint for name, hint in hints.items() if "{" not in hint}
        self.assertIn("EditDayKWH", hints)
        d = self.b.driver
        d.execute_cdp_cmd("Accessibility.enable", {})
        root = d.execute_cdp_cmd("DOM.getDocument", {})["root"]["nodeId"]
        unheard = {}
        for name, hint in hints.items():
            node = d.execute_cdp_cmd("DOM.querySelector", {"nodeId": root,
                                                           "selector": f"#{name}"})["nodeId"]
            ax = d.execute_cdp_cmd("Accessibility.getPartialAXTree",
                                   {"nodeId": node, "fetchRelatives": False})["nodes"][0]
            heard = " ".join((ax.get(k) or {}).get("value", "") for k in ("name", "description"))
            if hint not in heard:
                unheard[name] = heard
        self.assertEqual(unheard, {})


class DesktopPage(BillTables, Printed, BackClosesABox, OpenedAgain, HintsHeard, PageTest):

    def test_start(self):
        # The first bill is there at once, without the form's sample figures; the day field
        # has the focus with its text selected.
        self.assertEqual(self.text("LabelSumAll"), TOTAL)
        self.assertEqual(self.text("LabelDayPagio"),
                         "Πάγιο ημέρας: " + WORKED["start values"]["amounts"]["LabelDayPagio"])
        self.assertEqual(self.focused(), "EditDayKWH")
        self.assertTrue(self.whole_text_selected())
        self.assertEqual(self.text("GroupBox5-title"), "Επιλογή τιμολογίου KVZ μεταξύ Γ1 & Γ1Ν")
        self.assertEqual(self.js("return document.getElementById('RadioButton1').parentNode"
                                 ".textContent"), "'Εχω νυχτερινό τιμολόγιο")
        self.shot("1280x800")

    def test_page_head(self):
        head = self.js("""
            const meta = (n) => (document.querySelector(`meta[name="${n}"]`) || {}).content;
            return [document.documentElement.lang, meta('viewport'), meta('theme-color'),
                    (meta('description') || '').length,
                    document.querySelectorAll('[tabindex]:not([tabindex="0"]):not([tabindex="-1"])').length];""")
        self.assertEqual(head[:3], ["el", "width=device-width, initial-scale=1", "#808080"])
        self.assertGreater(head[3], 50)
        self.assertEqual(head[4], 0, "no positive tabindex")
        # The window's caption is the tab's.
        self.assertEqual(self.js("return document.title"),
                         "Υπολογισμός αξίας ηλεκτρικής ενέργειας μέσω KVZ")

    def test_reading_order(self):
        # The page's order is the screen's: a screen reader reads the options, then the fields
        # with their captions, then each group with its subtotal inside it.
        order = self.js("""
            return [...document.querySelectorAll('#FormKVZ_Calcs [id]')].map((e) => e.id)
                .filter((id) => arguments[0].includes(id));""", READING_ORDER)
        self.assertEqual(order, READING_ORDER)
        groups = self.js("""
            return ['LabelSum1', 'LabelMetSum2', 'LabelDianSum3', 'LabelSkataSum4'].map((n) =>
                document.getElementById(n).closest('[role=group]').getAttribute('aria-labelledby'));""")
        self.assertEqual(groups, ["GroupBox1-title", "GroupBox2-title", "GroupBox3-title",
                                  "GroupBox4-title"])
        # A caption beside a field is its label: a click on it takes the field.
        self.b.click("Label2")
        self.assertEqual(self.focused(), "EditDays")

    def test_click_into_a_selected_field_selects_all(self):
        # Wherever a click lands in a field, also one that has the focus with its text
        # selected, the whole text ends up selected, so typing replaces the number.
        for fraction in (0.85, 0.15, 0.5):
            with self.subTest(fraction=fraction):
                self.setUp()
                self.assertTrue(self.whole_text_selected())
                self.b.click("EditDayKWH", fraction)
                self.settle()
                self.assertTrue(self.whole_text_selected())
                self.b.type("800")
                self.b.press("Enter")
                self.settle()
                self.assertEqual(self.value("EditDayKWH"), "800")
                self.assertEqual(self.amounts(), DAY_800)
                # After Enter, a click selects the whole text again.
                self.b.click("EditDayKWH", 0.9)
                self.settle()
                self.assertTrue(self.whole_text_selected())

    def test_every_trigger_shows_one_box(self):
        # A bad day field, then each way of committing: exactly one box each, the labels kept.
        def key_in(name, key, shift=False):
            def trigger():
                self.focus(name)
                self.b.press(key, shift)
            return trigger

        triggers = {
            "Enter in the day field": key_in("EditDayKWH", "Enter"),
            "Tab out of the day field": key_in("EditDayKWH", "Tab"),
            "Shift+Tab out of the day field": key_in("EditDayKWH", "Tab", True),
            "Enter in the VAT list": key_in("ComboBoxFPA", "Enter"),
            "another VAT rate": key_in("ComboBoxFPA", "ArrowDown"),
            "another supply": key_in("ComboBoxKVA", "ArrowDown"),
            "the other tariff option": key_in("RadioButton1", "ArrowRight"),
            "a click on the days field from the day field": lambda: (
                self.focus("EditDayKWH"), self.b.click("EditDays")),
        }
        for name, trigger in triggers.items():
            with self.subTest(name):
                self.setUp()
                before = self.amounts()
                self.set_quietly("EditDayKWH", "12x")
                trigger()
                self.assertEqual(self.wait_box(), ERRORS["EditDayKWH"])
                self.close_box_with("Enter")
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
            for key in ("Enter", "Escape"):
                with self.subTest(field=field, key=key):
                    self.setUp()
                    for name, text in texts.items():
                        self.set_quietly(name, text)
                    self.focus("EditDays")
                    self.b.press("Enter")
                    self.assertEqual(self.wait_box(), ERRORS[field])
                    self.assertEqual(self.text("MessageBoxCaption"), "Error")
                    self.assertEqual(self.focused(), "MessageBoxOK")
                    self.close_box_with(key)
                    self.assertEqual(self.focused(), "EditDays")
                    self.assertTrue(self.whole_text_selected())
                    self.assertEqual(self.text("LabelSumAll"), TOTAL)
                    self.assertEqual(self.boxes_shown(), 1)

    def test_screen_reader_told_each_new_bill(self):
        # The live region says the total as drawn, once per bill that changes it, with the
        # night field's change of state, as the window's notification does; a bill that
        # changes nothing, or one an error box refuses, says nothing; the bill that mends a
        # slip is said.
        self.b.read("""
            window.kvzSaid = [];
            const notice = document.getElementById('SpokenNotice');
            new MutationObserver(() => window.kvzSaid.push(notice.textContent))
                .observe(notice, {childList: true, characterData: true, subtree: true});""")
        said = lambda: self.js("return window.kvzSaid")  # noqa: E731
        self.assertEqual(self.b.read("""
            const n = document.getElementById('SpokenNotice');
            return [n.getAttribute('role'), n.getAttribute('aria-live'), n.checkVisibility(),
                    document.getElementById('LabelSumAll').getAttribute('aria-live')];"""),
            ["status", "polite", True, None])
        self.type_over("EditDayKWH", "800")
        self.b.press("Enter")
        self.b.until("return window.kvzSaid.length === 1", "nothing said after Enter")
        self.assertEqual(said(), [self.text("LabelSumAll")])
        self.b.press("Enter")
        self.settle()
        self.assertEqual(len(said()), 1, "a bill that changed nothing was said")
        self.b.click("RadioButton2")
        self.b.until("return window.kvzSaid.length === 2", "nothing said after the option")
        self.assertEqual(said()[1], f"kWh: Νύχτας 0, ανενεργό. {self.text('LabelSumAll')}")
        self.set_quietly("EditDays", "0")
        self.focus("EditDays")
        self.b.press("Enter")
        self.assertEqual(self.wait_box(), ERRORS["EditDays"])
        self.close_box_with("Enter")
        self.assertEqual(len(said()), 2, "a refused bill was said")
        # The slip mended back to the last good number: the bill, the one before the slip, is
        # said again, so that the mend is heard taken.
        self.type_over("EditDays", "125")
        self.b.press("Enter")
        self.b.until("return window.kvzSaid.length === 3", "nothing said after the mend")
        self.assertEqual(said()[2].strip(), self.text("LabelSumAll"))

    def click_look(self, times=1, shift=False):
        """Clicks on Look, each click at another place of the button than the one before,
        so that no engine takes two of them for a double click (whose second press steps by
        nothing, as in the window)."""
        for _ in range(times):
            self.look_side = 0.8 if getattr(self, "look_side", 0.8) == 0.2 else 0.2
            self.b.click("ButtonLook", self.look_side, shift=shift)

    def scheme(self):
        return self.js("return [getComputedStyle(document.getElementById('FormKVZ_Calcs'))"
                       ".backgroundColor, getComputedStyle(document.getElementById('Label1'))"
                       ".color]")

    def test_look_forwards_and_backwards(self):
        self.focus("EditDays")
        start = self.scheme()
        seen = []
        for _ in range(7):
            self.click_look()
            self.assertEqual(self.focused(), "EditDays")
            seen.append(self.look_index())
        self.assertEqual(seen, ["1", "2", "3", "4", "5", "6", "0"])
        self.assertEqual(self.scheme(), start)
        # Shift+click from scheme 0: navy with yellow text; the bold labels stay grey.
        self.click_look(shift=True)
        self.assertEqual(self.scheme(), ["rgb(0, 0, 128)", "rgb(255, 255, 0)"])
        colours = self.js("""
            const s = (n) => getComputedStyle(document.getElementById(n));
            return [s('LabelSumAll').backgroundColor, s('LabelSumAll').color,
                    s('LabelDayPagio').color, s('EditDayKWH').backgroundColor];""")
        self.assertEqual(colours, ["rgb(128, 128, 128)", "rgb(255, 255, 0)",
                                   "rgb(255, 255, 0)", "rgb(255, 255, 255)"])
        # After a Shift+click, a keyboard click steps backwards too.
        self.focus("ButtonLook")
        self.b.press(" ")
        self.assertEqual(self.look_index(), "5")

    def test_every_scheme_is_readable(self):
        # Each of the seven schemes keeps its captions readable on the window's colour.
        seen = {}
        for _ in range(7):
            self.click_look()
            seen[self.look_index()] = self.js(CONTRAST + """
                const form = getComputedStyle(document.getElementById('FormKVZ_Calcs'));
                const label = getComputedStyle(document.getElementById('LabelDayPagio'));
                return contrast(form.backgroundColor, label.color);""")
        poor = {k: round(v, 2) for k, v in seen.items() if v < 4.5}
        self.assertEqual(poor, {}, "schemes whose captions read below 4.5 : 1")
        self.assertEqual(len(seen), 7)

    def test_close_leaves_a_closed_calculator_in_the_tab(self):
        # Κλείσε asks nothing; in a browser's tab the calculator closes where it is, at the same
        # address and with the same history, and opens again from its button.
        where = self.js("return [location.href, history.length]")
        self.b.click("ButtonClose")
        self.settle()
        self.assertEqual(self.b.read("""return [kvzShown(document.getElementById('Stage')),
            kvzText(document.getElementById('Closed')), document.activeElement.id,
            location.href, history.length, kvzShown(document.getElementById('MessageBox'))]"""),
            [False, "Το KVZ_Calculator έκλεισε. Άνοιξέ το ξανά", "ButtonReopen", *where, False])
        self.shot("closed")
        self.b.press("Enter")
        self.b.until("return document.documentElement.dataset.ready && "
                     "kvzShown(document.getElementById('LabelSumAll'))", "opened again")
        self.assertEqual(self.text("LabelSumAll"), TOTAL)
        self.assertEqual(self.js("return [location.href, history.length]"), where)

    def test_bad_field_marked_until_mended(self):
        self.set_quietly("EditDays", "0")
        self.focus("EditDays")
        self.b.press("Enter")
        self.wait_box()
        self.close_box_with("Enter")
        invalid = ("return ['EditDayKWH', 'EditNightKWH', 'EditDays'].filter((n) => "
                   "document.getElementById(n).getAttribute('aria-invalid') === 'true')")
        self.assertEqual(self.js(invalid), ["EditDays"])
        self.b.type("30")
        self.b.press("Enter")
        self.settle()
        self.assertEqual(self.js(invalid), [])

    def test_information_windows(self):
        self.b.click("ButtonVersion")
        text = self.wait_box()
        self.assertEqual(self.text("MessageBoxCaption"), "Information")
        self.assertEqual(text.split("\n")[:2], ["Έκδοση: 1.8", "Ημερομηνία: 9/10/2012"])
        self.assertNotIn("\n\n", text)
        self.close_box_with(" ")
        self.assertEqual(self.focused(), "ButtonVersion")

        self.b.click("ButtonAbout")
        lines = self.wait_box().split("\n")
        self.assertEqual(lines[2:], ["", " https://kvz-calcs.example.org/",
                                     "e-mail: kvz-calcs@example.org"])
        # The addresses are links, and Tab reaches them inside the box.
        self.assertEqual(self.js("return [...document.querySelectorAll('#MessageBoxText a')]"
                                 ".map((a) => a.getAttribute('href'))"),
                         ["https://kvz-calcs.example.org/", "mailto:kvz-calcs@example.org"])
        self.b.press("Tab")
        self.assertEqual(self.js("return document.activeElement.getAttribute('href')"),
                         "https://kvz-calcs.example.org/")
        self.close_box_with("Escape")

        self.b.click("ButtonThesi")
        self.b.until("return kvzShown(document.getElementById('PositionWindow'))")
        self.assertEqual(self.text("PositionCaption"), "Να ξεκαθαρίσουμε κάτι...")
        self.assertEqual(self.focused(), "PositionMemo")
        memo = self.value("PositionMemo")
        self.assertEqual(memo.split("\n")[2:], ["", "https://kvz-calcs.example.org/",
                                                "e-mail: kvz-calcs@example.org"])
        size = self.js("const r = document.getElementById('PositionWindow')"
                       ".getBoundingClientRect(); return [r.width, r.height]")
        self.assertEqual(size, [640, 540])
        self.b.type("typed")
        self.assertEqual(self.value("PositionMemo"), memo)
        self.b.press("Escape")
        self.settle()
        self.assertTrue(self.box_open("PositionWindow"))
        # Tab goes round the window's two controls, and never out of it.
        seen = []
        for shift in (False, False, False, True):
            self.b.press("Tab", shift)
            seen.append(self.focused())
        self.assertEqual(seen, ["PositionOK", "PositionMemo", "PositionOK", "PositionMemo"])
        self.b.press("Tab")
        self.b.press("Enter")
        self.wait_closed("PositionWindow")
        self.assertEqual(self.focused(), "ButtonThesi")

    def test_keyboard_only(self):
        # The form's tab order, round from the day field to it again, and back.
        seen = []
        for _ in TAB_ORDER:
            self.b.press("Tab")
            seen.append(self.focused())
        self.assertEqual(seen, TAB_ORDER)
        # The focused option's dotted frame goes round its caption, not through it.
        self.focus("ButtonClose")
        self.b.press("Tab")
        ring = self.js("""
            const s = getComputedStyle(document.querySelector('#RadioButton1 + span'));
            return [s.outlineStyle, parseFloat(s.outlineOffset) >= 0];""")
        self.assertEqual(ring, ["dotted", True])
        self.focus("EditDayKWH")
        back = []
        for _ in TAB_ORDER:
            self.b.press("Tab", shift=True)
            back.append(self.focused())
        self.assertEqual(back, (TAB_ORDER[-2::-1] + TAB_ORDER[-1:]))
        # The night field is no stop while it is disabled; the other option stands for its
        # group once chosen.
        self.b.click("RadioButton2")
        self.focus("EditDayKWH")
        self.b.press("Tab")
        self.assertEqual(self.focused(), "EditDays")
        self.focus("ButtonClose")
        self.b.press("Tab")
        self.assertEqual(self.focused(), "RadioButton2")
        # A new bill by keyboard alone: the days typed over, Enter.
        self.focus("EditDays")
        self.b.type("30")
        self.b.press("Enter")
        self.settle()
        self.assertNotEqual(self.text("LabelSumAll"), TOTAL)
        self.assertEqual(self.value("EditDays"), "30")
        # Enter on a button opens its box; Tab stays on its OK; Esc closes it and the focus
        # comes back.
        self.focus("ButtonVersion")
        self.b.press("Enter")
        self.wait_box()
        self.b.press("Tab")
        self.assertEqual(self.focused(), "MessageBoxOK")
        self.close_box_with("Escape")
        self.assertEqual(self.focused(), "ButtonVersion")

    def test_language_change_takes_the_new_separator(self):
        # The browser's language changes while the page is open: the next bill uses its
        # decimal separator.
        self.js("Object.defineProperty(navigator, 'language', {get: () => 'en-US', "
                "configurable: true}); window.dispatchEvent(new Event('languagechange'));")
        self.focus("EditDays")
        self.b.press("Enter")
        self.settle()
        self.assertEqual(self.text("LabelSumAll"), TOTAL.replace(",", "."))

    def test_form_at_its_own_size(self):
        # From the form's width up, the page is the form at 100 %.
        for size in ((1280, 800), (768, 1024), (495, 700)):
            with self.subTest(size=size):
                self.b.resize(*size)
                self.setUp()
                rect = self.js("const r = document.getElementById('FormKVZ_Calcs')"
                               ".getBoundingClientRect(); return [r.width, r.height, "
                               "document.documentElement.scrollWidth]")
                self.assertEqual(rect, [495, 546, size[0]])
                if size == (768, 1024):
                    self.shot("768x1024")
        self.b.resize(*self.size)
        self.setUp()
        if SHOTS:
            self.b.screenshot(os.path.join(SHOTS, f"{ENGINE}-form-495x546.png"),
                              "FormKVZ_Calcs")


class BehaviourTable(PageTest):
    """The rows of tests/behaviour/table.json, which the window runs too
    (tests/ui/test_behaviour.cpp): each row's actions as a user does them, then what must
    follow; where the page does otherwise, the row's `page` part says what and why."""

    TABLE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                         "behaviour", "table.json")
    KEYS = {"Enter": ("Enter", False), "Shift+Enter": ("Enter", True), "Tab": ("Tab", False),
            "Shift+Tab": ("Tab", True),
            "Escape": ("Escape", False), "Space": (" ", False), "Down": ("ArrowDown", False),
            "Up": ("ArrowUp", False), "Right": ("ArrowRight", False)}

    def bills(self):
        return int(self.js("return Number(document.getElementById('FormKVZ_Calcs').dataset"
                           ".bills || 0)"))

    def captions(self):
        return self.b.read("return arguments[0].map((n) => kvzText(document.getElementById(n)))",
                           LABELS)

    def act(self, action, seen):
        verb, _, arg = action.partition(" ")
        if verb == "set":
            name, _, text = arg.partition(" ")
            self.js("document.getElementById(arguments[0]).value = arguments[1]", name, text)
        elif verb == "focus":
            self.focus(arg)
        elif verb == "type":
            self.b.type(arg)
        elif verb == "key":
            if arg in self.KEYS:
                self.b.press(*self.KEYS[arg])
            else:
                self.b.type(arg)
        elif verb == "click":
            name, _, shift = arg.partition(" ")
            target = "GroupBox1-title" if name == "blank" else name
            # Two clicks on one spot could be taken for a double click, whose second press
            # steps the colour ring by nothing, as in the window.
            self.side = 0.7 if getattr(self, "side", 0.3) == 0.3 else 0.3
            self.b.click(target, self.side if name == "ButtonLook" else 0.5,
                         shift=shift == "Shift")
        elif verb == "ok":
            seen.append(self.wait_box())
            self.b.click("MessageBoxOK")
            self.wait_closed()
        else:
            self.fail(f"no such action: {action}")
        self.settle()

    def test_rows(self):
        with open(self.TABLE, encoding="utf-8") as f:
            rows = json.load(f)["rows"]
        errors = {field: text for field, text in ERRORS.items()}
        for row in rows:
            with self.subTest(row["name"]):
                page = row.get("page", {})
                if "skip" in page:
                    continue
                self.setUp()
                start, bills, shown = self.captions(), self.bills(), self.boxes_shown()
                seen = []
                for action in page.get("do", row["do"]):
                    self.act(action, seen)
                expect = {**row["expect"], **page.get("expect", {})}
                # Every box that opened was closed by an ok of the row.
                self.assertFalse(self.box_open(), "a box is still open")
                self.assertEqual(self.boxes_shown() - shown, len(seen))
                got = {}
                if "bills" in expect:
                    got["bills"] = self.bills() - bills
                if "boxes" in expect:
                    got["boxes"] = seen
                    expect["boxes"] = [errors[f] for f in expect["boxes"]]
                if "focus" in expect:
                    got["focus"] = self.focused()
                if "selected" in expect:
                    got["selected"] = bool(self.whole_text_selected())
                if "fields" in expect:
                    got["fields"] = {n: self.value(n) for n in expect["fields"]}
                if "night" in expect:
                    got["night"] = not self.js(
                        "return document.getElementById('EditNightKWH').disabled")
                if "amounts" in expect:
                    bill = page_bill(**{"night": True, "day": "1100", "night_kwh": "600",
                                        "days": "125", "vat": 0, "supply": 0,
                                        **{("night_kwh" if k == "nightKwh" else k): v
                                           for k, v in expect["amounts"]["of"].items()}})
                    labels = expect["amounts"]["labels"]
                    expect["amounts"] = {n: bill[n] for n in labels}
                    got["amounts"] = {n: self.text(n).split(": ")[-1] for n in labels}
                if "changed" in expect:
                    now = self.captions()
                    got["changed"] = [n for n, a, b in zip(LABELS, start, now) if a != b]
                if "hidden" in expect:
                    got["hidden"] = self.b.read("return arguments[0].filter((n) => "
                                                "!kvzShown(document.getElementById(n)))", LABELS)
                if "scheme" in expect:
                    got["scheme"] = int(self.look_index() or 0)
                if "open" in expect:
                    got["open"] = self.b.read(
                        "return kvzShown(document.getElementById('FormKVZ_Calcs')) && "
                        "!kvzShown(document.getElementById('Closed'))")
                self.assertEqual(got, expect)


class EnglishPage(PageTest):
    language = "en-US"

    def test_point_as_separator(self):
        self.assertEqual(self.text("LabelSumAll"), TOTAL.replace(",", "."))
        self.assertEqual(self.text("LabelAverageDay"), "Μέση τιμή kWh ημέρας με ΦΠΑ: 0.150")


class PageBeforeTheBill(unittest.TestCase):
    """The page shows its first bill before the bill's module has loaded, with the browser's
    separator, and takes input without a fault meanwhile. Chromium only: the module is held
    back by a script run before the page's own."""

    @classmethod
    def setUpClass(cls):
        if ENGINE != "chromium":
            raise unittest.SkipTest("the module is held back through Chromium's DevTools")
        cls.b = browsers.start("chromium", "en-US")
        cls.b.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
            window.kvzErrors = [];
            window.addEventListener('error', (e) => window.kvzErrors.push(e.message));
            Object.defineProperty(window, 'createKvzBill', {configurable: true, set(create) {
                Object.defineProperty(window, 'createKvzBill', {value: () => new Promise(
                    (done) => { window.kvzRelease = () => done(create()); })});
            }});"""})

    @classmethod
    def tearDownClass(cls):
        cls.b.quit()

    def test_first_bill_before_the_module(self):
        b = self.b
        b.open("file://" + PAGE)
        b.until("return typeof window.kvzRelease === 'function'", "the module held back")
        shown = b.js("""
            const form = document.getElementById('FormKVZ_Calcs');
            return [getComputedStyle(form).visibility, form.getBoundingClientRect().height,
                    document.getElementById('LabelSumAll').textContent,
                    document.getElementById('LabelAverageAll').textContent,
                    document.documentElement.dataset.ready || null];""")
        self.assertEqual(shown, ["visible", 546, TOTAL.replace(",", "."),
                                 "Μέση τιμή kWh όλων με ΦΠΑ: 0.129", None])
        # The buttons whose texts travel in the module wait for it; a change committed
        # meanwhile is taken by the first bill once the module is there.
        b.click("ButtonVersion")
        self.assertEqual(b.read("return [kvzShown(document.getElementById('MessageBox')), "
                                "kvzErrors]"), [False, []])
        b.js("document.getElementById('EditDays').focus()")
        b.type("0")
        b.press("Enter")
        b.js("window.kvzRelease()")
        b.until("return kvzShown(document.getElementById('MessageBox'))", "the error box")
        self.assertEqual(b.js("return document.getElementById('MessageBoxText').innerText"),
                         ERRORS["EditDays"])
        self.assertEqual(b.js("return kvzErrors"), [])


class PhonePage(BillTables, Printed, BackClosesABox, HintsHeard, PageTest):
    """The page on a phone held upright: one column, read and touched without zooming."""
    phone = True
    size = (360, 800)

    one_column = True

    @classmethod
    def setUpClass(cls):
        if ENGINE == "webkit" and cls.size[0] >= 495:
            raise unittest.SkipTest("WebKit's driver has no touch screen: a window this wide "
                                    "with a mouse gets the form at its own size")
        super().setUpClass()

    def flowing(self):
        """Whether the form is drawn laid out for a thumb, not at its own size: as wide as the
        screen (up to the two sides' width), its fields' text at 16 pixels or more."""
        return self.js("""
            const form = document.getElementById('FormKVZ_Calcs').getBoundingClientRect();
            const field = getComputedStyle(document.getElementById('EditDayKWH'));
            const wide = Math.min(document.documentElement.clientWidth, 1100);
            return Math.abs(form.width - wide) < 1 && parseFloat(field.fontSize) >= 16;""")

    def test_focus_rings_of_two_pixels(self):
        # With a keyboard on a phone or a tablet (Tab round the form), each control shows its
        # focus with a ring of at least 2 px as drawn: the control's own, or an option's
        # caption's.
        self.focus("EditDayKWH")
        thin = {}
        for name in TAB_ORDER:
            self.b.press("Tab")
            self.assertEqual(self.focused(), name)
            ring = self.js("""
                const e = document.activeElement;
                const drawn = e.type === 'radio' ? e.nextElementSibling : e;
                const s = getComputedStyle(drawn);
                return [s.outlineStyle, parseFloat(s.outlineWidth)];""")
            if ring[0] == "none" or ring[1] < 2:
                thin[name] = ring
        self.assertEqual(thin, {})

    def test_flowing_layout(self):
        self.assertTrue(self.flowing())
        if self.one_column:
            return
        # Wide enough for two sides: the inputs beside the bill.
        sides = self.js("""
            const r = (s) => document.querySelector(s).getBoundingClientRect();
            const a = r('.side.inputs'), b = r('.side.bill');
            return [a.right <= b.left, Math.abs(a.top - b.top) < 1];""")
        self.assertEqual(sides, [True, True])

    def layout(self):
        return self.b.read("""
            const form = document.getElementById('FormKVZ_Calcs');
            const out = {scrollWidth: document.documentElement.scrollWidth, small: [],
                         tiny: [], overlaps: [], order: []};
            const shown = kvzShown;
            // Touch targets: fields, lists, buttons, and each option with its caption.
            for (const e of form.querySelectorAll('input.edit, select, button, label.radio')) {
                const r = e.getBoundingClientRect();
                if (r.width < 44 || r.height < 44) out.small.push(e.id || e.textContent);
            }
            for (const e of form.querySelectorAll('.result')) {
                if (shown(e) && parseFloat(getComputedStyle(e).fontSize) < 14) out.tiny.push(e.id);
            }
            for (const e of form.querySelectorAll('input.edit, select')) {
                if (parseFloat(getComputedStyle(e).fontSize) < 16) out.tiny.push(e.id);
            }
            const boxes = [...form.querySelectorAll('.label, input.edit, select, button, '
                + '.group-title, label.radio')].filter(shown)
                .map((e) => [e.id || e.textContent, e.getBoundingClientRect()]);
            for (let i = 0; i < boxes.length; i++) {
                const [a, p] = boxes[i];
                if (p.left < 0 || p.right > innerWidth + 0.5) out.overlaps.push(a + ' outside');
                for (let j = i + 1; j < boxes.length; j++) {
                    const [b, q] = boxes[j];
                    const wide = Math.min(p.right, q.right) - Math.max(p.left, q.left);
                    const tall = Math.min(p.bottom, q.bottom) - Math.max(p.top, q.top);
                    if (wide > 0.5 && tall > 0.5) out.overlaps.push(a + ' / ' + b);
                }
            }
            for (const id of ['GroupBox5', 'EditDayKWH', 'ComboBoxFPA', 'GroupBox1', 'GroupBox4',
                              'LabelSumAll', 'ButtonLook', 'ButtonClose']) {
                out.order.push(document.getElementById(id).getBoundingClientRect().top);
            }
            return out;""")

    def test_layout_for_a_thumb(self):
        self.shot(f"touch-{self.size[0]}x{self.size[1]}")
        for width in (self.size[0], 320) if self.one_column else (self.size[0],):
            with self.subTest(width=width):
                if width != self.size[0]:
                    self.b.resize(width, self.size[1], phone=True)
                    self.setUp()
                    # MiniBrowser's window is never narrower than 334 pixels.
                    if self.js("return innerWidth") != width:
                        self.skipTest(f"{ENGINE} shows no page narrower than "
                                      f"{self.js('return innerWidth')} pixels")
                report = self.layout()
                self.assertLessEqual(report["scrollWidth"], width, "sideways scrolling")
                self.assertEqual(report["small"], [], "touch targets under 44 × 44 px")
                self.assertEqual(report["tiny"], [], "text too small to read")
                self.assertEqual(report["overlaps"], [])
                if self.one_column:
                    self.assertEqual(report["order"], sorted(report["order"]),
                                     "choice, fields, groups, totals, buttons, from the top")
        self.b.resize(*self.size, phone=True)

    def test_a_bill_by_touch(self):
        # A tap in the day field selects its number, the new one is typed over it and the
        # keyboard's Go (Enter) computes; a tap on an option's caption chooses it.
        self.b.tap("EditDayKWH")
        self.settle()
        self.assertEqual(self.focused(), "EditDayKWH")
        self.assertTrue(self.whole_text_selected())
        self.b.type("800")
        self.b.press("Enter")
        self.settle()
        self.assertEqual(self.amounts(), DAY_800)
        self.b.tap("RadioButton2")
        self.settle()
        self.assertTrue(self.js("return document.getElementById('RadioButton2').checked"))
        self.assertEqual(self.value("EditNightKWH"), "0")

    def test_boxes_fit_the_phone(self):
        self.b.tap("ButtonAbout")
        self.wait_box()
        box = self.js("""
            const r = document.getElementById('MessageBox').getBoundingClientRect();
            const ok = document.getElementById('MessageBoxOK').getBoundingClientRect();
            return [r.left >= 0 && r.right <= innerWidth && r.top >= 0 && r.bottom <= innerHeight,
                    ok.height, ok.width,
                    parseFloat(getComputedStyle(document.getElementById('MessageBoxText')).fontSize)];""")
        self.assertEqual(box[0], True, "the box inside the screen")
        self.assertGreaterEqual(box[1], 44)
        self.assertGreaterEqual(box[2], 44)
        self.assertGreaterEqual(box[3], 14)
        self.shot(f"{self.size[0]}x{self.size[1]}-box")
        self.tap_ok()

        self.b.tap("ButtonThesi")
        self.b.until("return kvzShown(document.getElementById('PositionWindow'))")
        window = self.js("""
            const r = document.getElementById('PositionWindow').getBoundingClientRect();
            const ok = document.getElementById('PositionOK').getBoundingClientRect();
            const memo = document.getElementById('PositionMemo');
            return [r.left >= 0 && r.right <= innerWidth + 0.5 && r.top >= 0
                    && r.bottom <= innerHeight + 0.5, ok.height, ok.bottom <= innerHeight + 0.5,
                    parseFloat(getComputedStyle(memo).fontSize),
                    memo.scrollWidth <= memo.clientWidth];""")
        self.assertEqual(window, [True, window[1], True, 16, True])
        self.assertGreaterEqual(window[1], 44)
        self.shot(f"{self.size[0]}x{self.size[1]}-statement")
        self.b.tap("PositionOK")
        self.wait_closed("PositionWindow")

    def test_error_box_on_a_phone(self):
        self.b.tap("EditDays")
        self.settle()
        self.b.type("0")
        self.b.press("Enter")
        self.assertEqual(self.wait_box(), ERRORS["EditDays"])
        self.tap_ok()
        self.settle()
        self.assertEqual(self.focused(), "EditDays")
        self.assertTrue(self.whole_text_selected())

    def test_typing_after_an_error_box(self):
        # A slip in the day field, a tap on the days field to go on, OK: the days typed next
        # go into the days field, and the day field's box comes again at the next commit.
        self.b.tap("EditDayKWH")
        self.settle()
        self.b.type("8OO")
        self.b.tap("EditDays")
        self.assertEqual(self.wait_box(), ERRORS["EditDayKWH"])
        self.tap_ok()
        self.settle()
        self.assertEqual(self.focused(), "EditDays")
        self.b.type("120")
        self.b.press("Enter")
        self.assertEqual(self.wait_box(), ERRORS["EditDayKWH"])
        self.assertEqual([self.value("EditDayKWH"), self.value("EditDays")], ["8OO", "120"])
        self.assertEqual(self.text("LabelSumAll"), TOTAL)

    def test_total_stays_in_view(self):
        # The total with VAT is at the foot of the screen while the totals are out of sight,
        # updated with every bill; never over the focused field; a tap shows the totals.
        self.js("window.scrollTo(0, 0)")
        self.settle()
        totals_in_sight = self.js("const r = document.getElementById('LabelSumAll')"
                                  ".getBoundingClientRect(); return r.top < innerHeight")
        bar = self.total_bar()
        self.assertEqual(bar["shown"], not totals_in_sight)
        if totals_in_sight:
            return  # a screen tall enough for the whole bill
        self.assertEqual(bar["text"], TOTAL)
        self.assertTrue(bar["inside"])
        self.b.tap("EditDays")
        self.settle()
        self.b.type("30")
        self.b.press("Enter")
        self.settle()
        self.b.until("return kvzShown(document.getElementById('TotalBar')) || "
                     "document.activeElement.id === 'EditDays'", "the bar")
        bar = self.total_bar()
        self.assertEqual(bar["covers"], [], "the bar covers controls")
        want = "Σύνολο όλων με ΦΠΑ: " + page_bill(True, "1100", "600", "30")["LabelSumAll"]
        if bar["shown"]:
            self.assertEqual(bar["text"], want)
        self.assertEqual(self.text("LabelSumAll"), want)
        self.shot(f"{self.size[0]}x{self.size[1]}-total-bar")
        self.js("document.activeElement.blur(); window.scrollTo(0, 0)")
        self.b.until("return kvzShown(document.getElementById('TotalBar'))", "the bar again")
        self.b.tap("TotalBar", scroll=False)
        self.b.until("const r = document.getElementById('LabelSumAll').getBoundingClientRect();"
                     " return r.top >= 0 && r.bottom <= innerHeight", "the totals in view")
        self.b.until("return !kvzShown(document.getElementById('TotalBar'))", "the bar aside")
        # The bar is no second voice for a screen reader.
        self.assertEqual(self.js("return document.getElementById('TotalBar')"
                                 ".getAttribute('aria-hidden')"), "true")

    def test_version_box_opens_at_its_top(self):
        self.b.tap("ButtonVersion")
        self.wait_box()
        self.settle()
        top = self.js("""
            const box = document.getElementById('MessageBox');
            const caption = document.getElementById('MessageBoxCaption').getBoundingClientRect();
            const ok = document.getElementById('MessageBoxOK').getBoundingClientRect();
            return [box.scrollTop, caption.top >= 0, ok.bottom <= innerHeight + 0.5,
                    document.activeElement.id];""")
        self.assertEqual(top, [0, True, True, "MessageBoxOK"])
        self.shot(f"{self.size[0]}x{self.size[1]}-version")
        self.tap_ok()

    def test_look_keeps_the_place(self):
        # Look gives the focus back to the input last used without a scroll, so that the new
        # colours stay in view.
        self.b.tap("EditDays")
        self.settle()
        self.js("document.getElementById('ButtonLook').scrollIntoView({block: 'end'})")
        self.settle()
        before = self.js("return scrollY")
        self.b.tap("ButtonLook", scroll=False)
        self.settle()
        self.assertEqual(self.look_index(), "1")
        self.assertEqual(self.focused(), "EditDays")
        self.assertAlmostEqual(self.js("return scrollY"), before, delta=2)

    def test_every_text_readable_in_every_scheme(self):
        # Every caption, amount, hint and field, and the total's bar, on what they are drawn
        # on, in each of the seven schemes.
        poor, seen = {}, []
        for step in range(7):
            # Taps at two places in turn, which no engine takes for a double tap (whose
            # second press steps the ring by nothing, as in the window).
            self.b.tap("ButtonLook", fraction=0.25 if step % 2 else 0.75)
            seen.append(self.look_index())
            self.js("document.activeElement.blur(); window.scrollTo(0, 0)")
            self.settle()
            found = self.b.read(CONTRAST + READABLE)
            if found:
                poor[self.look_index()] = found
        self.assertEqual(seen, ["1", "2", "3", "4", "5", "6", "0"])
        self.assertEqual(poor, {}, "texts below 4.5 : 1 (3 : 1 for large text)")

    def test_hints_a_finger_can_read(self):
        # The window's tooltips stand as lines under what they are about.
        hints = self.b.read("return [...document.querySelectorAll('.hint')].map(kvzText)"
                            ".filter((t) => t !== null)")
        self.assertEqual(hints, ["Πάτα Enter για υπολογισμό",
                                 f"Υπολογίσθηκε με {per_mwh('kLevyEtmear')} €/MWh",
                                 f"Ειδικός φόρος κατανάλωσης {per_mwh('kLevyExcise')} €/MWh",
                                 "Το κονδύλι αυτό δεν έχει ΦΠΑ"])


class TallPhonePage(PhonePage):
    size = (390, 844)


class SidewaysPhonePage(PhonePage):
    """A phone held sideways: the touch layout, the inputs beside the bill."""
    size = (844, 390)
    one_column = False


class TabletPage(PhonePage):
    """A tablet, by touch."""
    size = (768, 1024)
    one_column = False


class WideWindowBills(BillTables, PageTest):
    """WebKit at the tablet's and the sideways phone's sizes, which its driver reaches with a
    mouse only (the form at its own size there): the bill's tables are read as drawn all the
    same. The other engines run them there by touch (TabletPage, SidewaysPhonePage)."""
    sizes = ((844, 390), (768, 1024))

    @classmethod
    def setUpClass(cls):
        if ENGINE != "webkit":
            raise unittest.SkipTest("the other engines run the tables there by touch")
        super().setUpClass()

    def run_at_each_size(self, test):
        for size in self.sizes:
            with self.subTest(size=size):
                self.b.resize(*size)
                self.setUp()
                test()

    def test_worked_bills(self):
        self.run_at_each_size(super().test_worked_bills)

    def test_page_bills(self):
        self.run_at_each_size(super().test_page_bills)


class KeyboardUpPage(PageTest):
    """A phone with its on-screen keyboard up, which leaves a strip of the screen: sideways
    (844 × 200, 800 × 180) and upright (360 × 470). The total's bar never lies over a control
    or takes a tap meant for one, wherever the page is scrolled; sideways, the total is in
    sight while the day field is typed into."""
    phone = True
    sizes = ((844, 200), (800, 180), (360, 470))

    def test_bar_covers_no_control(self):
        for width, height in self.sizes:
            if ENGINE == "webkit" and width >= 495:
                continue  # no touch in WebKit's driver: a mouse window this wide is the form
            with self.subTest(size=(width, height)):
                self.b.resize(width, height, phone=True)
                self.setUp()
                bottom = self.js("return document.documentElement.scrollHeight - innerHeight")
                for y in range(0, bottom + height // 3, height // 3):
                    self.js("window.scrollTo(0, arguments[0])", min(y, bottom))
                    self.settle()
                    self.assertEqual(self.total_bar()["covers"], [], f"scrolled to {y}")
                for field in ("EditDayKWH", "EditNightKWH", "EditDays"):
                    self.b.tap(field)
                    self.settle()
                    self.assertEqual(self.focused(), field)
                    self.assertEqual(self.total_bar()["covers"], [])
                if width >= 700:
                    # The inputs beside the bill: the total stays in sight over the bill.
                    self.b.tap("EditDayKWH")
                    self.settle()
                    bar = self.total_bar()
                    self.assertEqual([bar["shown"], bar["text"], bar["inside"]],
                                     [True, TOTAL, True])
                    self.shot(f"{width}x{height}-keyboard-up")
        self.b.resize(*self.size)


class LargeTextPage(PageTest):
    """The browser's text size at 100, 150 and 200 % on a phone (the root's font size, which
    the page's text follows in rem as it follows the browser's setting): nothing drawn is cut
    or runs out of its box, in the form, a box or the statement window."""
    phone = True
    size = (360, 800)

    # Every drawn text that is cut or runs out of the box it is drawn in, READERS in scope:
    # the width of each of its text runs against the element's box and the screen's (a long
    # text may run on downwards, where its box scrolls), a field's value against the field,
    # and anything its box clips.
    CUT = """
        const out = [];
        for (const root of arguments[0].map((id) => document.getElementById(id))) {
            for (const e of [root, ...root.querySelectorAll('*')]) {
                if (!kvzShown(e) || e.closest('.only-for-readers, select')) continue;
                const box = e.getBoundingClientRect();
                const name = e.id || e.className || e.tagName;
                for (const t of e.childNodes) {
                    if (t.nodeType !== 3 || !t.data.trim()) continue;
                    const range = document.createRange();
                    const out_of = (r) => r.left < box.left - 1 || r.right > box.right + 1
                        || r.right > innerWidth + 1;
                    range.selectNodeContents(t);
                    if (!out_of(range.getBoundingClientRect())) continue;
                    // A space that ends a wrapped line hangs past it undrawn: only the drawn
                    // characters count.
                    for (let i = 0; i < t.data.length; i++) {
                        if (/\\s/.test(t.data[i])) continue;
                        range.setStart(t, i);
                        range.setEnd(t, i + 1);
                        // WebKit gives a character that starts a wrapped line the end of the
                        // line before as well: its glyph is the narrowest of its boxes.
                        const glyph = [...range.getClientRects()].filter((q) => q.width > 0)
                            .sort((p, q) => p.width - q.width)[0];
                        if (glyph && out_of(glyph)) {
                            out.push(`${name} "${t.data.trim().slice(0, 30)}" runs out`);
                            break;
                        }
                    }
                }
                const clips = getComputedStyle(e).overflowX !== 'visible'
                    || e.matches('input, textarea');
                if (clips && e.scrollWidth > e.clientWidth + 1 && !e.matches('textarea'))
                    out.push(`${name} clips its text`);
            }
        }
        return out;"""

    def test_nothing_cut(self):
        for scale in (1, 1.5, 2):
            with self.subTest(text=f"{round(scale * 100)} %"):
                self.setUp()
                self.js("document.documentElement.style.fontSize = arguments[0] + '%'",
                        scale * 100)
                self.settle()
                cut = {"form": self.b.read(self.CUT, ["FormKVZ_Calcs"])}
                self.b.tap("ButtonVersion")
                self.wait_box()
                cut["Version"] = self.b.read(self.CUT, ["MessageBox"])
                self.tap_ok()
                self.b.tap("ButtonThesi")
                self.b.until("return kvzShown(document.getElementById('PositionWindow'))")
                cut["statement"] = self.b.read(self.CUT, ["PositionWindow"])
                self.shot(f"360x800-text-{round(scale * 100)}-statement")
                self.b.tap("PositionOK")
                self.wait_closed("PositionWindow")
                self.assertEqual({k: v for k, v in cut.items() if v}, {})


class DesktopWithUserSettings(unittest.TestCase):
    """A setting of the user's browser that the form at its own size cannot follow: a minimum
    font size larger than the form's text turns the page to the flowing layout. Chromium
    only: this is its setting."""

    @classmethod
    def setUpClass(cls):
        if ENGINE != "chromium":
            raise unittest.SkipTest("Chromium's own settings")
        cls.b = browsers.start("chromium", "el-GR", minimum_font_size=18)
        # Chromium's renderer has the settings from its second page on.
        cls.b.load("file://" + PAGE)

    @classmethod
    def tearDownClass(cls):
        cls.b.quit()

    def test_large_text_flows(self):
        b = self.b
        b.load("file://" + PAGE)
        report = b.read("""
            const form = document.getElementById('FormKVZ_Calcs').getBoundingClientRect();
            const field = getComputedStyle(document.getElementById('EditDayKWH'));
            const out = {flow: form.width > 495 && parseFloat(field.fontSize) >= 16, cut: [], scrollWidth: document.documentElement.scrollWidth};
            for (const e of document.querySelectorAll('.result')) {
                const r = e.getBoundingClientRect();
                if (kvzShown(e) && (r.right > innerWidth || e.scrollWidth > e.clientWidth + 1))
                    out.cut.push(e.id);
            }
            return out;""")
        # The form drawn wider than its own 495 pixels, its fields' text at 16 pixels or more,
        # and no amount cut.
        self.assertEqual(report, {"flow": True, "cut": [], "scrollWidth": 1280})


class DarkenedByChrome(unittest.TestCase):
    """Chrome's forced dark mode, a flag of the user's. Under a dark system scheme the page's
    light-only scheme keeps it out; under a light one Chrome darkens the page all the same,
    and the form's text must still stand out from its ground by 4.5 : 1, measured from the
    pixels on the screen. Chromium only: this is its mode."""

    # The contrast of each caption with its ground, from a screenshot decoded in the page:
    # the ground is the commonest colour in the caption's box, the text the pixel furthest
    # from it.
    CONTRAST = """
        const [png, done] = arguments;
        const image = new Image();
        image.onload = () => {
            const canvas = document.createElement('canvas');
            canvas.width = image.width;
            canvas.height = image.height;
            const g = canvas.getContext('2d', {willReadFrequently: true});
            g.drawImage(image, 0, 0);
            const scale = image.width / innerWidth;
            const luminance = (r, gr, b) => [r, gr, b].map((v) => {
                v /= 255;
                return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
            }).reduce((sum, v, i) => sum + v * [0.2126, 0.7152, 0.0722][i], 0);
            const out = {};
            const colours = (r) => {
                const d = g.getImageData(Math.round(r.left * scale), Math.round(r.top * scale),
                                         Math.round(r.width * scale),
                                         Math.round(r.height * scale)).data;
                const count = new Map();
                for (let i = 0; i < d.length; i += 4) {
                    const key = (d[i] << 16) | (d[i + 1] << 8) | d[i + 2];
                    count.set(key, (count.get(key) || 0) + 1);
                }
                return count;
            };
            const commonest = (count) => {
                const ground = [...count].sort((a, b) => b[1] - a[1])[0][0];
                return luminance(ground >> 16, (ground >> 8) & 255, ground & 255);
            };
            for (const e of document.querySelectorAll('.form .label, .group-title')) {
                const r = e.getBoundingClientRect();
                if (!e.textContent.trim() || !r.width || !r.height) continue;
                const count = colours(r);
                const lg = commonest(count);
                let best = 1;
                for (const key of count.keys()) {
                    const l = luminance(key >> 16, (key >> 8) & 255, key & 255);
                    best = Math.max(best, (Math.max(l, lg) + 0.05) / (Math.min(l, lg) + 0.05));
                }
                out[e.id || e.textContent.trim()] = Math.round(best * 100) / 100;
            }
            const form = document.getElementById('FormKVZ_Calcs').getBoundingClientRect();
            done({contrast: out, formGround: commonest(colours(form))});
        };
        image.src = 'data:image/png;base64,' + png;"""

    def contrast(self, system_scheme):
        b = browsers.start("chromium", "el-GR", force_dark=True)
        try:
            b.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [
                {"name": "prefers-color-scheme", "value": system_scheme}]})
            b.load("file://" + PAGE)
            if SHOTS:
                b.screenshot(os.path.join(SHOTS, f"chromium-forced-dark-{system_scheme}.png"))
            png = b.driver.get_screenshot_as_base64()
            found = b.driver.execute_async_script(self.CONTRAST, png)
            # Darkened: the form's ground on the screen is dark (the form's grey is 0.22).
            return found["formGround"] < 0.1, found["contrast"]
        finally:
            b.quit()

    def test_text_stands_out(self):
        if ENGINE != "chromium":
            self.skipTest("Chromium's own mode")
        for system_scheme, darkened in (("light", True), ("dark", False)):
            with self.subTest(system_scheme=system_scheme):
                was_darkened, contrast = self.contrast(system_scheme)
                self.assertEqual(was_darkened, darkened)
                self.assertGreater(len(contrast), 30)
                self.assertEqual({k: v for k, v in contrast.items() if v < 4.5}, {})


class ServedFolder(unittest.TestCase):
    """A folder of the page on a web server of the test's own on 127.0.0.1, and Chromium to
    visit it. The folder is the class's `serving`, read at each request. Chromium only: its
    driver can take the network away."""
    serving = None
    wait_for_load = True  # False: the driver answers while a page loads
    asked = None  # the paths the host was asked for, in order

    @classmethod
    def setUpClass(cls):
        if ENGINE != "chromium":
            raise unittest.SkipTest("the network is taken away through Chromium's DevTools")
        import http.server
        import threading

        cls.asked = []

        class Host(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=cls.serving, **kwargs)

            def send_head(self):
                cls.asked.append(self.path)
                return super().send_head()

            def log_message(self, *args):
                pass

        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Host)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.url = f"http://127.0.0.1:{cls.server.server_address[1]}/index.html"
        cls.b = browsers.start("chromium", wait_for_load=cls.wait_for_load)

    @classmethod
    def tearDownClass(cls):
        cls.b.quit()
        cls.server.shutdown()
        cls.server.server_close()

    @contextlib.contextmanager
    def offline(self):
        """The browser without a network while the block runs."""
        d = self.b.driver
        conditions = {"latency": 0, "downloadThroughput": -1, "uploadThroughput": -1}
        d.execute_cdp_cmd("Network.enable", {})
        d.execute_cdp_cmd("Network.emulateNetworkConditions", dict(conditions, offline=True))
        try:
            yield
        finally:
            d.execute_cdp_cmd("Network.emulateNetworkConditions", dict(conditions, offline=False))


class ServedPage(ServedFolder):
    """The folder on a web server: the service worker keeps the page working offline."""
    serving = os.path.dirname(PAGE) if PAGE else None

    def test_works_offline_once_visited(self):
        b, d = self.b, self.b.driver
        self.b.load(self.url)
        # The worker has taken the page and its files into its cache, and the first visit
        # asked the host for each file once (the worker takes the page's own from the
        # browser's cache).
        b.js("return navigator.serviceWorker.ready.then(() => true)")
        asked = list(self.asked)
        self.assertEqual(sorted(asked), sorted(set(asked)))
        self.assertIn("/sw.js", asked)
        # The worker controls the pages opened after it took over.
        for _ in range(20):
            if b.js("return navigator.serviceWorker.controller !== null"):
                break
            d.refresh()
            b.until("return document.documentElement.dataset.ready")
        self.assertTrue(b.js("return navigator.serviceWorker.controller !== null"))
        self.server.shutdown()  # the host is gone
        with self.offline():
            # The page, by its own address and by its folder's.
            for url in (self.url, self.url.rsplit("/", 1)[0] + "/"):
                self.b.load(url)
                self.assertEqual(b.text("LabelSumAll"), TOTAL)
            manifest = b.js("return document.querySelector('link[rel=manifest]').href")
            self.assertTrue(manifest.endswith("/manifest.webmanifest"))


class SlowFirstVisit(ServedFolder):
    """A household's first visit on a slow phone (Chromium's mobile emulation at 360 x 800 with
    touch, 400 ms of latency, 400 kbit/s, the processor slowed four times): the form takes a
    tap and keys from the first frame it is drawn in, and a number typed over the day field
    at any moment of the loading is the number billed, never one typed beside the start
    value."""
    serving = os.path.dirname(PAGE) if PAGE else None
    wait_for_load = False

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        d = cls.b.driver
        cls.b.resize(360, 800, phone=True)
        d.execute_cdp_cmd("Network.enable", {})
        # Every visit a first one: no worker answers, and the caches are emptied before it.
        d.execute_cdp_cmd("Network.setBypassServiceWorker", {"bypass": True})

    def cdp(self, command, **params):
        return self.b.driver.execute_cdp_cmd(command, params)

    def slow(self, on):
        self.cdp("Network.emulateNetworkConditions", offline=False, latency=400 if on else 0,
                 downloadThroughput=50_000 if on else -1, uploadThroughput=50_000 if on else -1)
        self.cdp("Emulation.setCPUThrottlingRate", rate=4 if on else 1)

    def touch(self, x, y, hold=0.0):
        self.cdp("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        if hold:
            time.sleep(hold)  # a long press is a press held this long
        self.cdp("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def key(self, key):
        code = {"Enter": ("Enter", 13, "\r"), "Tab": ("Tab", 9, "")}.get(key)
        code = code or (f"Digit{key}", ord(key), key)
        for kind in ("keyDown", "keyUp"):
            self.cdp("Input.dispatchKeyEvent", type=kind, key=key, code=code[0],
                     windowsVirtualKeyCode=code[1], **({"text": code[2]} if kind == "keyDown"
                                                        and code[2] else {}))

    def phase(self):
        return self.b.js("""
            if (document.documentElement.dataset.ready) return 'ready';
            if (performance.getEntriesByName('kvz-script').length) return "after the page's script";
            return "before the page's script";""")

    def visit(self, after, way):
        """A first visit: the day field taken `after` seconds past the first frame it is drawn
        in ("script": once the page's script has run; None: once the page is ready) by `way`,
        800 typed and Enter. Gives what the page was at when the field was taken."""
        b = self.b
        self.slow(False)
        self.cdp("Network.clearBrowserCache")
        self.cdp("Storage.clearDataForOrigin", origin=self.url.rsplit("/", 1)[0],
                 storageTypes="all")
        b.open("about:blank")
        b.until("return location.href === 'about:blank' && document.readyState === 'complete'")
        self.slow(True)
        b.open(self.url)
        # The first frame with the field in it: a frame's callbacks, then the task after it.
        spot = b.until("""
            const e = document.getElementById('EditDayKWH');
            if (location.href !== arguments[0] || !kvzShown(e)) return null;
            return new Promise((done) => requestAnimationFrame(() => setTimeout(() => {
                const r = e.getBoundingClientRect();
                const x = Math.round(r.left + r.width / 2), y = Math.round(r.top + r.height / 2);
                done(document.elementFromPoint(x, y) === e ? [x, y] : null);
            }, 0)));""", "the day field drawn", self.url)
        if after is None:
            b.until("return document.documentElement.dataset.ready", "the page ready")
        elif after == "script":
            b.until("return performance.getEntriesByName('kvz-script').length > 0",
                    "the page's script run")
        elif after:
            time.sleep(after)  # the moment of the loading that the visit is about
        phase = self.phase()
        if way == "Tab":
            for _ in range(6):
                self.key("Tab")
                if b.js("return document.activeElement.id") == "EditDayKWH":
                    break
        else:
            self.touch(*spot, hold=1.0 if way == "long press" else 0.0)
            if way == "double tap":
                self.touch(*spot)
        for digit in "800":
            self.key(digit)
        self.key("Enter")
        # Until the bill of 800 is in, the start bill's amounts are not drawn beside it.
        stale = b.read("""
            const total = document.getElementById('LabelSumAll');  // not parsed yet: not drawn
            return !document.documentElement.dataset.ready && !!total
                && kvzShown(total.lastElementChild);""")
        self.assertFalse(stale, "the start bill's total drawn beside the 800 typed")
        b.until("return document.documentElement.dataset.ready", "the page ready")
        self.slow(False)
        b.until("return new Promise((done) => setTimeout(() => requestAnimationFrame("
                "() => setTimeout(() => done(true), 0)), 0))")
        return phase

    def test_typed_at_any_moment_of_loading(self):
        seen = []
        moments = [(0, "tap"), (0.25, "tap"), (0.5, "tap"), (1.0, "tap"), (2.0, "tap"),
                   ("script", "tap"), (None, "tap"), (0, "long press"), (0, "double tap"),
                   (0, "Tab")]
        for after, way in moments:
            with self.subTest(after=after, way=way):
                phase = self.visit(after, way)
                seen.append(phase)
                moment = {None: "once ready", "script": "once the page's script has run"}.get(
                    after, f"at +{after} s of the first frame")
                print(f"chromium: {way} {moment}: {phase}", file=sys.stderr)
                drawn = self.b.read("""
                    const e = document.getElementById('EditDayKWH');
                    return [e.value, document.activeElement === e, e.selectionStart === 0
                            && e.selectionEnd === e.value.length,
                            kvzShown(document.getElementById('MessageBox'))];""")
                self.assertEqual(drawn, ["800", True, True, False])
                self.assertEqual(dict(zip(LABELS, self.b.read("""
                    return arguments[0].map((name) => {
                        const text = kvzText(document.getElementById(name));
                        return text === null ? '-' : text.split(': ').pop();
                    });""", LABELS))), dict(zip(LABELS, DAY_800)))
        # The visits met the form before the page's script ran, after it, and ready.
        self.assertEqual(set(seen), {"before the page's script", "after the page's script",
                                     "ready"})


class ReturningHousehold(ServedFolder):
    """A household that opened the page once from a web host comes back after a new version
    was published there: the new version is on its screen on that second visit, whatever the
    browser's HTTP cache holds, and works offline afterwards. The host sends the files as an
    unpacked release keeps them, with the times of their release a month back, from which a
    browser guesses days of freshness."""

    @classmethod
    def setUpClass(cls):
        import re
        import shutil
        import tempfile

        super().setUpClass()
        cls.folder = tempfile.mkdtemp(prefix="kvz-returning-")
        month_ago = time.time() - 30 * 86400
        for version in ("1", "2"):
            # The second release a day after the first, both long enough ago for a browser to
            # take its copy of the first for fresh.
            released = month_ago + (86400 if version == "2" else 0)
            target = os.path.join(cls.folder, version)
            shutil.copytree(os.path.dirname(PAGE), target)
            if version == "2":
                # The next release: another page, so another worker's cache, which knows the
                # new page by its digest.
                path = os.path.join(target, "index.html")
                with open(path, encoding="utf-8") as f:
                    page = re.sub(r'(<meta name="generator" content="[^"]*)', r"\1 (2)",
                                  f.read(), count=1)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(page)
                digest = base64.b64encode(hashlib.sha256(page.encode("utf-8")).digest()).decode()
                path = os.path.join(target, "sw.js")
                with open(path, encoding="utf-8") as f:
                    worker = re.sub(r"(const CACHE = '[^']*)", r"\1-2", f.read(), count=1)
                worker = re.sub(r'("\./index\.html": ")[^"]*', lambda m: m.group(1) + "sha256-"
                                + digest, worker, count=1)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(worker)
            for name in os.listdir(target):
                os.utime(os.path.join(target, name), (released, released))
        cls.serving = os.path.join(cls.folder, "1")

    @classmethod
    def tearDownClass(cls):
        import shutil

        super().tearDownClass()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def version(self):
        return self.b.js("return document.querySelector('meta[name=generator]').content")

    def test_second_visit_gets_the_new_version(self):
        b = self.b
        self.b.load(self.url)
        first = self.version()
        b.js("return navigator.serviceWorker.ready.then(() => true)")
        b.until("return navigator.serviceWorker.controller !== null", "the worker in control")
        type(self).serving = os.path.join(self.folder, "2")
        b.open(self.url)  # the second visit
        b.until("return document.documentElement.dataset.ready && "
                "document.querySelector('meta[name=generator]').content.endsWith(' (2)')",
                f"the new version on the second visit (still {first})")
        with self.offline():
            self.b.load(self.url)
            self.assertEqual(self.version(), first + " (2)")
            self.assertEqual(b.text("LabelSumAll"), TOTAL)


if __name__ == "__main__":
    if ENGINE not in browsers.ENGINES or not PAGE:
        sys.exit(__doc__)
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
