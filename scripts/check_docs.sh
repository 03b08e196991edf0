#!/usr/bin/env bash
# Keeps the README and the pages in docs/ true to the tree:
# - the README's layout names every folder of game/ and every top-level folder, and every
#   folder it names exists;
# - every relative link of README.md and docs/**.md leads to a file or folder that exists;
# - each level on the demo disc (data/demo/NAME.lv3) has its page docs/levels/NAME.md, and each
#   page holds one load line "level NAME: N descriptors, M props" for its own level;
# - given the game and a disc (check_docs.sh ROOT DORVIN DISC), each page's load line is the
#   one a short headless run of that level prints.
# Each complaint names the page or the folder; the status is 1 when there is any.
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
dorvin="${2:-}"
disc="${3:-}"
cd "$root"

failures=0
fail() {
  echo "$*" >&2
  failures=$((failures + 1))
}

# ---- the README's layout against the folders ----
# The layout is the indented block of the "## Layout" section: a line whose name ending in "/"
# starts at an indent of 4, 6, 8 or 10 spaces names a folder, one level deeper per two spaces
# (a name may hold a slash itself, as data/demo/ does). Descriptions start further in.
named="$(awk '
  /^## / { inside = ($0 == "## Layout"); next }
  !inside { next }
  match($0, /^ +/) {
    indent = RLENGTH
    if (indent < 4 || indent > 10 || indent % 2) next
    rest = substr($0, indent + 1)
    if (!match(rest, /^[a-z][a-z0-9_]*(\/[a-z0-9_]+)*\/( |,|$)/)) next
    name = substr(rest, 1, RLENGTH)
    sub(/[ ,]$/, "", name)
    sub(/\/$/, "", name)
    depth = (indent - 4) / 2
    path[depth] = (depth ? path[depth - 1] "/" : "") name
    print path[depth]
  }' README.md | sort -u)"
if [ -z "$named" ]; then
  fail "README.md: no layout (the \"## Layout\" section names no folder)"
fi
# Every folder named exists. A folder named with a slash (data/demo/) names its parent too.
declare -A is_named
while read -r dir; do
  [ -n "$dir" ] || continue
  [ -d "$dir" ] || fail "README.md: the layout names $dir/, which is not in the tree"
  while [ -n "$dir" ]; do
    is_named[$dir]=1
    [ "${dir%/*}" = "$dir" ] && break
    dir="${dir%/*}"
  done
done <<<"$named"
# Every top-level folder (not hidden, not a build tree) and every folder of game/ is named.
while read -r dir; do
  dir="${dir#./}"
  case "$dir" in .* | build*) continue ;; esac
  [ -n "${is_named[$dir]:-}" ] || fail "README.md: the layout does not name the folder $dir/"
done < <(find . -mindepth 1 -maxdepth 1 -type d | sort)
if [ -d game ]; then
  while read -r dir; do
    [ -n "${is_named[$dir]:-}" ] || fail "README.md: the layout does not name the folder $dir/"
  done < <(find game -mindepth 1 -type d | sort)
fi

# ---- relative links ----
pages=(README.md)
if [ -d docs ]; then
  while read -r page; do pages+=("$page"); done < <(find docs -name '*.md' | sort)
fi
for page in "${pages[@]}"; do
  base="$(dirname "$page")"
  # Inline links "](target)" outside code spans, and reference definitions "[x]: target".
  while read -r target; do
    [ -n "$target" ] || continue
    case "$target" in http://* | https://* | mailto:* | '#'*) continue ;; esac
    file="${target%%#*}"
    [ -e "$base/$file" ] || fail "$page: the link to $target leads nowhere"
  done < <(sed -e 's/`[^`]*`//g' "$page" |
    grep -oE '\]\([^) ]+\)|^\[[^]]+\]: +[^ ]+' |
    sed -E 's/^\]\(//; s/\)$//; s/^\[[^]]+\]: +//')
done

# ---- the level pages ----
load_line='level [a-z0-9_]+: [0-9]+ descriptors, [0-9]+ props'
levels=()
for file in data/demo/*.lv3; do
  [ -e "$file" ] || continue
  name="$(basename "$file" .lv3)"
  [ "$name" = global ] && continue
  levels+=("$name")
  if [ ! -f "docs/levels/$name.md" ]; then
    fail "docs/levels/$name.md: missing (the disc has level $name)"
    continue
  fi
  grep -qF "| [$name](levels/$name.md) |" docs/levels.md ||
    fail "docs/levels.md: no row for level $name in its table"
done
declare -A page_line
for page in docs/levels/*.md; do
  [ -e "$page" ] || continue
  name="$(basename "$page" .md)"
  if [ ! -f "data/demo/$name.lv3" ]; then
    fail "$page: the disc has no level $name"
    continue
  fi
  lines="$(grep -oE "$load_line" "$page" | sort -u || true)"
  count="$(grep -c . <<<"$lines" || true)"
  if [ "$count" -ne 1 ]; then
    fail "$page: holds $count load lines (\"level $name: N descriptors, M props\"), not one"
    continue
  fi
  if [ "${lines%%:*}" != "level $name" ]; then
    fail "$page: its load line is another level's: $lines"
    continue
  fi
  page_line[$name]="$lines"
done

# ---- the load lines against runs of the game ----
# A few frames without OpenGL: the level is made by about the tenth frame under --fixed-step.
if [ -n "$dorvin" ]; then
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' EXIT
  for name in "${!page_line[@]}"; do
    page="docs/levels/$name.md"
    set +e
    out="$(SDL_VIDEODRIVER=dummy "$dorvin" --disc "$disc" --card "$tmp/card_$name" \
      --host-dir "$tmp/host_$name" --headless --fixed-step --frames 30 -- "level=$name" 2>&1)"
    status=$?
    set -e
    if [ "$status" -ne 0 ]; then
      fail "$page: the run of level $name ended with status $status:"$'\n'"$(tail -n 20 <<<"$out")"
      continue
    fi
    printed="$(grep -oE "^$load_line" <<<"$out" | head -n 1 || true)"
    if [ "$printed" != "${page_line[$name]}" ]; then
      fail "$page: says \"${page_line[$name]}\", a run of the level prints \"${printed:-no load line}\""
    fi
  done
fi

if [ "$failures" -ne 0 ]; then
  echo "check_docs: $failures complaint(s)" >&2
  exit 1
fi
