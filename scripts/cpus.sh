#!/usr/bin/env bash
# The ARM processors the program is built for, in one place; sourced by the scripts that
# build, test, package or check for them. Each line: the Debian architecture, the GNU
# triplet (the cross compiler's and the CMake presets' name), the qemu-user emulator, and
# what file(1) says of a program built for it.
# shellcheck disable=SC2034 # the table is read by the functions below, in the sourcing script
kvz_cpus="arm64 aarch64-linux-gnu qemu-aarch64-static ARM aarch64
armhf arm-linux-gnueabihf qemu-arm-static ARM, EABI5"

arm_archs() { # the Debian architectures, one a line
    printf '%s\n' "$kvz_cpus" | cut -d' ' -f1
}
cpu_field() { # ARCH FIELD: the field (2 triplet, 3 qemu, 4- file's words) of ARCH's line
    printf '%s\n' "$kvz_cpus" | awk -v arch="$1" -v field="$2" '$1 == arch {
        out = $field; for (i = field + 1; field == 4 && i <= NF; i++) out = out " " $i
        print out; found = 1 } END { exit !found }'
}
cpu_triplet() { cpu_field "$1" 2; }
cpu_qemu() { cpu_field "$1" 3; }
cpu_file_words() { cpu_field "$1" 4; }
