#!/usr/bin/env python3
"""kvz-bill gives every bill of the answer key (tests/worked_bills.json, or the file that
KVZ_WORKED_BILLS names): each bill's inputs as options, each amount it was worked for read
from the tool's JSON ("-" for an average it leaves out, null there).

Usage: worked_bills.py COMMAND...   (the command that runs kvz-bill; an emulator may come first)
"""
import json
import os
import subprocess
import sys

KEY = os.environ.get("KVZ_WORKED_BILLS") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "worked_bills.json")
OPTIONS = {"day": "--day", "night": "--night", "days": "--days", "supply": "--supply",
           "vat": "--vat"}

with open(KEY, encoding="utf-8") as f:
    bills = json.load(f)["bills"]
failures = 0
for bill in bills:
    options = []
    for name, value in bill["inputs"].items():
        if name == "nightTariff":
            options += [] if value else ["--no-night"]
        else:
            options += [OPTIONS[name], value]
    run = subprocess.run([*sys.argv[1:], "--json", *options], capture_output=True, text=True,
                         env=dict(os.environ, LC_ALL="C.UTF-8"))
    got = json.loads(run.stdout.replace("\r", "")) if run.returncode == 0 else {}
    for label, amount in bill["amounts"].items():
        want = None if amount == "-" else amount.replace(",", ".")
        caption = got.get(label) if got else "(no bill)"
        shown = caption.split(": ")[-1] if caption else None
        if shown != want:
            failures += 1
            print(f"FAIL {bill['name']}: {label} is {shown}, not {want} ({' '.join(options)})")
checks = sum(len(b["amounts"]) for b in bills)
print(f"{checks - failures} passed, {failures} failed")
sys.exit(1 if failures or not bills else 0)
