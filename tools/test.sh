#!/usr/bin/env bash
# Installs what is missing, checks that every program the tests and tools start comes from the package
# list, builds everything with warnings as errors and runs the unit and end-to-end tests, then the same
# tests once more under the sanitizers (the dev preset: ASan, UBSan, LSan), then the fuzz tests. Builds
# and tests use as many jobs as the cores this runs on (taskset narrows them).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
python3 tools/check_programs.py --quiet
jobs=$(nproc)
cmake --preset ci
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"
# The sanitizers: a finding aborts its test (or, for a leak, fails it at exit).
cmake --preset dev
cmake --build --preset dev -j "$jobs"
ctest --preset dev -j "$jobs"
# The fuzz targets need clang's libFuzzer; they build only what they test.
cmake --preset fuzz >/dev/null
if cmake --build --preset fuzz --target help | grep -q '^fuzz_targets'; then
  cmake --build --preset fuzz --target fuzz_targets -j "$jobs"
  ctest --preset fuzz -j "$jobs"
fi
