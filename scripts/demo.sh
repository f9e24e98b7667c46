#!/usr/bin/env bash
# The demo behind `make demo`: gm-server on a free loopback port with the example games,
# gm-demo against it, then the server stopped. Both keep their files under the user's
# data home, never in the checkout.
#
#   scripts/demo.sh [BUILD_DIR] [gm-demo flags...]
#
# Flags given replace the default run (three levels with a pause, ten seconds); the
# tracker URL, game, key and data directory are always the demo's own.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
[ $# -gt 0 ] && shift
server_bin="$build/server/gm-server"
demo_bin="$build/src/app/gm_demo/gm-demo"
games="$root/server/games.example.json"

say() { echo "demo: $*" >&2; }

# shellcheck source=scripts/local-server.sh
source "$root/scripts/local-server.sh"
require_built demo "$server_bin" "$demo_bin"

home="$(local_home demo)"
umask 077
mkdir -p "$home"

# The first game of the example file; its key is an example key, kept in a file that
# only the user can read and handed over as one, the safe way.
first_game "$games"
printf '%s\n' "$game_secret" >"$home/secret.key"

trap stop_local_server EXIT
start_local_server "$server_bin" "$games" "$home"
url="$server_url"
say "gm-server at $url (log $home/gm-server.log)"

if [ $# -eq 0 ]; then
  set -- --app-version 1.4 --seconds 10 --levels 3 --win-every 2 --pause-at 4 --resume-at 5
fi
status=0
"$demo_bin" --tracker-url "$url" --game-id "$game_id" --data-dir "$home/client" \
  --secret-key-file "$home/secret.key" "$@" || status=$?

stop_local_server
say "gm-server stopped; the demo's files are in $home"
exit "$status"
