#pragma once
// Renames and moves that never replace an existing entry.
#include <string>

namespace quorvel::workspace {

// Renames from to to in place; fails (EEXIST) when to exists already.
void rename_without_replacing(const std::string& from, const std::string& to);

// Moves the entry at entry_path (a file, a link, or a folder with everything
// in it) into folder under its own name. A folder named by both paths stays
// where it is. Across file systems the entry is copied (contents, permission
// bits, modification times, links as links) and the source removed after.
void move_into_folder(const std::string& entry_path, const std::string& folder);

}  // namespace quorvel::workspace
