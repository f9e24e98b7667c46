#!/usr/bin/env bash
# gm-server under load, each figure beside its floor from the same run:
#   1. handshakes and progress reports over 256 and 1,024 kept-alive connections,
#      beside nginx answering a fixed POST (the HTTP floor);
#   2. 10,000 idle connections held open (memory before and after) while 256
#      clients are served;
#   3. a fresh client's handshakes while 3,000 idle connections come from another
#      address;
#   4. 1, 2 and 4 gm-server processes on one port (--share-port) against one
#      PostgreSQL, beside pgbench running the same upserts from as many clients.
# Not part of CI; needs wrk, nginx (install-deps.sh bench) and PostgreSQL.
#   bench/server_load.sh [path/to/gm-server]     (default: build/server/gm-server)
# DURATION (default 8s) and THREADS (wrk's, default 4) tune the runs; PARTS (default
# "1 2 3 4") picks the parts.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
binary="${1:-$root/build/server/gm-server}"
duration="${DURATION:-8s}"
threads="${THREADS:-4}"
parts="${PARTS:-1 2 3 4}"
for tool in wrk nginx curl python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: bash scripts/install-deps.sh bench" >&2; exit 1; }
done
[ -x "$binary" ] || { echo "no gm-server at $binary (build the gm-server target)" >&2; exit 1; }
ulimit -n "$(ulimit -Hn)"

work="$(mktemp -d)"
# The PostgreSQL cluster in it runs as another user when this runs as root.
chmod 711 "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  bash "$root/scripts/throwaway-postgres.sh" stop "$work/pg" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

game_id=4242
secret="bench-secret"
players=2000
cat > "$work/games.json" <<JSON
{"games": [{"gameId": $game_id, "secretKey": "$secret", "minClientVersion": 1.0,
            "gameSettings": {"trackProgress": true, "liveTuneEnabled": true},
            "remoteSettings": {"idfaAuthorizationInterval": 3},
            "abTest": {"id": 1, "groupCount": 2}}]}
JSON
common="clientApiVersion=1.2&secretKey=$secret&gameId=$game_id"
handshake_form="$common&platform=2&environment=3&deviceId=fresh-client&userAge=0&lang=English&deviceModel=Bench&deviceOs=Linux&clientVersion=1.4"

# The players the load reports for, ids 1..$players, with the devices the
# handshakes use (bench-THREAD-N), so that most handshakes find their player.
players_sql() {
  local series="$1"
  cat <<SQL
INSERT INTO players (player_id, game_id, device_id, platform, environment, user_age, lang,
  device_model, device_os, client_version, first_seen_ms, last_seen_ms, handshake_count)
SELECT n, $game_id, 'bench-' || ((n - 1) / 500) || '-' || ((n - 1) % 500), 2, 3, 0, 'English',
  'Bench', 'Linux', '1.4', 0, 0, 1 FROM $series;
SQL
}

# Starts gm-server with the given flags; sets url and the pid list.
start_server() {
  local log="$work/server-$RANDOM"
  "$binary" --games "$work/games.json" --idle-timeout 120000 --max-connections 20000 "$@" \
    > "$log.out" 2> /dev/null &
  pids+=($!)
  server_pid=$!
  for _ in $(seq 200); do
    grep -q '^listening on ' "$log.out" 2>/dev/null && break
    sleep 0.05
  done
  url="$(sed -n 's/^listening on //p' "$log.out")"
  [ -n "$url" ] || { echo "gm-server did not start" >&2; exit 1; }
}

stop() {
  kill "$@" 2>/dev/null || true
  for pid in "$@"; do wait "$pid" 2>/dev/null || true; done
}

load() {  # URL MODE CONNECTIONS
  wrk -t "$threads" -c "$3" -d "$duration" -s "$here/server_load.lua" "$1" \
    -- "$2" "$game_id" "$secret" "$players" | tail -n 1
}

rss_mib() {
  awk '/VmRSS/ { printf "%.0f MiB", $2 / 1024 }' "/proc/$1/status"
}

hold() {  # PORT COUNT SOURCES...; sets holder
  python3 "$here/hold_connections.py" 127.0.0.1 "$@" > "$work/holder.out" &
  holder=$!
  pids+=($holder)
  for _ in $(seq 600); do
    grep -q '^held ' "$work/holder.out" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "could not open the idle connections" >&2
  exit 1
}

sqlite_server() {
  rm -f "$work/gm.db"*
  start_server --db "$work/gm.db" --listen 127.0.0.1:0 "$@"
  sqlite3 "$work/gm.db" "PRAGMA busy_timeout = 5000; $(players_sql \
    "(WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < $players) SELECT n FROM s)")" \
    >/dev/null
}

echo "gm-server: $binary; wrk: $threads threads, $duration per run; $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"

if [[ " $parts " == *" 1 "* ]]; then
  nginx_port=$((20000 + RANDOM % 20000))
  mkdir -p "$work/nginx"
  cat > "$work/nginx/nginx.conf" <<NGINX
