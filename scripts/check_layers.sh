#!/usr/bin/env bash
# Fails when a source file includes a folder above its own: each folder may include only
# itself and the folders listed for it below. Also refuses SDL headers outside host/ and
# OpenGL headers outside host/ and the graphics back end.
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

# folder: the folders its files may include (besides itself)
rules=(
  "host:"
  "console:host"
  "engine/core:console"
  "engine/collision:console engine/core"
  "engine/anim:console engine/core"
  "engine/render:console engine/core engine/anim engine/collision"
  "engine/scene:console engine/core engine/anim engine/collision engine/render"
  "engine/text:console engine/core engine/anim engine/collision engine/render"
  "engine/fx:console engine/core engine/anim engine/collision engine/render engine/scene"
  "engine/sound:console engine/core engine/anim engine/collision engine/render engine/scene engine/text engine/fx"
  "engine/input:console engine/core"
  "engine/card:console engine/core"
  "engine/movie:console engine/core engine/anim engine/collision engine/render engine/scene engine/text engine/sound"
  "engine/system:console engine"
  "ui:console engine"
  "game:console engine ui"
)

status=0
for rule in "${rules[@]}"; do
  dir="${rule%%:*}"
  allowed="$dir ${rule#*:}"
  [ -d "$dir" ] || continue
  while IFS= read -r line; do
    file="${line%%:*}"
    inc="$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$line")"
    [[ "$inc" == */* ]] || continue # a file beside this one
    ok=0
    for a in $allowed; do
      [[ "$inc" == "$a/"* ]] && ok=1 && break
    done
    if [ "$ok" = 0 ]; then
      echo "$file: includes $inc, which is above $dir" >&2
      status=1
    fi
  done < <(grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' "$dir" --include='*.cpp' --include='*.h' --include='*.c' || true)
done

# SDL belongs to host/; OpenGL to host/ and the graphics back end (console/gx/gl/).
while IFS= read -r file; do
  echo "$file: includes an SDL header outside host/" >&2
  status=1
done < <(grep -rlE '#[[:space:]]*include[[:space:]]*[<"]SDL' console engine ui game --include='*.cpp' --include='*.h' || true)
while IFS= read -r file; do
  [[ "$file" == console/gx/gl/* ]] && continue
  echo "$file: includes an OpenGL header outside the graphics back end" >&2
  status=1
done < <(grep -rlE '#[[:space:]]*include[[:space:]]*[<"](GL/|GLES|EGL)' console engine ui game --include='*.cpp' --include='*.h' || true)

exit $status
