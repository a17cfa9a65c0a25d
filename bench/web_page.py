#!/usr/bin/python3
"""The browser edition's figures, for one page or several side by side (a page before and
after a change, measured in one run so that the machine's load falls on both alike).

Usage: bench/web_page.py [PAGE_DIR ...] [--runs N] [--audits N]
       (default dist/web, 20 runs, 5 audits)

Size: index.html, as it is and gzipped (-9), which is what a web server sends; the bill's
WebAssembly (in the bill's script beside it); and the whole folder (the page's scripts, the
manifest, the icons, the service worker), which is what the offline copy keeps. Time, opened
from the folder in headless Chromium, the median, the fastest and the slowest of N runs: the
first bill, from the start of the navigation to the moment it is in the labels (the page's own
mark "kvz-first-bill"); and one recomputation, Enter in the day field with a new number, until
the labels hold its bill (the mean of 200 in a row, each run). Goals: 45 KB gzipped, 150 ms to
the first bill.

The first visit: the folder served from 127.0.0.1 as it is, a fresh Chromium profile opening
it until its service worker is active and the host has been asked nothing for a second: the
bytes the host sent, against the folder's own. Goal: at most 1.1 times.

Lighthouse: its mobile audit (performance only) of each folder served from 127.0.0.1, N times,
and of the floor, a one-line Greek page with no favicon to fetch; each served as it is and
gzipped, all taking turns (tests/web/lighthouse.py; Lighthouse from NODE_PATH, or from the npm
tools that scripts/web.sh --test installs into ~/.cache/kvz_calcs): the medians of the
performance score, the total blocking time and the largest contentful paint, and the page's
LCP against the floor's, served as it is and gzipped. Goals: performance 95 or more, TBT 200
ms or less, LCP 1.5 s or less on this machine, and at most 1.15 times the floor's. Beside each,
the round trips in which Lighthouse's model of TCP (its mobile profile: 150 ms each, 10 segments
of 1,460 bytes in the first, twice as many in each next one, up to what 1.6 Mbit/s carries)
brings index.html as sent, against the floor's one: a document past 14,600 bytes costs a round
trip more, whatever it holds. The floor's host must have been asked for nothing but its page (a
favicon's request would make the floor's LCP jump by about 150 ms); the bench says so where it
was.
"""

import argparse
import base64
import functools
import glob
import gzip
import http.server
import os
import re
import shutil
import statistics
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

HERE = os.path.dirname(os.path.abspath(__file__))
# The floor: what no page can paint faster than, its one line as large as the page's largest.
FLOOR = ('<!DOCTYPE html><html lang="el"><head><meta charset="utf-8"><meta name="viewport" '
         'content="width=device-width, initial-scale=1"><title>KVZ_Calcs</title><link '
         'rel="icon" href="data:,"></head><body><p>Λογαριασμός ρεύματος</p></body></html>\n')

# 200 recomputations in a row, each from Enter in the day field with a number of its own; the
# mean time of one, in ms.
RECOMPUTE = """
    const day = document.getElementById('EditDayKWH');
    const total = document.getElementById('LabelSumAll');
    const start = performance.now();
    for (let i = 0; i < 200; ++i) {
        day.value = String(700 + i);
        day.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: true}));
    }
    const took = (performance.now() - start) / 200;
    return total.textContent ? took : -1;
"""


def sizes(page_dir):
    with open(os.path.join(page_dir, "index.html"), "rb") as f:
        page = f.read()
    raw = packed = 0
    wasm = None
    for name in sorted(os.listdir(page_dir)):
        with open(os.path.join(page_dir, name), "rb") as f:
            data = f.read()
        raw += len(data)
        packed += len(gzip.compress(data, 9, mtime=0))
        wasm = wasm or re.search(rb"data:application/octet-stream;base64,([A-Za-z0-9+/=]+)", data)
    # page_sent_gz: as the audits' host sends it (tests/web/lighthouse.py, level 6).
    return {"page": len(page), "page_gz": len(gzip.compress(page, 9, mtime=0)),
            "page_sent_gz": len(gzip.compress(page, 6, mtime=0)),
            "wasm": len(base64.b64decode(wasm.group(1))) if wasm else 0,
            "visit": raw, "visit_gz": packed}


