#!/usr/bin/env bash
# Installs what is missing, builds the game optimised and starts it. Arguments go to the game
# (try --help; --headless runs without a window). With no arguments and no display to open a window
# on, it shows the game anyway: the autopilot drives level 1 headless and leaves pictures of the run.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target stuntdrive
game=build/release/app/stuntdrive
if [[ $# -eq 0 && -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  shots="$PWD/build/release/autoplay-pictures"
  rm -rf "$shots"
  echo "No display here, so the autopilot plays level 1 headless; its pictures go to $shots"
  status=0
  mkdir -p "$shots"
  # The game's own log goes to a file beside the pictures, so the run's progress reads plainly.
  "$game" --headless --autoplay --level 1 --vehicle Car1 --shots "$shots" 2>"$shots/log.txt" || status=$?
  echo
  echo "Pictures of the run: $shots (the game's log: $shots/log.txt)"
  echo "To play yourself, run tools/play.sh where a display is (it opens the game's window);"
  echo "tools/play.sh --help lists the options, --autoplay among them."
  exit "$status"
fi
exec "$game" "$@"
