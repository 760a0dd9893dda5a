#!/usr/bin/env bash
# Sets up, builds (release) and starts Velmora; arguments are passed on to the program.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF >/dev/null
cmake --build build/release --target velmora
exec build/release/velmora "$@"
