#!/usr/bin/env bash
# Renders each skin's preview pictures and the README screenshots from the real player.
# Needs a build (movies, runtime and the test's browser driver): scripts/test.sh or
# cmake --build <build folder>.
set -euo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$repo/build-test}" && pwd)"
NODE_PATH="$build/tests/player/node/node_modules" node "$repo/player/tools/render-previews.js" "$build/bin"
