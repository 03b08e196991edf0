#!/usr/bin/env bash
# Runs scripts/check_docs.sh on a copy of the repository's README, docs and folder tree (folders
# only, the level files as empty names) with a stand-in for the game that prints the load lines
# the pages hold. The clean copy passes; each case plants one fault (a wrong count line, a page
# without its line, a level without a page or without a row in the table of levels, a run that
# fails, a folder the layout does not name, a named folder gone, a broken link) and wants the
# check to fail naming the page or the folder, and nothing else.
set -euo pipefail
repo="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
clean="$tmp/clean"
tree="$tmp/tree"
script="$repo/scripts/check_docs.sh"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The clean copy: the repository's top-level folders (but the hidden ones and the build trees),
# every folder of game/ and engine/ and the demo disc's sources.
mkdir -p "$clean/data/demo"
(cd "$repo" && find . -mindepth 1 -maxdepth 1 -type d -not -name '.*' -not -name 'build*' -print0 &&
  find game engine -type d -print0) | (cd "$clean" && xargs -0 mkdir -p)
cp "$repo/README.md" "$clean/"
cp -R "$repo/docs/." "$clean/docs/"
for level in "$repo"/data/demo/*.lv3; do
  : >"$clean/data/demo/$(basename "$level")"
done

# The stand-in game: prints the load line the table holds for the level it is given (the
# pages' own lines), and fails for the level named in $FAKE_FAIL.
grep -ohE 'level [a-z0-9_]+: [0-9]+ descriptors, [0-9]+ props' "$clean"/docs/levels/*.md \
  >"$tmp/table"
cat >"$tmp/game" <<EOF
#!/usr/bin/env bash
for arg in "\$@"; do
  case "\$arg" in level=*) name="\${arg#level=}" ;; esac
done
if [ "\$name" = "\${FAKE_FAIL:-}" ]; then
  echo "fake: dies in \$name" >&2
  exit 3
fi
echo "game state: Loading"
grep "^level \$name: " "$tmp/table" || true
echo "frames=30"
EOF
chmod +x "$tmp/game"

# fresh: a new copy of the clean tree to plant one case in.
fresh() {
  rm -rf "$tree"
  cp -R "$clean" "$tree"
}

# check WANT [GAME]: runs the check on the tree; WANT is "pass" or the fragments its complaints
# must hold, one per line; every complaint line must hold one of them.
check() {
  local want="$1" game="${2:-}" out status
  set +e
  if [ -n "$game" ]; then
    out="$(bash "$script" "$tree" "$game" "$tree/disc" 2>&1)"
  else
    out="$(bash "$script" "$tree" 2>&1)"
  fi
  status=$?
  set -e
  if [ "$want" = pass ]; then
    [ "$status" -eq 0 ] || fail "$case: the check failed: $out"
    return
  fi
  [ "$status" -ne 0 ] || fail "$case: the check passed"
  while read -r fragment; do
    [ -n "$fragment" ] || continue
    grep -qF -- "$fragment" <<<"$out" || fail "$case: no complaint naming $fragment: $out"
  done <<<"$want"
  # Every complaint but the count line is about a planted fault.
  while read -r line; do
    case "$line" in check_docs:* | "" | "  "* | fake:*) continue ;; esac
    local known=0
    while read -r fragment; do
      [ -n "$fragment" ] && grep -qF -- "$fragment" <<<"$line" && known=1
    done <<<"$want"
    [ "$known" -eq 1 ] || fail "$case: a complaint about something not planted: $line"
  done <<<"$(grep -v '^fake:\|^game state\|^frames=' <<<"$out" | grep ': ' || true)"
}

case="the clean copy"
fresh
check pass "$tmp/game"

case="a wrong count line"
fresh
sed -i -E 's/(level w3a: )[0-9]+( descriptors)/\19999\2/' "$tree/docs/levels/w3a.md"
check "docs/levels/w3a.md: says \"level w3a: 9999 descriptors" "$tmp/game"

case="a page without its load line"
fresh
sed -i -E '/level w5b: [0-9]+ descriptors/d' "$tree/docs/levels/w5b.md"
check "docs/levels/w5b.md: holds 0 load lines"

case="another level's load line"
fresh
sed -i -E 's/level w6a: /level w6c: /' "$tree/docs/levels/w6a.md"
check "docs/levels/w6a.md: its load line is another level's"

case="a level on the disc without a page"
fresh
: >"$tree/data/demo/w9z.lv3"
check "docs/levels/w9z.md: missing"

case="a level missing from the table of levels"
fresh
sed -i '/^| \[w5b\](levels\/w5b.md)/d' "$tree/docs/levels.md"
check "docs/levels.md: no row for level w5b"

case="a page for a level the disc does not have"
fresh
cp "$tree/docs/levels/w2a.md" "$tree/docs/levels/w9y.md"
sed -i 's/level w2a: /level w9y: /' "$tree/docs/levels/w9y.md"
check "docs/levels/w9y.md: the disc has no level w9y" "$tmp/game"

case="a run of a level that fails"
fresh
FAKE_FAIL=w2c check "docs/levels/w2c.md: the run of level w2c ended with status 3" "$tmp/game"

case="a folder of game/ the layout does not name"
fresh
mkdir "$tree/game/newfloor"
check "the layout does not name the folder game/newfloor/"

case="a props room the layout does not name"
fresh
mkdir "$tree/game/props/newroom"
check "the layout does not name the folder game/props/newroom/"

case="a top-level folder the layout does not name"
fresh
mkdir "$tree/extras"
check "the layout does not name the folder extras/"

case="a named folder gone"
fresh
rm -rf "$tree/game/critters"
check "the layout names game/critters/, which is not in the tree"

case="a broken link"
fresh
printf '\nSee [the old page](gone.md#top).\n' >>"$tree/docs/running.md"
check "docs/running.md: the link to gone.md#top leads nowhere"

case="a broken link from the README into a level page"
fresh
sed -i 's|(docs/levels.md)|(docs/level.md)|' "$tree/README.md"
check "README.md: the link to docs/level.md leads nowhere"

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed" >&2
  exit 1
fi
echo "all cases passed"
