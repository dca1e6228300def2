#!/usr/bin/env bash
# Builds the program, its tests and benchmarks, plain and with the address and undefined
# behaviour sanitizers, and runs every test in both builds.
set -euo pipefail
cd "$(dirname "$0")"
scripts/require-packages program tests package

jobs=$(nproc)
for build in release sanitize; do
  options=(-DZK_WERROR=ON)
  [ "$build" = sanitize ] && options+=(-DZK_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo)
  echo "== $build build"
  cmake -S . -B "build/$build" -G Ninja "${options[@]}" >/dev/null
  ninja -C "build/$build"
  ctest --test-dir "build/$build" --output-on-failure -j "$jobs"
done
