#!/usr/bin/env bash
# What `make play-headless` runs once brixel-fight is built: the scripted player plays
# headless as the example games file's first game, against the gm-server of the
# README's example (http://127.0.0.1:8080; BRIXEL_TRACKER_URL overrides), and prints
# one line per level end. When nothing answers there it says so once and the game
# plays offline, without the client's line about each handshake retry (every 10 s).
#
#   scripts/play-headless.sh [BUILD_DIR] [brixel-fight flags...]   (default --autoplay 3)
#
# The player's files are kept under the user's data home (brixel-fight/play-headless).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
[ $# -gt 0 ] && shift
fight_bin="$build/src/app/game/brixel-fight"
games="$root/server/games.example.json"

say() { echo "play-headless: $*" >&2; }

# shellcheck source=scripts/local-server.sh
source "$root/scripts/local-server.sh"
require_built play-headless "$fight_bin"

# Whether something accepts connections at the URL's host and port (a second at most).
answers() {
  local address="${1#*://}"
  address="${address%%/*}"
  local host="${address%:*}" port="${address##*:}"
  [ "$port" != "$address" ] || port=80
  timeout 1 bash -c "exec 3<>/dev/tcp/$host/$port" 2>/dev/null
}

home="$(local_home play-headless)"
umask 077
mkdir -p "$home"
first_game "$games"
printf '%s\n' "$game_secret" >"$home/secret.key"

url="${BRIXEL_TRACKER_URL:-http://127.0.0.1:8080}"
flags=("$@")
[ ${#flags[@]} -gt 0 ] || flags=(--autoplay 3)
run=("$fight_bin" --headless --game-id "$game_id" --tracker-url "$url"
  --data-dir "$home/client" --secret-key-file "$home/secret.key" "${flags[@]}")

if answers "$url"; then
  say "game $game_id against $url"
  exec "${run[@]}"
fi

say "no gm-server answers at $url: the game plays offline on what it has stored" \
  "(start one as the README shows to play against it)"
# The results go to stdout as they are; of the error stream, the client's lines about
# each failed handshake retry are left out: the line above says it once.
set +e
{ "${run[@]}" 2>&1 1>&3 3>&- |
  grep -v -e 'Initialization FAILED' -e "Couldn't connect to server" -e '^responseCode: ' \
    -e '^text: *$' -e 'BrixGm is NOT Initialized yet' >&2; } 3>&1
exit "${PIPESTATUS[0]}"
