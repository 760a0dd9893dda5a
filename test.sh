#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test, then
# fuzzes the tags XML reader for VELMORA_FUZZ_SECONDS (default 30; 0 skips it).
# Exits non-zero on any failing test, sanitizer report or fuzzer finding.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_WERROR=ON >/dev/null
cmake --build build/asan
ctest --test-dir build/asan --output-on-failure -j2 "$@"

fuzz_seconds="${VELMORA_FUZZ_SECONDS:-30}"
if [ "$fuzz_seconds" -gt 0 ]; then
  cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DVELMORA_FUZZ=ON -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF >/dev/null
  cmake --build build/fuzz --target fuzz_tagsxml
  bash fuzz/make_seeds.sh build/fuzz/seeds
  mkdir -p build/fuzz/corpus build/fuzz/artifacts
  build/fuzz/fuzz/fuzz_tagsxml -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix=build/fuzz/artifacts/ build/fuzz/corpus build/fuzz/seeds
fi
