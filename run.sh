#!/usr/bin/env bash
# Builds Tessaron and starts it.
set -euo pipefail
cd "$(dirname "$0")"
Tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target tessaron
cd build && exec ./tessaron "$@"
