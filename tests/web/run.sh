#!/usr/bin/env bash
# The browser test, as ctest runs it (label "browser"): Debian's chromium, npm's
# playwright-core (installed once per lock into the user's cache) and a gm-server of
# its own serving the web build.
#
#   tests/web/run.sh GM_SERVER WEB_ROOT OUTPUT_DIR
#
# Without a web build in WEB_ROOT it says so and exits 77, which ctest counts as
# skipped: `make web` makes one.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
if [ ! -f "$2/index.html" ]; then
  echo "browser test: no web build in $2 (make web makes one); skipped"
  exit 77
fi
bash "$root/scripts/install-deps.sh" browser
modules="$(bash "$here/npm-modules.sh")"
BRIXEL_NODE_MODULES="$modules/node_modules" exec node "$here/play-by-touch.mjs" "$@"
