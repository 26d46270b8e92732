/*
 * Creates, lists and saves whole note and dictionary files in the application's two folders. The
 * six file commands each answer a JSON reply with a success flag instead of throwing. Every name
 * passes through item_path, so it stays inside its folder. New files go through create_new_file,
 * which refuses to replace an existing file. Saves go through rewrite_target and then
 * replace_file_atomically, so a symbolic link keeps pointing at the new content. Listing and
 * saving log failures to the event log, newDict logs through log_py, and newNote logs nothing.
 */
#include "notes/note_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>

#include "common/app_paths.h"
#include "common/failure.h"
#include "common/file_io.h"
#include "common/path_join.h"
#include "notes/item_path.h"
#include "prefs/event_log.h"

namespace quorvel::notes {
namespace {

// Creates path with content, refusing to touch a file that is already there.
void create_new_file(const std::string& path, std::string_view content) {
  // O_EXCL makes open fail when path already exists, so an existing note is never overwritten;
  // O_CLOEXEC keeps the descriptor out of child processes.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) throw_os_error(path);
  for (size_t written = 0; written < content.size();) {
    const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    // A write interrupted by a signal is retried, and a short write only advances written before
    // the loop writes the rest.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error_number = errno;
      ::close(fd);
      ::unlink(path.c_str());  // ours, made a moment ago: leave no half-written file behind
      throw OsError(error_number, path);
    }
    written += static_cast<size_t>(n);
  }
  // close can report a delayed write error, so the new file is removed in that case too.
  if (::close(fd) != 0) {
    const int error_number = errno;
    ::unlink(path.c_str());
    throw OsError(error_number, path);
  }
}

const std::string& text_argument(const json& value, const char* what) {
  if (!value.is_string()) throw std::invalid_argument(std::string(what) + " must be text, not " + value.type_name());
  return value.get_ref<const std::string&>();
}

// Each folder entry becomes a name and a path under a key that differs per folder (Notes or Dict);
// a failure such as a missing folder yields success false with the error text.
json listing(const std::string& folder, const char* key, const char* operation) {
  try {
    json entries = json::array();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      entries.push_back({{"name", name}, {"path", join_path(folder, name)}});
    }
    return {{"success", true}, {key, std::move(entries)}};
  } catch (const std::exception& failure) {
    prefs::log_error_entry(failure, operation, "listing " + folder);
    return {{"success", false}, {"error", failure_text(failure)}};
  }
}

json save(const std::string& folder, const json& name, const json& content, const char* operation) {
  try {
    const std::string path = item_path(folder, name);
    replace_file_atomically(rewrite_target(path), text_argument(content, "content"));
    return {{"success", true}};
  } catch (const std::exception& failure) {
    prefs::log_error_entry(failure, operation, "writing the file");
    return {{"success", false}, {"w", failure_text(failure)}};
  }
}

}  // namespace

std::string note_template(const std::string& name) {
  return "Write anything here then copy it to your many project (anytime, anywhere) by writing\n notes.bring('" + name +
         "')";
}

std::string dict_template(const std::string& name) {
  return "Use the syntax\nfunction() | description\nto make your dictionaries then insert them for example\n"
         "print() | to output\nthen you can use notes.info(" +
         name + ") to get the dicts";
}

json newNote(const json& fileName) {
  // A null or empty name is answered here, before item_path, which would throw an OsError for the
  // empty name.
  if (fileName.is_null() || fileName == "") return {{"success", false}, {"error", "No file name provided"}};
  try {
    const std::string path = item_path(app_paths().NFOLDER, fileName);
    // get<std::string> cannot fail here, because item_path has already thrown for any name that is
    // not text.
    create_new_file(path, note_template(fileName.get<std::string>()));
    return {{"success", true}};
  } catch (const std::exception& failure) {
    return {{"success", false}, {"error", failure_text(failure)}};
  }
}

json newDict(const json& fileName) {
  try {
    const std::string path = item_path(app_paths().DFOLDER, fileName);
    create_new_file(path, dict_template(fileName.get<std::string>()));
    return {{"success", true}};
  } catch (const std::exception& failure) {
    const std::string text = failure_text(failure);
    prefs::log_py("at newDict", text, true);
    return {{"success", false}, {"error", text}};
  }
}

json listNotes() { return listing(app_paths().NFOLDER, "Notes", "listNotes"); }
json listDict() { return listing(app_paths().DFOLDER, "Dict", "listDict"); }

json saveNote(const json& name, const json& content) { return save(app_paths().NFOLDER, name, content, "saveNote"); }
json saveDict(const json& name, const json& content) { return save(app_paths().DFOLDER, name, content, "saveDict"); }

}  // namespace quorvel::notes
