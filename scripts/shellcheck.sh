#!/usr/bin/env bash
# Runs shellcheck over every shell script of the project; any finding fails it.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t scripts < <(git ls-files -- '*.sh' .ci/run 2>/dev/null || find . -name '*.sh' -not -path './build/*')
shellcheck --version | sed -n 2p
shellcheck -x "${scripts[@]}"
echo "shellcheck: ${#scripts[@]} scripts, no finding"
