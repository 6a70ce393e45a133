#!/usr/bin/env bash
# Builds the Debian package from a release build and checks it: the layout (dpkg-deb
# --contents), lintian (no error may remain) and the desktop validators.
#   scripts/package.sh            # builds in build-package/, writes build-package/brivo-vp_4.00_<arch>.deb
#   BUILD_DIR=/tmp/pkg scripts/package.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-package}
"$root/scripts/deps.sh"
# Only the package needs lintian, so the test run does not install it.
if ! command -v lintian >/dev/null; then
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends lintian
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIVO_TESTS=OFF >/dev/null
cmake --build "$build"
rm -f "$build"/brivo-vp_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/brivo-vp_*.deb)

echo "== $deb"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'
echo "== contents (programs, desktop files, manuals, the start of the data tree)"
dpkg-deb --contents "$deb" | awk '{print $6}' | grep -E '^\./usr/(bin/|share/(applications|metainfo|mime|icons/hicolor/(scalable|48x48)|man|doc)/|share/brivo-vp/[^/]*/?$)'
echo "   ... $(dpkg-deb --contents "$deb" | wc -l) entries in all"

echo "== validators"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
desktop-file-validate "$unpacked"/usr/share/applications/brivo-vp-gui.desktop
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml

echo "== lintian"
# Errors fail the script; warnings are printed for the record.
lintian --fail-on error --tag-display-limit 0 "$deb"
echo "package ok: $deb"
