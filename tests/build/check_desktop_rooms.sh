#!/bin/bash
# Each room of platform/desktop/ includes only the rooms below it: the libraries link that way,
# but every room sees the whole source tree, so a wrong include would build. Usage: SOURCE_DIR.
set -u
cd "$1/platform/desktop" || exit 2

# A room, and the rooms it may include besides itself ("seam" is platform/desktop/ itself).
declare -A allowed=(
  [seam]=""
  [bus]=""
  [session]="bus"
  [files]=""
  [panel]=""
  [x11]="seam panel"
  [wayland]="seam panel"
  [start]="seam bus session files panel x11 wayland"
)

status=0
for room in "${!allowed[@]}"; do
  folder=$room
  [ "$room" = seam ] && folder=.
  for file in "$folder"/*.h "$folder"/*.cpp; do
    [ -e "$file" ] || continue
    while IFS= read -r included; do
      target=${included%/*}
      [ "$target" = "$included" ] && target=seam
      [ "$target" = "$room" ] && continue
      if [[ " ${allowed[$room]} " != *" $target "* ]]; then
        echo "platform/desktop/${file#./}: includes $target/ (${room}/ may include: ${allowed[$room]:-nothing})"
        status=1
      fi
    done < <(sed -n 's|^#include "platform/desktop/\([^"]*\)".*|\1|p' "$file")
  done
done

# No folder is left out of the table.
for dir in */; do
  [ -n "${allowed[${dir%/}]+set}" ] || { echo "platform/desktop/$dir: a room the check does not know"; status=1; }
done
exit $status
