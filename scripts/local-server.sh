# Sourced by the scripts that start a gm-server of their own (demo.sh, run.sh): the
# user's data home for their files, the first game of a games file, and the server
# on a free loopback port. The caller defines say() (its messages) and root (the
# checkout) first.
#
#   require_built TARGET PROGRAM...     one line and exit 1 when a program is not built
#   home="$(local_home NAME)"           brixel-fight/NAME under the user's data home
#   first_game GAMES                    sets game_id and game_secret
#   start_local_server BIN GAMES HOME [FLAG...]
#                                       sets server_pid and server_url; logs in HOME;
#                                       its data in HOME/gm-server.db, or where
#                                       GM_SERVER_DB says (a file or a postgresql:// URL);
#                                       further gm-server flags win over these (a later
#                                       --listen over the free loopback port)
#   stop_local_server                   safe to call twice (and from a trap)

require_built() {
  local target="$1"
  shift
  for program in "$@"; do
    if [ ! -x "$program" ]; then
      say "$program is missing; build it first (make $target does)"
      exit 1
    fi
  done
}

local_home() {
  # An XDG_DATA_HOME that is not absolute is to be ignored.
  local data_home="${XDG_DATA_HOME:-}"
  [[ "$data_home" == /* ]] || data_home="${HOME:?HOME is not set}/.local/share"
  local home="$data_home/brixel-fight/$1"
  case "$home/" in
    "$root/"*) say "$home is inside the checkout; set XDG_DATA_HOME elsewhere"; return 1 ;;
  esac
  printf '%s\n' "$home"
}

first_game() {
  game_id="$(sed -n 's/^ *"gameId": *\([0-9][0-9]*\).*/\1/p' "$1" | head -n 1)"
  game_secret="$(sed -n 's/^ *"secretKey": *"\([^"]*\)".*/\1/p' "$1" | head -n 1)"
  if [ -z "$game_id" ] || [ -z "$game_secret" ]; then
    say "cannot read the first game's id and key from $1"
    return 1
  fi
}

server_pid=""
server_url=""

stop_local_server() {
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill -TERM "$server_pid"
    wait "$server_pid" || true
  fi
  server_pid=""
}

start_local_server() {
  local bin="$1" games="$2" home="$3"
  shift 3
  # Made here, not by the child's redirection: under load the loop below can read
  # before the child has opened them, and a missing file would end the caller (set -e).
  : >"$home/gm-server.out"
  : >"$home/gm-server.log"
  "$bin" --listen 127.0.0.1:0 --games "$games" --db "${GM_SERVER_DB:-$home/gm-server.db}" "$@" \
    >"$home/gm-server.out" 2>"$home/gm-server.log" &
  server_pid=$!
  # gm-server prints "listening on http://127.0.0.1:PORT" once it serves.
  server_url=""
  for _ in $(seq 100); do
    server_url="$(sed -n 's/^listening on //p' "$home/gm-server.out")"
    [ -n "$server_url" ] && return 0
    if ! kill -0 "$server_pid" 2>/dev/null; then
      say "gm-server did not start:"
      cat "$home/gm-server.log" >&2
      return 1
    fi
    sleep 0.1
  done
  say "gm-server did not say where it listens within 10 s"
  return 1
}
