#!/usr/bin/env bash
# Installs the Debian packages the project needs that are not installed yet.
# Usage: scripts/deps.sh [run|test|windows|release]
#   test adds what the test suite needs, the cross compilers and emulators included, and
#   what the Debian package's check needs;
#   windows what scripts/windows.sh needs to build and check the Windows program;
#   release that and what scripts/release.sh needs: NSIS, lintian, osslsigncode.
set -euo pipefail

packages=(cmake g++ make pkgconf libmpfr-dev qt6-base-dev libgl-dev libxcb1-dev fonts-liberation2 fonts-dejavu-core xvfb xauth
          imagemagick)
if [ "${1:-run}" = test ]; then
    packages+=(libgtest-dev libbenchmark-dev clang locales python3 desktop-file-utils appstream
               binutils-mingw-w64-x86-64 at-spi2-core python3-pyatspi dbus icewm xdotool
               googletest g++-aarch64-linux-gnu g++-i686-linux-gnu g++-mingw-w64-x86-64-posix
               qemu-user-static wine wine64 libmpfr-dev:arm64 libgmp-dev:arm64 file lintian dpkg-dev
               openbox x11-utils shellcheck clang-format
               g++-arm-linux-gnueabihf libmpfr-dev:armhf libgmp-dev:armhf
               qt6-base-dev:arm64 libgl-dev:arm64 libxcb1-dev:arm64
               qt6-base-dev:armhf libgl-dev:armhf libxcb1-dev:armhf)
fi
if [ "${1:-run}" = windows ] || [ "${1:-run}" = release ]; then
    packages+=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 qt6-base-dev-tools ninja-build
               dpkg-dev wine wine64 icewm x11-utils xdotool tesseract-ocr tesseract-ocr-ell zip python3)
fi
if [ "${1:-run}" = release ]; then
    packages+=(nsis lintian osslsigncode openssl file desktop-file-utils appstream at-spi2-core
               python3-pyatspi dbus)
fi

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

# The ARM builds link Qt, MPFR and GMP of Debian's arm64 and armhf architectures.
for arch in arm64 armhf; do
    if printf '%s\n' "${packages[@]}" | grep -q ":$arch\$" \
        && ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
        "${sudo_cmd[@]}" dpkg --add-architecture "$arch"
    fi
done

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The command-line tool's tests check the Greek locale's decimal comma.
if [ "${1:-run}" = test ] && ! locale -a 2>/dev/null | grep -qi '^el_GR\.utf-\?8$'; then
    "${sudo_cmd[@]}" localedef -i el_GR -f UTF-8 el_GR.UTF-8 || echo "note: could not build el_GR.UTF-8"
fi
