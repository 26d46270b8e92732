#!/usr/bin/env bash
# Checks the provisioning script: the layout, data files that hold what the
# host relies on in the host's own written form, a user's files kept on a
# second run, and page files refreshed.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
folder="$home/APPDATA_QUORVEL"
failures=0
check() { if ! eval "$2"; then echo "FAILED: $1"; failures=$((failures + 1)); fi; }

HOME="$home" "$root/scripts/provision.sh" >/dev/null
for path in Notes Dict data web web/img; do check "folder $path" "[[ -d '$folder/$path' ]]"; done
check "start page" "[[ -f '$folder/web/index.html' ]]"

python3 - "$folder/data" <<'PY' || failures=$((failures + 1))
import json, sys, collections
folder = sys.argv[1]
def load(name):
    text = open(f"{folder}/{name}").read()
    value = json.loads(text, object_pairs_hook=collections.OrderedDict)
    assert text == json.dumps(value, indent=4), f"{name} is not in the data file form"
    return value
settings = load("settings.json")
assert "log" in settings["app"] and settings["terminal"]["Shell"] == "auto", settings
assert load("info.json") == {"LastWorkspace": None}
bindings = load("keybinds.json")
assert isinstance(bindings, dict)
for action in ("save", "run", "newFile", "openFolder"):
    assert any(isinstance(b, dict) and b.get("command") == action and list(b) == ["keyBind", "command"]
               for b in bindings.values()), action
mcu = load("mcu.json")
assert "$(whoami)" in mcu["RP2040"]["upload_command"]
assert all(isinstance(chip["upload_command"], str) for chip in mcu.values())
PY

printf '{"app": {"log": "off"}, "terminal": {"Shell": "zsh"}}' > "$folder/data/settings.json"
echo stale > "$folder/web/stale.js"
echo picture > "$folder/web/img/shown.png"
HOME="$home" "$root/scripts/provision.sh" >/dev/null
check "settings kept" "grep -q zsh '$folder/data/settings.json'"
check "stale page file removed" "[[ ! -e '$folder/web/stale.js' ]]"
check "shown picture kept" "[[ -f '$folder/web/img/shown.png' ]]"

if [[ $failures -ne 0 ]]; then exit 1; fi
echo "provisioning: all checks passed"
