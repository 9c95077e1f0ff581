#!/usr/bin/env bash
# Fails when a source file includes a folder above its own layer, or when the includes
# between folders form a cycle. The layers and what each may include are the table in
# src/layers.txt, which the build reads too.
#
# Usage: check-layers.sh [SRC_DIR]    (default: the repository's src/)
#        check-layers.sh --self-test  (proves that the check catches both faults)
#        check-layers.sh --allowed LAYER  (prints what LAYER may include)
set -euo pipefail

declare -A allowed=()
while read -r layer below; do
    [[ -z $layer || $layer == \#* ]] && continue
    allowed[$layer]="$layer${below:+ $below}"
done < "$(cd "$(dirname "$0")/.." && pwd)/src/layers.txt"

check() {
    local src=$1 status=0 file rel layer target edges=""
    [[ -d $src ]] || { echo "check-layers: no folder $src" >&2; return 2; }
    while IFS= read -r -d '' file; do
        rel=${file#"$src"/}
        if [[ $rel == */* ]]; then layer=${rel%%/*}; else layer=app; fi  # main.cpp
        if [[ -z ${allowed[$layer]+x} ]]; then
            echo "check-layers: $rel: folder '$layer' has no place in the layers" >&2
            status=1
            continue
        fi
        while IFS= read -r target; do
            target=${target%%/*}
            [[ -n ${allowed[$target]+x} ]] || continue  # not one of ours
            if [[ " ${allowed[$layer]} " != *" $target "* ]]; then
                echo "check-layers: $rel includes $target/, above $layer/" >&2
                status=1
            fi
            [[ $target == "$layer" ]] || edges+="$layer $target"$'\n'
        done < <(sed -nE 's@^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+/[^"]+)".*@\1@p' "$file")
    done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
    if [[ -n $edges ]] && ! printf '%s' "$edges" | sort -u | tsort > /dev/null 2>&1; then
        echo "check-layers: the folders' includes form a cycle:" >&2
        printf '%s' "$edges" | sort -u | tsort 2>&1 > /dev/null | sed 's/^/  /' >&2
        status=1
    fi
    return $status
}

self_test() {
    local tmp
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' RETURN
    mkdir -p "$tmp/model" "$tmp/presentation" "$tmp/app"
    echo '#include "model/a.h"' > "$tmp/presentation/b.cpp"
    echo '#include "presentation/b.h"' > "$tmp/app/c.cpp"
    check "$tmp" 2> /dev/null || { echo "self-test: a clean tree was refused" >&2; return 1; }
    echo '#include "app/events.h"' > "$tmp/model/a.cpp"
    if check "$tmp" 2> "$tmp/out"; then
        echo "self-test: an upward include passed" >&2
        return 1
    fi
    grep -q 'includes app/, above model/' "$tmp/out" && grep -q 'cycle' "$tmp/out" || {
        echo "self-test: the report does not name the fault:" >&2
        cat "$tmp/out" >&2
        return 1
    }
    echo "self-test: upward include and cycle caught"
}

if [[ ${1:-} == --self-test ]]; then
    self_test
elif [[ ${1:-} == --allowed ]]; then
    echo "${allowed[$2]}"
else
    check "${1:-$(cd "$(dirname "$0")/.." && pwd)/src}" && echo "check-layers: no upward include, no cycle"
fi
