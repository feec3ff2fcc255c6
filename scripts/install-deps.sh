#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need,
# skipping what is already there.
set -euo pipefail
pkgs=(build-essential cmake pkg-config git
      libbullet-dev libsdl2-dev libglm-dev nlohmann-json3-dev libstb-dev
      fonts-dejavu-core fonts-comfortaa libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
      xvfb xauth libgl1-mesa-dri libegl1 libgl1
      clang libclang-rt-14-dev)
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
