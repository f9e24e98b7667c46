#!/usr/bin/env bash
# Builds the third-party libraries of the browser build (SDL2, Bullet, FreeType,
# SQLite) for WebAssembly from Debian's own source packages, each into a cache folder
# outside the checkout named after the emscripten version, the package's Debian version
# and a hash of its recipe:
#   ${XDG_CACHE_HOME:-~/.cache}/brixel-fight/web-deps/emscripten-<v>/<package>-<version>-<recipe>/
# A library already there is not built again, so a second `make web`, or another clone
# on the same machine, only checks. Prints the folders, one a line, for CMAKE_PREFIX_PATH.
# emscripten's own ports are never used: they download at build time, and Debian's
# emscripten has its cache frozen.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"  # where emscripten finds acorn

emscripten_version="$(emcc -dumpversion)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/brixel-fight/web-deps/emscripten-$emscripten_version"
mkdir -p "$cache"
jobs="${JOBS:-$(nproc)}"
# Every library: small code over fast code (the page's download is the cost), no debug
# information, and C++ exceptions on, as the game uses them across Bullet's callbacks too.
common_flags="-Oz -g0 -fexceptions"

log() { echo "web-deps: $*" >&2; }
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# apt-get source reads deb-src entries; a fresh Debian has only deb ones. Adds the
# same archives and suites as the machine's own, in whichever form the machine uses.
ensure_source_entries() {
  if [ -n "$(apt-cache showsrc libsdl2 2>/dev/null)" ]; then
    return
  fi
  local sources=/etc/apt/sources.list.d
  if ls "$sources"/*.sources >/dev/null 2>&1; then
    log "adding deb-src entries beside $sources/*.sources"
    cat "$sources"/*.sources | bash "$here/deb-src-entries.sh" deb822 |
      as_root tee "$sources/brixel-fight-deb-src.sources" >/dev/null
  else
    log "adding deb-src lines beside /etc/apt/sources.list"
    cat /etc/apt/sources.list "$sources"/*.list 2>/dev/null | bash "$here/deb-src-entries.sh" list |
      as_root tee "$sources/brixel-fight-deb-src.list" >/dev/null
  fi
  as_root apt-get update -qq
}

# The Debian version apt-get source would fetch (the candidate's .dsc).
source_version() {
  apt-get source --print-uris -qq "$1" 2>/dev/null |
    sed -nE "s/.*'[[:space:]]+${1}_([^[:space:]]+)\\.dsc[[:space:]].*/\\1/p" | head -n 1
}

# Runs the package's recipe in a scratch folder and moves the result into place whole,
# so a build that stops half-way leaves nothing that looks finished.
build_package() {
  local package=$1 recipe=$2
  local version recipe_hash target scratch
  version="$(source_version "$package")"
  if [ -z "$version" ]; then
    log "apt-get source knows no '$package': is a deb-src entry missing?"
    exit 1
  fi
  recipe_hash="$( (declare -f "$recipe"; echo "$common_flags") | sha256sum | cut -c1-8)"
  target="$cache/$package-$version-$recipe_hash"
  echo "$target"
  if [ -f "$target/.complete" ]; then
    return
  fi
  log "building $package $version for WebAssembly into $target"
  scratch="$(mktemp -d "$cache/.build-$package-XXXXXX")"
  (
    cd "$scratch"
    apt-get source -qq "$package" >/dev/null 2>&1 || apt-get source "$package" >&2
    cd "$(find . -mindepth 1 -maxdepth 1 -type d | head -n 1)"
    "$recipe" "$scratch/prefix" >&2
  )
  touch "$scratch/prefix/.complete"
  rm -rf "$target"
  mv "$scratch/prefix" "$target"
  rm -rf "$scratch"
}

cmake_build() {
  local prefix=$1
  shift
  emcmake cmake -S . -B wasm-build -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_C_FLAGS_MINSIZEREL="$common_flags -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_MINSIZEREL="$common_flags -DNDEBUG" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build wasm-build -j "$jobs" >/dev/null
  cmake --install wasm-build >/dev/null
}

build_sdl2() {
  # Video, events, audio and timers; no threads (the browser's main loop drives it all).
  cmake_build "$1" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF
}

build_bullet() {
  cmake_build "$1" -DBUILD_CPU_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF \
    -DBUILD_CLSOCKET=OFF -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF
}

build_freetype() {
  # The game rasterises one TrueType font; no compressed or embedded-image fonts.
  cmake_build "$1" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

build_sqlite3() {
  local prefix=$1
  # The amalgamation is made by the source tree's own configure and tclsh, on the host.
  ./configure --disable-tcl >/dev/null
  make -j "$jobs" sqlite3.c >/dev/null
  mkdir -p "$prefix/include" "$prefix/lib"
  # One thread, no loadable extensions: the browser build has neither.
  # shellcheck disable=SC2086
  emcc $common_flags -DNDEBUG -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_MEMSTATUS=0 -c sqlite3.c -o sqlite3.o
  emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o
  cp sqlite3.h sqlite3ext.h "$prefix/include/"
}

ensure_source_entries
exec 9>"$cache/.lock"
flock 9  # another checkout building the same cache waits, then finds it built
rm -rf "$cache"/.build-*  # what a stopped build left; nobody else builds while we hold the lock
build_package libsdl2 build_sdl2
build_package bullet build_bullet
build_package freetype build_freetype
build_package sqlite3 build_sqlite3
