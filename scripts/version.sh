#!/usr/bin/env bash
# Prints the project's version (X.Y.Z), as project() in the top-level CMakeLists.txt has it.
sed -n 's/^project(KVZ_Calcs VERSION \([0-9]*\.[0-9]*\.[0-9]*\).*/\1/p' \
    "$(dirname "$0")/../CMakeLists.txt"
