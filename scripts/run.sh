#!/usr/bin/env bash
# Builds the game (Release) and the demo disc, then runs it: in a window when a display
# exists, headless otherwise. Extra arguments go to the launcher (see: scripts/run.sh --help).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORVIN_TESTS=OFF -DDORVIN_BENCH=OFF
cmake --build "$build" --target dorvin demo_disc
exec "$build/dorvin" --disc "$build/disc" "$@"
