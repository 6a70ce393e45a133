#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. Without a display it runs the
# command-line program instead, so a fresh headless machine still shows that everything works.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIVO_TESTS=OFF >/dev/null
cmake --build build
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec build/bin/brivo-vp-gui
fi
echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): running the command-line program."
if [[ -x scripts/demo.sh ]]; then
  exec scripts/demo.sh build/bin/brivo-vp
fi
exec build/bin/brivo-vp self-check
