/*
 * Joins and splits paths on the single separator using text operations only; nothing is checked
 * against the file system.
 */
#include "common/path_join.h"

namespace quorvel {

std::string join_path(std::string_view folder, std::string_view name) {
  if (!name.empty() && name.front() == kPathSeparator) return std::string(name);
  // ("a","b") and ("a/","b") both give a/b, ("","b") gives b, and ("a","/b") gives /b.
  if (folder.empty() || folder.back() == kPathSeparator) return std::string(folder) + std::string(name);
  return std::string(folder) + kPathSeparator + std::string(name);
}

std::string_view base_name(std::string_view path) {
  auto last = path.rfind(kPathSeparator);
  return last == std::string_view::npos ? path : path.substr(last + 1);
}

}  // namespace quorvel
