/*
 * Creates a fresh home folder under the system temporary folder, installs the app paths derived
 * from it for the process, and, unless bare, fills the app-data folders with seed data files and a
 * stub index.html. The destructor gives the owner access again to every folder before deleting the
 * whole tree, so tests that remove permissions still clean up. write_file, read_file and exists
 * are small file helpers. PageRecorder installs a sink that appends each page call under a mutex
 * and wakes wait_for.
 */
#include "support/temp_home.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "common/page_calls.h"
#include "common/path_join.h"
#include "prefs/data_file.h"

namespace fs = std::filesystem;

namespace quorvel::testing {

TempHome::TempHome(bool bare) {
  std::string pattern = (fs::temp_directory_path() / "quorvel-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place, so pattern then holds the name of the folder it created.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  home_ = pattern;
  paths_ = app_paths_for_home(home_);
  // From here on, code in this process that reads the app paths sees this home.
  set_app_paths(paths_);
  fs::create_directories(join_path(home_, "scratch"));
  // A bare home ends with just the scratch folder.
  if (bare) return;
  for (const auto* folder : {&paths_.FOLDER, &paths_.NFOLDER, &paths_.DFOLDER, &paths_.DAFOLDER, &paths_.WFOLDER,
                             &paths_.IFOLDER})
    fs::create_directories(*folder);
  const std::string data = paths_.DAFOLDER;
  write_file(join_path(data, "settings.json"),
             prefs::data_file_text({{"app", {{"log", "all"}}}, {"terminal", {{"Shell", "auto"}}}}));
  write_file(join_path(data, "info.json"), prefs::data_file_text({{"LastWorkspace", nullptr}}));
  write_file(join_path(data, "keybinds.json"), "{}");
  write_file(join_path(data, "mcu.json"),
             prefs::data_file_text({{"RP2040", {{"upload_command", "picotool load {file} -f"}}}}));
  write_file(join_path(paths_.WFOLDER, "index.html"), "<!doctype html><title>test</title>");
}

TempHome::~TempHome() {
  std::error_code ignored;
  // Access is added to each folder when it is visited, before the iterator descends into it, so
  // remove_all can enter and empty it. Symlinked folders are skipped, so permissions outside the
  // tree stay untouched. Error codes keep a folder that stays unreadable from throwing.
  fs::permissions(home_, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto it = fs::recursive_directory_iterator(home_, fs::directory_options::skip_permission_denied, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(home_, ignored);
}

std::string TempHome::scratch(std::string_view name) const {
  return join_path(join_path(home_, "scratch"), name);
}

// Only app.log changes; the other keys of settings.json are written back as they were read.
void TempHome::set_log_level(const json& level) const {
  json settings = json::parse(read_file(join_path(paths_.DAFOLDER, "settings.json")));
  settings["app"]["log"] = level;
  write_file(join_path(paths_.DAFOLDER, "settings.json"), prefs::data_file_text(settings));
}

std::vector<std::string> TempHome::log_lines() const {
  std::vector<std::string> lines;
  // A missing log leaves the stream failed, so the loop never runs and the result is empty.
  std::ifstream in(paths_.LFOLDER, std::ios::binary);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool exists(const std::string& path) {
  std::error_code ignored;
  // symlink_status makes a dangling symlink count as existing; an error gives false.
  return fs::exists(fs::symlink_status(path, ignored));
}

// Calls may arrive from other threads, hence the mutex. The destructor removes the sink so that
// this lambda, which captures this, is never called on a destroyed recorder.
PageRecorder::PageRecorder() {
  page::set_sink([this](std::string_view function, const json& args) {
    std::lock_guard lock(mutex_);
    calls_.emplace_back(std::string(function), args);
    changed_.notify_all();
  });
}

PageRecorder::~PageRecorder() { page::set_sink(nullptr); }

std::vector<std::pair<std::string, json>> PageRecorder::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

// Returns true at once when count calls are already stored.
bool PageRecorder::wait_for(size_t count, int timeout_ms) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return calls_.size() >= count; });
}

}  // namespace quorvel::testing
