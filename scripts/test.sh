#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test; builds the
# Debian package and proves it by installing, running and purging it; runs the fuzz
# targets briefly; then runs the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and once more with the software extended arithmetic; last, builds
# the bill and its tests for 64-bit and 32-bit ARM (the window too), 32-bit x86 and Windows
# x86-64 and runs them there (qemu-user, Wine).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test

jobs=$(nproc)
cmake -S . -B build/ci -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVZ_WERROR=ON
cmake --build build/ci -j "$jobs"
(cd build/ci && ctest --output-on-failure -j "$jobs")

# The Debian package as a household gets it: built, checked by lintian, installed with
# apt-get, run, and purged.
bash scripts/deb.sh build/deb
bash scripts/release-check.sh deb "dist/kvz-calcs_$(bash scripts/version.sh)-1_$(dpkg --print-architecture).deb"

# The fuzz targets, briefly, when clang is there (a longer run: see README).
if command -v clang++ >/dev/null; then
    CXX=clang++ cmake -S . -B build/fuzz -DKVZ_BUILD_FUZZ=ON -DKVZ_BUILD_TESTS=OFF \
        -DKVZ_BUILD_BENCH=OFF -DKVZ_BUILD_GUI=OFF -DKVZ_WERROR=ON
    cmake --build build/fuzz -j "$jobs" --target fuzz_parse fuzz_calculate
    for target in fuzz_parse fuzz_calculate; do
        echo "fuzzing $target for 20 s"
        build/fuzz/fuzz/$target -max_total_time=20 -print_final_stats=1 2>&1 | tail -n 3
    done
fi

cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DKVZ_WERROR=ON -DKVZ_SANITIZE=ON \
      -DKVZ_BUILD_BENCH=OFF
cmake --build build/asan -j "$jobs"
(cd build/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS=suppressions="$PWD/../../tests/lsan.supp" ctest --output-on-failure -j "$jobs")

# The software extended arithmetic, as other processors use it: the whole suite again.
cmake -S . -B build/soft -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVZ_WERROR=ON -DKVZ_SOFT_EXTENDED=ON \
      -DKVZ_BUILD_BENCH=OFF
cmake --build build/soft -j "$jobs"
(cd build/soft && ctest --output-on-failure -j "$jobs")

# The same cents on other processors and on Windows: billing/, kvz-bill and their tests built
# with Debian's cross compilers and run on the target through qemu-user or Wine, the golden
# bills included.
# On 64-bit and 32-bit ARM the window is built too, with Debian's Qt for those CPUs, and its
# tests run there on the offscreen platform.
for target in aarch64-linux-gnu arm-linux-gnueabihf i686-linux-gnu x86_64-w64-mingw32; do
    echo "== $target"
    gui=OFF
    case $target in aarch64-linux-gnu | arm-linux-gnueabihf) gui=ON ;; esac
    cmake -S . -B "build/$target" -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$target.cmake" \
          -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVZ_WERROR=ON -DKVZ_BUILD_GUI=$gui -DKVZ_BUILD_BENCH=OFF
    cmake --build "build/$target" -j "$jobs"
    if [ "$target" = x86_64-w64-mingw32 ]; then
        # One Wine server for the whole run, instead of one start-up per test. The prefix is
        # made first, away from ctest's pipes: Wine's own services stay up with the server and
        # would hold a test's output open.
        export WINEPREFIX="$PWD/build/$target/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
        mkdir -p "$WINEPREFIX"
        wineserver -p
        trap 'wineserver -k 2>/dev/null || true' EXIT
        wine wineboot --init >/dev/null 2>&1 </dev/null
    fi
    (cd "build/$target" && ctest --output-on-failure -j "$jobs")
done
