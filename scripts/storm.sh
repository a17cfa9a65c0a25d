#!/usr/bin/env bash
# Storms the window with fresh seeds: each run a new seed, printed with any failure so that
# KVZ_STORM_SEED=<seed> replays it. The test command storms one fixed seed; this is the soak
# that looks further.
#
#   scripts/storm.sh [runs] [actions] [preset] [platform]
#
# runs 10, actions 1000, preset asan (build/<preset>, built first), platform offscreen or xcb
# (xcb runs each storm on its own virtual X server). Fails when any run failed.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-10}
actions=${2:-1000}
preset=${3:-asan}
platform=${4:-offscreen}

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target test_storm
binary=build/$preset/tests/ui/test_storm

launch=()
if [ "$platform" = xcb ]; then
    launch=(bash tests/xvfb.sh -s "-screen 0 1280x1024x24 -dpi 96")
fi
export QT_QPA_PLATFORM=$platform LC_ALL=C.UTF-8 KVZ_STORM_ACTIONS=$actions
if [ "$preset" = asan ]; then
    export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
    export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
fi
unset KVZ_STORM_SEED

failed=0
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for ((i = 1; i <= runs; ++i)); do
    if "${launch[@]}" "$binary" >"$log" 2>&1; then
        echo "run $i: $(grep -m1 '^storm: seed' "$log") passed"
    else
        failed=$((failed + 1))
        echo "run $i FAILED:"
        grep -v '^QWARN' "$log" | tail -n 60
    fi
done
echo "$((runs - failed)) of $runs storms passed ($actions actions each, $preset, $platform)"
[ "$failed" -eq 0 ]
