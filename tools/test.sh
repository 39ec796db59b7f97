#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs the unit, end-to-end
# and fuzz tests.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
jobs=$(nproc)
cmake --preset ci
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"
# The fuzz targets need clang's libFuzzer; they build only what they test.
cmake --preset fuzz >/dev/null
if cmake --build --preset fuzz --target help | grep -q '^fuzz_targets'; then
  cmake --build --preset fuzz --target fuzz_targets -j "$jobs"
  ctest --preset fuzz -j "$jobs"
fi
