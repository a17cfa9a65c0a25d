#!/usr/bin/env bash
# The whole program on ARM, as Raspberry Pi OS and ARM laptops run it: KVZ_Calcs, kvz-bill
# and all their tests built for 64-bit ARM (aarch64) and 32-bit ARM (armhf) with Debian's
# own Qt for those CPUs (multiarch), the tests run under qemu-user; then each window started
# under qemu on a virtual X server (xcb), its first bill read through the accessibility
# tree, a new day consumption typed, the new bill read, and screenshots of both saved in
# dist/. Any miss fails the script. Prints the start-up time under qemu beside the native
# one (for the record: qemu is no speed target).
# Usage: scripts/arm.sh [--no-tests]
set -euo pipefail
# shellcheck source=scripts/stops.sh
. "$(dirname "${BASH_SOURCE[0]}")/stops.sh"
cd "$(dirname "$0")/.."
mode=${1:-all}
bash scripts/deps.sh test
CMAKE_BUILD_PARALLEL_LEVEL=$(nproc)
CTEST_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL
export CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL
mkdir -p dist

# Native first, for the start-up figure.
cmake --preset ci >/dev/null
cmake --build --preset ci --target KVZ_Calcs kvz-bill
startup() { # label command...: the AT-SPI check's time from launch to the start bill heard
    local label=$1
    shift
    KVZ_ATSPI_WAIT=120 KVZ_ATSPI_TIMEOUT=300 bash tests/ui/test_atspi.sh "$@" \
        | tee "dist/arm-$label.log" | sed 's/^/    /'
    sed -n 's/^start bill heard after \([0-9.]*\) s.*/\1/p' "dist/arm-$label.log"
}
echo "== native x86-64"
native=$(startup native build/ci/app/KVZ_Calcs | tail -n 1)

# shellcheck source=scripts/cpus.sh
. scripts/cpus.sh
for arch in $(arm_archs); do
    target=$(cpu_triplet "$arch")
    qemu=$(cpu_qemu "$arch")
    build=build/$target
    echo "== $target: build"
    cmake --preset "$target" >/dev/null
    cmake --build --preset "$target"
    if [ "$mode" != --no-tests ]; then
        echo "== $target: every test under $qemu"
        ctest --preset "$target"
    fi

    echo "== $target: the window under $qemu on Xvfb"
    run=("$qemu" -L /)
    total() { # kvz-bill options...: the caption of the total with VAT
        "${run[@]}" "$build/tools/kvz-bill" --json "$@" \
            | python3 -c 'import json, sys; print(json.load(sys.stdin)["LabelSumAll"])'
    }
    start_total=$(total)
    new_total=$(total --day 800)
    seconds=$(KVZ_SCREENSHOT="$PWD/dist/arm-$arch-start.png" KVZ_TYPE_DAY=800 \
        KVZ_EXPECT_TOTAL="$new_total" KVZ_SCREENSHOT_AFTER="$PWD/dist/arm-$arch-800.png" \
        startup "$arch" "${run[@]}" "$build/app/KVZ_Calcs" | tail -n 1)
    grep -qF "start bill heard: $start_total" "dist/arm-$arch.log" \
        || { echo "$arch: the start bill is not $start_total"; exit 1; }
    grep -q ' 0 failed' "dist/arm-$arch.log" || { echo "$arch: the window check failed"; exit 1; }
    echo "$arch: start bill read after $seconds s under qemu, $native s natively" \
         "($(awk -v q="$seconds" -v n="$native" 'BEGIN { printf "%.1f", q / n }') times)"
    echo "$arch: screenshots dist/arm-$arch-start.png, dist/arm-$arch-800.png"
done
echo "ARM check passed"
