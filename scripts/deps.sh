#!/usr/bin/env bash
# Installs the Debian packages the project needs that are not installed yet.
# Usage: scripts/deps.sh [run|ci|test|roots|windows|web|release]
#        scripts/deps.sh --list SET     prints SET's packages, one a line, installs nothing
#   run      what building and starting the program needs;
#   ci       that and what every native test needs (the ci preset), the Debian package's
#            check included: what the clean Debian roots of scripts/root.sh hold;
#   test     that and what the rest of the test command needs: the cross compilers and
#            emulators, the other CPUs' libraries, the sanitizers' and fuzzers' clang, the
#            linters, mmdebstrap for the clean roots, and the browser edition's set (web);
#   roots    mmdebstrap alone;
#   windows  what scripts/windows.sh needs to build and check the Windows program;
#   web      what scripts/web.sh needs to build the browser edition, and its tests' browser;
#   release  that, the test set and what scripts/release.sh needs: NSIS, osslsigncode.
#   ci-arm64, ci-armhf, deb-arm64, deb-armhf, check, check-arm64, check-armhf, page-webkit:
#            the sets of scripts/root.sh's roots.
set -euo pipefail

list=
if [ "${1:-}" = --list ]; then
    list=1
    shift
fi
set_name=${1:-run}
# shellcheck source=scripts/cpus.sh
. "$(dirname "$0")/cpus.sh"

base=(cmake g++ make pkgconf qt6-base-dev libgl-dev libxcb1-dev fonts-liberation2
      fonts-dejavu-core xvfb xauth x11-utils imagemagick)
# MPFR is the judge of the bill's arithmetic in the tests; no program links it.
native_tests=(libmpfr-dev libgtest-dev libbenchmark-dev locales python3 desktop-file-utils appstream
              binutils-mingw-w64-x86-64 at-spi2-core python3-pyatspi dbus icewm openbox xdotool
              orca file lintian dpkg-dev git)
# The browser edition's compiler and build tools (GoogleTest's sources for the bill's tests
# in WebAssembly), and the three engines its tests drive: Chromium, WebKitGTK (on a virtual X
# display, its window given the focus by xdotool) and Firefox ESR (through puppeteer-core from
# npm); pdftotext reads the page as printed.
web=(emscripten cmake make googletest nodejs terser python3 zip unzip chromium chromium-driver
     python3-selenium webkit2gtk-driver firefox-esr xvfb xauth x11-utils xdotool
     poppler-utils fonts-liberation2 locales)
# npm comes with some builds of nodejs and is a package of its own in Debian's.
command -v npm >/dev/null || web+=(npm)
cross() { # the Debian architecture and GNU triplet of a CPU the ARM packages are built for;
    # with "tests", MPFR for the CPU too, the judge of the bill's tests there (no program links
    # it)
    echo "g++-$2" "qt6-base-dev:$1" "libgl-dev:$1" "libxcb1-dev:$1"
    [ "${3:-}" != tests ] || echo "libmpfr-dev:$1"
}
cross_for() { # cross() for the CPU that a root's set is named after (…-arm64, …-armhf)
    cross "${1##*-}" "$(cpu_triplet "${1##*-}")" "${2:-}"
}
packages=()
case $set_name in
run) packages=("${base[@]}") ;;
ci) packages=("${base[@]}" "${native_tests[@]}") ;;
test | release)
    # clang's sanitizer and fuzzer runtimes are a package of their own on Debian 13.
    # apt-utils, gpg and gpgv make and check the signed apt repository; piuparts installs,
    # upgrades and purges the packages in clean roots.
    packages=("${base[@]}" "${native_tests[@]}" clang libclang-rt-dev shellcheck clang-format
              mmdebstrap nsis googletest apt-utils gpg gpgv piuparts g++-i686-linux-gnu
              g++-mingw-w64-x86-64-posix qemu-user-static wine wine64 "${web[@]}")
    for arch in $(arm_archs); do
        # shellcheck disable=SC2207 # the names hold no blanks
        packages+=($(cross "$arch" "$(cpu_triplet "$arch")" tests))
    done ;;
roots) packages=(mmdebstrap) ;;
windows) ;;
web) packages=("${web[@]}") ;;
ci-arm64 | ci-armhf)
    # The ci set, a cross compiler with the release's Qt and MPFR for the CPU, and qemu to run
    # the tests: where the ARM builds' tests run on a release of their own.
    packages=("${base[@]}" "${native_tests[@]}" googletest qemu-user-static)
    # shellcheck disable=SC2207 # the names hold no blanks
    packages+=($(cross_for "$set_name" tests)) ;;
deb-arm64 | deb-armhf)
    packages=(cmake make pkgconf qt6-base-dev imagemagick dpkg-dev file lintian git)
    # shellcheck disable=SC2207 # the names hold no blanks
    packages+=($(cross_for "$set_name")) ;;
check)
    # What the package's check runs beside it; the package brings its own libraries.
    # curl fetches the apt repository's key and source, as the README's commands do.
    # unattended-upgrades brings the package's next version in the apt check, as it does
    # where a household has it.
    packages=(python3 locales file lintian desktop-file-utils appstream man-db xvfb xauth dbus
              at-spi2-core python3-pyatspi x11-utils xdotool imagemagick curl unattended-upgrades) ;;
check-arm64 | check-armhf) packages=(python3 locales file curl unattended-upgrades) ;;
page-webkit)
    # The page's tests in the release's own WebKitGTK, on the page built beside the root.
    packages=(python3 python3-selenium webkit2gtk-driver xvfb xauth x11-utils xdotool
              fonts-liberation2 fonts-dejavu-core locales) ;;
*) echo "usage: scripts/deps.sh [--list] run|ci|test|roots|windows|web|release|ci-arm64|ci-armhf|deb-arm64|deb-armhf|check|check-arm64|check-armhf|page-webkit" >&2
   exit 2 ;;
esac
if [ "$set_name" = windows ] || [ "$set_name" = release ]; then
    packages+=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 qt6-base-dev-tools ninja-build
               imagemagick dpkg-dev wine wine64 icewm x11-utils xdotool tesseract-ocr
               tesseract-ocr-ell zip python3)
fi
if [ "$set_name" = release ]; then
    packages+=(osslsigncode openssl) # the rest of what its checks need is in the test set
fi
if [ -n "$list" ]; then
    printf '%s\n' "${packages[@]}" | awk '!seen[$0]++'
    exit 0
fi

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

# The ARM builds link Qt of Debian's arm64 and armhf architectures (their tests MPFR too).
for arch in $(arm_archs); do
    if printf '%s\n' "${packages[@]}" | grep ":$arch\$" >/dev/null \
        && ! dpkg --print-foreign-architectures | grep -x "$arch" >/dev/null; then
        "${sudo_cmd[@]}" dpkg --add-architecture "$arch"
    fi
done

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep 'install ok installed' >/dev/null; then
        missing+=("$p")
    fi
done

if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The command-line tool's tests check the Greek locale's decimal comma; WebKitGTK takes the
# page's language from the locale, and falls back to C where it is missing.
if { [ "$set_name" = test ] || [ "$set_name" = ci ] || [ "$set_name" = web ]; } && ! locale -a 2>/dev/null | grep -i '^el_GR\.utf-\?8$' >/dev/null; then
    "${sudo_cmd[@]}" localedef -i el_GR -f UTF-8 el_GR.UTF-8 || echo "note: could not build el_GR.UTF-8"
fi
