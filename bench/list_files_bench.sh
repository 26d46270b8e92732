#!/bin/sh
# Builds and runs list_files_bench. Pinned to one core with taskset by default
# (the host it starts, find and python inherit the pinning); --unpinned runs
# it on all cores. Usage: bench/list_files_bench.sh [--unpinned] [rounds]
set -e
cd "$(dirname "$0")/.."
pin="taskset -c 1"
if [ "$1" = "--unpinned" ]; then pin=""; shift; fi
flock /tmp/quorvel-build.lock cmake --build build --target quorvel list_files_bench -j2 >/dev/null
exec $pin ./build/bench/list_files_bench "$@"