# Lighthouse's mobile profile (its simulated throttling) and its TCP model's constants.
RTT_MS, THROUGHPUT_BPS, SEGMENT, FIRST_WINDOW = 150, 1638.4 * 1024, 1460, 10


def round_trips(size):
    """The round trips after the request in which the model of TCP brings size bytes."""
    most = int(THROUGHPUT_BPS / 8 * RTT_MS / 1000 // SEGMENT)
    window, brought, trips = FIRST_WINDOW, FIRST_WINDOW * SEGMENT, 1
    while brought < size:
        window = min(most, window * 2)
        brought += window * SEGMENT
        trips += 1
    return trips


def trips(size):
    n = round_trips(size)
    return f"{n} round trip" + ("s" if n != 1 else "")


def browser():
    profile = tempfile.mkdtemp(prefix="kvz-bench-")
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", f"--user-data-dir={profile}", "--lang=el-GR"):
        options.add_argument(flag)
    return webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options), profile


def timings(dirs, runs):
    """The first bill and one recomputation of each page, the pages taking turns; each run
    a fresh navigation with the browser's caches emptied, the first left out (it also starts
    the browser's processes)."""
    driver, profile = browser()
    first = {d: [] for d in dirs}
    again = {d: [] for d in dirs}
    try:
        for run in range(runs + 1):
            for d in dirs:
                driver.get("about:blank")
                driver.execute_cdp_cmd("Network.clearBrowserCache", {})
                driver.get("file://" + os.path.join(d, "index.html"))
                WebDriverWait(driver, 60).until(
                    lambda drv: drv.execute_script("return document.documentElement.dataset.ready"))
                mark = driver.execute_script(
                    "return performance.getEntriesByName('kvz-first-bill')[0].startTime")
                took = driver.execute_script(RECOMPUTE)
                if run > 0:
                    first[d].append(mark)
                    again[d].append(took)
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)
    return first, again


def serve(directory, compress=True, counts=None, asked=None):
    """The folder on 127.0.0.1 (lighthouse.Host); counts, where given, gets the bytes of each
    answer's body by path, and asked the path of every request, answered or not."""
    sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
    import lighthouse as lh  # noqa: E402

    class Counted(lh.Host):
        def copyfile(self, source, outputfile):
            data = source.read()
            if counts is not None:
                counts.append((self.path, len(data)))
            outputfile.write(data)

        def log_request(self, code="-", size="-"):
            if asked is not None:
                asked.append(self.path)

    Counted.compress = compress
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             functools.partial(Counted, directory=directory))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}/"


def first_visit(page_dir):
    """The bytes a first visit fetches, until the service worker is active and the host has
    been asked nothing for a second, with what was asked for."""
    counts = []
    server, url = serve(page_dir, compress=False, counts=counts)
    driver, profile = browser()
    try:
        driver.get(url + "index.html")
        WebDriverWait(driver, 60).until(
            lambda drv: drv.execute_script("return document.documentElement.dataset.ready"))
        driver.execute_async_script("navigator.serviceWorker.ready.then(arguments[0])")
        seen = -1
        while seen != len(counts):
            seen = len(counts)
            time.sleep(1)
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)
        server.shutdown()
        server.server_close()
    return counts


