#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need,
# skipping what is already there. libvorbis-dev is for tools/sfxgen's Ogg
# encoder; sox and espeak-ng make the sound files the audio tests read;
# desktop-file-utils, appstream-util, file and dpkg-dev check the install
# and build the .deb; ccache keeps CI's compiles between runs. With --web,
# also what the browser build and its tests need (scripts/build-web.sh,
# scripts/test-web.sh).
set -euo pipefail
pkgs=(build-essential cmake pkg-config git
      libbullet-dev libsdl2-dev libglm-dev nlohmann-json3-dev libstb-dev
      fonts-dejavu-core fonts-comfortaa libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
      xvfb xauth libgl1-mesa-dri libegl1 libgl1
      clang libclang-rt-14-dev
      libvorbis-dev sox libsox-fmt-base espeak-ng
      desktop-file-utils appstream-util file dpkg-dev
      libcurl4-openssl-dev libssl-dev openssl libtheora-dev libogg-dev
      ccache)
if [ "${1:-}" = --web ]; then
  pkgs+=(emscripten xz-utils python3 nodejs libmd0 librsvg2-bin chromium chromium-driver python3-selenium)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi
