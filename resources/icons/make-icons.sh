#!/usr/bin/env bash
# Draws the PNG icons from channel-player.svg (needs rsvg-convert, package librsvg2-bin).
# The PNGs are kept in the repository so that a build needs no SVG renderer.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" channel-player.svg -o "channel-player-$size.png"
done
