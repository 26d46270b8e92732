/*
 * Turns a note or dictionary name into a path directly inside its folder, rejecting any name that
 * is not a plain file name. It also finds where a rewrite of a path should land, so that a
 * symbolic link survives the rewrite.
 */
#include "notes/item_path.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <stdexcept>

#include "common/failure.h"
#include "common/path_join.h"

namespace quorvel::notes {

std::string item_path(const std::string& folder, const json& name) {
  if (!name.is_string()) throw std::invalid_argument(std::string("a file name must be text, not ") + name.type_name());
  const std::string& text = name.get_ref<const std::string&>();
  // The folder itself (the empty name, ".", "..") cannot be opened as a file.
  if (text.empty()) throw OsError(EISDIR, folder);
  if (text == "." || text == "..") throw OsError(EISDIR, join_path(folder, text));
  if (text.find(kPathSeparator) != std::string::npos || text.find('\0') != std::string::npos)
    throw std::invalid_argument("not a plain file name: '" + text + "'");
  return join_path(folder, text);
}

std::string rewrite_target(const std::string& path) {
  struct stat status {};
  // lstat examines the link itself rather than what it points to, so a missing path or any
  // non-link path comes back unchanged.
  if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

}  // namespace quorvel::notes
