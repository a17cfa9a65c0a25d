#!/usr/bin/env bash
# Renders the PNG icons of the desktop integration from icons/org.example.KVZ_Calcs.svg.
# Run it again after changing the drawing (needs rsvg-convert, Debian's librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/icons"
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" org.example.KVZ_Calcs.svg -o "org.example.KVZ_Calcs-$size.png"
done
