#!/usr/bin/env bash
# scripts/deb-src-entries.sh on both forms of apt's sources, each with a third party's
# archive beside Debian's: Debian's entries come back as deb-src, the third party's and
# comments do not.
set -euo pipefail

root="${1:?usage: deb-src-entries-test.sh ROOT}"
entries="$root/scripts/deb-src-entries.sh"
failures=0

expect() {
  local what=$1 expected=$2 actual=$3
  if [ "$expected" != "$actual" ]; then
    printf 'FAILED: %s\n--- expected\n%s\n--- got\n%s\n' "$what" "$expected" "$actual"
    failures=$((failures + 1))
  fi
}

deb822_in='Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
# a third party that serves no sources
URIs: https://deb.nodesource.com/node_20.x
Suites: nodistro
Components: main

Types: deb
URIs: http://security.debian.org/debian-security
Suites: bookworm-security
Components: main'
deb822_out='Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main contrib
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://security.debian.org/debian-security
Suites: bookworm-security
Components: main'
expect "deb822 stanzas" "$deb822_out" "$(printf '%s\n' "$deb822_in" | bash "$entries" deb822)"

list_in='# deb http://deb.debian.org/debian bookworm main (commented out)
deb http://deb.debian.org/debian bookworm main
  deb [arch=amd64] http://ftp.de.debian.org/debian bookworm-updates main
deb [signed-by=/etc/apt/keyrings/nodesource.gpg] https://deb.nodesource.com/node_20.x nodistro main
deb-src http://deb.debian.org/debian bookworm main
deb http://security.debian.org/debian-security bookworm-security main'
list_out='deb-src http://deb.debian.org/debian bookworm main
deb-src [arch=amd64] http://ftp.de.debian.org/debian bookworm-updates main
deb-src http://security.debian.org/debian-security bookworm-security main'
expect "sources.list lines" "$list_out" "$(printf '%s\n' "$list_in" | bash "$entries" list)"

if bash "$entries" yaml </dev/null 2>/dev/null; then
  echo "FAILED: an unknown form is accepted"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "deb-src entries: all good"
exit "$failures"
