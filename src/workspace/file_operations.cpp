/*
 * Carries out the page's file requests on paths that arrive as JSON values. Each function takes
 * its text arguments through text_argument, does the file-system work with POSIX calls or
 * std::filesystem, and turns the outcome into a JSON reply. Failures travel as exceptions from the
 * helpers up to each function's catch, which logs them through prefs::log_error_entry and builds
 * the failure reply. Two functions differ: renameFile replies without logging, and deleteFile
 * removes a folder after its try block. The functions share no state and only read app_paths() for
 * the two named folders.
 */
#include "workspace/file_operations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/app_paths.h"
#include "common/failure.h"
#include "common/file_io.h"
#include "common/path_join.h"
#include "common/text.h"
#include "prefs/event_log.h"
#include "workspace/arguments.h"
#include "workspace/entry_moves.h"
#include "workspace/folder_tree.h"
#include "workspace/path_parts.h"

namespace quorvel::workspace {
namespace {

// Written into each file that makeFile creates; the write loop there runs until all 19 bytes are
// out.
constexpr std::string_view kPlaceholderText = "Lets get to coding!";
// Always the same name, so a second makeFolder on the same path reuses this folder rather than
// making a numbered one.
constexpr std::string_view kDefaultFolderName = "NewFolder";

// The caller picks the key, "message" or "error", to match each operation's reply shape as the
// header lists it.
json failure_reply(const std::exception& failure, const char* key) {
  return {{"success", false}, {key, failure_text(failure)}};
}

// Reads the whole file as bytes and then decodes it; a failure in either step is thrown to the
// caller's catch.
std::string read_text_file(const std::string& path) { return decode_text(read_file_bytes(path)); }

// The file a write to path lands in: links are followed, also a broken one,
// so that saving through a link changes its target and keeps the link.
std::string write_target(std::string path) {
  // At most 40 links are followed; a longer chain or a loop of links ends in ELOOP below.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat status {};
    // Stops at the first path that is not a link, and also at one that does not exist (lstat
    // fails), so a broken link's missing target becomes the file to write.
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    // readlink adds no terminating null and returns the length it wrote, so the buffer is cut to
    // that length afterwards.
    std::string target(PATH_MAX, '\0');
    ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) throw_os_error(path);
    target.resize(static_cast<size_t>(length));
    const std::string_view name = base_name(path);
    // A target is joined to the link's own folder: for a link "/a/b/l" pointing to "../c", the
    // folder part is "/a/b/" and the next path is that joined with "../c".
    path = join_path(std::string_view(path).substr(0, path.size() - name.size()), target);
  }
  throw OsError(ELOOP, path);
}

