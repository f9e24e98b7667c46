#!/usr/bin/env bash
# What `make run-web` runs once the web build and gm-server are built: gm-server on
# SQLite with the example games file, serving the web build beside its API, until
# Ctrl-C. Its database and log are under the user's data home (brixel-fight/web), so
# the service keeps its players from one run to the next; each browser keeps its own
# coins and level.
#
#   scripts/run-web.sh BUILD_DIR WEB_DIR [gm-server flags...]
#
# The flags win over the defaults (127.0.0.1:8080): --listen 0.0.0.0:8080 lets a phone
# on the same network open the game, over plain http.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:?usage: run-web.sh BUILD_DIR WEB_DIR [gm-server flags...]}" && pwd)"
web="$(cd "${2:?usage: run-web.sh BUILD_DIR WEB_DIR [gm-server flags...]}" && pwd)"
shift 2
server_bin="$build/server/gm-server"
games="$root/server/games.example.json"

say() { echo "run-web: $*" >&2; }

# shellcheck source=scripts/local-server.sh
source "$root/scripts/local-server.sh"
require_built run-web "$server_bin"
if [ ! -f "$web/index.html" ]; then
  say "no web build in $web (make web makes one)"
  exit 1
fi

home="$(local_home web)"
umask 077
mkdir -p "$home"
# The page reads its game id and key from game.json beside it: the example file's first
# game (an example key; whatever a page holds, anyone who opens it can read).
first_game "$games"
printf '{"gameId": %s, "secretKey": "%s"}\n' "$game_id" "$game_secret" >"$web/game.json"
chmod 644 "$web/game.json"

trap stop_local_server EXIT
trap 'exit 130' INT TERM
start_local_server "$server_bin" "$games" "$home" --listen 127.0.0.1:8080 --web-root "$web" "$@"

port="${server_url##*:}"
case "$server_url" in
  http://0.0.0.0:* | "http://[::]:"*)
    say "open http://127.0.0.1:$port/ on this machine, or on a phone on the same network:"
    for address in $(hostname -I); do
      [[ "$address" == *:* ]] && address="[$address]"
      say "  http://$address:$port/"
    done
    ;;
  *) say "open $server_url/ in a browser" ;;
esac
say "plain http: fine on a network of your own, readable by anyone on it; Ctrl-C stops it"
say "(gm-server's log: $home/gm-server.log)"
wait "$server_pid"
