#!/usr/bin/env python3
"""Start-up to the first painted frame, and peak memory.

Inside: KVZ_Calcs against the same form built with Qt's own classes ("plain", what Qt itself
asks for this form), a blank Qt window of the same size and that blank window with one Greek
label, started in turn (offscreen platform; QT_QPA_PLATFORM=xcb with DISPLAY set measures on
X11). The clock runs from the launch to the end of the first paint (the program reports it,
and when each step before it ended: loading, application object, form, show, first paint
event); peak memory is read when the program has ended.

Outside (on X11 only, when bench/firstframe is built): the program (app/KVZ_Calcs of the same
build), the plain form and the desktop calculators a user might pick instead (speedcrunch,
galculator, when installed), each timed by firstframe from the launch to the first frame on
the screen that shows more than one colour, with the peak memory up to that frame.

    python3 bench/startup.py build/ci/bench/bench_startup [runs]
    python3 bench/startup.py build/ci/bench/bench_startup [runs] --against OTHER_BENCH_STARTUP...

With --against, only the program's own start is timed, against the same start of other builds
of bench_startup (each with one start-up measure taken out, say): the builds take turns. Each
comparison gives the median of the rounds' ratios with the middle half of them, and the median
difference in ms with the range 95 % of its bootstrap resamples fall in; a build measured
against a copy of itself shows how wide the machine's noise is.

Every start has the same fresh home folder, so no one's settings play a part, and the
programs take turns, so a change in the machine's load falls on all of them alike. The ratios
are the medians of each round's ratio, which a drift of the machine's speed over the run
moves less than a ratio of medians.
"""
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

args = sys.argv[1:]
against = []
if "--against" in args:
    at = args.index("--against")
    against = [os.path.abspath(a) for a in args[at + 1:]]
    args = args[:at]
program = os.path.abspath(args[0])
runs = int(args[1]) if len(args) > 1 else 30
scratch = tempfile.mkdtemp(prefix="kvz-startup-")
os.chmod(scratch, 0o700)
home = os.path.join(scratch, "home")
os.mkdir(home)
env = dict(os.environ, XDG_RUNTIME_DIR=scratch, HOME=home,
           XDG_CONFIG_HOME=os.path.join(home, ".config"))
env.setdefault("QT_QPA_PLATFORM", "offscreen")
bench_dir = os.path.dirname(program)
watcher = os.path.join(bench_dir, "firstframe")
kvz_calcs = os.path.join(os.path.dirname(bench_dir), "app", "KVZ_Calcs")


STEPS = ["main", "density", "application", "form", "shown", "first-paint", "painted"]
steps = {}


def inside(mode, binary=program):
    launched = time.monotonic_ns()
    proc = subprocess.Popen([binary, mode], env=env, stdout=subprocess.PIPE, text=True)
    out = proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    if status != 0:
        sys.exit(f"{mode} exited with {status}")
    ended = dict(l.split() for l in out.splitlines())
    ended.setdefault("density", ended["main"])
    previous = launched
    for step in STEPS:
        steps.setdefault(mode, {}).setdefault(step, []).append((int(ended[step]) - previous) / 1e6)
        previous = int(ended[step])
    return (previous - launched) / 1e6, usage.ru_maxrss / 1024


def outside(command):
    out = subprocess.run([watcher] + command, env=env, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, text=True)
    if out.returncode != 0:
        sys.exit(f"{command[0]}: no frame")
    fields = out.stdout.split()
    return float(fields[1]), float(fields[3])


def measure(starters):
    results = {name: ([], []) for name in starters}
    for _ in range(3):  # warm the file cache
        for start in starters.values():
            start()
    for _ in range(runs):
        for name, start in starters.items():
            ms, mib = start()
            results[name][0].append(ms)
            results[name][1].append(mib)
    return results


def report(title, results, ours, others, goals):
    print(f"{title}: {runs} starts each, medians")
    for name, (t, m) in results.items():
        print(f"  {name:11}: {statistics.median(t):6.1f} ms, peak memory {statistics.median(m):5.1f} MiB")
    o_t, o_m = results[ours]
    for other in others:
        t, m = results[other]
        time_ratio = statistics.median(a / b for a, b in zip(o_t, t))
        memory_ratio = statistics.median(a / b for a, b in zip(o_m, m))
        print(f"  {ours} / {other}: time {time_ratio:.3f}, memory {memory_ratio:.3f}"
              f"{goals.get(other, '')}")


if against:
    builds = {"this build": program}
    builds.update({f"{i + 1}: {path}": path for i, path in enumerate(against)})
    results = measure({name: (lambda path=path: inside("window", path))
                       for name, path in builds.items()})
    print(f"the window's start (launch to the first paint done): {runs} starts each, medians")
    ours = results["this build"][0]
    for name, (t, m) in results.items():
        print(f"  {statistics.median(t):6.1f} ms, peak memory {statistics.median(m):5.1f} MiB  {name}")
        if name != "this build":
            ratios = sorted(a / b for a, b in zip(ours, t))
            q1, q2, q3 = statistics.quantiles(ratios, n=4)
            differences = [a - b for a, b in zip(ours, t)]
            # The median difference, and where 95 % of its resampled values fall: a range
            # that holds 0 is a difference the machine's noise could make.
            rng = random.Random(1)
            resampled = sorted(statistics.median(rng.choices(differences, k=len(differences)))
                               for _ in range(2000))
            print(f"          this build / it: time {q2:.3f} (middle half {q1:.3f} to {q3:.3f}),"
                  f" {statistics.median(differences):+.1f} ms"
                  f" (95 % {resampled[50]:+.1f} to {resampled[1949]:+.1f})")
    shutil.rmtree(scratch, ignore_errors=True)
    sys.exit(0)

modes = ["window", "plain", "blank", "label"]
results = measure({mode: (lambda mode=mode: inside(mode)) for mode in modes})
report("inside (launch to the first paint done)", results, "window", ["plain", "blank", "label"],
       {"plain": " (goals: time <= 1.05, memory <= 1.00)"})
print("  each step, ms (median):", "  ".join(f"{step:>11}" for step in STEPS))
for mode in ("window", "plain"):
    print(f"  {mode:22}", "  ".join(f"{statistics.median(steps[mode][s][3:]):11.2f}" for s in STEPS))

if env["QT_QPA_PLATFORM"].startswith("xcb") and os.path.exists(watcher) \
        and os.path.exists(kvz_calcs):
    starters = {
        "KVZ_Calcs": lambda: outside([kvz_calcs]),
        "plain": lambda: outside([program, "plain", "shown"]),
    }
    peers = [p for p in ("speedcrunch", "galculator") if shutil.which(p)]
    for peer in peers:
        starters[peer] = lambda peer=peer: outside([peer])
    results = measure(starters)
    print()
    report("outside (launch to the first frame on the screen)", results, "KVZ_Calcs",
           ["plain"] + peers, {"plain": " (goals: time <= 1.05, memory <= 1.00)",
                               "speedcrunch": " (goal: time <= 0.50)"})
    if not peers:
        print("  (no peer installed: apt-get install speedcrunch galculator)")
shutil.rmtree(scratch, ignore_errors=True)
