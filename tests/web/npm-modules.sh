#!/usr/bin/env bash
# Installs the browser test's npm packages (package-lock.json: playwright-core, which
# drives Debian's chromium and downloads no browser) once per lock into the user's
# cache, outside the checkout, and prints the folder that holds node_modules. A second
# run, or another clone with the same lock, only checks. npm reaches nothing but its
# registry; its own download cache (~/.npm) is used first.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
lock_hash="$(cat "$here/package.json" "$here/package-lock.json" "$here/.npmrc" | sha256sum | cut -c1-12)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/brixel-fight/browser-test"
target="$cache/$lock_hash"

if [ ! -f "$target/.complete" ]; then
  mkdir -p "$cache"
  scratch="$(mktemp -d "$cache/.install-XXXXXX")"
  trap 'rm -rf "$scratch"' EXIT
  cp "$here/package.json" "$here/package-lock.json" "$here/.npmrc" "$scratch/"
  echo "npm-modules: installing $(cd "$scratch" && node -p 'Object.entries(require("./package.json").dependencies).map(e => e.join("@")).join(" ")') into $target" >&2
  (cd "$scratch" && npm ci --prefer-offline --no-audit --no-fund --loglevel=error >&2)
  touch "$scratch/.complete"
  # Whole or not at all: a stopped install leaves nothing that looks finished.
  rm -rf "$target"
  mv "$scratch" "$target"
  trap - EXIT
fi
printf '%s\n' "$target"
