#!/usr/bin/env bash
# The window's first frame beside an empty window's, five fresh processes of
# each, interleaved: with the glyph atlas cached, and with an empty cache
# folder (the atlas built with FreeType, as on a first start).
set -euo pipefail
program=$1
cold=$(mktemp -d)
trap 'rm -rf "$cold"' EXIT
median() { sort -n | sed -n 3p; }
empty=() warm=() built=()
"$program" game >/dev/null  # fills the cache the warm runs read
for _ in 1 2 3 4 5; do
    empty+=("$("$program" empty)")
    warm+=("$("$program" game)")
    rm -rf "${cold:?}"/*
    built+=("$(XDG_CACHE_HOME=$cold "$program" game)")
done
e=$(printf '%s\n' "${empty[@]}" | median)
w=$(printf '%s\n' "${warm[@]}" | median)
b=$(printf '%s\n' "${built[@]}" | median)
awk -v e="$e" -v w="$w" -v b="$b" 'BEGIN {
    printf "first frame, empty window: %.1f ms\n", e
    printf "first frame, atlases cached: %.1f ms (%.1fx)\n", w, w / e
    printf "first frame, atlases built: %.1f ms (%.1fx)\n", b, b / e
}'
