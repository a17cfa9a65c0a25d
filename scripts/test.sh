#!/usr/bin/env bash
# Installs what is missing, then runs every build the project makes, each a workflow of
# CMakePresets.json (configure, build, test), and says how long each part took:
#   scripts/shellcheck.sh over the project's shell scripts, scripts/format.sh --check over
#          its C and C++ files;
#   ci     every test, warnings as errors, on this machine;
#   rehearsal of a new tariff: scripts/rehearsal.sh (another tariff and its own worked bills);
#   ci on Debian 12 and 13: the same, in a clean root of each release (Qt 6.4 and GCC 12, Qt
#          6.8 and GCC 14; scripts/root.sh), whatever this machine runs;
#   deb    the Debian packages for PCs, for Debian 12 and 13, each built in a clean root of
#          its release, checked by that release's lintian, then installed with apt-get in a
#          fresh root of its release, run (the window read over AT-SPI) and purged;
#   apt    the signed apt repository of those packages (scripts/apt-repo.sh) served on
#          127.0.0.1 to a fresh Debian 13 root: the package installed by hand brings its
#          source and key; upgrades by apt and by unattended-upgrade, a republish and a key
#          rotation reach it; a changed byte, a stranger's key and an expired key are
#          refused; purge leaves nothing; the release key never left behind;
#   fuzz   the fuzz targets, briefly, when clang is there (the compact extended type's against
#          the x87 unit and MPFR among them);
#   asan   every test again under AddressSanitizer and UndefinedBehaviorSanitizer;
#   compact the bill's tests and the golden bills with the compact extended arithmetic, the
#          browser edition's, natively;
#   aarch64-linux-gnu, arm-linux-gnueabihf on Debian 12 and 13: the window, the bill,
#          kvz-bill and all their tests built with the release's cross compiler against its
#          Qt for the CPU, and its MPFR for the tests' judge (Debian's and Raspberry Pi OS's 64-
#          and 32-bit ARM),
#          in a clean root of each release, and run there under qemu-user;
#   i686-linux-gnu and x86_64-w64-mingw32: the bill, kvz-bill and their tests built with
#          Debian's cross compilers and run on the target through qemu-user or Wine;
#          the golden bills are among the tests of every target;
#   web    the browser edition (scripts/web.sh): the bill's tests and the golden bills in
#          WebAssembly under node, the page in Chromium, WebKitGTK and Firefox ESR at a
#          desktop's, a tablet's and two phones' sizes, and Lighthouse's mobile audit; then
#          the page's tests again in Debian 13's WebKitGTK, in a clean root of that release.
set -euo pipefail
# shellcheck source=scripts/stops.sh
. "$(dirname "${BASH_SOURCE[0]}")/stops.sh"
cd "$(dirname "$0")/.."
# Every check runs: one whose tools are missing fails the run, inside ctest and out of it
# (tests/skip.sh, scripts/release-check.sh), here and in the clean roots (scripts/root.sh).
export KVZ_STRICT_DEPENDENCIES=ON
t0=$SECONDS
bash scripts/deps.sh test
times=("packages: $((SECONDS - t0)) s")
current=
part() { # name command...: runs one part and notes its time
    local name=$1 t0=$SECONDS
    shift
    echo "== $name"
    current=$name
    "$@"
    current=
    times+=("$name: $((SECONDS - t0)) s")
}
# A part that fails ends the run (set -e, with the failing line said: scripts/stops.sh), and
# the run says which part it was.
# The run's throwaway release key (below) goes with it.
release_keys=
trap '[ -z "$release_keys" ] || rm -rf "$release_keys"
      [ -z "$current" ] || echo "FAIL: the part \"$current\" stopped the test command" >&2' EXIT

CMAKE_BUILD_PARALLEL_LEVEL=$(nproc)
CTEST_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL
export CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL

part shellcheck bash scripts/shellcheck.sh
part clang-format bash scripts/format.sh --check

part ci cmake --workflow --preset ci
# Next year's tariff, rehearsed: the program built with another tariff and tested against
# bills worked by hand for it, in the bill, kvz-bill, the window and the page.
part "rehearsal of a new tariff" bash scripts/rehearsal.sh
part "ci on Debian 12 (Qt 6.4)" bash scripts/root.sh bookworm ci cmake --workflow --preset ci
part "ci on Debian 13 (Qt 6.8)" bash scripts/root.sh trixie ci cmake --workflow --preset ci

