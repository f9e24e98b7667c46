#!/usr/bin/env bash
# Fails on an include that crosses the layer rule. Each folder under src/ is a
# layer and may include itself and the layers of the tiers below its own, never
# one beside or above it. server/ shares no code with the client: it includes
# nothing from src/. Tests follow the folder they test; the fuzz targets (tests/fuzz)
# reach readers of every client layer, like an app. Inside src/engine the
# same rule holds between its folders, by the engine's own tiers; the backends
# (src/engine/backends/*) are included only by the engine's backends themselves,
# the app and the tests.
#
# Given programs after the root, it also fails when one of them links a window,
# GL or font library (SDL2, libGL, libEGL, libepoxy, FreeType): the programs that
# draw nothing must not carry the drawing backends.
#
# Usage: check-layers.sh [root [program...]]   (default: this repository)
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
shift || true

# Lowest tier first; folders in one tier do not include each other. A new folder
# under src/ needs a place here: the check refuses folders it does not know.
tiers=(
    "engine"
    "foundation"
    "player_state navigation backend"
    "screens"
    "match"
    "app"
)

# The engine's folders, lowest first: plain data and interfaces at the bottom, the
# runtime that composes the frame at the top, the backends beside it (a backend
# may include any engine folder, never another backend).
engine_tiers=(
    "core log math"
    "events json random"
    "assets platform"
    "text loop clock"
    "settings audio haptics"
    "ui routines tween camera physics animation"
    "web render"
    "particles scene_settings text3d"
    "collect"
    "runtime"
    "backends/linux backends/curl backends/sdl backends/gl backends/web"
)

declare -A tier_of
for i in "${!tiers[@]}"; do
    for layer in ${tiers[$i]}; do
        tier_of[$layer]=$i
    done
done
declare -A engine_tier_of
for i in "${!engine_tiers[@]}"; do
    for folder in ${engine_tiers[$i]}; do
        engine_tier_of[$folder]=$i
    done
done

failures=0
violations="$(mktemp)"
trap 'rm -f "$violations"' EXIT
fail() {
    echo "layer rule: $*" >&2
    failures=$((failures + 1))
}

# A layer name, or "none" for code that may include no layer at all.
checked_dirs=()
owners=()
for dir in "$root"/src/*/; do
    [ -d "$dir" ] || continue
    layer="$(basename "$dir")"
    if [ -z "${tier_of[$layer]+x}" ]; then
        fail "src/$layer has no place in the tier table of scripts/check-layers.sh"
        continue
    fi
    checked_dirs+=("src/$layer")
    owners+=("$layer")
done
for dir in "$root"/tests/*/; do
    [ -d "$dir" ] || continue
    name="$(basename "$dir")"
    name="${name%_gl}"  # a layer's tests that need a display (tests/engine_gl) follow the layer,
    name="${name%_web}" # as do those built for a browser (tests/engine_web)
    if [ -n "${tier_of[$name]+x}" ]; then
        checked_dirs+=("tests/$(basename "$dir")")
        owners+=("$name")
    elif [ "$name" = support ]; then
        checked_dirs+=("tests/support")  # shared by every layer's tests
        owners+=("engine")
    elif [ "$name" = fuzz ]; then
        checked_dirs+=("tests/fuzz")  # reaches the readers of every client layer, as the apps do
        owners+=("app")
    else
        checked_dirs+=("tests/$name")  # the server's tests and the end-to-end runs
        owners+=("none")
    fi
done
if [ -d "$root/server" ]; then
    checked_dirs+=("server")
    owners+=("none")
fi

include_pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^">]+[">]'
tier_table=""
for layer in "${!tier_of[@]}"; do
    tier_table+="$layer=${tier_of[$layer]} "
