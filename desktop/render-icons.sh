#!/usr/bin/env bash
# Renders the application icon's PNG sizes from its SVG (rsvg-convert, Debian's librsvg2-bin).
# Run after changing the SVG; the PNGs are kept in the tree so the build needs no renderer.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" "$here/icons/brivo-vp-gui.svg" -o "$here/icons/brivo-vp-gui-$size.png"
done
