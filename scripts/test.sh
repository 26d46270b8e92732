#!/usr/bin/env bash
# Installs what is missing (with the test tools), builds, and runs every test:
# the host's suites and the page's end-to-end tests, all under CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" --with-test-tools
"$root/scripts/build.sh"
cd "$root/build"
ctest --output-on-failure -j"$(nproc 2>/dev/null || echo 2)" "$@"
