#!/usr/bin/env python3
"""Start-up to the first painted frame, and peak memory: KVZ_Calcs against a blank Qt window
of the same size, started alternately in the same harness (offscreen platform).

    python3 bench/startup.py build/ci/bench/bench_startup [runs]
"""
import os
import statistics
import subprocess
import sys
import time

program = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 30
env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
results = {"window": ([], []), "blank": ([], [])}

for _ in range(3):  # warm the file cache
    for mode in results:
        subprocess.run([program, mode], env=env, check=True)
for _ in range(runs):
    for mode, (times, memory) in results.items():
        start = time.perf_counter()
        proc = subprocess.Popen([program, mode], env=env)
        _, status, usage = os.wait4(proc.pid, 0)
        times.append(time.perf_counter() - start)
        memory.append(usage.ru_maxrss)
        if status != 0:
            sys.exit(f"{mode} exited with {status}")

window_t, window_m = (statistics.median(v) for v in results["window"])
blank_t, blank_m = (statistics.median(v) for v in results["blank"])
print(f"runs: {runs} each")
print(f"start-up to first paint, median: window {window_t * 1000:.1f} ms, blank {blank_t * 1000:.1f} ms, ratio {window_t / blank_t:.3f}")
print(f"peak memory, median: window {window_m / 1024:.1f} MiB, blank {blank_m / 1024:.1f} MiB, ratio {window_m / blank_m:.3f}")
