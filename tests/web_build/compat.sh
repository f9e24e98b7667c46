#!/usr/bin/env bash
# Compiles CompatTest.cpp with em++ against web/compat, as the browser build does, and runs
# it under node. Exits 77 (a skip) where emscripten is not installed (make web installs it).
set -euo pipefail

root="${1:?usage: run.sh ROOT}"
if ! command -v em++ >/dev/null 2>&1 || ! command -v node >/dev/null 2>&1; then
  echo "web compat: em++ or node is not installed; skipped" >&2
  exit 77
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
ln -s /usr/include/fast_float "$work/fast_float"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
em++ -std=c++20 -fexceptions -O1 -Wall -Wextra -Wpedantic -Werror \
  -isystem "$root/web/compat" -isystem "$work" "$root/tests/web_build/CompatTest.cpp" \
  -sSINGLE_FILE=1 -o "$work/compat.js"  # node 20's fetch cannot read a local .wasm
node "$work/compat.js"
