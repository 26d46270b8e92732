#pragma once
// A throw-away home folder with a provisioned app-data layout, installed as
// the host's app paths for the test's lifetime.
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/app_paths.h"
#include "common/json.h"

namespace quorvel::testing {

class TempHome {
 public:
  // Creates the folder and, unless bare, the layout with settings.json at log
  // level "all", info.json, keybinds.json {} and mcu.json.
  explicit TempHome(bool bare = false);
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::string& home() const { return home_; }
  const AppPaths& paths() const { return paths_; }
  // A path inside a scratch folder next to the layout, for workspace files.
  std::string scratch(std::string_view name = "") const;

  void set_log_level(const json& level) const;
  // The lines of the event log; empty when it does not exist.
  std::vector<std::string> log_lines() const;

 private:
  std::string home_;
  AppPaths paths_;
};

void write_file(const std::string& path, std::string_view bytes);
std::string read_file(const std::string& path);
bool exists(const std::string& path);

// Records page calls for the test's lifetime.
class PageRecorder {
 public:
  PageRecorder();
  ~PageRecorder();
  std::vector<std::pair<std::string, json>> calls() const;
  // Waits until at least count calls were recorded; false on time-out.
  bool wait_for(size_t count, int timeout_ms = 5000) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<std::pair<std::string, json>> calls_;
};

}  // namespace quorvel::testing
