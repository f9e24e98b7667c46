#!/usr/bin/env bash
# What `make run` runs once the programs are built: the game in its window against a
# gm-server of its own (a free loopback port, the example games file, its database
# under the user's data home), and the server stopped when the window closes. The
# player's progress stays under the data home from one run to the next.
#
#   scripts/run.sh [BUILD_DIR] [brixel-fight flags...]
#
# A tracker URL given (BRIXEL_TRACKER_URL, or --tracker-url among the flags) plays
# against that backend instead: then the game id (BRIXEL_GAME_ID or --game-id) and
# the key (BRIXGM_SECRET_KEY or --secret-key-file) are the caller's.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
[ $# -gt 0 ] && shift
server_bin="$build/server/gm-server"
fight_bin="$build/src/app/game/brixel-fight"
games="$root/server/games.example.json"

say() { echo "run: $*" >&2; }

# shellcheck source=scripts/local-server.sh
source "$root/scripts/local-server.sh"
require_built run "$server_bin" "$fight_bin"

home="$(local_home play)"
umask 077
mkdir -p "$home"

given_tracker=""
for flag in "$@"; do
  case "$flag" in
    --tracker-url | --tracker-url=*) given_tracker="flags" ;;
  esac
done

if [ -n "$given_tracker" ] || [ -n "${BRIXEL_TRACKER_URL:-}" ]; then
  extra=()
  [ -z "$given_tracker" ] && extra+=(--tracker-url "$BRIXEL_TRACKER_URL")
  [ -n "${BRIXEL_GAME_ID:-}" ] && extra+=(--game-id "$BRIXEL_GAME_ID")
  say "playing against the configured tracker; the player's files are in $home/client"
  exec "$fight_bin" --data-dir "$home/client" "${extra[@]}" "$@"
fi

# The example file's first game; its key is an example key, handed over in a file
# that only the user can read.
first_game "$games"
printf '%s\n' "$game_secret" >"$home/secret.key"

trap stop_local_server EXIT
start_local_server "$server_bin" "$games" "$home"
say "gm-server at $server_url (log $home/gm-server.log); close the window to stop"

status=0
"$fight_bin" --tracker-url "$server_url" --game-id "$game_id" --data-dir "$home/client" \
  --secret-key-file "$home/secret.key" "$@" || status=$?

stop_local_server
say "gm-server stopped; the game's files are in $home"
exit "$status"
