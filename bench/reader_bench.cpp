// Lines per second of a readPort reader with every log entry let through,
// as seen by a page client connected to the real host over its bridge,
// against a plain reader draining the same kind of pseudo-terminal and a
// Python reader doing the same per-line work. The same reader run in this
// process with a counting page sink shows what the bridge and its client add.
// Reports, never asserts.
//
// Run from the build folder: ./bench/reader_bench [lines per run] [runs]
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/page_calls.h"
#include "common/path_join.h"
#include "devices/serial_monitors.h"
#include "support/host_process.h"
#include "support/temp_home.h"

namespace {

using Clock = std::chrono::steady_clock;
using quorvel::json;

// A pseudo-terminal pair, slave raw; the bench plays the board on the master.
struct Pty {
  Pty() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) throw std::runtime_error("posix_openpt");
    name = ::ptsname(master);
    slave = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios settings{};
    if (slave < 0 || ::tcgetattr(slave, &settings) != 0) throw std::runtime_error("open slave");
    ::cfmakeraw(&settings);
    ::tcsetattr(slave, TCSANOW, &settings);
  }
  ~Pty() {
    ::close(master);
    ::close(slave);
  }
  int master = -1, slave = -1;
  std::string name;
};

// The board's output: "line <i>\n" for every i, written as fast as the pty takes it.
std::string board_text(size_t lines) {
  std::string text;
  for (size_t i = 0; i < lines; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

void feed(int master, const std::string& text) {
  for (size_t sent = 0; sent < text.size();) {
    const ssize_t n = ::write(master, text.data() + sent, std::min<size_t>(64 * 1024, text.size() - sent));
    if (n < 0) throw std::runtime_error("write to master");
    sent += static_cast<size_t>(n);
  }
}

struct Run {
  double lines_per_second = 0;
  bool complete_and_in_order = false;
};

Run host_reader(quorvel::testing::BridgeClient& page, size_t lines) {
  auto board_pty = std::make_unique<Pty>();
  Pty& pty = *board_pty;
  const size_t before = page.page_calls().size();
  page.value("readPort", json::array({pty.name, 115200}));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the reader opens its port
  const std::string text = board_text(lines);
  const auto started = Clock::now();
  std::thread board(feed, pty.master, std::cref(text));
  const bool arrived = page.wait_for_page_calls(before + lines, 120000);
  const auto took = Clock::now() - started;
  board.join();
  // Unplugged, the reader reports its end: one more page call, kept out of the next run.
  board_pty.reset();
  page.wait_for_page_calls(before + lines + 1, 10000);
  Run run;
  run.lines_per_second = lines / std::chrono::duration<double>(took).count();
  if (!arrived) return run;
  const auto calls = page.page_calls();
  unsigned long long last_number = 0;
  run.complete_and_in_order = true;
  for (size_t i = 0; i < lines; ++i) {
    const json& call = calls[before + i];
    const std::string out = call["args"][0];
    const size_t dollar = out.find("$ ");
    const unsigned long long number = std::stoull(out.substr(0, dollar));
    if (call["fn"] != "Out" || out.substr(dollar + 2) != "line " + std::to_string(i) || number <= last_number)
      run.complete_and_in_order = false;
    last_number = number;
  }
  return run;
}

// The same reader in this process; the page sink checks and counts its Out calls.
Run sink_reader(size_t lines) {
  std::mutex mutex;
  std::condition_variable changed;
  size_t received = 0;
  bool in_order = true;
  unsigned long long last_number = 0;
  quorvel::page::set_sink([&](std::string_view function, const json& args) {
    std::lock_guard lock(mutex);
    if (function != "Out" || args.size() != 1) return;  // the reader's end after its board went
    const std::string out = args[0];
    const size_t dollar = out.find("$ ");
    const unsigned long long number = std::stoull(out.substr(0, dollar));
    if (out.substr(dollar + 2) != "line " + std::to_string(received) || number <= last_number) in_order = false;
    last_number = number;
    ++received;
    changed.notify_all();
  });
  Run run;
  {
    Pty pty;
    quorvel::devices::readPort(pty.name, 115200);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the reader opens its port
    const std::string text = board_text(lines);
    const auto started = Clock::now();
    std::thread board(feed, pty.master, std::cref(text));
    std::unique_lock lock(mutex);
    const bool arrived = changed.wait_for(lock, std::chrono::minutes(2), [&] { return received >= lines; });
    const auto took = Clock::now() - started;
    lock.unlock();
    board.join();
    run = {lines / std::chrono::duration<double>(took).count(), arrived && in_order};
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the unplugged reader reports and ends
  quorvel::page::set_sink(nullptr);
  return run;
}

Run plain_reader(size_t lines) {
  Pty pty;
  const std::string text = board_text(lines);
  const auto started = Clock::now();
  std::thread board(feed, pty.master, std::cref(text));
  std::string got;
  got.reserve(text.size());
  size_t line_ends = 0;
  char block[64 * 1024];
  while (line_ends < lines) {
    const ssize_t n = ::read(pty.slave, block, sizeof block);
    if (n <= 0) break;
    line_ends += static_cast<size_t>(std::count(block, block + n, '\n'));
    got.append(block, static_cast<size_t>(n));
  }
  const auto took = Clock::now() - started;
  board.join();
  return {lines / std::chrono::duration<double>(took).count(), got == text};
}

Run python_reader(const quorvel::testing::TempHome& home, const std::string& script, size_t lines) {
  Pty pty;
  const std::string settings = quorvel::join_path(home.paths().DAFOLDER, "settings.json");
  const std::string log = home.scratch("python-log.txt");
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string count = std::to_string(lines);
  const char* argv[] = {"python3", script.c_str(), pty.name.c_str(), settings.c_str(), log.c_str(), count.c_str(), nullptr};
  pid_t child;
  if (::posix_spawnp(&child, "python3", &actions, nullptr, const_cast<char**>(argv), environ) != 0)
    throw std::runtime_error("python3 did not start");
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  FILE* reports = ::fdopen(out[0], "r");
  char report[128] = {};
  std::fgets(report, sizeof report, reports);  // "ready"
  const std::string text = board_text(lines);
  const auto started = Clock::now();
  std::thread board(feed, pty.master, std::cref(text));
  std::fgets(report, sizeof report, reports);  // "done <n>"
  const auto took = Clock::now() - started;
  board.join();
  std::fclose(reports);
  int status = 0;
  ::waitpid(child, &status, 0);
  return {lines / std::chrono::duration<double>(took).count(), std::string(report) == "done " + count + "\n"};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const size_t lines = argc > 1 ? std::stoul(argv[1]) : 100000;
  const int runs = argc > 2 ? std::stoi(argv[2]) : 5;
  const std::string script = std::string(QUORVEL_SOURCE_DIR) + "/bench/reader_python.py";

  quorvel::testing::TempHome home;  // log level "all": every line is logged
  quorvel::testing::HostProcess host(home.home());
  quorvel::testing::BridgeClient page(host);

  std::vector<double> host_rates, sink_rates, plain_rates, python_rates;
  bool all_complete = true;
  for (int i = 0; i < runs; ++i) {
    // Alternated within each round so that load on the machine falls on all of them alike.
    const Run hosted = host_reader(page, lines);
    const Run in_process = sink_reader(lines);
    const Run plain = plain_reader(lines);
    const Run python = python_reader(home, script, lines);
    all_complete = all_complete && hosted.complete_and_in_order && in_process.complete_and_in_order &&
                   plain.complete_and_in_order && python.complete_and_in_order;
    host_rates.push_back(hosted.lines_per_second);
    sink_rates.push_back(in_process.lines_per_second);
    plain_rates.push_back(plain.lines_per_second);
    python_rates.push_back(python.lines_per_second);
    std::printf("run %d: reader %.0f lines/s%s, in-process %.0f%s, plain %.0f, python %.0f%s\n", i + 1,
                hosted.lines_per_second, hosted.complete_and_in_order ? "" : " (LINES LOST OR REORDERED)",
                in_process.lines_per_second, in_process.complete_and_in_order ? "" : " (LINES LOST OR REORDERED)",
                plain.lines_per_second, python.lines_per_second,
                python.complete_and_in_order ? "" : " (python incomplete)");
  }
  const double reader = median(host_rates), in_process = median(sink_rates), plain = median(plain_rates),
               python = median(python_rates);
  std::printf("\n%zu lines per run, %d runs, medians (not pinned to a core; no taskset):\n", lines, runs);
  std::printf("  readPort reader, logging on, via bridge: %.0f lines/s\n", reader);
  std::printf("  same reader in-process, page sink:        %.0f lines/s (%.2fx python)\n", in_process,
              in_process / python);
  std::printf("  plain reader draining the pty:            %.0f lines/s (reader at %.1f%% of it)\n", plain,
              100 * reader / plain);
  std::printf("  python reader, same per-line work:        %.0f lines/s (reader %.2fx python)\n", python,
              reader / python);
  std::printf("  every line delivered once and in order: %s\n", all_complete ? "yes" : "NO");
  std::printf("  log lines written by both readers: %zu\n", home.log_lines().size());
  return 0;
}
