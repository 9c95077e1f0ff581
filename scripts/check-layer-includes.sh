#!/usr/bin/env bash
# Proves that the build itself refuses an upward include: with each layer's include root
# (made by CMake), a header of every folder the layer may use (check-layers.sh's table)
# compiles, and a header of every other folder of the project is not found.
#
# Usage: check-layer-includes.sh CXX LAYER_INCLUDE_DIR SRC_DIR
set -euo pipefail
cxx=$1 roots=$2 src=$3
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp)
trap 'rm -f "$out"' EXIT
folders=()
for d in "$src"/*/; do folders+=("$(basename "$d")"); done
status=0 layers=0
for root in "$roots"/*/; do
  [ -d "$root" ] || continue
  layer=$(basename "$root")
  layer=${layer#player_}
  may=" $("$here/check-layers.sh" --allowed "$layer") "
  layers=$((layers + 1))
  for folder in "${folders[@]}"; do
    header=$(cd "$src/$folder" && ls -- *.h 2>/dev/null | head -n 1)
    [ -n "$header" ] || continue
    if echo "#include \"$folder/$header\"" |
      "$cxx" -std=c++20 -fsyntax-only -I "$root" -x c++ - 2>"$out"; then
      outcome=compiles
    elif grep -q "$folder/$header: No such file" "$out"; then
      outcome=missing
    else
      echo "FAIL: $layer: $folder/$header fails for another reason:" >&2
      cat "$out" >&2
      status=1
      continue
    fi
    expected=missing
    [[ $may == *" $folder "* ]] && expected=compiles
    if [ "$outcome" != "$expected" ]; then
      echo "FAIL: $layer including $folder/$header: $outcome, expected: $expected" >&2
      status=1
    fi
  done
done
[ "$layers" -gt 0 ] || { echo "FAIL: no layer include roots in $roots" >&2; exit 1; }
[ "$status" -eq 0 ] && echo "check-layer-includes: every layer sees only the folders it may use"
exit "$status"
