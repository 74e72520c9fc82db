#!/usr/bin/env bash
# Draws the committed PNG icons from tessora.svg at the hicolor theme's sizes
# (needs rsvg-convert from librsvg2-bin). Run it after changing the picture and commit the PNGs.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "hicolor/${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" tessora.svg -o "hicolor/${size}x${size}/apps/tessora.png"
done
