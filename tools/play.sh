#!/usr/bin/env bash
# Installs what is missing, builds the game optimised and starts it. Arguments go to the game
# (try --help; --headless runs without a window).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target stuntdrive
exec build/release/app/stuntdrive "$@"
