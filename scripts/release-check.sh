#!/usr/bin/env bash
# Proves each release artefact by installing it, running it and removing it. Any fault fails
# the script. Screenshots are left beside the artefacts.
# Usage:
#   scripts/release-check.sh deb FILE.deb       in a fresh root of the package's Debian
#                                               release (scripts/root.sh; as root):
#                                               apt-get install, run, purge; an ARM
#                                               package's kvz-bill runs under qemu-user.
#                                               FILE.deb must lie inside the checkout.
#   scripts/release-check.sh setup FILE.exe     install under Wine, run, upgrade, uninstall
#   scripts/release-check.sh setup-windows-version FILE.exe   the setup stops on Windows 7
#                                               and 8.1, installs on Windows 10
#   scripts/release-check.sh signing FILE.exe   sign a copy with a throwaway certificate
#   scripts/release-check.sh sums FOLDER        sha256sum -c SHA256SUMS in FOLDER
#   scripts/release-check.sh apt REPO NEXT RELEASE ARCH   in a fresh root of the release: the
#                                               repository (scripts/apt-repo.sh) served on
#                                               127.0.0.1: the package installed by hand,
#                                               its source and key; the rehearsal of the
#                                               next releases (NEXT): apt upgrade,
#                                               unattended-upgrade, a republish, a key
#                                               rotation; tampering, a stranger's key and
#                                               an expired key refused; purge
#   scripts/release-check.sh piuparts DEB REPO NEXT_DEB   Debian's piuparts in a fresh root
#                                               of the package's release: install and
#                                               purge; the upgrade from REPO's version to
#                                               NEXT_DEB (the rehearsal's), then purge
#   scripts/release-check.sh release-key DEB...  a release signed with a key given as
#                                               KVZ_RELEASE_KEY: its secret part and
#                                               passphrase nowhere; the same bytes twice;
#                                               SHA256SUMS.asc verified, and refused changed
#   scripts/release-check.sh web FILE.zip       unzip into an empty folder and open the page
#                                               from there in Chromium, WebKit and Firefox:
#                                               the page's whole test (tests/web/test_page.py)
set -euo pipefail
# shellcheck source=scripts/stops.sh
. "$(dirname "${BASH_SOURCE[0]}")/stops.sh"
repo=$(cd "$(dirname "$0")/.." && pwd)
version=$(bash "$repo/scripts/version.sh")
# shellcheck source=scripts/cpus.sh
. "$repo/scripts/cpus.sh"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

passes=0
failures=0
ok() { passes=$((passes + 1)); echo "ok   $*"; }
fail() { failures=$((failures + 1)); echo "FAIL $*"; }
check() { # description command...
    local what=$1
    shift
    if "$@"; then ok "$what"; else fail "$what"; fi
}
quietly() { # log command...: its output only when it fails
    local log=$1
    shift
    "$@" >"$log" 2>&1 || { cat "$log"; return 1; }
}
# A check whose tool is missing did not run: said as such, and a failure where the run must
# be whole (KVZ_STRICT_DEPENDENCIES, which the test command and the release set).
not_run() { # what
    case "${KVZ_STRICT_DEPENDENCIES:-}" in
    1 | [Oo][Nn] | [Yy] | [Yy][Ee][Ss] | [Tt][Rr][Uu][Ee]) fail "not run: $1" ;;
    *) echo "skip $1" ;;
    esac
}
finish() {
    echo "release check ($1): $passes passed, $failures failed"
    [ "$failures" -eq 0 ]
}

# --- the Debian packages ----------------------------------------------------------------
# Each package is checked in a fresh root of the Debian release it is for (scripts/root.sh),
# as a household installs it there: apt-get install, with the dependencies from that
# release's archive, then purge.
deb_release() { # FILE.deb: the release its revision names (1~deb12, 1~deb13)
    case $(dpkg-deb -f "$1" Version) in
    *~deb12) echo bookworm ;;
    *~deb13) echo trixie ;;
    *) (. /etc/os-release && echo "$VERSION_CODENAME") ;;
    esac
}

