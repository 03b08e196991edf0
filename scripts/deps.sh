#!/usr/bin/env bash
# Installs the build and test dependencies with apt-get when any is missing (Debian, root).
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config libsdl2-dev libgtest-dev libgmock-dev
      libbenchmark-dev libjpeg62-turbo-dev libpng-dev libegl-dev libgl-dev libgl1-mesa-dri
      libegl-mesa0 clang-format
      # Tests only: an independent decoder reads the demo's movie.
      ffmpeg)
missing=()
for p in "${pkgs[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
