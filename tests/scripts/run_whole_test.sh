#!/usr/bin/env bash
# Runs the whole-program wrapper on the probe program in each of its modes and checks the
# status passed on and the wrapper's own line: it names the test that was running when the
# program died, says nothing of its own when GoogleTest's summary already names a failure,
# and tells a death outside any test and a fault after the last test apart.
set -uo pipefail
wrapper="$1"
probe="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

failures=0
# mode, status wanted, the wrapper's line wanted ("" for none), in order of the probe's tests.
cases=(
  "pass|0|"
  "fail|1|"
  "fail-param|1|"
  "abort|134|run_whole_probe died of signal 6 during Probe.Acts, which did not finish"
  "no-line-break|134|run_whole_probe died of signal 6 during Probe.Acts, which did not finish"
  "exit|3|run_whole_probe ended with status 3 during Probe.Acts, which did not finish"
  "before|134|run_whole_probe died of signal 6 before its tests finished, outside any test"
  "after|5|run_whole_probe ended with status 5 after all its tests passed (see the report above)"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r mode want_status want_line <<<"$entry"
  DORVIN_PROBE="$mode" sh "$wrapper" 60 "$probe" >"$tmp/out" 2>"$tmp/err"
  status=$?
  line="$(cat "$tmp/err")"
  if [[ "$status" != "$want_status" ]]; then
    echo "FAIL: $mode: status $status, wanted $want_status" >&2
    failures=$((failures + 1))
  fi
  if [[ "$line" != "$want_line" ]]; then
    echo "FAIL: $mode: the wrapper said '$line', wanted '$want_line'" >&2
    failures=$((failures + 1))
  fi
  # The program's own output passes through untouched.
  if ! grep -q '^\[ RUN      \] Probe.Passes$' "$tmp/out" && [[ "$mode" != before ]]; then
    echo "FAIL: $mode: the program's output did not pass through" >&2
    failures=$((failures + 1))
  fi
done

# The shards between them run every test once, and a shard that dies names itself.
for index in 0 1; do
  GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=$index sh "$wrapper" 60 "$probe" >"$tmp/out$index"
  GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=$index DORVIN_PROBE=exit sh "$wrapper" 60 "$probe" \
    >/dev/null 2>"$tmp/err$index"
done
ran="$(cat "$tmp/out0" "$tmp/out1" | grep '^\[       OK \] ' | awk '{print $4}' | sort | tr '\n' ' ')"
if [[ "$ran" != "Probe.Acts Probe.Passes ProbeLast.Passes Values/ProbeParam.Acts/0 " ]]; then
  echo "FAIL: the two shards passed '$ran', wanted each of the program's 4 tests once" >&2
  failures=$((failures + 1))
fi
if ! cat "$tmp/err0" "$tmp/err1" | grep -qx \
  'run_whole_probe (shard [12] of 2) ended with status 3 during Probe.Acts, which did not finish'; then
  echo "FAIL: no shard named itself and Probe.Acts: $(cat "$tmp/err0" "$tmp/err1")" >&2
  failures=$((failures + 1))
fi

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all wrapper checks passed"
