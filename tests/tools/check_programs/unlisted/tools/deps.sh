#!/usr/bin/env bash
# A tree's package list, in the form of the project's own: it starts programs of packages missing here.
set -euo pipefail
packages=(cmake python3 xvfb)
if [[ ${1:-} == --list ]]; then
  printf '%s\n' "${packages[@]}"
fi
