/*
 * Runs a callback in a forked child whose effective capabilities have lost the two file-access
 * override bits, so permission bits apply even under root, and sends the callback's string back
 * over a pipe. The parent reads until end of file, reaps the child, and throws unless it exited
 * with status zero; child exit codes 120, 121 and 122 mark a failed capget, capset or pipe write.
 */
#include "restricted_child.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace quorvel::testing {
namespace {

void drop_file_access_override() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (::syscall(SYS_capget, &header, data) != 0) ::_exit(120);
  // Both bits are below 32, so they sit in data[0]; only the effective set is cleared, while the
  // permitted set keeps them.
  const unsigned override_bits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
  data[0].effective &= ~override_bits;
  if (::syscall(SYS_capset, &header, data) != 0) ::_exit(121);
}

}  // namespace

std::string run_obeying_permissions(const std::function<std::string()>& run) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_ends[0]);
    drop_file_access_override();
    const std::string result = run();
    for (size_t written = 0; written < result.size();) {
      ssize_t n = ::write(pipe_ends[1], result.data() + written, result.size() - written);
      if (n <= 0) ::_exit(122);
      written += static_cast<size_t>(n);
    }
    ::_exit(0);
  }
  ::close(pipe_ends[1]);
  std::string result;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<size_t>(n));
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("restricted child failed with status " + std::to_string(status));
  return result;
}

}  // namespace quorvel::testing