# The key the packages trust and the repository is signed with: a throwaway of this run's
# (scripts/release-key.sh), outside the checkout and deleted with the run.
release_keys=$(mktemp -d "${TMPDIR:-/tmp}/kvz-test-keys.XXXXXX")
part "the run's throwaway release key" bash scripts/release-key.sh "$release_keys"
export KVZ_APT_KEYRING=$release_keys/kvz-calcs.gpg
# The Debian packages for PCs as a household gets them, each on its own release.
version=$(bash scripts/version.sh)
deb_check() { # release revision
    bash scripts/deb.sh "$1" amd64
    bash scripts/release-check.sh deb "dist/kvz-calcs_$version-$2_amd64.deb"
}
part "deb for Debian 12" deb_check bookworm 1~deb12
part "deb for Debian 13" deb_check trixie 1~deb13
# The signed apt repository of those two packages, as a household on Debian 13 meets it: the
# package installed by hand, upgraded by apt and by unattended-upgrade, a republish, a key
# rotation, tampering and wrong keys refused (the full check, every release and processor,
# is scripts/release.sh's); and the release key's hygiene.
apt_check() {
    local debs=("dist/kvz-calcs_$version-1~deb12_amd64.deb" "dist/kvz-calcs_$version-1~deb13_amd64.deb")
    # The two packages' checksums and their signature, as a release publishes them beside the
    # downloads, checked as the README says.
    rm -rf dist/checks/downloads
    mkdir -p dist/checks/downloads/apt
    cp "${debs[@]}" dist/checks/downloads/
    (cd dist/checks/downloads && sha256sum ./*.deb | sed 's| \./| |' >SHA256SUMS)
    KVZ_RELEASE_KEY=$release_keys/secret.key KVZ_RELEASE_KEY_THROWAWAY=1 bash scripts/apt-repo.sh \
        dist/checks/apt dist/checks/apt-next --sums dist/checks/downloads/SHA256SUMS \
        --keyring "$KVZ_APT_KEYRING" "${debs[@]}"
    cp dist/checks/apt/kvz-calcs.gpg dist/checks/downloads/apt/
    bash scripts/release-check.sh sums dist/checks/downloads
    bash scripts/release-check.sh apt dist/checks/apt dist/checks/apt-next trixie amd64
    bash scripts/release-check.sh piuparts "${debs[1]}" dist/checks/apt \
        "$(find dist/checks/apt-next/n/pool/trixie -name "*_amd64.deb")"
    bash scripts/release-check.sh release-key "${debs[@]}"
}
part "apt repository on Debian 13" apt_check

# The fuzz targets, briefly (a longer run: see README).
fuzz() {
    cmake --workflow --preset fuzz
    for target in fuzz_parse fuzz_calculate fuzz_compactextended; do
        echo "fuzzing $target for 20 s"
        build/fuzz/fuzz/$target -max_total_time=20 -print_final_stats=1 2>&1 | tail -n 3
    done
}
if command -v clang++ >/dev/null; then part fuzz fuzz; fi

part asan cmake --workflow --preset asan
part compact cmake --workflow --preset compact

# shellcheck source=scripts/cpus.sh
. scripts/cpus.sh
for release in bookworm trixie; do
    for arch in $(arm_archs); do
        target=$(cpu_triplet "$arch")
        part "$target on Debian $([ "$release" = bookworm ] && echo 12 || echo 13)" \
            bash scripts/root.sh "$release" "ci-$arch" cmake --workflow --preset "$target"
    done
done
# The Windows target's tests run under Wine; ctest starts and stops its server and makes its
# prefix (the fixture "wine", tests/windows/wine.sh).
for target in i686-linux-gnu x86_64-w64-mingw32; do
    part "$target" cmake --workflow --preset "$target"
done

# The Windows setup stops on a Windows older than the program runs on. Proven on a setup made
# by the same script around the kvz-bill.exe just built (the window needs the Qt for Windows
# that scripts/windows.sh builds, too long for every run; scripts/release.sh checks the real
# setup the same way).
setup_windows_version() {
    local stage=build/x86_64-w64-mingw32/setup-stage
    rm -rf "$stage"
    mkdir -p "$stage/licenses"
    cp build/x86_64-w64-mingw32/tools/kvz-bill.exe "$stage/kvz-bill.exe"
    cp build/x86_64-w64-mingw32/tools/kvz-bill.exe "$stage/KVZ_Calcs.exe"
    cp LICENSE "$stage/LICENSE.txt"
    cp resources/windows/QT-NOTICE.txt "$stage/licenses/"
    bash scripts/setup.sh "$stage" build/x86_64-w64-mingw32/setup-stand-in.exe
    bash scripts/release-check.sh setup-windows-version build/x86_64-w64-mingw32/setup-stand-in.exe
}
part "Windows setup's version check" setup_windows_version
part "web (wasm under node, the page in three engines, Lighthouse)" bash scripts/web.sh --test
# The page's tests in the WebKitGTK of Debian 13 (2.54, from its security archive), the engine
# that Safari's users get next, on the page just built.
part "the page in WebKitGTK on Debian 13" bash scripts/root.sh trixie page-webkit \
    bash tests/xvfb.sh python3 tests/web/test_page.py webkit dist/web/index.html
echo "== times"
printf '%s\n' "${times[@]}" "all: $((SECONDS - t0)) s"
