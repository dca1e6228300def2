#!/usr/bin/env bash
# Builds the program and runs it in this terminal.
set -euo pipefail
cd "$(dirname "$0")"
scripts/require-packages program
cmake -S . -B build/run -G Ninja -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build/run zk_03_07 >/dev/null
exec build/run/zk_03_07 "$@"
