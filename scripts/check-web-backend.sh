#!/usr/bin/env bash
# Compiles the browser's backends (src/engine/backends/web) with emscripten's em++, syntax
# only, so that they keep compiling in a tree whose native build never builds them.
# Exits 77 (a skip) where em++ is not installed.
set -euo pipefail

root="${1:?usage: check-web-backend.sh ROOT}"
if ! command -v em++ >/dev/null 2>&1; then
    echo "check-web-backend: em++ is not installed; skipped" >&2
    exit 77
fi

# The header-only libraries the engine's headers use, without the rest of /usr/include,
# whose C library is not emscripten's.
headers="$(mktemp -d)"
trap 'rm -rf "$headers"' EXIT
for library in fmt glm nlohmann; do
    ln -s "/usr/include/$library" "$headers/$library"
done

status=0
for source in "$root"/src/engine/backends/web/*.cpp; do
    if ! em++ -std=c++20 -fexceptions -fsyntax-only -Wall -Wextra -Wpedantic -Werror \
        -I"$root/src" -isystem "$headers" "$source"; then
        echo "check-web-backend: $source does not compile with em++" >&2
        status=1
    fi
done
exit "$status"
