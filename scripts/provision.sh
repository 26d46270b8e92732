#!/usr/bin/env bash
# Lays out the app-data folder in the user's home before the host starts:
# the folders, first versions of the data files (never over a user's own),
# and fresh page files in web/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder="${HOME:?HOME must be set}/APPDATA_QUORVEL"

mkdir -p "$folder/Notes" "$folder/Dict" "$folder/data" "$folder/web/img"

# Writes a data file only when the user has none.
provide() {
  local path="$folder/data/$1"
  [[ -e "$path" ]] && return 0
  printf '%s' "$2" > "$path"
}

provide settings.json '{
    "app": {
        "log": "all"
    },
    "terminal": {
        "Shell": "auto"
    }
}'
provide info.json '{
    "LastWorkspace": null
}'
provide keybinds.json '{
    "save": {
        "keyBind": "Ctrl+S",
        "command": "save"
    },
    "run": {
        "keyBind": "F5",
        "command": "run"
    },
    "newFile": {
        "keyBind": "Ctrl+Alt+N",
        "command": "newFile"
    },
    "openFolder": {
        "keyBind": "Ctrl+Shift+O",
        "command": "openFolder"
    },
    "openFile": {
        "keyBind": "Ctrl+O",
        "command": "openFile"
    },
    "togglePanel": {
        "keyBind": "Ctrl+J",
        "command": "togglePanel"
    }
}'
provide mcu.json '{
    "RP2040": {
        "upload_command": "cp {file} /media/$(whoami)/RPI-RP2/"
    },
    "ESP32": {
        "upload_command": "esptool.py --chip esp32 --port {port} --baud 460800 write_flash -z 0x1000 {file}"
    },
    "ESP8266": {
        "upload_command": "esptool.py --chip esp8266 --port {port} --baud 115200 write_flash 0x0 {file}"
    },
    "ATmega328P": {
        "upload_command": "avrdude -p atmega328p -c arduino -P {port} -b 115200 -U flash:w:{file}:i"
    },
    "STM32F103": {
        "upload_command": "stm32flash -w {file} -v -g 0x0 {port}"
    }
}'

# The page: the built front end when there is one, else a page that shows
# the bridge is alive.
web="$folder/web"
find "$web" -mindepth 1 -maxdepth 1 ! -name img -exec rm -rf {} +
if [[ -f "$root/page/dist/index.html" ]]; then
  cp -R "$root/page/dist/." "$web/"
else
  cat > "$web/index.html" <<'HTML'
<!doctype html>
<meta charset="utf-8">
<title>Quorvel</title>
<script src="/bridge.js"></script>
<p id="state">Connecting to the host…</p>
<script>
  quorvel.ready.then(() => quorvel.call("get_cwd")).then(
    (folder) => { document.getElementById("state").textContent = "The host is alive in " + folder; },
    (error) => { document.getElementById("state").textContent = "The host answered: " + error.message; });
</script>
HTML
fi
echo "Provisioned $folder"
