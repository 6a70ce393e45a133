#!/usr/bin/env bash
# A headless tour of the command-line program: a project from the default skin with the sample
# videos, a generated clip imported into it, a save, a publish, and the published page's path.
#   scripts/demo.sh [BRIVO_VP] [OUT_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
vp=${1:-$root/build/bin/brivo-vp}
out=${2:-$root/demo}
mkdir -p "$out"
out=$(cd "$out" && pwd)

echo "== Brivo Flash Video Player demo in $out"
"$vp" --version

# A ten-second clip with a moving test picture and a tone, made by the standard tool.
clip="$out/Test Pattern.mp4"
if [[ ! -f "$clip" ]]; then
  ffmpeg -loglevel error -y -f lavfi -i "testsrc2=size=1280x720:rate=30:duration=10" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=10" \
    -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest "$clip"
fi

echo "== new project from the default skin"
"$vp" new "$out/demo.vpz" --template 0 --title "Brivo demo" --author "$(id -un)" --overwrite

echo "== import the clip (Standard quality, original size)"
"$vp" import "$out/demo.vpz" "$clip" --preset standard --size 100 --on-collision replace-all

echo "== the project now"
"$vp" info "$out/demo.vpz"

echo "== publish"
"$vp" publish "$out/demo.vpz" --location "$out/site" --folder demo --overwrite

echo "== embed code"
"$vp" embed "$out/site/demo"

echo
echo "Published page: $out/site/demo/videoplayer.htm"
echo "Browsers start the player only over http; to watch it:"
echo "  (cd '$out/site' && python3 -m http.server 8000)  then open http://127.0.0.1:8000/demo/videoplayer.htm"
