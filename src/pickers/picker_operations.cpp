/*
 * Implements the page's picker operations on top of the native pickers and logs each pick to the
 * event log. openFolder also passes the pick to remember_workspace, and openFile catches and logs
 * any failure. displayPic keeps one copy of the chosen picture in the picture folder under
 * picture_mutex and replies with its page path.
 */
#include "pickers/picker_operations.h"

#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <string>

#include "common/app_paths.h"
#include "common/failure.h"
#include "common/path_join.h"
#include "pickers/pickers.h"
#include "prefs/event_log.h"
#include "prefs/settings.h"

namespace fs = std::filesystem;

namespace quorvel::pickers {
namespace {

// One displayPic at a time: otherwise one call's emptying of the picture
// folder could remove the picture the other has just copied.
std::mutex picture_mutex;

// Example: a cancelled pick (null) logs "successfully gave None".
std::string gave_text(const json& picked) { return "successfully gave " + prefs::log_text(picked); }

void remove_every_entry_as_file(const std::string& folder) {
  // Each entry is unlinked as a file. The first entry that fails throws and leaves the later
  // entries in place.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string path = entry.path().string();
    if (::unlink(path.c_str()) != 0) throw_os_error(path);
  }
}

// The content of the file a link leads to, with its permission bits.
void copy_picture(const std::string& from, const std::string& to) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  fs::permissions(to, fs::status(from).permissions(), fs::perm_options::replace);
}

}  // namespace

json openFolder() {
  const json picked = open_native_folder_dialog();
  // Only the changes that remember_workspace reports are logged, with empty info. Failures here
  // are not caught, unlike in openFile.
  prefs::remember_workspace(picked, [](const json& changed) { prefs::log_py("", changed); });
  prefs::log_py(gave_text(picked), "");
  return {{"success", true}, {"path", picked}};
}

json openFile() {
  // Names the stage that threw, for the trace in the error entry.
  const char* step = "running the file picker";
  try {
    const json picked = open_native_file_dialog();
    step = "logging the pick";
    prefs::log_py(gave_text(picked), "");
    return {{"success", true}, {"path", picked}};
  } catch (const std::exception& failure) {
    prefs::log_error_entry(failure, "openFile", step);
    return {{"success", false}, {"message", failure_text(failure)}};
  }
}

json displayPic() {
  std::lock_guard guard(picture_mutex);
  const std::string picture_folder = app_paths().IFOLDER;
  // The folder is emptied before the dialog opens, so a cancelled pick leaves it empty.
  remove_every_entry_as_file(picture_folder);
  const json picked = open_native_pic_file_dialog();
  // The macOS refusal of a non-picture also arrives as null and so reads as cancellation. An empty
  // console answer counts the same.
  if (picked.is_null() || picked == "") return {{"success", false}, {"error", "Canceled request"}};
  const std::string& picked_path = picked.get_ref<const std::string&>();
  const std::string name(base_name(picked_path));
  const std::string copy = join_path(picture_folder, name);
  copy_picture(picked_path, copy);
  prefs::log_py(copy, "\n");
  // The reply path is relative to the page, built from the last part that base_name gives.
  return {{"success", true}, {"img", "img/" + name}};
}

}  // namespace quorvel::pickers