// True only for an existing folder, with links followed; any stat failure counts as not a folder.
bool is_folder(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

json saveFile(const json& content, const json& file_path) {
  try {
    const std::string& path = text_argument(file_path, "file_path");
    const std::string& text = text_argument(content, "content");
    // Runs before any file is touched, so content that is not UTF-8 leaves the file as it was.
    check_utf8(text);
    // The temporary-file-and-rename write keeps the former content whole on
    // any failure. Opening an existing file for writing first (without
    // truncating it) keeps refusing what the user may not write.
    const std::string target = write_target(path);
    // O_NONBLOCK keeps this probe from waiting when the target is a pipe with no reader. The
    // descriptor is closed at once because only whether the open is refused matters.
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
      ::close(fd);
    else if (errno != ENOENT)
      throw_os_error(target);
    // A missing file (ENOENT above) is not treated as an error here and is let through to the
    // replacement.
    replace_file_atomically(target, text);
    return {{"success", true}};
  } catch (const std::exception& failure) {
    prefs::log_error_entry(failure, "saveFile", "write the file");
    return failure_reply(failure, "message");
  }
}

json listFiles(const json& directory) {
  try {
    // folder_tree either builds the whole tree or throws, so a reply never carries part of a tree.
    json tree = folder_tree(text_argument(directory, "directory"));
    prefs::log_py("sent dicts", tree);
    return {{"success", true}, {"files", std::move(tree)}};
  } catch (const std::exception& failure) {
    prefs::log_error_entry(failure, "listFiles", "build the folder tree");
    return failure_reply(failure, "error");
  }
}

json moveFile(const json& initfile, const json& onfile) {
  try {
    const std::string& folder = text_argument(onfile, "onfile");
    // Unlike the other operations, this one replies with numbers. A 2 is decided here, before
    // anything moves, when onfile is missing or is not a folder.
    if (!is_folder(folder)) return {{"success", 2}};
    move_into_folder(text_argument(initfile, "initfile"), folder);
    return {{"success", 1}};
  } catch (const std::exception& failure) {
    prefs::log_error_entry(failure, "moveFile", "move the entry");
    return {{"success", 3}, {"message", failure_text(failure)}};
  }
}

json loadFile(const json& file_path) {
  try {
    // Reads the same way readFile does, but a failure's text goes under "message" instead of
    // "error".
    return {{"success", true}, {"content", read_text_file(text_argument(file_path, "file_path"))}};
  } catch (const std::exception& failure) {
    prefs::log_error_entry(failure, "loadFile", "read the file");
    return failure_reply(failure, "message");
  }
}

json makeFile(const json& path, const json& fileName) {
  try {
    const std::string file = join_path(text_argument(path, "path"), text_argument(fileName, "fileName"));
    // Exclusive creation: a file of that name is refused, never emptied.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) throw_os_error(file);
    // Closes the descriptor on every way out of this scope, including a throw from the write loop
    // below.
    struct ClosedOnExit {
      int fd;
      ~ClosedOnExit() { ::close(fd); }
    } closed_on_exit{fd};
    // A write may put out fewer bytes than asked, so the loop resumes from the count already
    // written. A write interrupted by a signal (EINTR) is retried rather than failing the call.
    for (size_t written = 0; written < kPlaceholderText.size();) {
      ssize_t n = ::write(fd, kPlaceholderText.data() + written, kPlaceholderText.size() - written);
      if (n < 0) {
        if (errno == EINTR) continue;
        throw_os_error(file);
      }
      written += static_cast<size_t>(n);
    }
    prefs::log_py("Made file at:", file);
    return {{"success", true}};
  } catch (const std::exception& failure) {
    prefs::log_error_entry(failure, "makeFile", "create the file");
    return failure_reply(failure, "message");
  }
}

json makeFolder(const json& path) {
  try {
    // create_directories also makes any missing folders above NewFolder, and it returns without
    // error when NewFolder already exists.
    std::filesystem::create_directories(join_path(text_argument(path, "path"), kDefaultFolderName));
    return {{"success", true}};
  } catch (const std::exception& failure) {
    prefs::log_error_entry(failure, "makeFolder", "create the folder");
    return failure_reply(failure, "message");
  }
}

// The name argument is ignored. The whole content is written to the log before the reply is built.
json readFile(const json& path, const json& /*name*/) {
  try {
    const std::string content = read_text_file(text_argument(path, "path"));
    prefs::log_py("", "here");
    prefs::log_py("", content);
    return {{"success", true}, {"content", content}};
  } catch (const std::exception& failure) {
    prefs::log_error_entry(failure, "readFile", "read the file");
    return failure_reply(failure, "error");
  }
}

json renameFile(const json& newName, const json& oldPath, const json& oldName) {
  // These log lines run before any argument is checked, outside the try block.
  prefs::log_py("rename", "Came");
  prefs::log_py("rename got", prefs::log_text(newName) + ", " + prefs::log_text(oldName) + ", " +
                                  prefs::log_text(oldPath));
  try {
    const std::string& new_name = text_argument(newName, "newName");
    std::string new_path;
    // oldPath is compared as a JSON value, so only these exact strings take this branch. There,
    // oldName names an entry inside that app folder; in the other branch oldName is never read.
    if (oldPath == "NFOLDER" || oldPath == "DFOLDER") {
      const std::string& folder = oldPath == "NFOLDER" ? app_paths().NFOLDER : app_paths().DFOLDER;
      prefs::log_py("dict", folder);
      new_path = join_path(folder, new_name);
      const std::string old_path = join_path(folder, text_argument(oldName, "oldName"));
      prefs::log_py("", new_path);
      rename_without_replacing(old_path, new_path);
    } else {
      const std::string& old_path = text_argument(oldPath, "oldPath");
      // The entry keeps its folder and only its name changes: renaming "/w/a.txt" to "b.txt" gives
      // "/w/b.txt".
      new_path = join_path(folder_part(old_path), new_name);
      prefs::log_py("", new_path);
      rename_without_replacing(old_path, new_path);
      prefs::log_py("", new_path);
    }
    return {{"success", true}, {"newPath", new_path}};
  } catch (const std::exception& failure) {
    // Replies without a log entry, unlike the other operations.
    return failure_reply(failure, "message");
  }
}

json deleteFile(const json& path) {
  std::string entry;
  try {
    entry = text_argument(path, "path");
    // unlink removes a file, or a link itself rather than its target; a folder makes it fail.
    if (::unlink(entry.c_str()) == 0) return {{"success", true}};
    // Only EISDIR is treated as the folder case. It leaves the try block so the folder is removed
    // below, while any other error becomes the failure reply.
    if (errno != EISDIR) throw_os_error(entry);
  } catch (const std::exception& failure) {
    prefs::log_error_entry(failure, "deleteFile", "remove the file");
    return failure_reply(failure, "message");
  }
  // A folder: links inside it are removed as links, never followed.
  std::filesystem::remove_all(entry);
  return {{"success", true}};
}

}  // namespace quorvel::workspace
