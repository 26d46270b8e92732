// The host process: prints its app-data paths, sets up the shared state,
// registers the operations and hands control to the page bridge.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bridge/bridge.h"
#include "common/app_paths.h"
#include "host/operation_table.h"
#include "terminal/terminal_state.h"

namespace {

// The folder the host was started in. When it has been removed meanwhile the
// system cannot name it; the shell's record of it (PWD) stands in, so that
// start-up itself never fails.
std::string start_folder() {
  std::error_code error;
  auto folder = std::filesystem::current_path(error);
  if (!error) return folder.string();
  const char* pwd = std::getenv("PWD");
  return pwd && *pwd ? pwd : "/";
}

}  // namespace

int main() {
  using namespace quorvel;
  const AppPaths paths = app_paths_for_home(home_folder());
  set_app_paths(paths);
  for (const auto* path : {&paths.FOLDER, &paths.LFOLDER, &paths.NFOLDER, &paths.DFOLDER, &paths.DAFOLDER,
                           &paths.WFOLDER, &paths.IFOLDER})
    std::printf("%s\n", path->c_str());
  std::fflush(stdout);

  terminal::set_virtual_cwd(start_folder());
  bridge::Bridge page_bridge(paths.WFOLDER, host::operation_table());
  page_bridge.start(bridge::StartSettings{});

  // Calls and monitor threads may still be running: end without tearing down
  // objects they use.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(0);
}
