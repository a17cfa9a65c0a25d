#!/usr/bin/env bash
# Formats the project's C and C++ files with the root's .clang-format.
#   scripts/format.sh           rewrites the files
#   scripts/format.sh --check   changes nothing and fails on any file that is not formatted
# (the test command runs the check).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -- '*.c' '*.cpp' '*.h')
if [ "${1:-}" = --check ]; then
    clang-format --version
    clang-format --dry-run --Werror "${files[@]}"
    echo "clang-format: ${#files[@]} files, all formatted"
else
    clang-format -i "${files[@]}"
fi
