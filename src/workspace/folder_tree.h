#pragma once
#include <string>

#include "common/json.h"

namespace quorvel::workspace {

// The folder tree of directory: one node per file or folder (links followed),
// depth first in the order the directory listing yields the entries; other
// entries get no node. Node paths start with directory as written. Any
// failure anywhere below (a folder that cannot be listed, a link leading back
// to a folder on the current path) throws: there is no partial tree.
json folder_tree(const std::string& directory);

}  // namespace quorvel::workspace
