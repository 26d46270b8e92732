"""The baseline for list_files_bench: a plain walker that builds the same
folder tree as listFiles (os.scandir, links followed), dumps it as JSON and
appends it to a log file, as one entry."""
import json
import os
import sys


def tree(folder):
    nodes = []
    with os.scandir(folder) as entries:
        for entry in entries:
            path = os.path.join(folder, entry.name)
            if entry.is_file():
                nodes.append({"name": entry.name, "type": "file", "path": path})
            elif entry.is_dir():
                nodes.append({"name": entry.name, "type": "folder", "path": path,
                              "children": tree(path), "expanded": False})
    return nodes


def main():
    folder, log_path = sys.argv[1], sys.argv[2]
    files = tree(folder)
    with open(log_path, "a", encoding="utf-8") as log:
        log.write(" $1 $py $sent dicts  $" + json.dumps(files) + " $False\n")


if __name__ == "__main__":
    main()
