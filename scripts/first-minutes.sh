#!/usr/bin/env bash
# A fresh player's first minutes as a strip of frames in docs/first-minutes/: the
# game from a clean data folder, seed 3, a 540x960 phone window, the scripted player
# winning (the golden images' fight), drawn offline. Rerun it after a change to the
# game's look or timing (make first-minutes); the moments are simulated seconds of
# that fight (the golden moments of tests/golden/moments.json and the start of level 2).
#
#   scripts/first-minutes.sh [BUILD_DIR]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
fight_bin="$build/src/app/game/brixel-fight"
out="$root/docs/first-minutes"

say() { echo "first-minutes: $*" >&2; }

# shellcheck source=scripts/local-server.sh
source "$root/scripts/local-server.sh"
require_built first-minutes "$fight_bin"

# name, second, what it shows
moments=(
  "01-loading 0.05 the loading panel while the game starts"
  "02-first-move 1.267 the first turn: three moves to pick from"
  "03-tap-hint 1.983 the gauge swinging, the hand showing where to tap"
  "04-first-hit 3.017 the first blow lands: sparks, hit-stop, the bot's bar falls"
  "05-knockout 36.267 the finishing blow: slow motion, the camera swung round to the fall"
  "06-payout 39.583 victory: the coins fly to the counter"
  "07-level-2 42.75 level 2 begins at noon"
)

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$out"
page="$out/README.md"
{
  echo "# A fresh player's first minutes"
  echo
  echo "Made by \`scripts/first-minutes.sh\` (seed 3, 540×960, a clean data folder)."
  echo
  echo "| Frame | At | What it shows |"
  echo "|---|---|---|"
} >"$page"
for moment in "${moments[@]}"; do
  read -r name at what <<<"$moment"
  # Each frame is a fresh launch: a data folder of its own, so no progress carries over.
  BRIXGM_SECRET_KEY=first-minutes SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$fight_bin" \
    --autoplay 2 --seed 3 --window 540x960 --game-id 1001 --tracker-url http://127.0.0.1:1 \
    --data-dir "$scratch/$name" --screenshot "$out/$name.png" --at "$at" >/dev/null 2>&1
  say "$name at $at s"
  echo "| ![$what]($name.png) | $at s | $what |" >>"$page"
done
say "frames and their page in $out"
