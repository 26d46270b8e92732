/*
 * Renames and moves entries without ever replacing one already at the destination.
 * rename_without_replacing asks the kernel for a no-replace rename; where the file system lacks
 * that flag, it checks for the destination before a plain rename. move_into_folder first tries
 * that rename. Only when the two paths lie on different file systems (EXDEV) does it copy the
 * entry recursively through copy_entry, keeping permission bits and times, and then remove the
 * source.
 */
#include "workspace/entry_moves.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "common/failure.h"
#include "common/path_join.h"
#include "workspace/path_parts.h"

namespace quorvel::workspace {
namespace {

// Owns one descriptor and closes it when leaving scope, also when a copy step throws; it cannot be
// copied, so no descriptor is closed twice.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// lstat describes a link itself, not what it points to.
struct stat link_status(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) throw_os_error(path);
  return status;
}

// The last component of a path, trailing separators ignored.
std::string last_component(std::string_view path) {
  // Example: "dir/sub/" gives "sub".
  return std::string(base_name(without_trailing_separators(path)));
}

std::string real_path(const std::string& path) {
  std::unique_ptr<char, decltype(&::free)> resolved(::realpath(path.c_str(), nullptr), ::free);
  if (!resolved) throw_os_error(path);
  return resolved.get();
}

// True for the folder itself or anything below it: outer "/a" holds "/a/b" but not "/ab", and
// outer "/" holds every absolute path through its trailing separator.
bool lies_within(const std::string& inner, const std::string& outer) {
  return inner == outer || (inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
                            (outer.back() == kPathSeparator || inner[outer.size()] == kPathSeparator));
}

void copy_file_content(const std::string& from, const std::string& to, const struct stat& status) {
  Descriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (source.get() < 0) throw_os_error(from);
  // O_EXCL refuses an existing target; the file starts owner-only and gets the source's bits once
  // its content is written.
  Descriptor target(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (target.get() < 0) throw_os_error(to);
  std::vector<char> buffer(1 << 20);
  for (;;) {
    ssize_t got = ::read(source.get(), buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      throw_os_error(from);
    }
    if (got == 0) break;
    for (ssize_t put = 0; put < got;) {
      ssize_t n = ::write(target.get(), buffer.data() + put, static_cast<size_t>(got - put));
      if (n < 0) {
        if (errno == EINTR) continue;
        throw_os_error(to);
      }
      put += n;
    }
  }
  if (::fchmod(target.get(), status.st_mode & 07777) != 0) throw_os_error(to);
  // Times are set after the last write, which would otherwise update the modification time.
  const struct timespec times[2] = {status.st_atim, status.st_mtim};
  if (::futimens(target.get(), times) != 0) throw_os_error(to);
}

void copy_entry(const std::string& from, const std::string& to) {
  const struct stat status = link_status(from);
  const struct timespec times[2] = {status.st_atim, status.st_mtim};
  if (S_ISLNK(status.st_mode)) {
    // A link's size is the length of its target; a size of zero falls back to PATH_MAX.
    std::string target(static_cast<size_t>(status.st_size > 0 ? status.st_size : PATH_MAX), '\0');
    ssize_t length = ::readlink(from.c_str(), target.data(), target.size());
    if (length < 0) throw_os_error(from);
    target.resize(static_cast<size_t>(length));
    if (::symlink(target.c_str(), to.c_str()) != 0) throw_os_error(to);
    if (::utimensat(AT_FDCWD, to.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) throw_os_error(to);
  } else if (S_ISDIR(status.st_mode)) {
    // Owner-only while its children are written; the source's bits follow after them.
    if (::mkdir(to.c_str(), 0700) != 0) throw_os_error(to);
    for (const auto& child : std::filesystem::directory_iterator(from)) {
      const std::string name = child.path().filename().native();
      copy_entry(join_path(from, name), join_path(to, name));
    }
    // Set last: the folder's own bits may forbid writing into it, and
    // writing its children changes its modification time.
    if (::chmod(to.c_str(), status.st_mode & 07777) != 0) throw_os_error(to);
    if (::utimensat(AT_FDCWD, to.c_str(), times, 0) != 0) throw_os_error(to);
  } else if (S_ISREG(status.st_mode)) {
    copy_file_content(from, to, status);
  } else {
    // Sockets, pipes and device nodes stop the copy; copy_then_remove then removes what was
    // already written.
    throw std::runtime_error("cannot copy '" + from + "': not a file, folder or link");
  }
}

// The move across file systems: copy whole, then remove the source. A copy
// that fails part-way is removed again, so the source is the one whole entry.
void copy_then_remove(const std::string& from, const std::string& to) {
  struct stat existing {};
  // Checked before copying so that the cleanup below can only remove what this call itself
  // created, never an entry that was already there.
  if (::lstat(to.c_str(), &existing) == 0) throw OsError(EEXIST, from, to);
  try {
    copy_entry(from, to);
  } catch (...) {
    std::error_code ignored;
    // Errors of the cleanup are ignored so that the copy's own failure is the one rethrown.
    std::filesystem::remove_all(to, ignored);
    throw;
  }
  std::filesystem::remove_all(from);
}

}  // namespace

void rename_without_replacing(const std::string& from, const std::string& to) {
  // RENAME_NOREPLACE makes the existence check and the rename one step.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return;
  // File systems without the no-replace flag answer EINVAL; check, then rename.
  if (errno != EINVAL) throw OsError(errno, from, to);
  struct stat ignored {};
  if (::lstat(to.c_str(), &ignored) == 0) throw OsError(EEXIST, from, to);
  if (::rename(from.c_str(), to.c_str()) != 0) throw OsError(errno, from, to);
}

void move_into_folder(const std::string& entry_path, const std::string& folder) {
  const struct stat entry = link_status(entry_path);
  struct stat target {};
  if (::stat(folder.c_str(), &target) != 0) throw_os_error(folder);
  // Same device and inode means the entry is the folder itself, and moving it into itself is taken
  // as done.
  if (entry.st_dev == target.st_dev && entry.st_ino == target.st_ino) return;

  const std::string destination = join_path(folder, last_component(entry_path));
  try {
    rename_without_replacing(entry_path, destination);
    return;
  } catch (const OsError& failure) {
    // Only a move across file systems goes on to copying; EEXIST and every other failure reach the
    // caller.
    if (failure.error_number() != EXDEV) throw;
  }
  // A rename refuses a folder moved below itself; a copy must check, since a
  // mount point inside the folder would make it copy into its own copy.
  if (S_ISDIR(entry.st_mode) && lies_within(real_path(folder), real_path(entry_path)))
    throw OsError(EINVAL, entry_path, destination);
  copy_then_remove(entry_path, destination);
}

}  // namespace quorvel::workspace
