#!/usr/bin/env bash
# Installs what is missing, builds, provisions the app-data folder and starts
# the host. The page opens in an app window; without one, open the URL that
# the host prints on standard error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
"$root/scripts/provision.sh" >&2
exec "$root/build/quorvel"
