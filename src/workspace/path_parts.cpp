/*
 * Splits paths at kPathSeparator by plain string work on views into the caller's text, with no
 * file-system access, so each result is valid only as long as that text.
 */
#include "workspace/path_parts.h"

#include "common/path_join.h"

namespace quorvel::workspace {

std::string_view without_trailing_separators(std::string_view path) {
  while (path.size() > 1 && path.back() == kPathSeparator) path.remove_suffix(1);
  return path;
}

std::string_view folder_part(std::string_view path) {
  const auto last = path.rfind(kPathSeparator);
  if (last == std::string_view::npos) return {};
  return path.substr(0, last == 0 ? 1 : last);
}

}  // namespace quorvel::workspace
