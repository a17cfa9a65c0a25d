#!/usr/bin/env bash
# Runs shellcheck over every shell script of the project; any finding fails it. Then looks for
# a reader that stops early (head, grep -q or -m) behind a pipe: under pipefail the writer
# may die of the broken pipe when the reader has gone, and the pipeline fails at random, or a
# check that should fail passes. Read the whole output instead (sed -n 1p, grep >/dev/null).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t scripts < <(git ls-files -- '*.sh' .ci/run 2>/dev/null || find . -name '*.sh' -not -path './build/*')
shellcheck --version | sed -n 2p
shellcheck -x "${scripts[@]}"
early='(^|[^|])[|][[:space:]]*(head([[:space:]]|$)|grep([[:space:]]+[^|[:space:]]+)*[[:space:]]+(-[a-zA-Z]*[qm]|--quiet|--silent|--max-count))'
if grep -nE "$early" "${scripts[@]}"; then
    echo "shellcheck: a pipe into a reader that stops early (above); let it read everything" >&2
    exit 1
fi
echo "shellcheck: ${#scripts[@]} scripts, no finding"
