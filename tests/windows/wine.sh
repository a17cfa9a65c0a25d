#!/bin/bash
# Wine for the Windows build's tests, in a prefix of the build tree's own, quietly, and
# without offering to install Mono or Gecko, which nothing here uses.
#
#   wine.sh PREFIX start             makes the prefix once and starts its server, which
#                                    stays up for the tests that follow (ctest's fixture
#                                    "wine" runs this first)
#   wine.sh PREFIX stop              stops the server and Wine's services (the fixture's end)
#   wine.sh PREFIX run PROGRAM ARG…  runs a program (the build's emulator: ctest's tests and
#                                    the listing of GoogleTest's, which comes before any test)
#
# A start-up of Wine leaves its services running with the server. They are started here
# with no output of their own, so that they never hold a test's output open (ctest waits for
# it to close). Starting is serialised by a lock beside the prefix, since ctest lists and
# runs tests in parallel.
set -euo pipefail

export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
action=$2
shift 2

# A new prefix's services go on starting after wineboot returns, and a test started in that
# moment was seen to fail with no output: the prefix is ready once a program's output comes
# back from it.
settled() {
    local _
    for _ in $(seq 120); do
        if [ "$(wine cmd /c echo ready </dev/null 2>/dev/null 9>&- | tr -d '\r')" = ready ]; then
            return 0
        fi
        sleep 0.5
    done
    echo "wine.sh: the new prefix $WINEPREFIX runs no program" >&2
    return 1
}

start() {
    mkdir -p "$WINEPREFIX"
    exec 9>"$WINEPREFIX.lock"
    flock 9
    # A server that is up already answers "already running" (status 2). A new one stays a
    # minute after its last program ends, in case the fixture's end is not run; its first
    # program starts Wine's services, which stay with it: here wineboot, which makes the
    # prefix the first time, so that nothing of theirs holds a test's output or the lock.
    local new_server=
    if wineserver -p60 </dev/null >/dev/null 2>&1 9>&-; then
        new_server=1
    fi
    # (The registry's files appear only when a server saves them; drive_c comes at once.)
    if [ ! -d "$WINEPREFIX/drive_c" ]; then
        wine wineboot --init </dev/null >/dev/null 2>&1 9>&-
        # Windows 10, as the program's users have it (and as scripts/wine-prefix.sh sets for
        # the window's checks): a new prefix says Windows 7, which the setup refuses.
        wine winecfg -v win10 </dev/null >/dev/null 2>&1 9>&-
        settled
    elif [ -n "$new_server" ]; then
        wine wineboot </dev/null >/dev/null 2>&1 9>&-
    fi
    exec 9>&-
}

case $action in
start) start ;;
stop) wineserver -k 2>/dev/null || true ;;
run)
    start
    exec wine "$@"
    ;;
*)
    echo "wine.sh: start, stop or run, not $action" >&2
    exit 2
    ;;
esac
