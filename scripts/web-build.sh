#!/usr/bin/env bash
# What `make web` runs once the packages are in: the libraries (scripts/web-deps.sh),
# then the game under emcmake, then each file the page loads compressed beside itself
# (.gz, .br) for a server that sends a compressed copy when the browser accepts one.
#
#   scripts/web-build.sh TREE OUT     (CMake's tree, the served folder)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
tree="${1:?usage: web-build.sh TREE OUT}"
out="${2:?usage: web-build.sh TREE OUT}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"  # where emscripten finds acorn

deps="$(bash "$root/scripts/web-deps.sh" | paste -sd ';')"
emcmake cmake -S "$root" -B "$tree" -G Ninja -DBRIXEL_WEB=ON -DBRIXEL_WERROR=ON \
  -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_CXX_FLAGS_MINSIZEREL="-Oz -g0 -DNDEBUG" \
  -DBRIXEL_WEB_DEPS="$deps" -DBRIXEL_WEB_OUTPUT="$out" >/dev/null
cmake --build "$tree" -j "${JOBS:-$(nproc)}"

for file in "$out"/*; do
  case "$file" in
    # game.json is the server's to write (scripts/run-web.sh); a compressed copy would go stale.
    *.gz | *.br | */game.json) continue ;;
  esac
  if [ ! -f "$file.br" ] || [ "$file" -nt "$file.br" ]; then
    gzip -9 -k -f -n "$file"
    brotli -q 11 -f -o "$file.br" "$file"
    # The copies carry the file's own time to the nanosecond, so an unchanged file is
    # not compressed again (brotli keeps whole seconds only).
    touch -r "$file" "$file.gz" "$file.br"
  fi
done
echo "web: the page is $out/index.html (serve the folder over http, e.g. make run-web)" >&2
