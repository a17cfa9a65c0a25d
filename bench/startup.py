#!/usr/bin/env python3
"""Start-up to the first painted frame, and peak memory: KVZ_Calcs against the same form
built with Qt's own classes ("plain", what Qt itself asks for this form), a blank Qt window
of the same size and that blank window with one Greek label, started in turn in the same
harness (offscreen platform; QT_QPA_PLATFORM=xcb with DISPLAY set measures on X11). The
clock runs from the launch to the first paint (the program reports it); peak memory is read
when the program has ended.

    python3 bench/startup.py build/ci/bench/bench_startup [runs]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

program = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 30
runtime = tempfile.mkdtemp(prefix="kvz-startup-")
os.chmod(runtime, 0o700)
env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
env.setdefault("QT_QPA_PLATFORM", "offscreen")
modes = ["window", "plain", "blank", "label"]
results = {mode: ([], []) for mode in modes}


def start(mode):
    launched = time.monotonic_ns()
    proc = subprocess.Popen([program, mode], env=env, stdout=subprocess.PIPE, text=True)
    out = proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    if status != 0:
        sys.exit(f"{mode} exited with {status}")
    painted = next(int(l.split()[1]) for l in out.splitlines() if l.startswith("first-paint-ns"))
    return (painted - launched) / 1e6, usage.ru_maxrss / 1024


for _ in range(3):  # warm the file cache
    for mode in modes:
        start(mode)
for _ in range(runs):
    for mode in modes:
        ms, mib = start(mode)
        results[mode][0].append(ms)
        results[mode][1].append(mib)

median = {mode: (statistics.median(t), statistics.median(m)) for mode, (t, m) in results.items()}
w_t, w_m = median["window"]
print(f"runs: {runs} each; medians")
for mode in modes:
    t, m = median[mode]
    print(f"  {mode:6}: first paint {t:6.1f} ms, peak memory {m:5.1f} MiB")
for other in ("plain", "blank", "label"):
    t, m = median[other]
    goal = " (goals: time 1.05, memory 1.00)" if other == "plain" else ""
    print(f"window / {other}: time {w_t / t:.3f}, memory {w_m / m:.3f}{goal}")
