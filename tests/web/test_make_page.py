#!/usr/bin/python3
"""What web/make_page.py works out from the real form (ui/FormKVZ_Calcs.ui) and the window's
facts (ui/formfacts.json), in seconds and without a browser: the reading order, each field's
caption, each group's subtotal, the tab stops, the fields' grid on the touch layout, the
facts as the page writes them, HACKING's table of differences as the behaviour table makes
it, and the template filled in one pass.

Usage: test_make_page.py [TEST...]
"""

import json
import os
import re
import sys
import unittest
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "web"))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "behaviour"))
import differences  # noqa: E402
import make_page  # noqa: E402

FORM = os.path.join(ROOT, "ui", "FormKVZ_Calcs.ui")
FACTS = os.path.join(ROOT, "ui", "formfacts.json")
from test_page import LABELS, READING_ORDER, TAB_ORDER  # noqa: E402


class FormAsPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        form = ET.parse(FORM)
        # A bill of the right shape: every result label with a caption, all shown.
        bill = {"labels": [{"name": n, "prefix": f"{n}: ", "amount": "1,00"} for n in LABELS],
                "visible": {}}
        cls.page = make_page.Page(form, bill, make_page.Facts(make_page.read_facts(FACTS), form))
        cls.html = cls.page.body()
        cls.ids = re.findall(r'\bid="([^"]+)"', cls.html)

    def test_reading_order(self):
        self.assertEqual([i for i in self.ids if i in READING_ORDER], READING_ORDER)

    def test_field_captions(self):
        captions = dict(re.findall(r'<label id="([^"]+)"[^>]* for="([^"]+)"', self.html))
        self.assertEqual(captions, {"Label4": "EditDayKWH", "Label5": "EditNightKWH",
                                    "Label2": "EditDays", "Label3": "ComboBoxKVA",
                                    "Label17": "ComboBoxFPA"})

    def test_a_caption_is_a_buddy(self):
        # The form's buddies say which label names which field; a field without one, or a
        # buddy that is not a field, stops the build.
        def page_with(name, buddy):
            form = ET.parse(FORM)
            for w in form.iter("widget"):
                if w.get("name") == name:
                    for p in w.findall("property"):
                        if p.get("name") == "buddy" and buddy is None:
                            w.remove(p)
                        elif p.get("name") == "buddy":
                            p.find("cstring").text = buddy
            bill = {"labels": [{"name": n, "prefix": f"{n}: ", "amount": "1,00"}
                               for n in LABELS], "visible": {}}
            make_page.Page(form, bill,
                           make_page.Facts(make_page.read_facts(FACTS), form)).body()

        for name, buddy in (("Label2", None), ("Label5", None), ("Label3", "ButtonClose")):
            with self.subTest(name=name, buddy=buddy):
                with self.assertRaises(SystemExit):
                    page_with(name, buddy)
        page_with("Label1", None)  # the unit names no field on the page

    def test_group_subtotals(self):
        # Each subtotal is the last line inside its group's element.
        for group, subtotal in (("GroupBox1", "LabelSum1"), ("GroupBox2", "LabelMetSum2"),
                                ("GroupBox3", "LabelDianSum3"),
                                ("GroupBox4", "LabelSkataSum4")):
            with self.subTest(group):
                start = self.html.index(f'id="{group}"')
                end = self.html.index("</div>", start)
                inside = re.findall(r'\bid="([^"]+)"', self.html[start:end])
                self.assertEqual(inside[-1], subtotal)

    def test_tab_stops(self):
        # The form's tab order, from the day field round; the page's Tab follows it.
        stops = self.page.tabstops
        self.assertEqual(stops[0], "EditDayKWH")
        seen = [s for s in stops[1:] + stops[:1] if s != "RadioButton2"]
        self.assertEqual(seen, TAB_ORDER)


    def test_fields_grid(self):
        # The unit over the day and night rows, their captions beside it; the other fields'
        # captions across both columns; every field in the last.
        self.assertEqual(dict(self.page.grid), {
            "Label1": "1 / 1 / 3 / 2", "Label4": "1 / 2", "EditDayKWH": "1 / 3",
            "Label5": "2 / 2", "EditNightKWH": "2 / 3", "Label2": "3 / 1 / 4 / 3",
            "EditDays": "3 / 3", "Label3": "4 / 1 / 5 / 3", "ComboBoxKVA": "4 / 3",
            "Label17": "5 / 1 / 6 / 3", "ComboBoxFPA": "5 / 3"})

    def test_look_text_marks(self):
        marked = re.findall(r'\bid="([^"]+)" data-tag="(\d+)" data-look-text', self.html)
        tags = dict(re.findall(r'\bid="([^"]+)" data-tag="(\d+)"', self.html))
        self.assertEqual({n for n, _ in marked},
                         {n for n, t in tags.items() if 1 <= int(t) <= 5 or 11 <= int(t) <= 25})
        self.assertIn("LabelSumAll", {n for n, _ in marked})


