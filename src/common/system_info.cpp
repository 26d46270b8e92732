/*
 * operating_system_name returns a name set by a test, read under a mutex, and otherwise asks
 * uname. find_program walks the colon-separated search path and returns the first candidate that
 * is a regular file and executable by this process.
 */
#include "common/system_info.h"

#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "common/path_join.h"

namespace quorvel {
namespace {

std::mutex name_mutex;
std::optional<std::string> name_for_testing;

bool is_executable_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string search_path() {
  if (const char* path = std::getenv("PATH")) return path;
  // confstr with no buffer returns the length including the NUL, and the second call fills the
  // string.
  std::string fallback(::confstr(_CS_PATH, nullptr, 0), '\0');
  ::confstr(_CS_PATH, fallback.data(), fallback.size());
  fallback.pop_back();  // confstr counts the terminating NUL
  return fallback;
}

}  // namespace

std::string operating_system_name() {
  {
    std::lock_guard guard(name_mutex);
    if (name_for_testing) return *name_for_testing;
  }
  struct utsname system {};
  // If uname fails, the name is empty.
  if (::uname(&system) != 0) return "";
  return system.sysname;
}

void set_operating_system_name_for_testing(std::optional<std::string> name) {
  std::lock_guard guard(name_mutex);
  name_for_testing = std::move(name);
}

std::optional<std::string> find_program(std::string_view name) {
  if (name.empty()) return std::nullopt;
  // A name containing a slash skips the search and is checked as a path.
  if (name.find(kPathSeparator) != std::string_view::npos) {
    std::string path(name);
    if (is_executable_file(path)) return path;
    return std::nullopt;
  }
  const std::string folders = search_path();
  // Letting start reach size visits a trailing empty entry; after the last entry start passes size
  // and the loop ends.
  for (size_t start = 0; start <= folders.size();) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string_view folder(folders.data() + start, end - start);
    // Empty entries, which come from leading, trailing or doubled colons, are skipped, not read as
    // the current folder.
    if (!folder.empty()) {
      std::string candidate = join_path(folder, name);
      if (is_executable_file(candidate)) return candidate;
    }
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace quorvel
