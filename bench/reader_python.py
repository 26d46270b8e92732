"""The per-line work of a port reader, in Python, for reader_bench.

Reads lines from a pseudo-terminal and, for each: reads the settings file for
the log level, appends the numbered line to a log file, and hands the line on.
Usage: reader_python.py <tty> <settings.json> <log file> <line count>
Prints "ready" once the port is open and "done <lines handed on>" at the end.
"""
import json
import os
import sys
import tty


def main():
    port, settings_path, log_path, count = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    fd = os.open(port, os.O_RDWR | os.O_NOCTTY)
    tty.setraw(fd)
    board = os.fdopen(fd, "rb", buffering=65536)
    handed_on = []
    print("ready", flush=True)
    number = 0
    for raw in board:
        line = raw.decode("utf-8", "ignore").strip()
        number += 1
        numbered = f"{number}$ {line}"
        with open(settings_path, encoding="utf-8") as settings:
            level = json.load(settings)["app"]["log"]
        if level != "off":
            with open(log_path, "a", encoding="utf-8") as log:
                log.write(f" ${number} $py $Line:  ${numbered} $False\n")
        handed_on.append(numbered)
        if number == count:
            break
    print(f"done {len(handed_on)}", flush=True)


main()
