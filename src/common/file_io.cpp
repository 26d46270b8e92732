/*
 * Reads whole files and rewrites them atomically with POSIX calls, turning each failing call into
 * an OsError that names the caller's path. A rewrite writes a hidden temporary file beside the
 * target, sets its mode, flushes it to disk and renames it over the target. The temporary is
 * removed on every failure path after it is created.
 */
#include "common/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/failure.h"
#include "common/path_join.h"

namespace quorvel {
namespace {

mode_t new_file_mode() {
  // umask can only be read by setting it; read it once, at first use.
  static const mode_t mode = [] {
    // umask can only be read by setting it, so the mask is set and then restored. A mask of 022
    // gives mode 0644. The result is cached, so later changes to the umask are not seen.
    mode_t mask = ::umask(022);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

}  // namespace

std::string read_file_bytes(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw_os_error(path);
  struct stat status {};
  // A directory opens without error, so it is reported as EISDIR before any read.
  if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    ::close(fd);
    throw OsError(EISDIR, path);
  }
  std::string bytes;
  // The size only sets the reserve. Reading continues until read returns 0, so a file whose
  // reported size is 0 is still read whole.
  if (status.st_size > 0) bytes.reserve(static_cast<size_t>(status.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int error_number = errno;
      ::close(fd);
      throw OsError(error_number, path);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

void replace_file_atomically(const std::string& path, std::string_view bytes) {
  const std::string_view name = base_name(path);
  // /d/notes.txt gives /d/.notes.txt.XXXXXX. mkostemp replaces the six X in place, which is why
  // temp_path must stay writable.
  std::string temp_path = path.substr(0, path.size() - name.size()) + "." + std::string(name) + ".XXXXXX";
  struct stat old_status {};
  bool existed = ::stat(path.c_str(), &old_status) == 0;
  if (existed && S_ISDIR(old_status.st_mode)) throw OsError(EISDIR, path);
  int fd = ::mkostemp(temp_path.data(), O_CLOEXEC);
  if (fd < 0) throw_os_error(path);
  auto fail = [&](int error_number) {
    ::close(fd);
    ::unlink(temp_path.c_str());
    throw OsError(error_number, path);
  };
  // The 07777 mask copies the old permission bits, including the setuid, setgid and sticky bits.
  if (::fchmod(fd, existed ? (old_status.st_mode & 07777) : new_file_mode()) != 0) fail(errno);
  for (size_t written = 0; written < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    written += static_cast<size_t>(n);
  }
  // The fsync comes before the rename, so the renamed file already holds its full content on disk.
  if (::fsync(fd) != 0) fail(errno);
  if (::close(fd) != 0) {
    int error_number = errno;
    ::unlink(temp_path.c_str());
    throw OsError(error_number, path);
  }
  // rename swaps the target in one step. A symbolic link at path is replaced by a regular file,
  // not followed.
  if (::rename(temp_path.c_str(), path.c_str()) != 0) {
    int error_number = errno;
    ::unlink(temp_path.c_str());
    throw OsError(error_number, path);
  }
}

}  // namespace quorvel
