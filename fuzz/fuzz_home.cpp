/*
 * Builds an app-data layout under a fresh temporary folder, writes a settings.json holding the
 * given log level and a Shell of "auto", installs the layout with set_app_paths, and registers its
 * removal at exit. The folder path is kept in a namespace-scope string because atexit takes a
 * plain function that cannot capture it.
 */
#include "fuzz_home.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "common/file_io.h"
#include "common/path_join.h"
#include "prefs/data_file.h"

namespace quorvel::fuzzing {
namespace {

std::string home_folder_to_remove;

void remove_home() {
  std::error_code ignored;
  std::filesystem::remove_all(home_folder_to_remove, ignored);
}

}  // namespace

const AppPaths& fuzz_home(const json& log_level) {
  // The static runs this lambda only on the first call, so the log level passed on any later call
  // is ignored.
  static const AppPaths paths = [&] {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    home_folder_to_remove = pattern;
    std::atexit(remove_home);
    AppPaths made = app_paths_for_home(pattern);
    std::filesystem::create_directories(made.DAFOLDER);
    replace_file_atomically(join_path(made.DAFOLDER, "settings.json"),
                            prefs::data_file_text({{"app", {{"log", log_level}}}, {"terminal", {{"Shell", "auto"}}}}));
    set_app_paths(made);
    return made;
  }();
  return paths;
}

}  // namespace quorvel::fuzzing
