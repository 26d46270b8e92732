/*
 * Derives the app-data paths from a home folder and keeps the set in force in one process-wide
 * value, which app_paths reads and set_app_paths overwrites.
 */
#include "common/app_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "common/path_join.h"

namespace quorvel {
namespace {
AppPaths current_paths;
}

AppPaths app_paths_for_home(const std::string& home) {
  AppPaths p;
  // Every path hangs off FOLDER, and IFOLDER hangs off WFOLDER, so home /h gives
  // /h/APPDATA_QUORVEL/web/img.
  p.FOLDER = join_path(home, "APPDATA_QUORVEL");
  p.LFOLDER = join_path(p.FOLDER, "notes.txt");
  p.NFOLDER = join_path(p.FOLDER, "Notes");
  p.DFOLDER = join_path(p.FOLDER, "Dict");
  p.DAFOLDER = join_path(p.FOLDER, "data");
  p.WFOLDER = join_path(p.FOLDER, "web");
  p.IFOLDER = join_path(p.WFOLDER, "img");
  return p;
}

std::string home_folder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  // getpwuid_r keeps the entry's strings in this caller buffer; if the buffer is too small the
  // call fails and the function returns "/".
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) return found->pw_dir;
  return "/";
}

const AppPaths& app_paths() { return current_paths; }
void set_app_paths(const AppPaths& paths) { current_paths = paths; }

}  // namespace quorvel