in_release_root() { # FILE.deb: this check again, inside a fresh root of the package's release
    local deb arch set relative release
    deb=$(realpath "$1")
    arch=$(dpkg-deb -f "$deb" Architecture)
    release=$(deb_release "$deb")
    set=check
    [ "$arch" = amd64 ] || set=check-$arch
    relative=${deb#"$repo"/}
    if [ "$relative" = "$deb" ]; then
        fail "$deb is outside the checkout, which is all the root sees"
        return
    fi
    echo "checking $(basename "$deb") in a fresh $release root ($set)"
    if KVZ_IN_ROOT=1 bash "$repo/scripts/root.sh" "$release" "$set" \
        bash scripts/release-check.sh deb "/src/$relative"; then
        ok "$(basename "$deb") on $release"
    else
        fail "$(basename "$deb") on $release"
    fi
}

check_deb() {
    local deb out package arch release qemu=() files
    deb=$(realpath "$1")
    out=$(dirname "$deb")/checks; mkdir -p "$out"
    package=$(dpkg-deb -f "$deb" Package)
    arch=$(dpkg-deb -f "$deb" Architecture)
    release=$(deb_release "$deb")
    if [ "$arch" != amd64 ]; then
        qemu=("$(cpu_qemu "$arch")") || { fail "no emulator known for $arch"; return; }
    fi

    if command -v lintian >/dev/null; then
        check "lintian --pedantic ($release's): no error, no warning" \
            lintian --pedantic --fail-on error,warning "$deb"
    else
        not_run "lintian: it is missing (Debian: lintian)"
    fi
    check "depends on the form's face (fonts-liberation2)" \
        bash -c "dpkg-deb -f '$deb' Depends | grep '\\bfonts-liberation2\\b' >/dev/null"
    # MPFR and GMP are the tests' judge of the arithmetic, never the program's.
    check "depends on no MPFR or GMP" \
        bash -c "! dpkg-deb -f '$deb' Depends | grep -E '\\blib(mpfr|gmp)' >/dev/null"
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep 'install ok installed' >/dev/null; then
        "${sudo_cmd[@]}" apt-get purge -y -qq "$package" >/dev/null
    fi
    trap '"${sudo_cmd[@]}" apt-get purge -y -qq '"$package"' >/dev/null 2>&1 || true' EXIT
    # A root's package lists are not kept in its tarball.
    [ -z "${KVZ_IN_ROOT:-}" ] || "${sudo_cmd[@]}" apt-get update -qq
    check "apt-get install ./$(basename "$deb") on $release" quietly "$out/apt-install.log" \
        "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb"
    files=$(dpkg -L "$package")
    for f in /usr/bin/KVZ_Calcs /usr/bin/kvz-bill; do
        check "$f installed" test -x "$f"
    done
    check "kvz-bill gives the worked bills${qemu:+ under ${qemu[*]}}" \
        bash "$repo/tests/cli/test_kvz_bill.sh" "${qemu[@]}" /usr/bin/kvz-bill
    if [ "$arch" != amd64 ]; then
        check "its KVZ_Calcs is an $arch program" bash -c \
            "file -b -L /usr/bin/KVZ_Calcs | grep -F '$(cpu_file_words "$arch")' >/dev/null"
    else
        check "desktop-file-validate" \
            desktop-file-validate /usr/share/applications/org.example.KVZ_Calcs.desktop
        check "appstreamcli validate" appstreamcli validate --no-net \
            /usr/share/metainfo/org.example.KVZ_Calcs.metainfo.xml
        check "man KVZ_Calcs" bash -c 'man -w KVZ_Calcs >/dev/null && man -w kvz-bill >/dev/null'
        # The installed window, read as a screen reader reads it (the start bill), then a
        # day consumption typed in as a user types it; a picture of each.
        # The total to expect is the installed kvz-bill's, in the window's locale.
        local expected
        expected=$(LC_ALL=C.UTF-8 /usr/bin/kvz-bill --json --day 800 \
            | python3 -c 'import json, sys; print(json.load(sys.stdin)["LabelSumAll"])')
        check "KVZ_Calcs starts, shows the start bill and the bill typed in" \
            env KVZ_SCREENSHOT="$out/deb-$release-window.png" KVZ_TYPE_DAY=800 \
            KVZ_EXPECT_TOTAL="$expected" \
            KVZ_SCREENSHOT_AFTER="$out/deb-$release-window-800.png" \
            bash "$repo/tests/ui/test_atspi.sh" /usr/bin/KVZ_Calcs
        check "screenshots of the installed window" \
            test -s "$out/deb-$release-window.png" -a -s "$out/deb-$release-window-800.png"
    fi

    check "apt-get purge" quietly "$out/apt-purge.log" "${sudo_cmd[@]}" apt-get purge -y -qq "$package"
    trap - EXIT
    local left=()
    while IFS= read -r f; do
        # Folders that other packages share (/usr/share/icons/...) may stay; files may not.
        if [ -e "$f" ] && { [ ! -d "$f" ] || [[ "$f" == */kvz-calcs ]]; }; then left+=("$f"); fi
    done <<<"$files"
    if [ "${#left[@]}" -eq 0 ]; then ok "purge left none of the package's paths"
    else fail "purge left: ${left[*]}"; fi
}

# --- the Windows setup ---------------------------------------------------------------------
wine_prefix=
wine_user() { # PREFIX: the Windows user Wine made there
    find "$1/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public -printf '%f\n' \
        | sed -n 1p
}
wine_files() { # what the prefix holds, Wine's own churn left out
    (cd "$wine_prefix" && find drive_c -path 'drive_c/windows' -prune -o -print | LC_ALL=C sort \
        | grep -v -E '/Temp(/|$)|/temp(/|$)')
}
wine_keys() { # the user's registry keys, one path a line
    local log=$wine_prefix/reg-export.log try
    # Right after an uninstall, whose copy of itself the server waited for, the export was
    # seen to fail once on a busy machine: the server is waited for and the export tried
    # once more, which is said; a second failure stops the check with Wine's words.
    for try in 1 2; do
        if wine reg export 'HKCU\Software' "$wine_prefix/hkcu.reg" /y >"$log" 2>&1 </dev/null; then
            iconv -f UTF-16LE -t UTF-8 "$wine_prefix/hkcu.reg" | tr -d '\r' | grep '^\[' \
                | LC_ALL=C sort
            return
        fi
        echo "note: wine reg export of HKCU\\Software failed (try $try; log: $log):" >&2
        sed 's/^/    /' "$log" >&2
        wineserver -w
    done
    echo "FAIL: the registry's keys could not be read (wine reg export, twice)" >&2
    return 1
}
uninstall_entries() {
    wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' 2>/dev/null \
        | tr -d '\r' | grep -c -i 'Uninstall\\KVZ_Calcs$' || true
}
uninstall_value() { # name
    wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\KVZ_Calcs' /v "$1" \
        2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}

# On a Windows older than 10 version 1809 the setup stops before it writes anything, and a
# silent run says so by its exit code; on Windows 10 the same setup installs. Each in a
# prefix of its own, whose Windows version winecfg sets.
# shellcheck disable=SC2030,SC2031 # each prefix's Wine settings stay in its subshell
check_windows_version() {
    local setup prefix status installed windows
    setup=$(realpath "$1")
    for windows in win7 win81 win10; do
        prefix=$(mktemp -d /tmp/kvz-winver.XXXXXX)
        (
            export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
            wine wineboot --init >/dev/null 2>&1 </dev/null
            wine winecfg -v "$windows" >/dev/null 2>&1 </dev/null
            wineserver -w
            status=0
            wine "$setup" /S </dev/null >/dev/null 2>&1 || status=$?
            wineserver -w
            user=$(wine_user "$prefix")
            installed=no
            [ ! -e "$prefix/drive_c/users/$user/AppData/Local/Programs/KVZ_Calcs" ] || installed=yes
            wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\KVZ_Calcs' \
                >/dev/null 2>&1 && installed=yes
            wineserver -k 2>/dev/null || true
            echo "$status $installed"
        ) >"$prefix.result" 2>/dev/null
        read -r status installed <"$prefix.result"
        rm -rf "$prefix" "$prefix.result"
        if [ "$windows" = win10 ]; then
            check "on Windows 10 the silent setup exits 0 (got $status) and installs" \
                test "$status" = 0 -a "$installed" = yes
        else
            check "on $windows the silent setup stops (exit $status) and installs nothing" \
                test "$status" != 0 -a "$installed" = no
        fi
    done
}

check_setup() {
    local setup out
    setup=$(realpath "$1")
    out=$(dirname "$setup")/checks; mkdir -p "$out"
    check_windows_version "$setup"
    check "a PE32+ x86-64 program" bash -c "file -b '$setup' | grep '^PE32+ executable (GUI) x86-64' >/dev/null"
    # The manifest NSIS writes: run as the user who starts it, never ask for elevation.
    check "manifest asks for no elevation" bash -c \
        "grep -a -o 'requestedExecutionLevel level=\"[a-zA-Z]*\"' '$setup' | grep asInvoker >/dev/null"

    wine_prefix=$(mktemp -d /tmp/kvz-setup.XXXXXX)
    trap 'WINEPREFIX="$wine_prefix" wineserver -k 2>/dev/null || true; rm -rf "$wine_prefix"' EXIT
    # The prefix as the window check wants it (Greek settings, a Greek Tahoma), made before
    # the first snapshot: that belongs to the test, not to the setup.
    # shellcheck source=scripts/wine-prefix.sh
    . "$repo/scripts/wine-prefix.sh" "$wine_prefix"
    wine_files > "$wine_prefix/files-before"
    wine_keys > "$wine_prefix/keys-before"

    local status=0
    wine "$setup" /S </dev/null || status=$?
    wineserver -w
    check "setup /S exits 0 (got $status)" test "$status" = 0
    local user appdata instdir lnk
    user=$(wine_user "$wine_prefix")
    appdata=$wine_prefix/drive_c/users/$user/AppData
    instdir=$appdata/Local/Programs/KVZ_Calcs
    lnk="$appdata/Roaming/Microsoft/Windows/Start Menu/Programs/KVZ_Calculator.lnk"
    for f in KVZ_Calcs.exe kvz-bill.exe LICENSE.txt licenses/QT-NOTICE.txt uninstall.exe; do
        check "installed: %LOCALAPPDATA%\\Programs\\KVZ_Calcs\\$f" test -f "$instdir/$f"
    done
    check "Start-menu shortcut KVZ_Calculator" test -f "$lnk"
    check "the shortcut points at the installed program" bash -c \
        "strings -a -e l '$lnk' | tr '[:upper:]' '[:lower:]' | grep 'appdata\\\\local\\\\programs\\\\kvz_calcs\\\\kvz_calcs.exe' >/dev/null"
    check "no desktop shortcut unless asked for" test ! -e "$wine_prefix/drive_c/users/$user/Desktop/KVZ_Calculator.lnk"
    check "uninstall entry's version is $version" test "$(uninstall_value DisplayVersion)" = "$version"
    check "uninstall entry's name" test "$(uninstall_value DisplayName)" = KVZ_Calculator
    check "quiet uninstall string" bash -c "[[ '$(uninstall_value QuietUninstallString)' == *'uninstall.exe\" /S' ]]"
    check "uninstall entry has a size" test -n "$(uninstall_value EstimatedSize)"
    check "uninstall entry has the program's icon" bash -c "[[ '$(uninstall_value DisplayIcon)' == *'KVZ_Calcs.exe,0' ]]"

    check "the installed kvz-bill.exe gives the worked bills" \
        bash "$repo/tests/cli/test_kvz_bill.sh" wine "$instdir/kvz-bill.exe"
    check "the installed KVZ_Calcs.exe: window, taskbar button, bill, Κλείσε" \
        env KVZ_WINEPREFIX="$wine_prefix" bash "$repo/tests/windows/check.sh" \
        "$instdir/KVZ_Calcs.exe" "$instdir/kvz-bill.exe" "$out/setup-check"

    status=0
    wine "$setup" /S </dev/null || status=$?
    wineserver -w
    check "installing again exits 0 (got $status)" test "$status" = 0
    check "installing again leaves one uninstall entry" test "$(uninstall_entries)" = 1

    status=0
    wine "$instdir/uninstall.exe" /S </dev/null || status=$?
    wineserver -w # the uninstaller goes on from a copy of itself
    check "uninstall.exe /S exits 0 (got $status)" test "$status" = 0
    wine_files > "$wine_prefix/files-after"
    wine_keys > "$wine_prefix/keys-after"
    local extra_files extra_keys
    extra_files=$(LC_ALL=C comm -13 "$wine_prefix/files-before" "$wine_prefix/files-after")
    # Wine leaves the Uninstall key itself behind once it has been created, and keeps its own
    # settings under Software\Wine.
    extra_keys=$(LC_ALL=C comm -13 "$wine_prefix/keys-before" "$wine_prefix/keys-after" \
        | grep -v -x -F '[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall]' \
        | grep -v -F '[HKEY_CURRENT_USER\Software\Wine' || true)
    if [ -z "$extra_files" ]; then ok "uninstall left no file"; else fail "uninstall left: $extra_files"; fi
    if [ -z "$extra_keys" ]; then ok "uninstall left no registry key"; else fail "uninstall left keys: $extra_keys"; fi
    check "uninstall removed the shortcut" test ! -e "$lnk"

    # The wizard as a person meets it: its first page, then its last, after a real install.
    check "installer pages" screenshot_setup "$setup" "$out"
    wineserver -k 2>/dev/null || true
    rm -rf "$wine_prefix"
    trap - EXIT
}

# The interactive wizard on a virtual X server, clicked through as a user would: the welcome
# page, the components (the desktop shortcut offered, unticked), the folder, the finish page;
# each page saved as a screenshot. Next and Install stand at the same place on every page.
# Passes when the wizard has installed the program.
screenshot_setup() { # setup.exe folder
    # shellcheck disable=SC2016 # the inner script expands its own variables
    KVZ_SETUP=$1 KVZ_OUT=$2 KVZ_WM_READY="$repo/tests/ui/wm_ready.sh" KVZ_FIND_WINDOW="$repo/tests/ui/find_window.sh" timeout 300 bash "$repo/tests/xvfb.sh" -s "-screen 0 800x600x24 -dpi 96" bash -c '
        set -u
        installed() { find "$WINEPREFIX/drive_c/users" -path "*/Programs/KVZ_Calcs/uninstall.exe" | grep . >/dev/null; }
        icewm >/dev/null 2>&1 &
        bash "$KVZ_WM_READY" icewm $! || exit 1
        # Wine processes left from the window check belong to its X server, now gone: a new
        # wine server, so that the wizard comes to this one.
        wineserver -k 2>/dev/null
        wineserver -w
        wine "$KVZ_SETUP" &
        wid=$(bash "$KVZ_FIND_WINDOW" 60 --onlyvisible --name "KVZ_Calculator" | sed -n 1p)
        [ -n "$wid" ] || { echo "no setup window"; exit 1; }
        sleep 2
        import -window root "$KVZ_OUT/setup-welcome.png"
        eval "$(xdotool getwindowgeometry --shell "$wid")"
        for page in components folder; do
            xdotool mousemove --sync $((X + WIDTH - 140)) $((Y + HEIGHT - 24)) click 1
            sleep 2
            import -window root "$KVZ_OUT/setup-$page.png"
        done
        xdotool mousemove --sync $((X + WIDTH - 140)) $((Y + HEIGHT - 24)) click 1
        for _ in $(seq 120); do installed && break; sleep 0.5; done
        sleep 3
        import -window root "$KVZ_OUT/setup-finish.png"
        wineserver -k
        installed'
}

# --- signing -------------------------------------------------------------------------------
check_signing() {
    local exe work
    exe=$(realpath "$1")
    work=$(mktemp -d /tmp/kvz-sign.XXXXXX)
    trap 'rm -rf "$work"' EXIT
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=KVZ_Calcs throwaway" \
        -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/cert.pem" \
        2>/dev/null
    cp "$exe" "$work/signed.exe"
    check "sign with a throwaway certificate" env KVZ_SIGN_CERT="$work/cert.pem" \
        KVZ_SIGN_KEY="$work/key.pem" bash "$repo/scripts/sign.sh" "$work/signed.exe"
    check "osslsigncode verify accepts it" \
        osslsigncode verify -CAfile "$work/cert.pem" -in "$work/signed.exe"
    check "the signature is not the unsigned file" bash -c "! cmp -s '$exe' '$work/signed.exe'"
    osslsigncode remove-signature -in "$work/signed.exe" -out "$work/unsigned.exe" >/dev/null
    check "remove-signature gives back the unsigned bytes" cmp "$exe" "$work/unsigned.exe"
    rm -rf "$work"
    trap - EXIT
}

check_web() { # zip
    local zip work
    zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    check "unzip $(basename "$zip")" unzip -q "$zip" -d "$work"
    local page
    page=$(find "$work" -name index.html | sed -n 1p)
    check "one folder with the page, its manifest, icons and service worker" \
        test -f "$(dirname "$page")/manifest.webmanifest" -a -f "$(dirname "$page")/sw.js" \
        -a -f "$(dirname "$page")/icon-256.png"
    check "the page's tests in Chromium, opened from that folder" \
        /usr/bin/python3 "$repo/tests/web/test_page.py" chromium "$page" "$(dirname "$zip")"
    check "the page's tests in WebKit, opened from that folder" "$repo/tests/xvfb.sh" \
        /usr/bin/python3 "$repo/tests/web/test_page.py" webkit "$page" "$(dirname "$zip")"
    # Firefox is driven by puppeteer-core, which scripts/web.sh --test installs into the cache.
    local modules
    modules=$(find "${KVZ_CACHE:-$HOME/.cache/kvz_calcs}" -maxdepth 3 -type d \
        -path '*/npm-tools-*/node_modules' 2>/dev/null | sed -n 1p)
    if [ -n "$modules" ]; then
        check "the page's tests in Firefox, opened from that folder" env NODE_PATH="$modules" \
            /usr/bin/python3 "$repo/tests/web/test_page.py" firefox "$page" "$(dirname "$zip")"
    else
        not_run "the page's tests in Firefox: no puppeteer-core in the cache (scripts/web.sh --test)"
    fi
    rm -rf "$work"
    trap - EXIT
}

# --- the apt repository ---------------------------------------------------------------
# In a fresh root of the release (its check set for the CPU), as households meet the
# repository, served on 127.0.0.1 (each household's one edit: the source's URIs pointed
# there, which stands for the web host's name):
#   - the release's package installed by hand, with nothing else done: its source and key in
#     place, the same as the repository publishes; apt update verifies the repository with
#     the key the package ships; purge leaves nothing;
#   - the rehearsal (scripts/apt-repo.sh's NEXT): a household whose source was added by hand
#     before installs revision 2 by hand (one source after it, not two); apt upgrade brings
#     revision 3, signed by the old key, which ships the new key beside it; unattended-upgrade
#     itself brings revision 4, signed by the new key only; a republish of revision 4 from the
#     same commit, and revision 5 from an earlier commit, each dated past the one before,
#     reach it; a changed byte of Packages, a key the package never shipped and an expired
#     key are each refused, installing nothing; the household's edit of its source is kept
#     throughout; purge leaves nothing of the package's in /etc/apt.
# What apt and unattended-upgrade say at each step is printed ("said:").
in_root_for() { # RELEASE ARCH command...: the command inside a fresh root of the release
    local release=$1 arch=$2 set=check
    shift 2
    [ "$arch" = amd64 ] || set=check-$arch
    KVZ_IN_ROOT=1 bash "$repo/scripts/root.sh" "$release" "$set" "$@"
}

check_apt() { # REPO NEXT RELEASE ARCH (inside the root, with the folders under /src)
    local served=$1 next=$2 release=$3 arch=$4 port host sources log package
    server=""
    log=$(mktemp -d)
    package=kvz-calcs
    [ "$arch" = amd64 ] || package=kvz-calcs:$arch
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    host=http://127.0.0.1:$port/
    sources=/etc/apt/sources.list.d/kvz-calcs.sources
    export DEBIAN_FRONTEND=noninteractive
    serve() { # FOLDER: serves it on the port, in place of what was served there
        [ -z "$server" ] || { kill "$server"; wait "$server" 2>/dev/null || true; }
        python3 -m http.server --bind 127.0.0.1 --directory "$1" "$port" >/dev/null 2>&1 &
        server=$!
        local tries=0
        until curl -fs -o /dev/null "${host}kvz-calcs.gpg"; do
            tries=$((tries + 1))
            [ "$tries" -lt 600 ] || return 1
            sleep 0.1
        done
    }
    # shellcheck disable=SC2064 # the server's process is known now
    trap 'kill $server 2>/dev/null || true' EXIT
    debfile() { # REPO: its package for the release and CPU
        find "$1/pool/$release" -name "*_$arch.deb" | sed -n 1p
    }
    revision() { # N: the package installed is revision N of this version
        dpkg-query -W -f='${Version}' "$package" 2>/dev/null | grep -E "^$version-$1~deb1[23]\$" >/dev/null
    }
    said() { # LOG PATTERN: apt's or unattended-upgrade's own lines, for the record
        grep -E "$2" "$1" | sed 's/^/     said: /' || true
    }
    updated() { # apt update with no warning or error, and the package offered from the host
        if apt-get update >"$log/update" 2>&1 && ! grep -E '^(W|E):' "$log/update" \
            && apt-cache policy "$package" | grep -F "127.0.0.1:$port" >/dev/null; then
            return 0
        fi
        cat "$log/update"
        return 1
    }
    nothing_left() { # after purge: no file of the package's, /etc/apt as it was before
        ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -v not-installed >/dev/null \
            && [ ! -e /usr/share/keyrings/kvz-calcs.gpg ] \
            && find /etc/apt | LC_ALL=C sort | grep -vx /etc/apt/keyrings/kvz-calcs.gpg \
                | diff "$etc_apt" - && echo "nothing left in /etc/apt"
    }
    etc_apt=$log/etc-apt # (a global: quietly has a log of its own)
    find /etc/apt | LC_ALL=C sort >"$etc_apt"

    check "apt update (Debian's own archive)" quietly "$log/debian" apt-get update
    serve "$served"
    # The README's repository without the package: its key and source fetched, then the
    # package from it, which takes the two over (dpkg keeps the household's changed source).
    check "the README's source without the package: key and source fetched, apt install" \
        quietly "$log/readme" bash -c "
        curl -fsSLo /usr/share/keyrings/kvz-calcs.gpg '${host}kvz-calcs.gpg' &&
        curl -fsSLo $sources '${host}sources/$release/kvz-calcs.sources' &&
        sed -i 's|^URIs: .*|URIs: $host|' $sources && apt-get update &&
        apt-get install -y -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold $package"
    check "the package took them over: one source, the household's, and the published key" \
        bash -c "dpkg-query -S $sources /usr/share/keyrings/kvz-calcs.gpg >/dev/null &&
        grep -qx 'URIs: $host' $sources && cmp /usr/share/keyrings/kvz-calcs.gpg '$served/kvz-calcs.gpg' &&
        [ \$(find /etc/apt/sources.list.d -name '*.sources' -o -name '*.list' | wc -l) = 1 ]"
    check "apt update then, with no warning or error" updated
    apt-get purge -y -qq "$package" >"$log/purge" 2>&1
    check "purge leaves no source, key or file of the package's" quietly "$log/left" nothing_left

    # The release's own package, by hand.
    local deb
    deb=$(debfile "$served")
    check "the release's package installed by hand: apt install ./$(basename "$deb")" quietly \
        "$log/install" apt-get install -y -qq "$deb"
    check "its source and key in place, the same as the repository publishes" bash -c "
        cmp $sources '$served/sources/$release/kvz-calcs.sources' &&
        cmp /usr/share/keyrings/kvz-calcs.gpg '$served/kvz-calcs.gpg'"
    sed -i "s|^URIs: .*|URIs: $host|" "$sources"
    check "apt update verifies the repository with the key the package ships" updated
    said "$log/update" "127.0.0.1.*InRelease"
    if command -v sqv >/dev/null; then
        check "sqv (the release's own verifier) accepts the repository's signature" quietly \
            "$log/sqv" sqv --keyring /usr/share/keyrings/kvz-calcs.gpg \
            "$served/dists/$release/Release.gpg" "$served/dists/$release/Release"
    fi
    apt-get purge -y -qq "$package" >"$log/purge" 2>&1
    check "purge leaves no source, key or file of the package's" quietly "$log/left" nothing_left

    # The rehearsal's household, whose source was added by hand before the package had one.
    # The rehearsal is dated before the release (scripts/apt-repo.sh): this household has
    # never seen the release's lists, which are later.
    rm -rf /var/lib/apt/lists/127.0.0.1[:_]*
    install -m 0644 "$next/n/kvz-calcs.gpg" /etc/apt/keyrings/kvz-calcs.gpg
    printf '%s\n' "Types: deb" "URIs: $host" "Suites: $release" "Components: main" \
        "Signed-By: /etc/apt/keyrings/kvz-calcs.gpg" >"$sources"
    serve "$next/n"
    deb=$(debfile "$next/n")
    check "revision 2 installed by hand over the source added before" quietly "$log/install" \
        apt-get install -y -qq "$deb"
    sed -i "s|^URIs: .*|URIs: $host|" "$sources"
    one_source() { # the source added before set aside, and the repository named once
        [ -f "$sources.dpkg-old" ] && [ "$(grep -l "127.0.0.1:$port" /etc/apt/sources.list.d/*.sources \
            /etc/apt/sources.list.d/*.list 2>/dev/null | wc -l)" = 1 ]
    }
    check "the source added before set aside: the repository named once" one_source
    check "apt update verifies it with the key the package ships, with no warning or error" updated
    serve "$next/n1"
    check "apt upgrade brings revision 3, signed by the old key, shipping the new one beside it" \
        quietly "$log/upgrade" bash -c "apt-get update && apt-get upgrade -y && dpkg-query -W -f='\${Version}' $package | grep -E -- '-3~deb1[23]\$'"
    said "$log/upgrade" "^(Get:|Setting up|Unpacking) .*kvz-calcs"
    check "the keyring now holds both keys; the household's edit of the source kept" bash -c "
        cmp /usr/share/keyrings/kvz-calcs.gpg '$next/n1/kvz-calcs.gpg' && grep -qx 'URIs: $host' $sources &&
        ! ls $sources.dpkg-* 2>/dev/null | grep -v dpkg-old"
    serve "$next/n2"
    check "unattended-upgrade itself brings revision 4, signed by the new key only" quietly \
        "$log/unattended" bash -c "apt-get update -qq && unattended-upgrade -v && dpkg-query -W -f='\${Version}' $package | grep -E -- '-4~deb1[23]\$'"
    said "$log/unattended" "Allowed origins|Packages that will be upgraded|upgraded|All upgrades installed"
    serve "$next/n2-mended"
    local mended
    mended=$(sha256sum "$(debfile "$next/n2-mended")" | cut -d' ' -f1)
    check "a republish of revision 4 from the same commit: apt takes its lists" quietly \
        "$log/republish" bash -c "apt-get update && apt-cache show '$package=$(dpkg-query -W -f='${Version}' "$package")' | grep -x 'SHA256: $mended'"
    serve "$next/earlier"
    check "a release from an earlier commit: apt upgrade brings revision 5" quietly \
        "$log/earlier" bash -c "apt-get update && apt-get upgrade -y && dpkg-query -W -f='\${Version}' $package | grep -E -- '-5~deb1[23]\$'"
    grep -E '^Date:' "$next/earlier/dists/$release/Release" | sed 's/^/     its /'
    refused() { # what: apt update fails and says so, and the package stays revision 5
        rm -rf /var/lib/apt/lists/127.0.0.1[:_]*
        ! apt-get update >"$log/refused" 2>&1 && grep -E "$1" "$log/refused" >/dev/null \
            && ! apt-get upgrade -y -qq 2>/dev/null | grep kvz-calcs >/dev/null && revision 5
    }
    local tampered
    tampered=$(mktemp -d)
    cp -r "$next/earlier/." "$tampered/"
    python3 - "$tampered/dists/$release/main/binary-$arch/Packages" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
at = data.index(b"Version: ") + len(b"Version: ")
data[at] = ord("9") if data[at] != ord("9") else ord("8")
open(sys.argv[1], "wb").write(data)
PY
    serve "$tampered"
    check "a changed byte in Packages: apt update refuses it, nothing installed" \
        refused 'Hash Sum mismatch|hash sum mismatch|File has unexpected size'
    said "$log/refused" '^(E|W):'
    serve "$next/stranger"
    check "a repository signed by a key the package never shipped: refused, nothing installed" \
        refused 'NO_PUBKEY|not signed|Missing key'
    said "$log/refused" '^(E|W):'
    serve "$next/expired"
    check "a repository signed by an expired key: refused, nothing installed" \
        refused 'EXPKEYSIG|expired|not signed'
    said "$log/refused" '^(E|W):'
    apt-get purge -y -qq "$package" >"$log/purge" 2>&1
    check "purge leaves no source, key or file of the package's (the household's own earlier key kept)" \
        quietly "$log/left" nothing_left
    kill "$server" 2>/dev/null || true
    trap - EXIT
    rm -rf "$log" "$tampered"
}

# Debian's piuparts, in a fresh root of the package's release (its check set, with that
# release's mirror): the package installed and purged leaves the root as it was; and the
# upgrade from the version that REPO serves (the release's repository) to the rehearsal's
# next revision NEXT_DEB, then purged, the same.
check_piuparts() { # DEB REPO NEXT_DEB
    local deb=$1 served=$2 next_deb=$3 release tarball root mirror port server log
    if ! command -v piuparts >/dev/null; then
        not_run "piuparts (Debian: piuparts)"
        return 0
    fi
    case $(dpkg-deb -f "$deb" Version) in
    *~deb12) release=bookworm ;;
    *) release=trixie ;;
    esac
    tarball=$(bash "$repo/scripts/root.sh" "$release" check --tarball | tail -n 1)
    root=$(mktemp -d "${TMPDIR:-/var/tmp}/kvz-piuparts.XXXXXX")
    log=$(mktemp -d)
    # shellcheck disable=SC2064 # the folders are known now
    trap "rm -rf --one-file-system '$root' '$log'" EXIT
    tar -xf "$tarball" -C "$root"
    # shellcheck disable=SC2016 # apt's format expands its own variables
    mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Label: Debian' | sed -n 1p)
    mirror=${mirror:-http://deb.debian.org/debian/}
    local piuparts=(piuparts --existing-chroot "$root" -d "$release" -m "$mirror"
                    --tmpdir "${TMPDIR:-/var/tmp}")
    check "piuparts on $release: install and purge leave the root as it was" quietly \
        "$log/install" "${piuparts[@]}" --no-upgrade-test "$deb"
    grep -E 'INFO: PASS' "$log/install" | sed 's/^.*INFO: /     said: /'
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    python3 -m http.server --bind 127.0.0.1 --directory "$served" "$port" >/dev/null 2>&1 &
    server=$!
    # shellcheck disable=SC2064 # the folders and the server are known now
    trap "kill $server 2>/dev/null || true; rm -rf --one-file-system '$root' '$log'" EXIT
    until curl -fs -o /dev/null "http://127.0.0.1:$port/kvz-calcs.gpg"; do sleep 0.1; done
    check "piuparts on $release: the upgrade from the repository's $(dpkg-deb -f "$deb" Version) to $(dpkg-deb -f "$next_deb" Version), then purge" \
        quietly "$log/upgrade" "${piuparts[@]}" \
        --extra-repo "deb [trusted=yes] http://127.0.0.1:$port/ $release main" "$next_deb"
    grep -E 'INFO: PASS' "$log/upgrade" | sed 's/^.*INFO: /     said: /'
    kill "$server" 2>/dev/null || true
    rm -rf --one-file-system "$root" "$log"
    trap - EXIT
}

# The release key's hygiene, on a release made here with a throwaway key given as
# KVZ_RELEASE_KEY, with a passphrase: no file of the release's folder, no line of its log and
# no file of the checkout holds the key's secret part or the passphrase; the same key gives
# the same repository, byte for byte; SHA256SUMS.asc verifies, and fails after one changed
# byte. DEB...: packages to make the repository of.
check_release_key() {
    local work
    work=$(mktemp -d)
    # shellcheck disable=SC2064 # the folder is known now
    trap "gpgconf --homedir '$work/home' --kill all 2>/dev/null || true; rm -rf '$work'" EXIT
    mkdir -m 700 "$work/home"
    head -c 24 /dev/urandom | base64 >"$work/pass"
    gpg --homedir "$work/home" --batch --quiet --pinentry-mode loopback \
        --passphrase-file "$work/pass" --quick-generate-key "KVZ_Calcs key check <check@example.org>" \
        ed25519 sign never 2>/dev/null
    gpg --homedir "$work/home" --batch --pinentry-mode loopback --passphrase-file "$work/pass" \
        --export-secret-keys >"$work/secret.key"
    gpg --homedir "$work/home" --batch --export >"$work/public.key"
    local made="$repo/dist/checks/release-key"
    rm -rf "$made"
    mkdir -p "$made/once" "$made/again"
    printf 'made for the check\n' >"$made/once/SHA256SUMS"
    cp "$made/once/SHA256SUMS" "$made/again/SHA256SUMS"
    local run
    for run in once again; do
        check "a release signed with KVZ_RELEASE_KEY ($run)" quietly "$made/$run.log" \
            env KVZ_RELEASE_KEY="$work/secret.key" KVZ_RELEASE_KEY_PASS_FILE="$work/pass" \
            bash "$repo/scripts/apt-repo.sh" "$made/$run/apt" "$made/$run/next" \
            --sums "$made/$run/SHA256SUMS" "$@"
    done
    check "the same key gives the same repository and signatures, byte for byte" \
        diff -r "$made/once/apt" "$made/again/apt"
    check "the published key is the release key's public part" \
        cmp "$made/once/apt/kvz-calcs.gpg" "$work/public.key"
    check "gpgv verifies SHA256SUMS.asc with the published key" quietly "$work/verify" \
        gpgv --keyring "$made/once/apt/kvz-calcs.gpg" "$made/once/SHA256SUMS.asc" \
        "$made/once/SHA256SUMS"
    # What the key signs is what the release built: every file of the release's folders
    # that the key's signature verifies lists only the packages given, and the upgrade's
    # rehearsal (next/) holds no signature of the key.
    local built=()
    for deb; do built+=("$(dpkg-deb -f "$deb" Version)"); done
    check "the key signs only the versions built (${built[*]}), nothing of the rehearsal" \
        python3 - "$work/public.key" "$made/once" "${built[@]}" <<'PY'
import glob, os, subprocess, sys
key, folder, *built = sys.argv[1:]
def verifies(*files):
    return subprocess.run(["gpgv", "--keyring", key, *files],
                          capture_output=True).returncode == 0
signed, faults = [], []
for where, _, names in os.walk(folder):
    for name in names:
        path = os.path.join(where, name)
        if name == "InRelease":
            ok = verifies(path)
        elif name.endswith((".gpg", ".asc")) and os.path.exists(path[:-4]):
            ok = verifies(path, path[:-4])
        else:
            continue
        if not ok:
            continue
        signed.append(os.path.relpath(path, folder))
        if os.path.relpath(path, folder).startswith("next" + os.sep):
            faults.append(f"{path}: the rehearsal signed by the release key")
        if name in ("InRelease", "Release.gpg"):
            for packages in glob.glob(os.path.join(where, "main", "binary-*", "Packages")):
                for line in open(packages):
                    if line.startswith("Version: ") and line[9:].strip() not in built:
                        faults.append(f"{packages}: {line.strip()}, which was not built")
print("signed by the key:", ", ".join(sorted(signed)))
print("\n".join(faults))
sys.exit(1 if faults or not signed else 0)
PY
    printf 'made for the check.\n' >"$made/again/SHA256SUMS"
    check "gpgv refuses SHA256SUMS after one byte changed" bash -c \
        "! gpgv --keyring '$made/once/apt/kvz-calcs.gpg' '$made/once/SHA256SUMS.asc' '$made/again/SHA256SUMS' 2>/dev/null"
    # The secret part: the secret-key packet's body past the public key it begins with.
    check "no secret part of the key or its passphrase in dist/, the logs or the checkout" \
        python3 - "$work/secret.key" "$work/public.key" "$work/pass" "$repo/dist" \
        "$repo" <<'PY'
import os, subprocess, sys

def first_packet(data):
    tag = data[0]
    if tag & 0x40:  # a new-format header
        n = data[1]
        if n < 192:
            return data[2:2 + n]
        if n < 224:
            return data[3:3 + ((n - 192) << 8) + data[2] + 192]
        return data[6:6 + int.from_bytes(data[2:6], "big")]
    kind = tag & 3
    size = {0: 1, 1: 2, 2: 4}[kind]
    n = int.from_bytes(data[1:1 + size], "big")
    return data[1 + size:1 + size + n]

secret, public, passfile, dist, checkout = sys.argv[1:]
secret_body = first_packet(open(secret, "rb").read())
public_body = first_packet(open(public, "rb").read())
assert secret_body.startswith(public_body)
hidden = secret_body[len(public_body):]
needles = [hidden[i:i + 16] for i in range(0, len(hidden) - 16, 8)]
needles.append(open(passfile, "rb").read().strip())
files = [os.path.join(d, f) for d, _, names in os.walk(dist) for f in names]
files += [os.path.join(checkout, f) for f in subprocess.run(
    ["git", "-C", checkout, "ls-files"], capture_output=True, text=True).stdout.split()]
found = [f for f in files if os.path.isfile(f)
         and any(n in open(f, "rb").read() for n in needles)]
print("\n".join(found))
sys.exit(1 if found else 0)
PY
    rm -rf "$made"
    gpgconf --homedir "$work/home" --kill all 2>/dev/null || true
    rm -rf "$work"
    trap - EXIT
}

mode=${1:-}
case $mode in
apt)
    # apt REPO NEXT RELEASE ARCH: the check in a fresh root of the release
    if [ -n "${KVZ_IN_ROOT:-}" ]; then
        check_apt "$2" "$3" "$4" "$5"
    else
        for folder in "$2" "$3"; do
            case $(realpath "$folder") in
            "$repo"/*) ;;
            *) fail "$folder is outside the checkout, which is all the root sees"; finish apt; exit 1 ;;
            esac
        done
        if in_root_for "$4" "$5" bash scripts/release-check.sh apt \
            "/src/$(realpath --relative-to="$repo" "$2")" \
            "/src/$(realpath --relative-to="$repo" "$3")" "$4" "$5"; then
            ok "the apt repository on $4 ($5)"
        else
            fail "the apt repository on $4 ($5)"
        fi
    fi
    ;;
release-key)
    shift
    check_release_key "$@"
    ;;
piuparts) check_piuparts "$2" "$3" "$4" ;;
deb)
    if [ -n "${KVZ_IN_ROOT:-}" ]; then
        check_deb "$2"
    else
        in_release_root "$2"
    fi
    ;;
setup) check_setup "$2" ;;
setup-windows-version) check_windows_version "$2" ;;
signing) check_signing "$2" ;;
sums)
    check "sha256sum -c SHA256SUMS" bash -c "cd '$2' && sha256sum -c SHA256SUMS"
    check "gpgv verifies SHA256SUMS.asc with the published key" \
        gpgv --keyring "$2/apt/kvz-calcs.gpg" "$2/SHA256SUMS.asc" "$2/SHA256SUMS"
    # The README's own commands, in a fresh root of each release, in a folder that holds
    # what a household downloads: Debian 12 has gpgv, Debian 13 sqv (and no gpgv).
    sums_dir=$(realpath "$2")/checks/readme-sums
    rm -rf "$sums_dir"
    mkdir -p "$sums_dir"
    cp "$2/SHA256SUMS" "$2/SHA256SUMS.asc" "$2/apt/kvz-calcs.gpg" "$sums_dir/"
    case $sums_dir in
    "$repo"/*)
        for release in bookworm trixie; do
            verify="gpgv --keyring ./kvz-calcs.gpg SHA256SUMS.asc SHA256SUMS"
            [ "$release" = bookworm ] || verify="sqv --keyring kvz-calcs.gpg SHA256SUMS.asc SHA256SUMS"
            check "the README's \"$verify\" on a fresh $release" quietly "$sums_dir/$release.log" \
                in_root_for "$release" amd64 bash -c "cd '/src/${sums_dir#"$repo"/}' && $verify"
        done ;;
    *) not_run "the README's checks of SHA256SUMS.asc: $2 is outside the checkout, which is all a root sees" ;;
    esac
    rm -rf "$sums_dir"
    ;;
web) check_web "$2" ;;
*)
    echo "usage: $0 deb FILE.deb | apt REPO NEXT RELEASE ARCH | piuparts DEB REPO NEXT_DEB | release-key DEB... | setup FILE.exe | setup-windows-version FILE.exe | signing FILE.exe | sums FOLDER | web FILE.zip" >&2
    exit 2
    ;;
esac
finish "$mode"
