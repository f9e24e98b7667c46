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

for program in "$server_bin" "$demo_bin"; do
  if [ ! -x "$program" ]; then
    say "$program is missing; build it first (make demo does)"
    exit 1
  fi
done

# An XDG_DATA_HOME that is not absolute is to be ignored.
data_home="${XDG_DATA_HOME:-}"
[[ "$data_home" == /* ]] || data_home="${HOME:?HOME is not set}/.local/share"
home="$data_home/brixel-fight/demo"
case "$home/" in
  "$root/"*) say "$home is inside the checkout; set XDG_DATA_HOME elsewhere"; exit 1 ;;
esac
umask 077
mkdir -p "$home"

# The first game of the example file; its key is an example key, kept in a file that
# only the user can read and handed over as one, the safe way.
game_id="$(sed -n 's/^ *"gameId": *\([0-9][0-9]*\).*/\1/p' "$games" | head -n 1)"
secret="$(sed -n 's/^ *"secretKey": *"\([^"]*\)".*/\1/p' "$games" | head -n 1)"
if [ -z "$game_id" ] || [ -z "$secret" ]; then
  say "cannot read the first game's id and key from $games"
  exit 1
fi
printf '%s\n' "$secret" >"$home/secret.key"

server_pid=""
stop_server() {
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill -TERM "$server_pid"
    wait "$server_pid" || true
  fi
  server_pid=""
}
trap stop_server EXIT

"$server_bin" --listen 127.0.0.1:0 --games "$games" --db "$home/gm-server.db" \
  >"$home/gm-server.out" 2>"$home/gm-server.log" &
server_pid=$!

# gm-server prints "listening on http://127.0.0.1:PORT" once it serves.
url=""
for _ in $(seq 100); do
  url="$(sed -n 's/^listening on //p' "$home/gm-server.out")"
  [ -n "$url" ] && break
  if ! kill -0 "$server_pid" 2>/dev/null; then
    say "gm-server did not start:"
    cat "$home/gm-server.log" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$url" ]; then
  say "gm-server did not say where it listens within 10 s"
  exit 1
fi
say "gm-server at $url (log $home/gm-server.log)"

if [ $# -eq 0 ]; then
  set -- --app-version 1.4 --seconds 10 --levels 3 --win-every 2 --pause-at 4 --resume-at 5
fi
status=0
"$demo_bin" --tracker-url "$url" --game-id "$game_id" --data-dir "$home/client" \
  --secret-key-file "$home/secret.key" "$@" || status=$?

stop_server
say "gm-server stopped; the demo's files are in $home"
exit "$status"
