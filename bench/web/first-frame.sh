#!/usr/bin/env bash
# The web build's first frame beside an empty WebGL 2 page's (first-frame.mjs), in
# Debian's chromium as the browser test runs it:
#   bench/web/first-frame.sh [BUILD_DIR] [WEB_ROOT]     (build, build-web by default)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build}"
web="${2:-$root/build-web}"
bash "$root/scripts/install-deps.sh" browser
modules="$(bash "$root/tests/web/npm-modules.sh")"
BRIXEL_NODE_MODULES="$modules/node_modules" \
  node "$here/first-frame.mjs" "$build/server/gm-server" "$web" "$build/bench/web-first-frame"
