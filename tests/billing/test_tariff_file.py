#!/usr/bin/env python3
"""The tariff's file as the build reads it (cmake/tariff.cmake): the real one is written into
the bill's constants, and each fault a hurried edit makes stops the build with a message that
names the figure.

Usage: test_tariff_file.py [CMAKE]
"""
import copy
import json
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CMAKE = sys.argv[1] if len(sys.argv) > 1 else "cmake"
with open(os.path.join(ROOT, "billing", "tariff.json"), encoding="utf-8") as f:
    TARIFF = json.load(f)


def figure(tariff, name):
    return next(f for f in tariff["figures"] if f["name"] == name)


def generate(tariff):
    """The build's generator on this tariff: (its status, what it said, the header)."""
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "tariff.json")
        header = os.path.join(folder, "tariff_figures.h")
        script = os.path.join(folder, "write.cmake")
        with open(source, "w", encoding="utf-8") as f:
            json.dump(tariff, f, ensure_ascii=False)
        with open(script, "w", encoding="utf-8") as f:
            f.write("cmake_minimum_required(VERSION 3.25)\n"
                    f'include("{ROOT}/cmake/tariff.cmake")\n'
                    f'kvz_write_tariff("{source}" "{header}")\n')
        run = subprocess.run([CMAKE, "-P", script], capture_output=True, text=True)
        text = open(header, encoding="utf-8").read() if os.path.exists(header) else ""
        return run.returncode, run.stdout + run.stderr, text


def changed(edit):
    tariff = copy.deepcopy(TARIFF)
    edit(tariff)
    return tariff


def value(name, new):
    return lambda t: figure(t, name).__setitem__("value", new)


def drop(name):
    return lambda t: t["figures"].remove(figure(t, name))


class TariffFile(unittest.TestCase):
    def test_the_tariff_is_written_as_it_stands(self):
        status, said, header = generate(TARIFF)
        self.assertEqual(status, 0, said)
        # Each decimal stands as its text: the literal and the judge's text are the file's.
        self.assertIn("kNightPrice = KVZ_EXTENDED(0.054);", header)
        self.assertIn("{ kNoTop, KVZ_EXTENDED(0.09155) }", header)
        self.assertIn("kFixedThreePhaseLow = 4.80;", header)
        self.assertIn('kVatItems[kVatItemCount] = { "13%", "11%"', header)

    def test_a_fault_stops_the_build_naming_the_figure(self):
        lumped = figure(TARIFF, "kLumpedNightRate")["value"]
        faults = [
            ("a lumped rate that is not the sum of its parts",
             value("kLumpedNightRate", lumped + "1"), "kLumpedNightRate", "not the sum of its parts"),
            ("a part of the lumped rate changed alone",
             value("kServiceNight", "0.00899"), "kLumpedNightRate", "not the sum of its parts"),
            ("bands whose tops do not rise",
             value("kDayPrices", [[1000, "0.05625"], [800, "0.0785"], [2000, "0.0815"],
                                  [None, "0.09155"]]), "kDayPrices", "do not rise"),
            ("a last band with a top",
             value("kServiceDayRates", [[1600, "0.00699"], [3000, "0.04488"]]),
             "kServiceDayRates", "last band has no top"),
            ("a missing figure", drop("kNightPrice"), "kNightPrice", "missing"),
            ("a figure the bill does not have",
             lambda t: t["figures"].append({"name": "kNightPriceNew", "width": "extended",
                                            "value": "0.05", "what": "new"}),
             "kNightPriceNew", "not a figure of the bill"),
            ("a figure given twice",
             lambda t: t["figures"].append(copy.deepcopy(figure(t, "kLevyDete"))),
             "kLevyDete", "given twice"),
            ("a VAT label that is not its factor",
             lambda t: figure(t, "kVatItems")["value"].__setitem__(1, ["11%", "1.12"]),
             "kVatItems", 'the label "11%" is not the factor 1.12'),
            ("another width", lambda t: figure(t, "kNightPrice").__setitem__("width", "double"),
             "kNightPrice", 'its width is "extended"'),
            ("a decimal written as a number", value("kLevyExcise", 0.0022), "kLevyExcise",
             "written as text"),
            ("a decimal with an exponent", value("kLevyExcise", "2.2e-3"), "kLevyExcise",
             "not a decimal"),
            ("a figure without its word", lambda t: figure(t, "kLevyExcise").pop("what"),
             "kLevyExcise", "no word"),
        ]
        for what, edit, name, words in faults:
            with self.subTest(what):
                status, said, header = generate(changed(edit))
                self.assertNotEqual(status, 0, f"{what}: the build went on")
                said = " ".join(said.split())  # CMake wraps its messages
                self.assertIn(f"{name}: ", said)
                self.assertIn(words, said)
                self.assertEqual(header, "", "a header was written")


class TextsOfTheForm(unittest.TestCase):
    """A hint states a rate by its figure's placeholder, which the build fills in: one that
    names a figure the tariff does not have, or a rate written as prose, stops the build."""

    def check(self, edit):
        with open(os.path.join(ROOT, "ui", "FormKVZ_Calcs.ui"), encoding="utf-8") as f:
            form = edit(f.read())
        with tempfile.TemporaryDirectory() as folder:
            ui = os.path.join(folder, "FormKVZ_Calcs.ui")
            script = os.path.join(folder, "check.cmake")
            with open(ui, "w", encoding="utf-8") as f:
                f.write(form)
            with open(script, "w", encoding="utf-8") as f:
                f.write("cmake_minimum_required(VERSION 3.25)\n"
                        f'include("{ROOT}/cmake/tariff.cmake")\n'
                        f'kvz_write_tariff("{ROOT}/billing/tariff.json" "{folder}/h/t.h")\n'
                        f'kvz_check_tariff_texts("{ui}")\n')
            run = subprocess.run([CMAKE, "-P", script], capture_output=True, text=True)
        return run.returncode, " ".join((run.stdout + run.stderr).split())

    def test_the_form_passes(self):
        status, said = self.check(lambda text: text)
        self.assertEqual(status, 0, said)

    def test_a_hint_that_names_a_rate_the_tariff_does_not_have(self):
        status, said = self.check(lambda text: text.replace("{kLevyExcise per MWh}",
                                                            "{kLevyCarbon per MWh}"))
        self.assertNotEqual(status, 0)
        self.assertIn("{kLevyCarbon per MWh}: kLevyCarbon is no figure of the tariff", said)

    def test_a_rate_written_as_prose(self):
        status, said = self.check(lambda text: text.replace("{kLevyExcise per MWh}", "2,20"))
        self.assertNotEqual(status, 0)
        self.assertIn('"2,20 €/MWh" states a rate as prose', said)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
