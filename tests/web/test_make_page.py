#!/usr/bin/python3
"""What web/make_page.py works out from the real form (ui/FormKVZ_Calcs.ui), in seconds and
without a browser: the reading order, each field's caption, each group's subtotal, the tab
stops, and the template filled in one pass.

Usage: test_make_page.py [TEST...]
"""

import os
import re
import sys
import unittest
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "web"))
sys.path.insert(0, HERE)
import make_page  # noqa: E402
from test_page import LABELS, READING_ORDER, TAB_ORDER  # noqa: E402


class FormAsPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        form = ET.parse(os.path.join(ROOT, "ui", "FormKVZ_Calcs.ui"))
        # A bill of the right shape: every result label with a caption, all shown.
        bill = {"labels": [{"name": n, "caption": f"{n}: 1,00"} for n in LABELS],
                "visible": {}}
        cls.page = make_page.Page(form, bill)
        cls.html = cls.page.body()
        cls.ids = re.findall(r'\bid="([^"]+)"', cls.html)

    def test_reading_order(self):
        self.assertEqual([i for i in self.ids if i in READING_ORDER], READING_ORDER)

    def test_field_captions(self):
        captions = dict(re.findall(r'<label id="([^"]+)"[^>]* for="([^"]+)"', self.html))
        self.assertEqual(captions, {"Label4": "EditDayKWH", "Label5": "EditNightKWH",
                                    "Label2": "EditDays", "Label3": "ComboBoxKVA",
                                    "Label17": "ComboBoxFPA"})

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
