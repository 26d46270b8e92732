#include "terminal/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <utility>

#include "common/failure.h"

extern char** environ;

namespace quorvel::terminal {
namespace {

class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Descriptor() { close(); }
  int get() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  Descriptor read_end, write_end;
};

// Both ends close on exec, so a process started by another thread at the
// same moment never inherits them.
Pipe make_pipe() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) throw OsError(errno);
  return {Descriptor(ends[0]), Descriptor(ends[1])};
}

// A larger pipe lets a program that writes much run on with fewer switches
// to the host and back; where the system refuses, the default size serves.
void enlarge(const Pipe& pipe) { ::fcntl(pipe.write_end.get(), F_SETPIPE_SZ, 1 << 20); }

void check_spawn_setup(int result) {
  if (result != 0) throw OsError(result);
}

class SpawnActions {
 public:
  SpawnActions() { check_spawn_setup(::posix_spawn_file_actions_init(&actions_)); }
  ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  void redirect(int from, int onto) { check_spawn_setup(::posix_spawn_file_actions_adddup2(&actions_, from, onto)); }
  void change_folder(const std::string& folder) {
    check_spawn_setup(::posix_spawn_file_actions_addchdir_np(&actions_, folder.c_str()));
  }
  // Whatever the host holds open beyond the three standard streams stays with the host.
  void close_all_but_standard_streams() {
    check_spawn_setup(::posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1));
  }
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// The program starts with no signal blocked and SIGPIPE at its default, so
// pipelines like "yes | head" end as they do in a terminal, whatever the
// calling thread blocks or the host ignores.
class SpawnAttributes {
 public:
  SpawnAttributes() {
    check_spawn_setup(::posix_spawnattr_init(&attributes_));
    sigset_t none, pipe_signal;
    sigemptyset(&none);
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    check_spawn_setup(::posix_spawnattr_setsigmask(&attributes_, &none));
    check_spawn_setup(::posix_spawnattr_setsigdefault(&attributes_, &pipe_signal));
    check_spawn_setup(::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));
  }
  ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

// posix_spawn reports one number for both its folder change and its exec;
// the folder is named when it is the one that cannot be entered.
[[noreturn]] void throw_start_failure(int error_number, const ProcessRequest& request) {
  if (!request.working_folder.empty() && ::access(request.working_folder.c_str(), X_OK) != 0)
    throw_os_error(request.working_folder);
  throw OsError(error_number, request.arguments.front());
}

// A write to a pipe whose reader has gone raises SIGPIPE, which would end
// the host; it is held back on this thread and discarded, leaving EPIPE.
ssize_t write_without_sigpipe(int fd, std::string_view bytes) {
  sigset_t pipe_signal, previous;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
  ssize_t written = ::write(fd, bytes.data(), bytes.size());
  int error_number = errno;
  if (written < 0 && error_number == EPIPE) {
    const timespec no_wait{};
    ::sigtimedwait(&pipe_signal, nullptr, &no_wait);
  }
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error_number;
  return written;
}

// Appends what is waiting on fd; closes it at its end.
void read_available(Descriptor& fd, std::string& into) {
  char buffer[1 << 17];
  ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
  if (count > 0) {
    into.append(buffer, static_cast<size_t>(count));
  } else if (count == 0) {
    fd.close();
  } else if (errno != EINTR && errno != EAGAIN) {
    throw OsError(errno);
  }
}

// Feeds the input and drains both outputs at once, so that no pipe fills up
// and stalls the program. A program that stops reading its input is no failure.
void exchange(Descriptor& input, std::string_view pending_input, Descriptor& output, Descriptor& errors,
              ProcessOutcome& outcome) {
  if (input.is_open() && ::fcntl(input.get(), F_SETFL, O_NONBLOCK) != 0) throw OsError(errno);
  if (input.is_open() && pending_input.empty()) input.close();
  while (input.is_open() || output.is_open() || errors.is_open()) {
    pollfd watched[3];
    nfds_t count = 0;
    Descriptor* owners[3];
    for (Descriptor* fd : {&output, &errors, &input}) {
      if (!fd->is_open()) continue;
      watched[count] = {fd->get(), static_cast<short>(fd == &input ? POLLOUT : POLLIN), 0};
      owners[count++] = fd;
    }
    if (::poll(watched, count, -1) < 0) {
      if (errno == EINTR) continue;
      throw OsError(errno);
    }
    for (nfds_t i = 0; i < count; ++i) {
      if (watched[i].revents == 0) continue;
      if (owners[i] == &output) {
        read_available(output, outcome.output);
      } else if (owners[i] == &errors) {
        read_available(errors, outcome.errors);
      } else {
        ssize_t written = write_without_sigpipe(input.get(), pending_input);
        if (written >= 0) {
          pending_input.remove_prefix(static_cast<size_t>(written));
        } else if (errno != EINTR && errno != EAGAIN) {
          pending_input = {};  // the program closed its input or ended
        }
        if (pending_input.empty()) input.close();
      }
    }
  }
}

int wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw OsError(errno);
  }
  return status;
}

}  // namespace

bool ProcessOutcome::succeeded() const { return WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0; }

ProcessOutcome run_process(const ProcessRequest& request) {
  if (request.arguments.empty()) throw std::invalid_argument("no program to run");
  Pipe output = make_pipe();
  enlarge(output);
  Pipe errors, input;
  if (request.error_output == ErrorOutput::separate) errors = make_pipe();
  if (request.input) input = make_pipe();

  SpawnActions actions;
  if (request.input) actions.redirect(input.read_end.get(), STDIN_FILENO);
  actions.redirect(output.write_end.get(), STDOUT_FILENO);
  actions.redirect(errors.write_end.is_open() ? errors.write_end.get() : output.write_end.get(), STDERR_FILENO);
  if (!request.working_folder.empty()) actions.change_folder(request.working_folder);
  actions.close_all_but_standard_streams();
  SpawnAttributes attributes;

  std::vector<char*> argv;
  for (const std::string& argument : request.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int failure = ::posix_spawnp(&pid, argv[0], actions.get(), attributes.get(), argv.data(), environ);
  if (failure != 0) throw_start_failure(failure, request);

  // Only the program may hold these ends now, so each pipe ends when it does.
  output.write_end.close();
  errors.write_end.close();
  input.read_end.close();

  ProcessOutcome outcome;
  try {
    exchange(input.write_end, request.input.value_or(std::string_view()), output.read_end, errors.read_end, outcome);
  } catch (...) {
    output.read_end.close();
    errors.read_end.close();
    input.write_end.close();
    wait_for(pid);
    throw;
  }
  outcome.wait_status = wait_for(pid);
  return outcome;
}

}  // namespace quorvel::terminal
