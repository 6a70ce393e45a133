#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need, and nothing when
# they are all there already (so repeated runs cost a second).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-multimedia-dev qt6-webengine-dev qt6-tools-dev qt6-l10n-tools
  libgl-dev libxkbcommon-dev
  libavformat-dev libavcodec-dev libavfilter-dev libavutil-dev libswscale-dev libswresample-dev
  libzip-dev libpugixml-dev libcurl4-openssl-dev libssl-dev qtkeychain-qt6-dev libsecret-1-0
  libgtest-dev clang libclang-rt-14-dev
  ffmpeg zip unzip xvfb xauth
  python3 python3-pyftpdlib
  vsftpd openssh-server openssh-client openssl ca-certificates dbus gnome-keyring
  pulseaudio
  haxe nodejs npm chromium
  fonts-dejavu-core
  desktop-file-utils appstream shared-mime-info
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# Node may come from outside Debian's packages; that one serves as well.
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=()
  for p in "${missing[@]}"; do [[ "$p" == nodejs || "$p" == npm ]] || filtered+=("$p"); done
  missing=("${filtered[@]+"${filtered[@]}"}")
fi

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
