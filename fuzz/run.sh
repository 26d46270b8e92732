#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# over a copy of its seed corpus and its kept regressions. Fails when any
# target finds a crash, a hang or a memory blow-up; the input is kept in
# the build folder's fuzz-findings/<target>/.
#   fuzz/run.sh [seconds per target]      (default: FUZZ_SECONDS or 60)
#   FUZZ_BUILD_DIR   build folder (default build-fuzz)
#   FUZZ_BUILD_LOCK  a lock file to hold while building (shared machines)
#   FUZZ_TARGETS     the targets to run (default: all)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-${FUZZ_SECONDS:-60}}
build=${FUZZ_BUILD_DIR:-build-fuzz}
targets=(${FUZZ_TARGETS:-bridge_frame data_file yaml_document log_text shell_quoting})

build_step() {
  if [[ -n "${FUZZ_BUILD_LOCK:-}" ]]; then flock "$FUZZ_BUILD_LOCK" "$@"; else "$@"; fi
}
build_step env CC=clang CXX=clang++ cmake -S . -B "$build" -DQUORVEL_FUZZ=ON -DQUORVEL_TESTS=OFF \
  -DQUORVEL_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
build_step cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings="$build/fuzz-findings"
failed=()
for target in "${targets[@]}"; do
  program="$build/fuzz/fuzz_$target"
  mkdir -p "$work/$target" "$findings/$target"
  cp fuzz/corpus/"$target"/* "$work/$target"/
  options=(-timeout=10 -rss_limit_mb=2048 -artifact_prefix="$findings/$target/")
  # Every kept crash input first, each on its own, so a regression names itself.
  regressions=(fuzz/regressions/"$target"/*)
  if [[ -e "${regressions[0]}" ]]; then
    cp "${regressions[@]}" "$work/$target"/
    echo "== $target: replaying ${#regressions[@]} regression input(s)"
    if ! "$program" "${options[@]}" "${regressions[@]}" >"$work/$target.replay.log" 2>&1; then
      tail -n 40 "$work/$target.replay.log"
      failed+=("$target (regression)")
      continue
    fi
  fi
  echo "== $target: fuzzing for ${seconds}s"
  if "$program" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 "$work/$target" \
      >"$work/$target.log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|^#[0-9]+.*DONE' "$work/$target.log" || true
  else
    tail -n 60 "$work/$target.log"
    failed+=("$target")
  fi
done

if [[ ${#failed[@]} -gt 0 ]]; then
  echo "Fuzzing found failures in: ${failed[*]} (inputs in $findings)" >&2
  exit 1
fi
echo "Fuzzing: no failures in ${targets[*]}"
