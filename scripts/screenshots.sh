#!/usr/bin/env bash
# Renders the main window with a demo project under Xvfb and writes the pictures in
# docs/screenshots/ (the main window, the progress window, the settings dialogs and wizards, and
# the import, publishing, embed wizard, preview and FTP windows).
#   scripts/screenshots.sh              # builds in build/ first
#   BUILD_DIR=build-test scripts/screenshots.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/deps.sh"
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build" --target brivo-ui-screenshots -j2
mkdir -p "$root/docs/screenshots"
# Under Xvfb the window is drawn by the real X11 platform, fonts and style included.
ASAN_OPTIONS=detect_leaks=0:new_delete_type_mismatch=0:alloc_dealloc_mismatch=0 xvfb-run -a -s "-screen 0 1280x900x24" \
  env QT_QPA_PLATFORM=xcb "$build/bin/brivo-ui-screenshots" "$root/docs/screenshots"
