#pragma once
// The page's path-based file operations. Each catches the failures of its
// own steps and answers them in its reply (with the error entry in the log),
// except where noted.
#include "common/json.h"

namespace quorvel::workspace {

// {"success": true} | {"success": false, "message": <failure text>}
json saveFile(const json& content, const json& file_path);

// {"success": true, "files": <folder tree>} | {"success": false, "error": <failure text>}
json listFiles(const json& directory);

// {"success": 1} moved, {"success": 2} onfile is not a folder, {"success": 3, "message": <failure text>}
json moveFile(const json& initfile, const json& onfile);

// {"success": true, "content": <text>} | {"success": false, "message": <failure text>}
json loadFile(const json& file_path);

// Creates path/fileName holding "Lets get to coding!"; an existing file is refused, never emptied.
json makeFile(const json& path, const json& fileName);

// Creates path/NewFolder with every folder above it; an existing folder counts as success.
json makeFolder(const json& path);

// {"success": true, "content": <text>} | {"success": false, "error": <failure text>}; name is unused.
json readFile(const json& path, const json& name);

// {"success": true, "newPath": <path>} | {"success": false, "message": <failure text>}, without the
// error entry. oldPath "NFOLDER" or "DFOLDER" renames oldName inside the notes or dictionaries folder.
json renameFile(const json& newName, const json& oldPath, const json& oldName);

// Removes a file or link; a folder goes with all its content, and a failure part-way through
// removing a folder is not caught.
json deleteFile(const json& path);

}  // namespace quorvel::workspace
