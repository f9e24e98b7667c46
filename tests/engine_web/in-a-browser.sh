#!/usr/bin/env bash
# Builds BackendsPage.cpp with em++ and runs in-a-browser.mjs with it in Debian's
# chromium (the browser test's packages and npm modules, installed once).
#   tests/engine_web/in-a-browser.sh ROOT OUTPUT_DIR
# Exits 77 (a skip) where em++ is not installed.
set -euo pipefail

root="${1:?usage: in-a-browser.sh ROOT OUTPUT_DIR}"
output="${2:?usage: in-a-browser.sh ROOT OUTPUT_DIR}"
if ! command -v em++ >/dev/null 2>&1; then
    echo "in-a-browser: em++ is not installed; skipped" >&2
    exit 77
fi
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"  # where emscripten finds acorn
bash "$root/scripts/install-deps.sh" browser
modules="$(bash "$root/tests/web/npm-modules.sh")"

mkdir -p "$output"
build="$output/build"
headers="$output/headers"
rm -rf "$build" "$headers" "$output/console.log"
mkdir -p "$build" "$headers"
for library in fmt glm nlohmann; do
    ln -s "/usr/include/$library" "$headers/$library"
done
src="$root/src/engine"
em++ -std=c++20 -fexceptions -O1 -Wall -Wextra -Werror -DFMT_HEADER_ONLY \
    -I"$root/src" -isystem "$headers" -lidbfs.js \
    "$root/tests/engine_web/BackendsPage.cpp" "$src"/backends/web/*.cpp \
    "$src/platform/Platform.cpp" "$src/platform/SystemLanguage.cpp" "$src/log/Log.cpp" \
    "$src/core/StaticState.cpp" \
    "$src/web/WebClient.cpp" "$src/web/WebRequest.cpp" "$src/web/WebForm.cpp" \
    -o "$build/backends-page.js"
BRIXEL_NODE_MODULES="$modules/node_modules" \
    node "$root/tests/engine_web/in-a-browser.mjs" "$build" "$output"
