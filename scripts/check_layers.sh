#!/usr/bin/env bash
# Fails when a source file includes a folder above its own: each folder may include only
# itself and the folders listed for it below. Also refuses SDL headers outside host/ and
# OpenGL headers outside host/ and the graphics back end. One grep finds every include line
# and one awk program judges them all, so the check takes a fraction of a second.
# With a second argument, touches that file when the check passes (the build's stamp).
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
stamp="${2:-}"
cd "$root"

# folder: the folders its files may include (besides itself)
rules="
host:
console:host
engine/core:console
engine/collision:console engine/core
engine/anim:console engine/core
engine/render:console engine/core engine/anim engine/collision
engine/scene:console engine/core engine/anim engine/collision engine/render
engine/text:console engine/core engine/anim engine/collision engine/render
engine/fx:console engine/core engine/anim engine/collision engine/render engine/scene
engine/sound:console engine/core engine/anim engine/collision engine/render engine/scene engine/text engine/fx
engine/input:console engine/core
engine/card:console engine/core
engine/movie:console engine/core engine/anim engine/collision engine/render engine/scene engine/text engine/sound
engine/system:console engine
ui:console engine
"

# The game's folders, lowest floor first: each may include the folders on the floors below
# its own, besides the engine and the UI framework.
game_floors="physics framework effects triggers savegame camera gadgets cutscene hero hud props
critters vehicles enemies minigames bosses levelscripts level demo frontend pause shell"
# The rooms of the props floor, lowest first: each may include the rooms before it and the
# floors below (the files of game/props/ itself, such as the class rows, include every room).
props_rooms="platforms movers progress breakables hazards placed switches machines"
below="console engine ui"
for floor in $game_floors; do
  rules+="game/$floor:$below"$'\n'
  if [ "$floor" = props ]; then
    room_below="$below"
    for room in $props_rooms; do
      rules+="game/props/$room:$room_below"$'\n'
      room_below+=" game/props/$room"
    done
  fi
  below+=" game/$floor"
done
# Files of game/ outside the floors' folders.
rules+="game:console engine ui"$'\n'

# Includes that still run up a floor, each named by the file and the header it includes, until
# a face below takes their place.
exceptions="
"

dirs=()
for d in host console engine ui game; do
  [ -d "$d" ] && dirs+=("$d")
done
[ ${#dirs[@]} -gt 0 ] || exit 0

{ grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "${dirs[@]}" \
  --include='*.cpp' --include='*.h' --include='*.c' || true; } |
  awk -v rules="$rules" -v exceptions="$exceptions" '
    BEGIN {
      n = split(exceptions, ex, "\n")
      for (i = 1; i <= n; i++)
        if (ex[i] != "") allowedUp[ex[i]] = 1
      n = split(rules, lines, "\n")
      for (i = 1; i <= n; i++) {
        if (lines[i] == "") continue
        c = index(lines[i], ":")
        dir = substr(lines[i], 1, c - 1)
        dirs[dir] = dir " " substr(lines[i], c + 1)
      }
      status = 0
    }
    {
      c = index($0, ":")
      file = substr($0, 1, c - 1)
      line = substr($0, c + 1)
      # The folder whose rule applies: the longest rule folder the file lies in.
      own = ""
      for (d in dirs)
        if (index(file, d "/") == 1 && length(d) > length(own)) own = d
      if (own == "") next
      if (line ~ /include[[:space:]]*[<"]SDL/ && own != "host") {
        print file ": includes an SDL header outside host/" > "/dev/stderr"
        status = 1
      }
      if (line ~ /include[[:space:]]*[<"](GL\/|GLES|EGL)/ && own != "host" &&
          index(file, "console/gx/gl/") != 1) {
        print file ": includes an OpenGL header outside the graphics back end" > "/dev/stderr"
        status = 1
      }
      if (!match(line, /include[[:space:]]*"[^"]+"/)) next
      inc = substr(line, RSTART, RLENGTH)
      sub(/^include[[:space:]]*"/, "", inc)
      sub(/"$/, "", inc)
      if (index(inc, "/") == 0) next # a file beside this one
      m = split(dirs[own], allowed, " ")
      ok = 0
      for (j = 1; j <= m; j++)
        if (allowed[j] != "" && index(inc, allowed[j] "/") == 1) ok = 1
      if (!ok && ((file " " inc) in allowedUp)) ok = 1
      if (!ok) {
        print file ": includes " inc ", which is above " own > "/dev/stderr"
        status = 1
      }
    }
    END { exit status }
  '

if [ -n "$stamp" ]; then
  touch "$stamp"
fi
