#!/usr/bin/env bash
# Requests per second of gm-server under wrk: handshakes, progress reports and
# a mix of both, each over keep-alive connections. Not part of CI.
#   bench/server_rps.sh [path/to/gm-server]   (default: build/server/gm-server)
# DURATION (default 10s), CONNECTIONS (a list, default "16 256") and THREADS (4)
# tune the load. SLOW=N adds N slow clients during every run, each sending one
# byte every 2 s and reconnecting when cut off, as a slow-connection attack does.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
binary="${1:-$here/../build/server/gm-server}"
duration="${DURATION:-10s}"
connection_counts="${CONNECTIONS:-16 256}"
threads="${THREADS:-4}"
slow="${SLOW:-0}"
command -v wrk >/dev/null || { echo "wrk is missing: bash scripts/install-deps.sh" >&2; exit 1; }
[ -x "$binary" ] || { echo "no gm-server at $binary (build the gm-server target)" >&2; exit 1; }

work="$(mktemp -d)"
server_pid=""
slow_pids=()
cleanup() {
  for pid in "${slow_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

game_id=4242
secret="bench-secret"
cat > "$work/games.json" <<JSON
{"games": [{"gameId": $game_id, "secretKey": "$secret", "minClientVersion": 1.0,
            "gameSettings": {"trackProgress": true, "liveTuneEnabled": true},
            "remoteSettings": {"idfaAuthorizationInterval": 3},
            "abTest": {"id": 1, "groupCount": 2}}]}
JSON

"$binary" --games "$work/games.json" --db "$work/gm.db" --listen 127.0.0.1:0 \
  > "$work/stdout" 2> "$work/stderr" &
server_pid=$!
for _ in $(seq 100); do
  grep -q '^listening on ' "$work/stdout" 2>/dev/null && break
  sleep 0.05
done
url="$(sed -n 's/^listening on //p' "$work/stdout")"
[ -n "$url" ] || { echo "gm-server did not start:" >&2; cat "$work/stderr" >&2; exit 1; }

common="clientApiVersion=1.2&secretKey=$secret&gameId=$game_id"
player_id="$(curl -sf -d "$common&platform=2&environment=3&deviceId=bench-progress&userAge=0&lang=English&deviceModel=Bench&deviceOs=Linux&clientVersion=1.4" \
  "$url/initialize" | sed -E 's/.*"playerId":([0-9]+).*/\1/')"

port="${url##*:}"
slow_client() {
  while true; do
    exec 3<>"/dev/tcp/127.0.0.1/$port" || { sleep 1; continue; }
    for byte in P O S T " " / i n i t i a l i z e " " H T T P / 1 . 1; do
      printf '%s' "$byte" >&3 2>/dev/null || break
      sleep 2
    done
    exec 3>&-
  done
}
for _ in $(seq "$slow"); do
  slow_client &
  slow_pids+=($!)
done

echo "gm-server at $url, $threads wrk threads, $duration each, $slow slow clients"
for connections in $connection_counts; do
  for mode in initialize progress mixed; do
    printf '%4d connections %-10s ' "$connections" "$mode"
    wrk -t "$threads" -c "$connections" -d "$duration" -s "$here/server_rps.lua" "$url" \
      -- "$mode" "$game_id" "$secret" "$player_id" | tail -n 1
  done
done
