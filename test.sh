#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test, then
# fuzzes each reader of outside input for VELMORA_FUZZ_SECONDS each (default 30; 0 skips them),
# two at a time, from a fixed seed (VELMORA_FUZZ_SEED, default 1) so that a run on a fresh clone
# repeats the inputs a longer run from the same seed has already tried; a random seed
# (VELMORA_FUZZ_SEED=0) is for searching further.
# Exits non-zero on any failing test, sanitizer report or fuzzer finding.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_WERROR=ON >/dev/null
cmake --build build/asan
ctest --test-dir build/asan --output-on-failure -j2 "$@"

fuzz_seconds="${VELMORA_FUZZ_SECONDS:-30}"
fuzz_seed="${VELMORA_FUZZ_SEED:-1}"
if [ "$fuzz_seconds" -gt 0 ]; then
  fuzz_targets=(fuzz_tagsxml fuzz_chapters fuzz_inforeport fuzz_coverarts fuzz_inifile fuzz_lastlist fuzz_tmdbparse)
  cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DVELMORA_FUZZ=ON -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF >/dev/null
  cmake --build build/fuzz -j2 --target fuzz_all
  fuzz_root="$PWD/build/fuzz"
  fuzz_dicts="$PWD/fuzz/dict"
  rm -rf "$fuzz_root/seeds" "$fuzz_root/run" "$fuzz_root/artifacts"
  bash fuzz/make_seeds.sh "$fuzz_root/seeds"
  # The settings and last-list writers sync every file they save: their files go to a folder in
  # memory where there is one, removed afterwards even when a finding ended a fuzzer early.
  fuzz_tmp="$(mktemp -d /dev/shm/velmora-fuzz.XXXXXX 2>/dev/null || mktemp -d "$fuzz_root/tmp.XXXXXX")"
  trap 'rm -rf "$fuzz_tmp"' EXIT

  # One fuzzer per core. Each runs in a folder of its own under build/fuzz, so whatever libFuzzer
  # writes into its working folder stays there; the corpus grows from one run to the next.
  run_fuzzer() {
    local name="$1" dir="$fuzz_root/run/$1"
    mkdir -p "$dir" "$fuzz_root/corpus/$name" "$fuzz_root/artifacts/$name"
    (cd "$dir" && TMPDIR="$fuzz_tmp" "$fuzz_root/fuzz/$name" -max_total_time="$fuzz_seconds" -seed="$fuzz_seed" -timeout=10 \
      -rss_limit_mb=1536 -print_final_stats=1 -artifact_prefix="$fuzz_root/artifacts/$name/" \
      -dict="$fuzz_dicts/${name#fuzz_}.dict" \
      "$fuzz_root/corpus/$name" "$fuzz_root/seeds/${name#fuzz_}" >"$dir/output.log" 2>&1)
  }
  report_fuzzer() {
    local name="$1" status="$2" log="$fuzz_root/run/$1/output.log"
    if [ "$status" -eq 0 ]; then
      echo "$name: $(grep -m1 '^Done ' "$log" || echo 'done')"
    else
      echo "$name: FINDING (exit $status), input kept in $fuzz_root/artifacts/$name/"
      grep -v '^#[0-9]' "$log" | tail -n 40
    fi
  }
  declare -A fuzz_pid_name=()
  fuzz_failed=0
  collect_one() {
    local pid status=0
    wait -n -p pid "${!fuzz_pid_name[@]}" || status=$?
    report_fuzzer "${fuzz_pid_name[$pid]}" "$status"
    [ "$status" -eq 0 ] || fuzz_failed=1
    unset "fuzz_pid_name[$pid]"
  }
  for name in "${fuzz_targets[@]}"; do
    run_fuzzer "$name" &
    fuzz_pid_name[$!]="$name"
    if [ "${#fuzz_pid_name[@]}" -ge 2 ]; then
      collect_one
    fi
  done
  while [ "${#fuzz_pid_name[@]}" -gt 0 ]; do
    collect_one
  done
  if [ "$fuzz_failed" -ne 0 ]; then
    echo "Fuzzing found faults; each log is build/fuzz/run/<target>/output.log" >&2
    exit 1
  fi
fi
