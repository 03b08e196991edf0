#!/bin/sh
# Runs a GoogleTest program whole in one process (or the shard that GTEST_TOTAL_SHARDS and
# GTEST_SHARD_INDEX choose) and passes its status on. GoogleTest's summary names the tests
# that failed and returned; when the program dies instead (a sanitizer's abort, a crash, the
# time limit), this names the test that was running, which the program itself never reports.
# Usage: run_whole.sh SECONDS PROGRAM [ARGUMENTS...]
set -u
if [ $# -lt 2 ]; then
  echo "usage: $0 SECONDS PROGRAM [ARGUMENTS...]" >&2
  exit 2
fi
limit=$1
shift
name=$(basename "$1")
if [ -n "${GTEST_TOTAL_SHARDS:-}" ]; then
  name="$name (shard $((${GTEST_SHARD_INDEX:-0} + 1)) of $GTEST_TOTAL_SHARDS)"
fi
log=$(mktemp) || exit 2
status=$(mktemp) || exit 2
trap 'rm -f "$log" "$status"' EXIT

# The program's output goes to the log as it comes, and to the test's output as ever; its
# status comes back through a file, as the pipe only gives tee's.
{
  timeout -k 10 "$limit" "$@" 2>&1
  echo $? >"$status"
} | tee "$log"
rc=$(cat "$status")
if [ "$rc" -eq 0 ]; then
  exit 0
fi

# The last test started that neither passed, failed nor was skipped. A marker may follow
# output the test left without a line break, so it is looked for anywhere in the line.
running=$(awk '
  function test_name(marker,   rest) {
    rest = substr($0, index($0, marker) + length(marker))
    sub(/[ ,].*$/, "", rest)
    return rest
  }
  index($0, "[ RUN      ] ") { current = test_name("[ RUN      ] "); next }
  index($0, "[       OK ] ") && test_name("[       OK ] ") == current { current = "" }
  index($0, "[  FAILED  ] ") && test_name("[  FAILED  ] ") == current { current = "" }
  index($0, "[  SKIPPED ] ") && test_name("[  SKIPPED ] ") == current { current = "" }
  END { print current }
' "$log")

case $rc in
124) how="was stopped after $limit seconds" ;;
*)
  if [ "$rc" -gt 128 ]; then
    how="died of signal $((rc - 128))"
  else
    how="ended with status $rc"
  fi
  ;;
esac
if [ -n "$running" ]; then
  echo "$name $how during $running, which did not finish" >&2
elif ! grep -q '^\[==========\] .* ran\.' "$log"; then
  echo "$name $how before its tests finished, outside any test" >&2
elif grep -q '^\[  FAILED  \] ' "$log"; then
  : # GoogleTest's summary above lists the failed tests.
else
  echo "$name $how after all its tests passed (see the report above)" >&2
fi
exit "$rc"
