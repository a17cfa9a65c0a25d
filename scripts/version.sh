#!/usr/bin/env bash
# Prints the project's version (X.Y.Z), as project() in the top-level CMakeLists.txt has it;
# with "contact" or "homepage", the address that cmake/version.cmake gives the program.
set -euo pipefail
repo=$(dirname "$0")/..
case ${1:-version} in
version)
    sed -n 's/^project(KVZ_Calcs VERSION \([0-9]*\.[0-9]*\.[0-9]*\).*/\1/p' "$repo/CMakeLists.txt" ;;
contact | homepage)
    name=$(echo "$1" | tr '[:lower:]' '[:upper:]')
    sed -n "s/^set(KVZ_$name \"\\(.*\\)\")\$/\\1/p" "$repo/cmake/version.cmake" ;;
*)
    echo "usage: scripts/version.sh [version|contact|homepage]" >&2
    exit 2 ;;
esac
