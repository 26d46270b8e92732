/*
 * Carries out the terminal's "cd". The typed text is trimmed, its leading "~" expanded, joined
 * onto virtual_cwd and checked with stat; it is then folded by normalised_path and stored as the
 * new virtual_cwd. A refused folder leaves virtual_cwd unchanged.
 */
#include "terminal/folder_change.h"

#include <sys/stat.h>

#include <vector>

#include "common/app_paths.h"
#include "common/path_join.h"
#include "common/text.h"
#include "terminal/terminal_state.h"

namespace quorvel::terminal {
namespace {

// "~" alone or "~/..." starts at the user's home folder; other forms stay as typed.
std::string expand_home(std::string_view path) {
  if (path != "~" && !path.starts_with("~/")) return std::string(path);
  std::string home = home_folder();
  while (!home.empty() && home.back() == kPathSeparator) home.pop_back();
  std::string expanded = home + std::string(path.substr(1));
  return expanded.empty() ? std::string(1, kPathSeparator) : expanded;
}

bool is_existing_folder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string normalised_path(std::string_view absolute_path) {
  std::vector<std::string_view> parts;
  // Example: "/a/./b//../c" splits into a, ".", b, "", "..", c; the "." and empty parts are
  // skipped and ".." drops b, leaving "/a/c".
  for (size_t start = 0; start < absolute_path.size();) {
    size_t end = absolute_path.find(kPathSeparator, start);
    if (end == std::string_view::npos) end = absolute_path.size();
    std::string_view part = absolute_path.substr(start, end - start);
    if (part == "..") {
      // ".." at the root has nothing to drop and is ignored, so "/.." gives "/".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string result;
  for (std::string_view part : parts) {
    result += kPathSeparator;
    result += part;
  }
  return result.empty() ? std::string(1, kPathSeparator) : result;
}

FolderChange change_folder(std::string_view folder_text) {
  const std::string wanted = expand_home(trim(folder_text));
  // join_path keeps an absolute path as it is and gives "<folder>/" for an empty name.
  const std::string path = join_path(virtual_cwd(), wanted);
  if (!is_existing_folder(path)) return {false, "No such directory: " + path};
  std::string folder = normalised_path(path);
  set_virtual_cwd(folder);
  return {true, folder};
}

}  // namespace quorvel::terminal
