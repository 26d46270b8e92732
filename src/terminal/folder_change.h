#pragma once
// The terminal's "cd": pure path work on the text as typed. No process runs
// and no shell syntax is read: quotes, variables and "&&" are part of the name.
#include <string>
#include <string_view>

namespace quorvel::terminal {

struct FolderChange {
  bool accepted;
  std::string output;  // the new working folder, or "No such directory: <path>"
};

// Moves virtual_cwd to folder_text (what followed "cd ") when it names an
// existing folder, links followed.
FolderChange change_folder(std::string_view folder_text);

// "." and ".." parts and doubled separators folded away as text; links are
// not resolved. Expects an absolute path.
std::string normalised_path(std::string_view absolute_path);

}  // namespace quorvel::terminal
