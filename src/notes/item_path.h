#pragma once
// Note and dictionary names are file names directly inside their folder.
#include <string>

#include "common/json.h"

namespace quorvel::notes {

// The path of the item called name in folder. Throws when name is not text,
// or is not a plain file name there: empty, "." or "..", absolute, holding a
// path separator or a NUL. No name can reach outside its folder.
std::string item_path(const std::string& folder, const json& name);

// Where a rewrite of path lands: the file a symbolic link at path leads to,
// so that replacing the content keeps the link; path itself otherwise.
std::string rewrite_target(const std::string& path);

}  // namespace quorvel::notes
