#pragma once
#include <string>
#include <string_view>

namespace quorvel {

inline constexpr char kPathSeparator = '/';

// Joins a folder and a name the way every path in the host is formed: no
// separator is added when the folder already ends with one, and a name that
// is an absolute path stands alone.
std::string join_path(std::string_view folder, std::string_view name);

// The text after the last separator (the whole text when it has none).
std::string_view base_name(std::string_view path);

}  // namespace quorvel
