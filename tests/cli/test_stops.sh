#!/usr/bin/env bash
# A release's script that fails inside a function, a pipe or a command substitution says where
# (scripts/stops.sh), where set -e alone would end it with no word: a stand-in for a step such
# as the registry's export, failing in each of those places.
# Usage: test_stops.sh SOURCE_DIR
set -u
stops=$1/scripts/stops.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passes=0 failures=0
for place in pipe substitution subshell; do
    cat >"$work/step.sh" <<SCRIPT
set -euo pipefail
. "$stops"
export_keys() { false; }
read_keys() {
    case $place in
    pipe) export_keys | sort ;;
    substitution) local keys; keys=\$(export_keys); echo "\$keys" ;;
    subshell) (export_keys) ;;
    esac
}
read_keys >"$work/keys"
echo "not reached"
SCRIPT
    said=$(bash "$work/step.sh" 2>&1)
    status=$?
    if [ "$status" -ne 0 ] && [[ $said == *"FAIL: $work/step.sh line "*", in "*"read_keys"* ]] \
        && [[ $said != *"not reached"* ]]; then
        passes=$((passes + 1))
    else
        failures=$((failures + 1))
        printf 'FAIL a failure in a %s: status %s, said:\n%s\n' "$place" "$status" "$said"
    fi
done
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