done
for i in "${!checked_dirs[@]}"; do
    dir="${checked_dirs[$i]}"
    grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
        "$include_pattern" "$root/$dir" |
        sed "s#^$root/##" |
        awk -v dir="$dir" -v owner="${owners[$i]}" -v table="$tier_table" '
            BEGIN { n = split(table, pairs, " "); for (k = 1; k <= n; k++) { split(pairs[k], kv, "="); tier[kv[1]] = kv[2] } }
            {
                split($0, parts, ":"); where = parts[1] ":" parts[2]
                path = $0; sub(/^[^"<]*:[^"<]*["<]/, "", path); sub(/[">].*$/, "", path)
                # "../../src/engine/x.h" names the same layer as "engine/x.h".
                sub(/^(\.\.\/)+/, "", path); sub(/^src\//, "", path)
                if (index(path, "/") == 0) next
                target = substr(path, 1, index(path, "/") - 1)
                if (!(target in tier)) next
                if (owner == "none")
                    printf "layer rule: %s: %s shares no code with src/ but includes \"%s\"\n", where, dir, path
                else if (target != owner && tier[target] + 0 >= tier[owner] + 0)
                    printf "layer rule: %s: %s may not include \"%s\" (%s is not below it)\n", where, owner, path, target
            }' >>"$violations" || true
done
# The engine's folder of an engine path: "backends/gl" for engine/backends/gl/atlas/X.h,
# "core" for engine/core/Scene.h.
engine_folder() {
    local rest="${1#engine/}"
    case "$rest" in
        backends/*/*) rest="${rest#backends/}"; echo "backends/${rest%%/*}" ;;
        */*) echo "${rest%%/*}" ;;
        *) echo "" ;;
    esac
}

if [ -d "$root/src/engine" ]; then
    for dir in "$root"/src/engine/*/ "$root"/src/engine/backends/*/; do
        [ -d "$dir" ] || continue
        folder="${dir#"$root"/src/engine/}"
        folder="${folder%/}"
        [ "$folder" = backends ] && continue
        if [ -z "${engine_tier_of[$folder]+x}" ]; then
            fail "src/engine/$folder has no place in the engine's tier table of scripts/check-layers.sh"
        fi
    done
    while IFS= read -r hit; do
        where="${hit%%:*}"
        rest="${hit#*:}"
        where="$where:${rest%%:*}"
        path="$(sed -E 's/^[^"<]*["<]([^">]+)[">].*$/\1/' <<<"${rest#*:}")"
        [[ "$path" == engine/* ]] || continue
        file="${where%%:*}"
        from="$(engine_folder "${file#src/}")"
        to="$(engine_folder "$path")"
        [ -n "$from" ] && [ -n "$to" ] && [ "$from" != "$to" ] || continue
        [ -n "${engine_tier_of[$from]+x}" ] && [ -n "${engine_tier_of[$to]+x}" ] || continue
        if ((engine_tier_of[$to] >= engine_tier_of[$from])); then
            echo "layer rule: $where: engine/$from may not include \"$path\" ($to is not below it)" >>"$violations"
        fi
    done < <(grep -rnE --include='*.h' --include='*.cpp' "$include_pattern" "$root/src/engine" |
        sed "s#^$root/##")
fi

# Outside the engine only the app and the tests name a backend.
for dir in "$root"/src/*/; do
    layer="$(basename "$dir")"
    case "$layer" in engine | app) continue ;; esac
    grep -rnE --include='*.h' --include='*.cpp' \
        '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]engine/backends/' "$dir" |
        sed "s#^$root/##" |
        while IFS= read -r hit; do
            echo "layer rule: ${hit%:*}: $layer may not include an engine backend (only the app chooses them)"
        done >>"$violations" || true
done

# Programs that draw nothing link no window, GL or font library.
for program in "$@"; do
    if [ ! -f "$program" ]; then
        fail "no program at $program"
        continue
    fi
    needed="$(readelf -d "$program" | sed -nE 's/.*\(NEEDED\).*\[(.*)\]/\1/p' |
        grep -E '^lib(SDL2|GL|EGL|GLX|OpenGL|epoxy|freetype)[-.]' || true)"
    if [ -n "$needed" ]; then
        fail "$(basename "$program") draws nothing but links $(echo $needed)"
    fi
done

failures=$((failures + $(wc -l <"$violations")))
cat "$violations" >&2

if ((failures > 0)); then
    echo "layer rule: $failures violation(s); order: ${tiers[*]}" >&2
    exit 1
fi
