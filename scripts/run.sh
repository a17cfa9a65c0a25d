#!/usr/bin/env bash
# Installs what is missing, builds and starts KVZ_Calcs. Without a display the program runs
# on a virtual X server; a screenshot of its window is saved and its path printed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run

CMAKE_BUILD_PARALLEL_LEVEL=$(nproc) cmake --workflow --preset release
program=build/release/app/KVZ_Calcs

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$program"
fi

mkdir -p screenshots
shot="$PWD/screenshots/KVZ_Calcs.png"
echo "No display: running KVZ_Calcs on a virtual X server for a screenshot."
# shellcheck disable=SC2016 # the inner script expands its own variables
bash tests/xvfb.sh -s "-screen 0 800x700x24 -dpi 96" bash -c '
    "$1" & pid=$!
    sleep 3
    import -window root "$2"
    kill "$pid"; wait "$pid" 2>/dev/null || true
' _ "$program" "$shot"
echo "Screenshot: $shot"
