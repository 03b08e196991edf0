#!/usr/bin/env bash
# Builds the game (Release) and the demo disc, then runs it: in a window when a display
# exists, headless otherwise. Extra arguments go to the launcher (see: scripts/run.sh --help);
# without game switches (arguments after "--") the game starts in the demo level (level=w2a).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORVIN_TESTS=OFF -DDORVIN_BENCH=OFF
cmake --build "$build" --target dorvin demo_disc
for arg in "$@"; do
    [ "$arg" = "--" ] && exec "$build/dorvin" --disc "$build/disc" "$@"
done
exec "$build/dorvin" --disc "$build/disc" "$@" -- level=w2a
