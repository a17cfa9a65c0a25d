#!/usr/bin/env bash
# Installs what is missing, then runs every build the project makes, each a workflow of
# CMakePresets.json (configure, build, test):
#   scripts/shellcheck.sh over the project's shell scripts, scripts/format.sh --check over
#          its C and C++ files;
#   ci     every test, warnings as errors; then the Debian package built, checked by lintian,
#          installed with apt-get, run and purged;
#   fuzz   the fuzz targets, briefly, when clang is there;
#   asan   every test again under AddressSanitizer and UndefinedBehaviorSanitizer;
#   soft   every test again with the software extended arithmetic;
#   aarch64-linux-gnu, arm-linux-gnueabihf (the window too), i686-linux-gnu and
#   x86_64-w64-mingw32: the bill, kvz-bill and their tests built with Debian's cross
#          compilers and run on the target through qemu-user or Wine, the golden bills
#          included.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test

CMAKE_BUILD_PARALLEL_LEVEL=$(nproc)
CTEST_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL
export CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL

echo "== shellcheck"
bash scripts/shellcheck.sh
echo "== clang-format"
bash scripts/format.sh --check

echo "== ci"
cmake --workflow --preset ci

# The Debian package as a household gets it.
bash scripts/deb.sh
bash scripts/release-check.sh deb "dist/kvz-calcs_$(bash scripts/version.sh)-1_$(dpkg --print-architecture).deb"

# The fuzz targets, briefly (a longer run: see README).
if command -v clang++ >/dev/null; then
    echo "== fuzz"
    cmake --workflow --preset fuzz
    for target in fuzz_parse fuzz_calculate; do
        echo "fuzzing $target for 20 s"
        build/fuzz/fuzz/$target -max_total_time=20 -print_final_stats=1 2>&1 | tail -n 3
    done
fi

echo "== asan"
cmake --workflow --preset asan
echo "== soft"
cmake --workflow --preset soft

for target in aarch64-linux-gnu arm-linux-gnueabihf i686-linux-gnu x86_64-w64-mingw32; do
    echo "== $target"
    if [ "$target" = x86_64-w64-mingw32 ]; then
        # One Wine server for the whole run, instead of one start-up per test, in the prefix
        # the toolchain file gives the tests. The prefix is made first, away from ctest's
        # pipes: Wine's own services stay up with the server and would hold a test's output
        # open.
        export WINEPREFIX="$PWD/build/$target/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
        mkdir -p "$WINEPREFIX"
        wineserver -p
        trap 'wineserver -k 2>/dev/null || true' EXIT
        wine wineboot --init >/dev/null 2>&1 </dev/null
    fi
    cmake --workflow --preset "$target"
done
