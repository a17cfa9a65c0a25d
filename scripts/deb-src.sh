#!/usr/bin/env bash
# Makes Debian's source packages (deb-src) available to apt-get source, from the same archives
# as the machine's binary packages, where no deb-src line is there yet.
# Usage: scripts/deb-src.sh WHAT   (WHAT: the packages it is for, as the message names them)
set -euo pipefail
# shellcheck source=scripts/stops.sh
. "$(dirname "${BASH_SOURCE[0]}")/stops.sh"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
if ls /etc/apt/sources.list.d/*deb-src* >/dev/null 2>&1 \
    || grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d; then
    exit 0
fi
echo "Enabling Debian's source packages (deb-src) for $1"
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed -n '/^Types:.*\bdeb\b/,/^$/p' "$f" | sed 's/^Types:.*/Types: deb-src/'
    echo
done | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/kvz-deb-src.sources >/dev/null
if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list \
        | "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/kvz-deb-src.list >/dev/null
fi
"${sudo_cmd[@]}" apt-get update -qq
