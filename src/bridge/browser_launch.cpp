#include "bridge/browser_launch.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <thread>
#include <vector>

#include "bridge/diagnostics.h"
#include "common/app_paths.h"
#include "common/path_join.h"
#include "common/system_info.h"

extern char** environ;

namespace quorvel::bridge {
namespace {

// Starts argv[0] from the search path; the child is reaped in the background.
bool start_detached(const std::vector<std::string>& argv) {
  std::vector<char*> raw;
  for (const auto& arg : argv) raw.push_back(const_cast<char*>(arg.c_str()));
  raw.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The browser must not write over the host's standard output.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  int error = posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return false;
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) diagnostic("the browser command ended with a failure");
  }).detach();
  return true;
}

// BROWSER holds commands separated by ":"; "%s" stands for the URL, else the
// URL is appended. Words are split on blanks and run without a shell.
bool open_with_browser_variable(const std::string& commands, const std::string& url) {
  std::stringstream list(commands);
  for (std::string command; std::getline(list, command, ':');) {
    std::vector<std::string> argv;
    std::stringstream words(command);
    bool placed = false;
    for (std::string word; words >> word;) {
      if (auto at = word.find("%s"); at != std::string::npos) {
        word.replace(at, 2, url);
        placed = true;
      }
      argv.push_back(word);
    }
    if (argv.empty()) continue;
    if (!placed) argv.push_back(url);
    if (start_detached(argv)) return true;
  }
  return false;
}

}  // namespace

void open_window(const WindowRequest& request) {
  if (const char* browser = std::getenv("BROWSER"); browser && *browser) {
    if (!open_with_browser_variable(browser, request.url))
      diagnostic("could not start the browser named by BROWSER; open the URL above by hand");
    return;
  }
  std::vector<std::string> candidates = {"google-chrome", "google-chrome-stable", "chromium", "chromium-browser"};
  if (request.mode == "edge")
    candidates.insert(candidates.begin(), {"microsoft-edge", "microsoft-edge-stable"});
  // A profile of its own makes Chrome open a new app window of the asked
  // size instead of a tab in a running browser. It lives in the user's cache,
  // outside the app-data layout.
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const std::string profile =
      join_path(cache && *cache ? std::string(cache) : join_path(home_folder(), ".cache"), "quorvel/browser-profile");
  for (const auto& program : candidates) {
    if (!find_program(program)) continue;
    if (start_detached({program, "--app=" + request.url,
                        "--window-size=" + std::to_string(request.width) + "," + std::to_string(request.height),
                        "--user-data-dir=" + profile, "--no-first-run", "--no-default-browser-check"}))
      return;
  }
  for (const char* opener : {"xdg-open", "open"}) {
    if (find_program(opener) && start_detached({opener, request.url})) return;
  }
  diagnostic("no browser could be started; open the URL above by hand");
}

}  // namespace quorvel::bridge
