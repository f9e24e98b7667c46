#!/usr/bin/env bash
# Builds the fetch driver with em++ and runs fetch-over-loopback.mjs with it under node.
# Exits 77 (a skip) where em++ or node is not installed.
set -euo pipefail

root="${1:?usage: fetch-over-loopback.sh ROOT}"
for tool in em++ node; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "fetch-over-loopback: $tool is not installed; skipped" >&2
        exit 77
    fi
done
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"  # where emscripten finds acorn

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for library in fmt glm nlohmann; do
    ln -s "/usr/include/$library" "$work/$library"
done
src="$root/src/engine"
# One file with the wasm inside: node's own fetch cannot load a wasm file by path.
# EXIT_RUNTIME: the driver's exit ends node even while a connection is still open.
em++ -std=c++20 -fexceptions -O1 -Wall -Wextra -Werror -DFMT_HEADER_ONLY \
    -I"$root/src" -isystem "$work" -sSINGLE_FILE -sENVIRONMENT=node -sEXIT_RUNTIME \
    "$root/tests/engine_web/FetchDriver.cpp" \
    "$src/web/WebClient.cpp" "$src/web/WebRequest.cpp" "$src/web/WebForm.cpp" \
    "$src/core/StaticState.cpp" \
    "$src/backends/web/FetchOutcome.cpp" "$src/backends/web/FetchWebClient.cpp" \
    -o "$work/fetch-driver.js"
node "$root/tests/engine_web/fetch-over-loopback.mjs" "$work/fetch-driver.js"
