#!/usr/bin/env bash
# Runs a command that opens an OpenGL window: under a virtual X display when
# xvfb-run is installed, else with SDL's offscreen driver (no display at all).
# Both give Mesa's software renderer, which draws the same pixels either way.
set -euo pipefail
if command -v xvfb-run >/dev/null 2>&1; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
fi
export SDL_VIDEODRIVER=offscreen
exec "$@"
