#!/usr/bin/env bash
# The deb-src entries for the Debian archives among apt's sources read on stdin, in the
# same form: deb822 stanzas (a .sources file) or one-line entries (sources.list). Entries
# of a third party's archive are left out: it may serve no sources, and apt-get update
# would then fail.
#
#   scripts/deb-src-entries.sh deb822|list < SOURCES
set -euo pipefail

case "${1:-}" in
  deb822)
    # Paragraph by paragraph: each stanza whose URIs name a Debian archive, as deb-src.
    awk -v RS= -v ORS='\n\n' '/(^|\n)URIs:[^\n]*debian/' | sed -E 's/^Types:.*/Types: deb-src/'
    ;;
  list) sed -nE '/debian/s/^[[:space:]]*deb[[:space:]]+/deb-src /p' ;;
  *)
    echo "usage: deb-src-entries.sh deb822|list < SOURCES" >&2
    exit 2
    ;;
esac
