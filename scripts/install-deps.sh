#!/usr/bin/env bash
# Installs the Debian packages the build, tests and benchmarks need; with an
# argument, those of one extra make target instead:
#   install-deps.sh          build, tests, benchmarks (make test, make bench)
#   install-deps.sh clang    the clang++ build (make test-clang)
#   install-deps.sh format   clang-format (make format)
#   install-deps.sh bench    nginx (the floor of gm-server's load script), curl, python3
#   install-deps.sh web      the browser build (make web): emscripten, what builds the
#                            libraries from Debian's source packages (scripts/web-deps.sh),
#                            the header-only libraries, the font the game packs and
#                            fontTools (which cuts it to the game's glyphs), and gzip and
#                            brotli for the precompressed files
#   install-deps.sh browser  chromium, and Node.js with npm unless an npm is on PATH
#                            (the browser test, tests/web)
#   install-deps.sh fonts    fontTools, which reads the font's metrics (make font-metrics)
# Only missing packages are installed, so a warm run costs a dpkg query.
set -euo pipefail

case "${1:-}" in
    "") ;;
    clang) extra=(clang) ;;
    format) extra=(clang-format) ;;
    bench) extra=(nginx-light curl python3) ;;
    web)
        extra=(emscripten cmake ninja-build make dpkg-dev tcl libglm-dev libfmt-dev
            nlohmann-json3-dev libstb-dev libfast-float-dev fonts-dejavu-core python3-fonttools
            gzip brotli)
        ;;
    # A Node.js installed some other way (with its own npm) is kept: Debian's npm
    # would want Debian's nodejs in its place.
    browser)
        extra=(chromium sqlite3)
        command -v npm >/dev/null || extra+=(nodejs npm)
        ;;
    fonts) extra=(python3-fonttools fonts-dejavu-core) ;;
    *)
        echo "install-deps.sh: unknown package group '$1' (use clang, format, bench, web, browser or fonts)" >&2
        exit 2
        ;;
esac

packages=(
  # toolchain
  g++ cmake ninja-build pkg-config make
  # libraries
  libglm-dev libfmt-dev nlohmann-json3-dev libsqlite3-dev
  libcurl4-openssl-dev libssl-dev libcpp-httplib-dev libbullet-dev
  # gm-server: Asio and Beast, PostgreSQL's client library and a server for its tests
  libboost1.81-dev libpqxx-dev postgresql-15
  # the window: SDL2, OpenGL through libepoxy, fonts, PNG files
  libsdl2-dev libfreetype-dev libepoxy-dev libstb-dev fonts-dejavu-core
  # the shaders checked in both GLSL dialects (desktop GL 3.3, GLES 3.0 for WebGL 2)
  glslang-tools
  # Mesa's software renderer and a virtual display, for windowless GL tests
  libgl1-mesa-dri libegl-mesa0 libglx-mesa0 xvfb xauth
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev sqlite3 wrk ca-certificates
)
if [ -n "${1:-}" ]; then
  packages=("${extra[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}" >&2
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