class WindowFacts(unittest.TestCase):
    """The window's facts stand once, in ui/formfacts.json: the build writes the window's
    header from it (cmake/formfacts.cmake) and the page reads it; what either cannot read
    stops the build."""

    def write(self, text):
        import tempfile
        with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False,
                                         encoding="utf-8") as f:
            f.write(text)
        self.addCleanup(os.unlink, f.name)
        return f.name

    def header_of(self, text):
        """What the build writes from a facts file: (exit status, header or message)."""
        import subprocess
        import tempfile
        path = self.write(text)
        out = os.path.join(tempfile.mkdtemp(), "formfacts.h")
        self.addCleanup(lambda: os.path.exists(out) and os.unlink(out))
        script = self.write(f"cmake_minimum_required(VERSION 3.19)\n"
                            f"include({ROOT}/cmake/formfacts.cmake)\n"
                            f"kvz_write_form_facts({path} {out})\n")
        run = subprocess.run(["cmake", "-P", script], capture_output=True, text=True)
        if run.returncode:
            return run.returncode, run.stderr
        with open(out, encoding="utf-8") as f:
            return 0, f.read()

    def test_the_page_writes_the_window_facts(self):
        facts = make_page.Facts(make_page.read_facts(FACTS), ET.parse(FORM))
        self.assertEqual(facts.schemes(), [
            ["var(--grey)", "WindowText"], ["#000000", "HighlightText"],
            ["#008080", "HighlightText"], ["#c0dcc0", "#000000"],
            ["rgb(42, 111, 156)", "HighlightText"], ["#ffffff", "#000000"],
            ["#000080", "#ffff00"]])
        self.assertEqual(facts.grey, "#808080")
        style = facts.style()
        for line in ('--faces: Tahoma, "Liberation Sans", Arial,', "--font-size: 11px;",
                     "--statement-client-width: 634px;", "--statement-client-height: 516px;",
                     "--memo-colour: #ffff00;", "--memo-font-size: 16px;",
                     "--memo-w: 600px;", "--statement-ok-y: 456px;"):
            self.assertIn(line, style)
        self.assertEqual([facts.facts[k] for k in ("kStatementCaption", "kErrorCaption",
                                                   "kInformationCaption")],
                         ["Να ξεκαθαρίσουμε κάτι...", "Error", "Information"])

    def test_the_window_header_from_each_shape(self):
        status, header = self.header_of(json.dumps({"about": ["The facts."], "facts": [
            {"name": "kA", "about": ["Two ranges."], "value": [[1, 31], [2, 3]]},
            {"name": "kB", "value": "Ημέρες"},
            {"name": "kC", "value": [["#80ff00", "WindowText"]]},
            {"name": "kD", "value": "#0000FF"},
            {"name": "kE", "value": ["Tahoma", "Arial; Greek"]},
            {"name": "kF", "value": -3}]}, ensure_ascii=False))
        self.assertEqual(status, 0, header)
        for line in ("// The facts.", "// Two ranges.",
                     "inline constexpr int kA[2][2] = {\n    { 1, 31 },\n    { 2, 3 },\n};",
                     'inline constexpr const char *kB = "Ημέρες";',
                     "    { { Role::Fixed, 0x80FF00 }, { Role::WindowText, 0 } },",
                     "inline constexpr std::uint32_t kD = 0x0000FF;",
                     'inline constexpr const char *kE[2] = {\n    "Tahoma",\n    "Arial; Greek",\n};',
                     "inline constexpr int kF = -3;"):
            self.assertIn(line, header)

    def test_what_stops_the_build(self):
        # Each file stops the window's build, naming the fact; the last three stop the page's
        # too (a value of a shape the window's build refuses never reaches the page's).
        schemes = '{"name": "kLookSchemes", "value": [["#808080", "WindowText"]]}, '
        stops = ['{"name": "kA", "value": 1.5}', '{"name": "kA", "value": [1, "x"]}',
                 '{"name": "kA", "value": [[1, 2], [3]]}',
                 '{"name": "kA", "value": [["#123", "WindowText"]]}',
                 '{"name": "kA", "value": [["#112233", "Window"]]}',
                 '{"name": "kA", "value": "a \\"quote\\""}', '{"name": "kA", "value": {"x": 1}}',
                 '{"name": "kA", "value": true}', '{"name": "lower", "value": 1}']
        page_stops = ['{"name": "kA", "value": 1}, {"name": "kA", "value": 2}',
                      '{"name": "kA"}', '{"name": "kA", "value": 1}']
        for i, fact in enumerate(stops + page_stops):
            text = '{"facts": [' + schemes + fact + "]}"
            if i == len(stops) + 2:
                text = text[:-1]
            with self.subTest(text):
                status, message = self.header_of(text)
                self.assertNotEqual(status, 0)
                self.assertIn("lower" if "lower" in fact else "facts" if text.endswith("]")
                              else "kA", message)
                if fact in page_stops:
                    with self.assertRaises(SystemExit):
                        make_page.read_facts(self.write(text))
        self.assertEqual(self.header_of('{"facts": [' + schemes + '{"name": "kA", "value": 1}]}')[0], 0)

    def test_first_scheme_is_the_form_grey(self):
        # The window's form file and its first scheme name the same grey, or the build stops.
        with open(FACTS, encoding="utf-8") as f:
            text = f.read().replace('["#808080", "WindowText"]', '["#808081", "WindowText"]')
        with self.assertRaises(SystemExit):
            make_page.Facts(make_page.read_facts(self.write(text)), ET.parse(FORM))


class DifferencesInHacking(unittest.TestCase):
    def test_hacking_holds_the_behaviour_tables_differences(self):
        with open(os.path.join(ROOT, "HACKING.md"), encoding="utf-8") as f:
            hacking = f.read()
        self.assertIn(differences.markdown() + "\n\n", hacking,
                      "HACKING's table of differences is not tests/behaviour/differences.py's")
        # Every difference the behaviour table names has its reason.
        for window, page, why, test in differences.rows():
            self.assertTrue(window and page and why and test)


class Template(unittest.TestCase):
    def test_one_pass(self):
        # A value holding a placeholder's shape is left as it is.
        self.assertEqual(make_page.fill("<@A@|@B@>", {"A": "@B@", "B": "b"}), "<@B@|b>")

    def test_missing_or_extra_value_stops(self):
        for values in ({"A": "a"}, {"A": "a", "B": "b", "C": "c"}):
            with self.subTest(sorted(values)):
                with self.assertRaises(SystemExit):
                    make_page.fill("@A@ @B@", values)


if __name__ == "__main__":
    unittest.main(verbosity=2)
