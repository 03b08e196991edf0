#!/usr/bin/env bash
# Runs tests/scripts/prop_ids.sh on small level files of its own: a clean pair passes; each
# planted repeat (an id twice in a level, a level id that global.lv3 holds, a name twice in
# another case) fails naming the level file and the id; lines that register nothing (id 0,
# no name, "blank") repeat freely.
set -euo pipefail
repo="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
check="$repo/tests/scripts/prop_ids.sh"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

printf '[Marker]\n{\nID = 1, start_marker\n}\n' >"$tmp/global.lv3"
printf '[Crate]\n{\nID = 5, crate_a\n[-]\nID = 6, crate_b\nID = 0, zero\n[-]\nID = 0, zero\n' \
  >"$tmp/w1a.lv3"
printf '[-]\nID = 7\n[-]\nID = 7\n[-]\nID = 8, blank\n[-]\nID = 8, Blank\n}\n' >>"$tmp/w1a.lv3"
if ! out="$(bash "$check" "$tmp/global.lv3" "$tmp/w1a.lv3" 2>&1)"; then
  fail "a clean level was refused: $out"
fi

# name: the level's extra lines; want: what the message must hold.
plant() {
  local name="$1" lines="$2" want="$3" out
  cp "$tmp/w1a.lv3" "$tmp/$name.lv3"
  printf '%b' "$lines" >>"$tmp/$name.lv3"
  if out="$(bash "$check" "$tmp/global.lv3" "$tmp/w1a.lv3" "$tmp/$name.lv3" 2>&1)"; then
    fail "$name: the repeat passed"
  elif [[ "$out" != *"$want"* ]]; then
    fail "$name: the message does not say '$want': $out"
  elif [[ "$out" == *"w1a.lv3:"* ]]; then
    fail "$name: the clean level was named too: $out"
  fi
}
plant w2a '[Gate]\n{\nID = 6, gate\n}\n' 'w2a.lv3: prop id 6 of "gate" (w2a.lv3) is already used by "crate_b" (w2a.lv3)'
plant w2b '[Gate]\n{\nID  =  1 , exit\n}\n' 'w2b.lv3: prop id 1 of "exit" (w2b.lv3) is already used by "start_marker" (global.lv3)'
plant w2c '[Gate]\n{\nid = 9, CRATE_A\n}\n' 'w2c.lv3: prop name "CRATE_A" of id 9 (w2c.lv3) is already used by id 5 (w2c.lv3)'

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed" >&2
  exit 1
fi
echo "prop id check: all cases pass"
