#!/usr/bin/env bash
# A PostgreSQL cluster of its own for tests and benchmarks, in a folder of its
# own, reached only through a socket in that folder:
#   throwaway-postgres.sh start DIR   initdb and start; writes the URL to DIR/url
#   throwaway-postgres.sh stop DIR    stops it and removes DIR
# As root, the cluster runs as the postgres user (through runuser). Extra
# settings for the server go in PG_SETTINGS ("-c name=value ...").
set -euo pipefail

bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
[ -x "$bin/initdb" ] || { echo "throwaway-postgres.sh: PostgreSQL is missing: bash scripts/install-deps.sh" >&2; exit 1; }
action="${1:-}"
dir="${2:-}"
[ -n "$dir" ] || { echo "usage: throwaway-postgres.sh start|stop DIR" >&2; exit 2; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

stop_cluster() {
  if [ -d "$dir/data" ]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

case "$action" in
  start)
    # A cluster left behind by a run that was cut short is stopped first.
    stop_cluster
    mkdir -p "$dir"
    user="$(id -un)"
    if [ "$(id -u)" -eq 0 ]; then
      chown postgres: "$dir"
      user=postgres
    fi
    as_owner "$bin/initdb" -D "$dir/data" -U "$user" --auth=trust -E UTF8 >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
    # No TCP: the socket in this folder is the only way in.
    as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
      -o "-c listen_addresses= -c unix_socket_directories=$dir -c max_connections=300 ${PG_SETTINGS:-}" \
      start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
    printf 'postgresql:///postgres?host=%s&user=%s\n' "$dir" "$user" >"$dir/url"
    ;;
  stop)
    stop_cluster
    ;;
  *)
    echo "usage: throwaway-postgres.sh start|stop DIR" >&2
    exit 2
    ;;
esac
