#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (every library instrumented with
# coverage, AddressSanitizer and UndefinedBehaviorSanitizer) and runs each for
# a while, printing each target's last coverage line.
# usage: scripts/fuzz.sh [seconds per target, default 60] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(fuzz_data_file fuzz_list_file fuzz_ini_file fuzz_settings fuzz_rokuyou fuzz_fortunes fuzz_youken_attr)
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUPA_FUZZ=ON >/dev/null
nice -n 10 cmake --build build-fuzz -j2 --target "${targets[@]}"
# The fuzzers write their files many times a second, each write flushed to
# disk; a memory-backed temporary folder keeps that from dominating the run.
tmp_base=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && tmp_base=/dev/shm
summary=()
for target in "${targets[@]}"; do
  corpus="build-fuzz/corpus/$target"
  artifacts="build-fuzz/crashes/$target/"
  mkdir -p "$corpus" "$artifacts"
  cp -n fuzz/seeds/"$target"/* "$corpus"/ 2>/dev/null || true
  log="build-fuzz/$target.log"
  echo "== $target (${seconds}s)"
  status=0
  TMPDIR="$tmp_base" QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    nice -n 10 "build-fuzz/fuzz/$target" "$corpus" -max_total_time="$seconds" -max_len=262144 \
    -rss_limit_mb=2048 -timeout=10 -artifact_prefix="$artifacts" >"$log" 2>&1 || status=$?
  last="$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)"
  if [ "$status" -ne 0 ]; then
    summary+=("$target: FAILED (exit $status), see $log and $artifacts — $last")
  else
    summary+=("$target: $last")
  fi
  echo "${summary[-1]}"
done
echo
echo "== summary"
printf '%s\n' "${summary[@]}"
