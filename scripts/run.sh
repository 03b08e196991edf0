#!/usr/bin/env bash
# Builds the game (Release) and the demo disc, then runs it: in a window when a display
# exists, headless otherwise. Arguments go to the launcher (see: scripts/run.sh --help);
# when they hold no game switch the game starts in the demo level (level=w2a). What counts
# as a game switch is the launcher's own rule (--default-switch).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
build="$root/build/release"
# Configured once; after that the build itself re-runs CMake when a CMake file changed.
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORVIN_TESTS=OFF \
        -DDORVIN_BENCH=OFF
fi
cmake --build "$build" --target dorvin demo_disc
exec "$build/dorvin" --disc "$build/disc" --default-switch level=w2a "$@"
