#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while.
# usage: scripts/fuzz.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
seconds="${1:-60}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRUPA_BUILD_TESTS=OFF -DRUPA_BUILD_BENCH=OFF
cmake --build build-fuzz -j"$(nproc)" --target fuzz_data_file fuzz_list_file
for target in fuzz_data_file fuzz_list_file; do
  corpus="build-fuzz/corpus/$target"
  mkdir -p "$corpus"
  cp -n fuzz/seeds/"$target"/* "$corpus"/ 2>/dev/null || true
  QT_QPA_PLATFORM=offscreen "build-fuzz/fuzz/$target" "$corpus" -max_total_time="$seconds" -rss_limit_mb=4096
done
