#!/usr/bin/python3
"""The browser edition's figures: the page's size, its time to the first bill, and Lighthouse's
mobile performance.

Usage: bench/web_page.py [PAGE_DIR] [RUNS [AUDITS]]   (default dist/web, 20 runs, 5 audits)

Size: index.html and every file a visit loads beside it (manifest, icons, service worker),
as they are and gzipped (-9), which is what a web server sends. Time: from the start of
the navigation to the moment the first bill is in the labels (the page's own mark
"kvz-first-bill"), opened from the folder in headless Chromium; the median, the fastest and
the slowest of RUNS. Goals: 150 KB gzipped, 150 ms.

Lighthouse: its mobile audit of the folder served from 127.0.0.1 with gzip, AUDITS times
(tests/web/lighthouse.py; Lighthouse from NODE_PATH, or from the npm tools that
scripts/web.sh --test installs into ~/.cache/kvz_calcs): the medians of the performance
score, the total blocking time and the largest contentful paint, and of where the main thread
spends its time until the page is idle. Goals: performance 95 or more, LCP 1.5 s or less, on
a quiet machine.
"""

import glob
import gzip
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

page_dir = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "dist/web")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
audits = int(sys.argv[3]) if len(sys.argv) > 3 else 5

loaded = ["index.html", "manifest.webmanifest", "sw.js", "icon-48.png", "icon-128.png",
          "icon-256.png", "icon.svg"]
raw = packed = 0
for name in loaded:
    with open(os.path.join(page_dir, name), "rb") as f:
        data = f.read()
    raw += len(data)
    packed += len(gzip.compress(data, 9, mtime=0))
with open(os.path.join(page_dir, "index.html"), "rb") as f:
    page = f.read()
print(f"index.html: {len(page) / 1000:.1f} KB, gzipped {len(gzip.compress(page, 9)) / 1000:.1f} KB")
print(f"the page with what it loads beside it: {raw / 1000:.1f} KB, gzipped {packed / 1000:.1f} KB"
      " (goal 150 KB gzipped)")

# One browser, as a household's is already running; each run a fresh navigation with the
# browser's caches emptied, the first run left out (it also starts the browser's processes).
profile = tempfile.mkdtemp(prefix="kvz-bench-")
options = webdriver.ChromeOptions()
options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--disable-background-networking", "--disable-component-update",
             "--disable-sync", f"--user-data-dir={profile}", "--lang=el-GR"):
    options.add_argument(flag)
driver = webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)
times = []
parts = []
try:
    for run in range(runs + 1):
        driver.get("about:blank")
        driver.execute_cdp_cmd("Network.clearBrowserCache", {})
        driver.get("file://" + os.path.join(page_dir, "index.html"))
        WebDriverWait(driver, 60).until(
            lambda d: d.execute_script("return document.documentElement.dataset.ready"))
        marks = driver.execute_script(
            "return ['kvz-script', 'kvz-module', 'kvz-first-bill'].map("
            "(n) => performance.getEntriesByName(n)[0].startTime)")
        if run > 0:
            times.append(marks[2])
            parts.append(marks)
finally:
    driver.quit()
    shutil.rmtree(profile, ignore_errors=True)
print("of which: page read and script started {:.0f} ms, module ready {:.0f} ms, first bill {:.0f} ms"
      " (medians, from the navigation)".format(*(statistics.median(p[i] for p in parts)
                                              for i in range(3))))
print(f"first bill after {statistics.median(times):.0f} ms (median of {runs}; "
      f"{min(times):.0f} to {max(times):.0f} ms; goal 150 ms)")

# Lighthouse's mobile audit: a mid-range phone, its CPU slowed four times, a slow 4G network.
here = os.path.dirname(os.path.abspath(__file__))
modules = [m for m in os.environ.get("NODE_PATH", "").split(os.pathsep) if m]
modules += sorted(glob.glob(os.path.expanduser("~/.cache/kvz_calcs/npm-tools-*/node_modules")))
found = [m for m in modules if os.path.isdir(os.path.join(m, "lighthouse"))]
if audits < 1:
    print("Lighthouse: no audit asked for")
elif not found:
    print("Lighthouse: not installed (scripts/web.sh --test installs it), left out")
else:
    env = dict(os.environ, NODE_PATH=found[0])
    subprocess.run([sys.executable, os.path.join(here, "..", "tests", "web", "lighthouse.py"),
                    page_dir, "--runs", str(audits), "--breakdown"], check=True, env=env)
