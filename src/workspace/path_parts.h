#pragma once
#include <string_view>

namespace quorvel::workspace {

// The path with separators at its end removed; the root stays "/".
std::string_view without_trailing_separators(std::string_view path);

// Everything before the last separator: empty when there is none, the root
// itself for an entry directly below it.
std::string_view folder_part(std::string_view path);

}  // namespace quorvel::workspace