daemon off;
worker_processes auto;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 4096; }
http {
  access_log off;
  client_body_temp_path $work/nginx;
  server {
    listen 127.0.0.1:$nginx_port reuseport;
    location / { default_type application/json; return 200 '{"ServerReturnCode":0}'; }
  }
}
NGINX
  nginx -c "$work/nginx/nginx.conf" -p "$work/nginx" &
  nginx_pid=$!
  pids+=($nginx_pid)
  sleep 0.5
  sqlite_server
  echo
  echo "1. Kept-alive connections, SQLite store, beside nginx answering a fixed POST"
  for connections in 256 1024; do
    for mode in initialize progress; do
      printf '%5d %-10s gm-server %s\n' "$connections" "$mode" "$(load "$url" "$mode" "$connections")"
      printf '%5d %-10s nginx     %s\n' "$connections" "$mode" \
        "$(load "http://127.0.0.1:$nginx_port" "$mode" "$connections")"
    done
  done
  stop "$server_pid" "$nginx_pid"
fi

if [[ " $parts " == *" 2 "* ]]; then
  sqlite_server
  port="${url##*:}"
  echo
  echo "2. 10,000 idle connections (from 127.0.0.2-5) while 256 clients are served"
  printf '   gm-server memory before: %s\n' "$(rss_mib "$server_pid")"
  printf '   256 progress, no idle    %s\n' "$(load "$url" progress 256)"
  hold "$port" 10000 127.0.0.2 127.0.0.3 127.0.0.4 127.0.0.5
  printf '   memory with 10,000 idle: %s\n' "$(rss_mib "$server_pid")"
  printf '   256 progress, 10k idle   %s\n' "$(load "$url" progress 256)"
  printf '   memory after the load:   %s\n' "$(rss_mib "$server_pid")"
  stop "$holder"
  stop "$server_pid"
fi

if [[ " $parts " == *" 3 "* ]]; then
  sqlite_server
  port="${url##*:}"
  echo
  echo "3. A fresh client's handshakes (one connection each), 3,000 idle connections from 127.0.0.2"
  handshakes() {
    for _ in $(seq 50); do
      curl -s -o /dev/null --max-time 5 -w '%{time_total}\n' -d "$handshake_form" "$url/initialize" ||
        echo 5
    done | sort -n | awk '{ t[NR] = $1 * 1000 } END {
      printf "p50 %.2f ms  p99 %.2f ms  max %.2f ms (%d handshakes)\n", t[int(NR / 2)], t[int(NR * 0.99)], t[NR], NR }'
  }
  printf '   without idle connections: %s\n' "$(handshakes)"
  hold "$port" 3000 127.0.0.2
  printf '   with 3,000 idle:          %s\n' "$(handshakes)"
  stop "$holder"
  stop "$server_pid"
fi

if [[ " $parts " == *" 4 "* ]]; then
  echo
  echo "4. Progress reports to one PostgreSQL from 256 connections: N gm-server processes on one port"
  PG_SETTINGS="-c shared_buffers=256MB -c max_wal_size=4GB" \
    bash "$root/scripts/throwaway-postgres.sh" start "$work/pg"
  pg_url="$(cat "$work/pg/url")"
  cores="$(nproc)"
  start_server --db "$pg_url" --listen 127.0.0.1:0
  port="${url##*:}"
  psql -q "$pg_url" -c "$(players_sql "generate_series(1, $players) AS n")" \
    -c "SELECT setval(pg_get_serial_sequence('players', 'player_id'), $players)" >/dev/null
  stop "$server_pid"
  start_server --db "$pg_url" --listen "127.0.0.1:$port"
  printf '   1 process, %2d connections (the default)  %s\n' "$cores" "$(load "$url" progress 256)"
  stop "$server_pid"
  for processes in 1 2 4; do
    started=()
    for _ in $(seq "$processes"); do
      start_server --db "$pg_url" --listen "127.0.0.1:$port" --share-port --db-connections 64
      started+=("$server_pid")
    done
    printf '   %d process(es), 64 connections each     %s\n' "$processes" "$(load "$url" progress 256)"
    stop "${started[@]}"
  done
  # The floor: the same upsert, one transaction each, from as many clients.
  cat > "$work/progress.sql" <<SQL
\set player random(1, $players)
\set level random(1, 50)
INSERT INTO progress_tallies (player_id, step_name, status, step_count, step_duration_s, updated_ms)
VALUES (:player, 'L' || lpad(:level::text, 3, '0'), 1, 1, 31, 0)
ON CONFLICT (player_id, step_name, status) DO UPDATE SET
  step_count = progress_tallies.step_count + excluded.step_count,
  step_duration_s = progress_tallies.step_duration_s + excluded.step_duration_s,
  updated_ms = excluded.updated_ms;
SQL
  seconds="${duration%s}"
  floor="$(pgbench -n -c 256 -j "$threads" -T "$seconds" -f "$work/progress.sql" "$pg_url" 2>/dev/null |
    awk '/^tps/ { tps = $3 } /latency average/ { latency = $4 }
         END { printf "%.0f (mean latency %s ms)", tps, latency }')"
  printf '   pgbench floor, 256 clients: %s transactions/s\n' "$floor"
fi
