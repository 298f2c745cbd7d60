#!/usr/bin/env bash
# Sets up, builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer, and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
# The sources keep the project's formatting: a change that does not is named here.
unformatted=$(git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run 2>&1 | grep -o '^[^:]*\.\(cpp\|h\):' | sort -u || true)
if [ -n "$unformatted" ]; then
  echo "test.sh: these files differ from .clang-format (run clang-format -i on them):"
  echo "$unformatted"
  exit 1
fi
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRUPA_SANITIZE=ON -DRUPA_BUILD_BENCH=ON
cmake --build build-test -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build-test
ctest --output-on-failure -j"$(nproc)"
