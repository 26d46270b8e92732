#pragma once
#include <string_view>

namespace quorvel::workspace {

// Whether extension is one of the words of a space-separated list, compared
// exactly. The empty extension is in no list.
constexpr bool extension_listed(std::string_view list, std::string_view extension) {
  if (extension.empty()) return false;
  while (!list.empty()) {
    const auto end = list.find(' ');
    if (list.substr(0, end) == extension) return true;
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return false;
}

}  // namespace quorvel::workspace