def lighthouse(dirs, audits):
    modules = [m for m in os.environ.get("NODE_PATH", "").split(os.pathsep) if m]
    modules += sorted(glob.glob(os.path.expanduser("~/.cache/kvz_calcs/npm-tools-*/node_modules")))
    found = [m for m in modules if os.path.isdir(os.path.join(m, "lighthouse"))]
    if audits < 1 or not found:
        print("Lighthouse: " + ("no audit asked for" if audits < 1
                                else "not installed (scripts/web.sh --test installs it), left out"))
        return None
    os.environ["NODE_PATH"] = found[0]
    sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
    import lighthouse as lh  # noqa: E402

    floor = tempfile.mkdtemp(prefix="kvz-floor-")
    with open(os.path.join(floor, "index.html"), "w", encoding="utf-8") as f:
        f.write(FLOOR)
    servers, urls, floor_asked = [], {}, []
    for d in [*dirs, floor]:
        for compress in (False, True):
            server, url = serve(d, compress, asked=floor_asked if d == floor else None)
            servers.append(server)
            urls[d, compress] = url + "index.html"
    results = {key: {"performance": [], "tbt": [], "lcp": []} for key in urls}
    try:
        for _ in range(audits):
            for key, url in urls.items():
                r = lh.audit_once_more_if_it_failed(url, None, ("performance",))
                results[key]["performance"].append(r["categories"]["performance"]["score"] * 100)
                results[key]["tbt"].append(r["audits"]["total-blocking-time"]["numericValue"])
                results[key]["lcp"].append(r["audits"]["largest-contentful-paint"]["numericValue"])
    finally:
        for server in servers:
            server.shutdown()
            server.server_close()
        shutil.rmtree(floor, ignore_errors=True)
    results = {key[1] if key[0] == floor else key: r for key, r in results.items()}
    results["floor asked"] = sorted(set(floor_asked) - {"/index.html"})
    return results


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("dirs", nargs="*", default=["dist/web"])
    ap.add_argument("--runs", type=int, default=20)
    ap.add_argument("--audits", type=int, default=5)
    args = ap.parse_args()
    dirs = [os.path.abspath(d) for d in args.dirs]
    first, again = timings(dirs, args.runs)
    audited = lighthouse(dirs, args.audits)
    for d in dirs:
        s = sizes(d)
        print(f"\n{d}")
        print(f"  index.html {s['page'] / 1000:.1f} KB, gzipped {s['page_gz'] / 1000:.1f} KB "
              f"(goal 45 KB); its WebAssembly {s['wasm']:,} bytes")
        print(f"  with what a visit loads beside it: {s['visit'] / 1000:.1f} KB, gzipped "
              f"{s['visit_gz'] / 1000:.1f} KB")
        f, a = first[d], again[d]
        print(f"  first bill after {statistics.median(f):.0f} ms (median of {len(f)}; "
              f"{min(f):.0f} to {max(f):.0f} ms; goal 150 ms)")
        print(f"  one recomputation {statistics.median(a):.3f} ms (median of {len(a)}; "
              f"{min(a):.3f} to {max(a):.3f} ms)")
        visit = first_visit(d)
        fetched = sum(n for _, n in visit)
        print(f"  first visit: {fetched / 1000:.1f} KB fetched, {fetched / s['visit']:.2f} times "
              f"the folder's {s['visit'] / 1000:.1f} KB (goal 1.1); asked for: "
              + ", ".join(f"{path} {n:,}" for path, n in visit))
        if audited:
            if audited["floor asked"]:
                print("  the floor's host was asked for more than its page, so its LCP is not "
                      "the floor's: " + ", ".join(audited["floor asked"]))
            for compress in (False, True):
                r, floor = audited[d, compress], audited[compress]
                sent = s["page_sent_gz"] if compress else s["page"]
                lcp, floor_lcp = statistics.median(r["lcp"]), statistics.median(floor["lcp"])
                print(f"  Lighthouse mobile, {'gzipped' if compress else 'served as it is'}, "
                      f"medians of {len(r['performance'])}: performance "
                      f"{statistics.median(r['performance']):.0f}, TBT "
                      f"{statistics.median(r['tbt']):.0f} ms, LCP {lcp:.0f} ms (goals 95, 200 ms, "
                      f"1500 ms); the floor's LCP {floor_lcp:.0f} ms, the page's {lcp / floor_lcp:.2f}"
                      f" times it (goal 1.15); each LCP: {', '.join(f'{v:.0f}' for v in r['lcp'])};"
                      f" the floor's: {', '.join(f'{v:.0f}' for v in floor['lcp'])}; index.html's"
                      f" body as sent, {sent:,} bytes, in {trips(sent)} of the model (the floor's"
                      f" {len(FLOOR.encode()):,} bytes in {trips(len(FLOOR.encode()))})")


if __name__ == "__main__":
    main()
