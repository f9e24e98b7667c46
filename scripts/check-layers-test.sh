#!/usr/bin/env bash
# Shows that scripts/check-layers.sh passes a tree that keeps the layer rule and
# fails, naming the place, on each kind of upward include planted in a copy of it,
# and on a program that draws nothing but links a drawing library.
set -euo pipefail
check="$(cd "$(dirname "$0")" && pwd)/check-layers.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

make_tree() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree"/src/{engine,foundation,backend,navigation,app} \
        "$work/tree"/src/engine/{core,runtime,backends/sdl,backends/gl/atlas} \
        "$work/tree"/{server,tests/engine,tests/support,tests/server}
    cd "$work/tree"
    printf '#include <vector>\n#include "engine/Core.h"\n' >src/engine/Core.cpp
    printf '#include "engine/core/Object.h"\n' >src/engine/core/Scene.cpp
    printf '#include "engine/core/Scene.h"\n' >src/engine/runtime/Runtime.cpp
    printf '#include "engine/runtime/Runtime.h"\n' >src/engine/backends/sdl/Window.cpp
    printf '#include "engine/backends/gl/atlas/Glyphs.h"\n#include "engine/render/Frame.h"\n' \
        >src/engine/backends/gl/Renderer.cpp
    printf '#include "engine/core/Scene.h"\n' >src/engine/backends/gl/atlas/Glyphs.cpp
    printf '#include "engine/Core.h"\n' >src/foundation/Log.h
    printf '#include "foundation/Log.h"\n#include "engine/Core.h"\n' >src/backend/Client.cpp
    printf '#include "foundation/Log.h"\n' >src/navigation/Nav.cpp
    printf '#include "backend/Client.h"\n#include "navigation/Nav.h"\n' >src/app/main.cpp
    printf '#include "engine/backends/sdl/Window.h"\n' >>src/app/main.cpp
    printf '#include "engine/backends/gl/Renderer.h"\n' >tests/engine/RendererTest.cpp
    printf '#include "Storage.h"\n#include <httplib.h>\n' >server/main.cpp
    printf '#include "support/TempDir.h"\n#include "engine/Core.h"\n' >tests/engine/CoreTest.cpp
    printf '#include "support/ChildProcess.h"\n' >tests/server/ProcessTest.cpp
}

failed=0
expect() {  # expect pass|fail NAME FILE [LINE-TO-APPEND]
    local outcome="$1" name="$2" file="${3:-}" line="${4:-}"
    make_tree
    if [ -n "$file" ]; then
        mkdir -p "$(dirname "$file")"
        printf '%s\n' "$line" >>"$file"
    fi
    local status=0
    bash "$check" "$work/tree" >"$work/out" 2>&1 || status=$?
    if [ "$outcome" = pass ] && [ "$status" -ne 0 ]; then
        echo "FAIL $name: a clean tree was refused:" && cat "$work/out"
        failed=1
    elif [ "$outcome" = fail ] && { [ "$status" -eq 0 ] || ! grep -q "$(dirname "$file")" "$work/out"; }; then
        echo "FAIL $name: not reported (exit $status):" && cat "$work/out"
        failed=1
    else
        echo "ok   $name"
    fi
}

expect pass "tree that keeps the rule"
expect fail "engine includes foundation" src/engine/Core.cpp '#include "foundation/Log.h"'
expect fail "foundation includes backend" src/foundation/Log.h '#  include <backend/Client.h>'
expect fail "a layer includes one beside it" src/backend/Client.cpp '#include "navigation/Nav.h"'
expect fail "a relative path climbs up" src/engine/Core.cpp '#include "../../src/app/App.h"'
expect fail "server includes client code" server/main.cpp '#include "engine/Core.h"'
expect fail "server tests include client code" tests/server/ProcessTest.cpp '#include "foundation/Log.h"'
expect fail "engine tests include foundation" tests/engine/CoreTest.cpp '#include "foundation/Log.h"'
expect fail "a folder without a tier" src/unplaced/Thing.cpp '#include "engine/Core.h"'
expect fail "an engine folder includes one above it" src/engine/core/Scene.cpp \
    '#include "engine/runtime/Runtime.h"'
expect fail "two engine folders of one tier" src/engine/core/Scene.cpp '#include "engine/log/Log.h"'
expect fail "a backend includes another" src/engine/backends/gl/Renderer.cpp \
    '#include "engine/backends/sdl/Window.h"'
expect fail "a library above the engine includes a backend" src/foundation/Log.h \
    '#include "engine/backends/gl/Renderer.h"'
expect fail "an engine folder without a tier" src/engine/unplaced/Thing.cpp \
    '#include "engine/core/Scene.h"'

# A program is refused for the drawing libraries it links, and only for those.
make_tree
printf 'int main() { return 0; }\n' >"$work/main.cpp"
g++ "$work/main.cpp" -o "$work/plain" -Wl,--no-as-needed -lsqlite3
g++ "$work/main.cpp" -o "$work/drawing" -Wl,--no-as-needed -lfreetype
if ! bash "$check" "$work/tree" "$work/plain" >"$work/out" 2>&1; then
    echo "FAIL a program without drawing libraries was refused:" && cat "$work/out"
    failed=1
elif bash "$check" "$work/tree" "$work/plain" "$work/drawing" >"$work/out" 2>&1 ||
    ! grep -q "drawing draws nothing but links libfreetype" "$work/out"; then
    echo "FAIL a program linking FreeType was not reported:" && cat "$work/out"
    failed=1
else
    echo "ok   a program that draws nothing links no drawing library"
fi
exit "$failed"
