// run_command against running the same command through /bin/sh -c directly,
// in the same run: a trivial command (start-up overhead) and one printing
// 100 MB (output throughput). The two are alternated round by round and the
// medians reported; nothing is asserted.
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "terminal/process.h"
#include "terminal/terminal.h"
#include "terminal/terminal_state.h"

// Passed to posix_spawn so /bin/sh gets this process's environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The baseline: /bin/sh -c command with both outputs on one pipe, read to its end.
std::string run_directly(const std::string& command) {
  int ends[2];
  // Both ends are close-on-exec, so the shell holds only the dup2 copies on 1 and 2. After the
  // parent closes its write end, the read loop sees end-of-file once the command and everything it
  // started have exited.
  if (::pipe2(ends, O_CLOEXEC) != 0) std::perror("pipe2");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 2);
  const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
  pid_t pid;
  if (posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ) != 0) std::perror("spawn");
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  std::string output;
  char buffer[1 << 16];
  for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<size_t>(n));
  ::close(ends[0]);
  // The exit status is collected only to reap the child; it is ignored.
  int status;
  ::waitpid(pid, &status, 0);
  return output;
}

// Average wall seconds per repeat; 100 repeats totalling 0.15 s give 1.5 ms.
double seconds_for(int repeats, const std::function<void()>& work) {
  auto start = Clock::now();
  for (int i = 0; i < repeats; ++i) work();
  return std::chrono::duration<double>(Clock::now() - start).count() / repeats;
}

// With odd counts (9 or 7 rounds) this is the true middle value, e.g. index 4 of 9.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Comparison {
  double direct, measured;
};

// Rounds alternate which side goes first, so drift hits both alike.
Comparison compare(const std::function<void()>& measured_work, const std::string& command, int rounds,
                   int repeats) {
  // Even rounds run the shell first and odd rounds run the measured side first, so 9 rounds give 5
  // and 4.
  std::vector<double> direct, measured;
  auto via_shell = [&] { run_directly(command); };
  for (int round = 0; round < rounds; ++round) {
    if (round % 2 == 0) {
      direct.push_back(seconds_for(repeats, via_shell));
      measured.push_back(seconds_for(repeats, measured_work));
    } else {
      measured.push_back(seconds_for(repeats, measured_work));
      direct.push_back(seconds_for(repeats, via_shell));
    }
  }
  return {median(direct), median(measured)};
}

Comparison compare_run_command(const std::string& command, int rounds, int repeats) {
  return compare([&] { quorvel::terminal::run_command(command, ""); }, command, rounds, repeats);
}

// The process runner alone, without decoding and trimming the output.
Comparison compare_process_runner(const std::string& command, int rounds) {
  quorvel::terminal::ProcessRequest request;
  request.arguments = {"/bin/sh", "-c", command};
  request.error_output = quorvel::terminal::ErrorOutput::merged_into_output;
  // One repeat per round, because each run reads the full 100 MB.
  return compare([&] { quorvel::terminal::run_process(request); }, command, rounds, 1);
}

}  // namespace

int main() {
  // Set before any run_command call so the commands run in the benchmark's current folder.
  quorvel::terminal::set_virtual_cwd(std::filesystem::current_path().string());
  cpu_set_t allowed;
  sched_getaffinity(0, sizeof allowed, &allowed);
  const int cores = CPU_COUNT(&allowed);
  std::printf("run_command benchmark: %s (%d core%s allowed)\n",
              cores == 1 ? "pinned to one core" : "not pinned", cores, cores == 1 ? "" : "s");

  // Warm-up: page cache, dynamic loader, allocator.
  compare_run_command("true", 1, 20);

  // Per-call seconds times 1e3 give milliseconds; a ratio above 1 means run_command costs more
  // than the bare shell.
  const Comparison trivial = compare_run_command("true", 9, 100);
  std::printf("true:   /bin/sh -c direct %.3f ms, run_command %.3f ms, ratio %.2fx (median of 9 rounds x 100)\n",
              trivial.direct * 1e3, trivial.measured * 1e3, trivial.measured / trivial.direct);

  const std::string bulk = "head -c 100000000 /dev/zero";
  const double megabytes = 100.0;
  // MB/s is 100 divided by seconds, and the ratio is direct time over measured time, so it falls
  // below 1 when run_command is slower: 0.1 s against 0.2 s gives 1000 and 500 MB/s, ratio 0.5.
  const Comparison output = compare_run_command(bulk, 7, 1);
  std::printf("100 MB: direct %.1f MB/s, run_command %.1f MB/s, throughput ratio %.2f (median of 7 rounds)\n",
              megabytes / output.direct, megabytes / output.measured, output.direct / output.measured);
  const Comparison reading = compare_process_runner(bulk, 7);
  std::printf("100 MB: direct %.1f MB/s, process runner alone %.1f MB/s, throughput ratio %.2f (median of 7 rounds)\n",
              megabytes / reading.direct, megabytes / reading.measured, reading.direct / reading.measured);
  return 0;
}
