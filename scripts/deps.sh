#!/usr/bin/env bash
# Installs what building and running the game need with apt-get when any of it is missing
# (Debian, root or sudo). With --tests it also installs what only the tests, the benchmarks
# and the format check need.
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config libsdl2-dev libjpeg62-turbo-dev libpng-dev
      libegl-dev libgl-dev libgl1-mesa-dri libegl-mesa0)
if [ "${1:-}" = "--tests" ]; then
  pkgs+=(libgtest-dev libgmock-dev libbenchmark-dev clang-format
         # An independent decoder reads the demo's movie.
         ffmpeg)
fi
# One query for the whole list: the packages not installed.
installed="$(dpkg-query -W -f='${db:Status-Status} ${Package}\n' "${pkgs[@]}" 2>/dev/null || true)"
missing=()
for p in "${pkgs[@]}"; do
  [[ $'\n'"$installed"$'\n' == *$'\n'"installed $p"$'\n'* ]] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
