#!/usr/bin/env bash
# Renders the PNG icons from the SVG. The PNGs are committed, so building
# needs no SVG renderer; run this after changing the SVG (needs librsvg2-bin
# and optipng).
set -euo pipefail
cd "$(dirname "$0")"
for n in 16 32 48 64 128 256; do
    mkdir -p "${n}x${n}"
    rsvg-convert -w "$n" -h "$n" org.fenwold.Brindle.svg -o "${n}x${n}/org.fenwold.Brindle.png"
    optipng -quiet -o7 -strip all "${n}x${n}/org.fenwold.Brindle.png"
done
