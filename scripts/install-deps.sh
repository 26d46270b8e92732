#!/usr/bin/env bash
# Installs the Debian packages Quorvel needs to build, run and test, and only
# those that are missing, so a second run takes a moment.
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  libboost-dev nlohmann-json3-dev libyaml-cpp-dev libserialport-dev
  libgtest-dev googletest
  python3 python3-yaml
)
# The page is built with Node.js; Debian's is used when the machine has none.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)
# End-to-end tests of the page run in Debian's Chromium.
if [[ "${1:-}" == "--with-test-tools" ]]; then
  packages+=(chromium clang libclang-rt-14-dev)
fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
