#!/usr/bin/env bash
# Runs scripts/check_layers.sh on a small tree of its own: a few files on each side of the
# engine's modules and the game's floors, all including downward, plus copies of four of the
# repository's folders (the props floor with its rooms among them). The clean tree passes;
# each case below plants one file and wants the check to pass, or to fail naming that file and
# its include. A copy of the script with one exception line of the test's own shows that the
# line lets exactly that pair through.
set -euo pipefail
repo="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
tree="$tmp/tree"
script="$tmp/check_layers.sh"
cp "$repo/scripts/check_layers.sh" "$script"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The tree's folders, made in one go (each process counts on a loaded machine).
mkdir -p "$tree"/{host,console/os,ui,engine/{core,collision,render,scene,system}} \
  "$tree"/game/{physics,framework,hero,critters,bosses,levelscripts,level,shell} \
  "$tree"/game/props/{platforms,hazards,switches,machines}

# file: its include lines (one header each).
put() {
  local file="$1" inc
  shift
  : >"$tree/$file"
  for inc in "$@"; do
    printf '#include "%s"\n' "$inc" >>"$tree/$file"
  done
}

put host/host.h
put console/os/os.h "host/host.h"
put engine/core/heap.h "console/os/os.h"
put engine/render/model.h "engine/core/heap.h"
put engine/system/system.cpp "engine/render/model.h" "console/os/os.h"
put ui/uielement.h "engine/core/heap.h"
put game/physics/movement.h "engine/collision/collision.h"
put game/framework/gameglobals.h "game/physics/movement.h"
put game/hero/dorvin.h "game/framework/gameglobals.h" "ui/uielement.h"
put game/hero/rusko.h "game/hero/dorvin.h"
put game/shell/gamemain.cpp "game/hero/dorvin.h" "game/physics/movement.h" "engine/system/system.h"
put game/gamestrings.h "engine/core/heap.h"
# Copies of real folders: their includes pass as the repository's do.
cp -R "$repo/engine/collision/." "$tree/engine/collision/"
cp -R "$repo/game/physics/." "$tree/game/physics/"
cp -R "$repo/game/props/." "$tree/game/props/"
cp -R "$repo/game/levelscripts/." "$tree/game/levelscripts/"

# run SCRIPT: the check's status and its complaints (in $out).
run() {
  set +e
  out="$(bash "$1" "$tree" 2>&1)"
  status=$?
  set -e
}

run "$script"
[ "$status" -eq 0 ] || fail "the clean tree: $out"

# Planted files, each with one include line, all in one run (the check names every file that
# breaks a rule): the check must fail, naming each "fail" file and no "pass" file.
cases="
fail game/physics/up.cpp      #include \"game/hero/dorvin.h\"
fail game/framework/up.h      #include \"game/shell/gamemain.h\"
fail game/hero/up.cpp         #include \"game/hud/hud.h\"
fail engine/core/up.cpp       #include \"engine/render/model.h\"
fail engine/render/up.cpp     #include \"engine/scene/prop.h\"
fail console/os/up.cpp        #include \"engine/core/heap.h\"
fail engine/core/game.cpp     #include \"game/hero/dorvin.h\"
fail game/physics/sdl.cpp     #include <SDL2/SDL.h>
fail game/props/switches/up.cpp #include \"game/levelscripts/levelcontrollers.h\"
fail game/props/hazards/up.cpp  #include \"game/critters/critter.h\"
fail game/props/platforms/up.cpp #include \"game/props/switches/lever.h\"
fail game/levelscripts/up.cpp   #include \"game/level/classtable.h\"
fail game/bosses/up.cpp         #include \"game/levelscripts/levelcontrollers.h\"
pass game/hero/down.cpp       #include \"game/physics/movement.h\"
pass game/shell/down.cpp      #include \"game/demo/democlasses.h\"
pass game/critters/down.cpp   #include \"game/props/progress/restartprop.h\"
pass game/props/machines/down.cpp #include \"game/props/switches/lever.h\"
pass game/props/switches/down.cpp #include \"game/hud/hud.h\"
pass game/props/hazards/beside.cpp #include \"game/props/hazards/jets.h\"
pass game/props/propclasses.cpp #include \"game/props/machines/gadgetmachines.h\"
pass game/levelscripts/down.cpp #include \"game/bosses/w6ccontroller.h\"
pass game/levelscripts/room.cpp #include \"game/props/breakables/spawner.h\"
pass game/level/down.cpp      #include \"game/levelscripts/levelcontrollers.h\"
pass engine/scene/down.cpp    #include \"engine/render/model.h\"
pass engine/render/beside.cpp #include \"model.h\"
"
# judge: the planted files of a list ("pass|fail file ..."), after a run over them.
judge() {
  local expect file rest
  [ "$status" -ne 0 ] || fail "the planted upward includes passed"
  while read -r expect file rest; do
    [ -n "$expect" ] || continue
    if [ "$expect" = fail ] && [[ "$out" != *"$file: includes"* ]]; then
      fail "$file ($rest) passed"
    elif [ "$expect" = pass ] && [[ "$out" == *"$file: includes"* ]]; then
      fail "$file ($rest) was refused: $out"
    fi
  done <<<"$1"
}
while read -r expect file line; do
  [ -n "$expect" ] || continue
  printf '%s\n' "$line" >"$tree/$file"
done <<<"$cases"
run "$script"
judge "$cases"
planted=()
while read -r expect file line; do
  [ -z "$expect" ] || planted+=("$tree/$file")
done <<<"$cases"
rm "${planted[@]}"

# An exception line of the test's own lets that file include that header, and nothing more.
excepted="$tmp/check_layers_excepted.sh"
sed '/^exceptions="$/a game/physics/up.cpp game/hero/dorvin.h' "$script" >"$excepted"
grep -qx 'game/physics/up.cpp game/hero/dorvin.h' "$excepted" ||
  fail "no exceptions list to add a line to in scripts/check_layers.sh"
pairs="
pass game/physics/up.cpp game/hero/dorvin.h
fail game/physics/up.cpp game/hero/rusko.h
fail game/physics/other.cpp game/hero/dorvin.h
fail game/framework/up.cpp game/hero/dorvin.h
"
while read -r expect file header; do
  [ -n "$expect" ] || continue
  put "$file"
done <<<"$pairs"
while read -r expect file header; do
  [ -n "$expect" ] || continue
  printf '#include "%s"\n' "$header" >>"$tree/$file"
done <<<"$pairs"
run "$excepted"
[ "$status" -ne 0 ] || fail "the exception let every pair through"
while read -r expect file header; do
  [ -n "$expect" ] || continue
  named=no
  [[ "$out" != *"$file: includes $header,"* ]] || named=yes
  if [ "$expect" = pass ] && [ "$named" = yes ]; then
    fail "the exception did not let $file include $header: $out"
  elif [ "$expect" = fail ] && [ "$named" = no ]; then
    fail "the exception let $file include $header"
  fi
done <<<"$pairs"

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed" >&2
  exit 1
fi
echo "check_layers.sh: all cases as expected"
