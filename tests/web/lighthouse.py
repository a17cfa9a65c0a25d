#!/usr/bin/python3
"""Lighthouse's mobile audit of the page served from a web host, as web developers score it.

Usage: lighthouse.py PAGE_DIR [--runs N] [--report FILE] [--require CATEGORY ...]
The folder is served on 127.0.0.1 (a port of its own, gzip as a web host sends it) and
Lighthouse (npm, found through NODE_PATH) audits it in Debian's chromium (CHROME_PATH) with
its default mobile profile: a mid-range phone, its CPU slowed four times, a slow 4G network.
Each required category must score 100; the failing audits are listed otherwise. With
--runs N, the medians of N runs of the performance score, the total blocking time and the
largest contentful paint are printed too.
"""

import argparse
import functools
import gzip
import http.server
import io
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading

CATEGORIES = ("performance", "accessibility", "best-practices", "seo")


class Host(http.server.SimpleHTTPRequestHandler):
    """A static host that sends text gzipped when the browser asks for it (and `compress` is
    on: a host that sends files as they are turns it off)."""
    compress = True

    def log_message(self, *args):
        pass

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        kind = self.guess_type(path)
        zipped = self.compress and "gzip" in self.headers.get("Accept-Encoding", "")
        text = kind.startswith("text/") or kind in ("application/javascript",
                                                   "application/manifest+json", "image/svg+xml")
        if not (zipped and text and os.path.isfile(path)):
            return super().send_head()
        with open(path, "rb") as f:
            body = gzip.compress(f.read(), 6, mtime=0)
        self.send_response(200)
        self.send_header("Content-Type", kind + ("; charset=utf-8" if kind.startswith("text/") else ""))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        return io.BytesIO(body)


Host.extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                           **{".webmanifest": "application/manifest+json",
                              ".js": "application/javascript"})


def lighthouse_cli():
    for folder in os.environ.get("NODE_PATH", "").split(os.pathsep):
        cli = os.path.join(folder, "lighthouse", "cli", "index.js")
        if folder and os.path.isfile(cli):
            return cli
    sys.exit("lighthouse.py: Lighthouse not found in NODE_PATH (scripts/web.sh installs it)")


def audit(url, report=None, categories=CATEGORIES):
    chrome = os.environ.get("CHROME_PATH") or shutil.which("chromium") or "/usr/bin/chromium"
    profile = tempfile.mkdtemp(prefix="kvz-lighthouse-")
    out = os.path.join(profile, "report.json")
    flags = " ".join(("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic",
                      "--no-first-run", "--disable-background-networking",
                      "--disable-component-update", "--disable-sync", "--disable-dev-shm-usage",
                      "--lang=el-GR", f"--user-data-dir={profile}/chrome"))
    try:
        subprocess.run(
            ["node", lighthouse_cli(), url, "--quiet", "--output=json", f"--output-path={out}",
             f"--only-categories={','.join(categories)}", f"--chrome-flags={flags}",
             "--locale=en-US"],
            check=True, env=dict(os.environ, CHROME_PATH=chrome), timeout=300)
        with open(out, encoding="utf-8") as f:
            result = json.load(f)
        if report:
            shutil.copyfile(out, report)
        return result
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def audit_once_more_if_it_failed(url, report=None, categories=CATEGORIES):
    """An audit, and a second one where the first could not measure the page (Lighthouse
    gives no score then: its browser timed out or crashed on a machine busy with other work);
    a score below the mark is never run again."""
    try:
        result = audit(url, report, categories)
        if all(result["categories"][c]["score"] is not None for c in categories):
            return result
        why = (result.get("runtimeError") or {}).get("message", "no score")
    except (subprocess.SubprocessError, OSError, ValueError) as error:
        why = str(error)
    print(f"Lighthouse could not measure the page ({why}); once more", flush=True)
    return audit(url, report, categories)


def failing(result, category):
    """The audits of a category that cost it points, with what Lighthouse says of each."""
    out = []
    for ref in result["categories"][category]["auditRefs"]:
        item = result["audits"][ref["id"]]
        if ref.get("weight", 0) > 0 and item.get("score") is not None and item["score"] < 1:
            details = item.get("details", {}).get("items", [])
            nodes = [d.get("node", {}).get("snippet", "") for d in details][:5]
            out.append(f"  {ref['id']} ({item['score']}): {item['title']} {nodes}")
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("page_dir")
    ap.add_argument("--runs", type=int, default=1)
    ap.add_argument("--report")
    ap.add_argument("--require", nargs="*", default=[])
    ap.add_argument("--breakdown", action="store_true",
                    help="also the medians of the main thread's work, by kind")
    args = ap.parse_args()

    handler = functools.partial(Host, directory=os.path.abspath(args.page_dir))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    scores, blocking, paint, work = [], [], [], {}
    problems = []
    try:
        for run in range(args.runs):
            result = audit_once_more_if_it_failed(url, args.report if run == 0 else None)
            line = []
            for category in CATEGORIES:
                score = round(result["categories"][category]["score"] * 100)
                line.append(f"{category} {score}")
                if category in args.require and score < 100 and run == 0:
                    problems.append(f"{category}: {score}")
                    problems.extend(failing(result, category))
            scores.append(result["categories"]["performance"]["score"] * 100)
            blocking.append(result["audits"]["total-blocking-time"]["numericValue"])
            paint.append(result["audits"]["largest-contentful-paint"]["numericValue"])
            for item in result["audits"]["mainthread-work-breakdown"]["details"]["items"]:
                work.setdefault(item["groupLabel"], []).append(item["duration"])
            lcp = result["audits"]["largest-contentful-paint-element"].get("details", {})
            for part in (lcp.get("items") or [{}, {}])[1].get("items", []):
                work.setdefault("LCP " + part.get("phase", "?"), []).append(part.get("timing", 0))
            print(f"run {run + 1}: " + ", ".join(line)
                  + f"; total blocking time {blocking[-1]:.0f} ms, LCP {paint[-1]:.0f} ms",
                  flush=True)
    finally:
        server.shutdown()
        server.server_close()
    if args.runs > 1:
        print(f"medians of {args.runs}: performance {statistics.median(scores):.0f}, total "
              f"blocking time {statistics.median(blocking):.0f} ms, LCP "
              f"{statistics.median(paint):.0f} ms (goals: 95, LCP 1500 ms)")
    if args.breakdown:
        print("the main thread's work and the LCP's phases (medians, ms, on the slowed CPU):")
        for name, values in sorted(work.items(), key=lambda kv: -statistics.median(kv[1])):
            print(f"  {name}: {statistics.median(values):.0f}")
    if problems:
        print("Lighthouse: below 100\n" + "\n".join(problems))
        sys.exit(1)


if __name__ == "__main__":
    main()
