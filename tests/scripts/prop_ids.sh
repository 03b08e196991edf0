#!/usr/bin/env bash
# The demo disc's prop ids: each level's props are registered together with global.lv3's, so
# within that pair every id and every name (without regard to case) belongs to one prop, as
# the game's resolver wants. An "ID = N, NAME" line registers unless N is 0, the name is
# missing or the name is "blank". Usage: prop_ids.sh GLOBAL.lv3 LEVEL.lv3...; each repeat is
# printed naming the level file, the id and both names, and the script then exits 1.
set -euo pipefail
if [ "$#" -lt 2 ]; then
  echo "usage: $0 GLOBAL.lv3 LEVEL.lv3..." >&2
  exit 2
fi
global="$1"
shift
status=0
for level in "$@"; do
  awk -v level="$(basename "$level")" '
    FNR == 1 { file = FILENAME; sub(/.*\//, "", file) }
    {
      line = $0
      sub(/\r$/, "", line)
      if (tolower(line) !~ /^[ \t]*id[ \t]*=/) next
      sub(/^[^=]*=[ \t]*/, "", line)
      n = split(line, part, /[ \t]*,[ \t]*/)
      id = part[1] + 0
      name = n > 1 ? part[2] : ""
      sub(/[ \t]+$/, "", name)
      if (id == 0 || name == "" || tolower(name) == "blank") next
      if (id in idName) {
        printf "%s: prop id %d of \"%s\" (%s) is already used by \"%s\" (%s)\n", level, id,
               name, file, idName[id], idFile[id]
        bad = 1
        next
      }
      key = tolower(name)
      if (key in nameId) {
        printf "%s: prop name \"%s\" of id %d (%s) is already used by id %d (%s)\n", level, name,
               id, file, nameId[key], nameFile[key]
        bad = 1
        next
      }
      idName[id] = name; idFile[id] = file
      nameId[key] = id; nameFile[key] = file
    }
    END { exit bad }' "$global" "$level" || status=1
done
exit "$status"
