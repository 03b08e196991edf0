#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs all tests,
# the headless end-to-end run of the launcher among them. Needs no display, sound or pad.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" --tests
# Every source is formatted with the repository's .clang-format, and no folder includes a
# higher one.
"$root/scripts/check_format.sh" "$root"
"$root/scripts/check_layers.sh" "$root"
build="$root/build/asan"
jobs="$(nproc)"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDORVIN_SANITIZE=ON
cmake --build "$build" -j "$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_AUDIODRIVER=dummy
# Each test program runs whole (in shards); the per-test entries (label "single") are for
# running one test on its own.
ctest --test-dir "$build" --output-on-failure -j "$jobs" -LE single
