#!/usr/bin/env bash
# Builds the host and its test suites with sanitizers and runs the suites:
#   scripts/sanitize.sh address   AddressSanitizer + UndefinedBehaviorSanitizer (build-asan)
#   scripts/sanitize.sh thread    ThreadSanitizer (build-tsan)
# Every report fails the run. The page's browser tests are not repeated here.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

case "${1:-}" in
  address) sanitizers="address,undefined"; folder=build-asan ;;
  thread) sanitizers="thread"; folder=build-tsan ;;
  *) echo "usage: $0 address|thread" >&2; exit 2 ;;
esac

cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DCMAKE_UNITY_BUILD=ON -DQUORVEL_SANITIZE="$sanitizers" -DQUORVEL_BENCH=OFF >/dev/null
cmake --build "$folder" -j"$(nproc 2>/dev/null || echo 2)"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
cd "$folder"
ctest --output-on-failure -j"$(nproc 2>/dev/null || echo 2)" -E '^page_end_to_end$'
