// Bridge benchmarks: round trips against a bare Beast WebSocket echo server,
// small calls under 500 blocking ones, start-up time and resident memory.
// Reports figures and ratios; asserts nothing. Usage:
//   bridge_bench            run everything (takes about two minutes)
//   bridge_bench --echo     serve as the echo baseline (prints its port)
#include <sched.h>
#include <sys/stat.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <thread>
#include <vector>

#include "support/host_process.h"
#include "support/temp_home.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using quorvel::json;
using quorvel::testing::BridgeClient;
using quorvel::testing::HostProcess;
using quorvel::testing::TempHome;

// Declared so that posix_spawnp can hand this process's environment to the echo child unchanged.
extern char** environ;

namespace {

// The baseline: one thread, one connection at a time, every frame echoed.
[[noreturn]] void serve_echo() {
  asio::io_context io{1};
  // Port 0 lets the system choose a free port; printing it as one line and flushing at once lets
  // the parent's single read in EchoServer get it without waiting for the buffer to fill.
  tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  std::printf("%u\n", acceptor.local_endpoint().port());
  std::fflush(stdout);
  for (;;) {
    tcp::socket socket = acceptor.accept();
    // The accepted socket is moved into a detached thread that owns it; that thread's loop ends at
    // the first read or write error, such as the client closing the connection.
    std::thread([socket = std::move(socket)]() mutable {
      beast::websocket::stream<tcp::socket> ws(std::move(socket));
      beast::error_code error;
      ws.accept(error);
      beast::flat_buffer buffer;
      while (!error) {
        ws.read(buffer, error);
        if (error) break;
        // Every reply goes out as a text frame whatever the incoming frame was, and consuming the
        // whole buffer keeps the next message from being appended to this one.
        ws.text(true);
        ws.write(buffer.data(), error);
        buffer.consume(buffer.size());
      }
    }).detach();
  }
}

// Spawns this same binary with --echo, optionally under taskset on CPU 0, reads back the port it
// prints, and kills and reaps it on destruction; port stays 0 when nothing could be read.
struct EchoServer {
  explicit EchoServer(bool pinned) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<std::string> args = pinned ? std::vector<std::string>{"taskset", "-c", "0", self_path(), "--echo"}
                                           : std::vector<std::string>{self_path(), "--echo"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its copy of the write end, or the read below would never see
    // end-of-file if the child died before printing.
    close(out[1]);
    char line[32] = {};
    // One read is taken as the whole port line, and the size minus one keeps a terminating zero
    // for atoi: "40123\n" gives 40123.
    ssize_t n = read(out[0], line, sizeof line - 1);
    close(out[0]);
    port = static_cast<unsigned short>(n > 0 ? std::atoi(line) : 0);
  }
  ~EchoServer() {
    // SIGKILL ends the child together with all its detached connection threads, and waitpid reaps
    // it so no zombie is left.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  static std::string self_path() {
    char path[4096] = {};
    // readlink does not add a terminating zero, so the string is built from the returned length; a
    // failure gives an empty path.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return std::string(path, n > 0 ? static_cast<size_t>(n) : 0);
  }
  pid_t pid = -1;
  unsigned short port = 0;
};

// Expects a non-empty vector; with an even count it takes the upper of the two middle values, and
// with 7 runs it takes index 3.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Index is floor(p × size), clamped to the last element; 600 latencies at p 0.99 give index 594.
double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

// get_cwd with no arguments serves as the cheapest call the bridge offers.
std::string small_call(long long id) { return json{{"id", id}, {"op", "get_cwd"}, {"args", json::array()}}.dump(); }

// Microseconds per round trip, one call at a time.
double sequential_round_trip(BridgeClient& client, int calls) {
  // Replies are awaited but their content and ids are not checked; the total time is divided by
  // calls, so calls must be above zero.
  auto start = Clock::now();
  for (int i = 0; i < calls; ++i) {
    client.send_text(small_call(i));
    client.next_reply();
  }
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / calls;
}

// Microseconds per call with `depth` calls kept in flight.
double pipelined_round_trip(BridgeClient& client, int calls, int depth) {
  // Sends up to depth calls first, then one new call per reply, so at most depth are in flight.
  // With 5000 and 64, after the first 64 the remaining 4936 go out one per reply, and the last 64
  // replies drain with nothing sent.
  auto start = Clock::now();
  int sent = 0, received = 0;
  while (sent < depth && sent < calls) client.send_text(small_call(sent++));
  while (received < calls) {
    client.next_reply();
    ++received;
    if (sent < calls) client.send_text(small_call(sent++));
  }
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / calls;
}

long resident_kib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

void pin_self(bool pinned) {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (pinned) {
    CPU_SET(0, &set);
  } else {
    for (int cpu = 0; cpu < static_cast<int>(std::thread::hardware_concurrency()); ++cpu) CPU_SET(cpu, &set);
  }
  // pid 0 applies the mask to the calling thread; processes spawned afterwards inherit it, so the
  // unpinned run gives its children all CPUs again.
  sched_setaffinity(0, sizeof set, &set);
}

void round_trips(bool pinned) {
  pin_self(pinned);
  TempHome home;
  // When pinned, the host runs under taskset through a small wrapper.
  if (pinned) {
    std::string wrapper = home.scratch("pinned-host.sh");
    quorvel::testing::write_file(wrapper, std::string("#!/bin/sh\nexec taskset -c 0 ") + QUORVEL_BINARY + "\n");
    ::chmod(wrapper.c_str(), 0755);
    // Cleared again at the end so the unpinned run and the later benches start the host without
    // the wrapper.
    setenv("QUORVEL_TEST_HOST", wrapper.c_str(), 1);
  }
  auto host = std::make_unique<HostProcess>(home.home());
  EchoServer echo(pinned);
  BridgeClient host_client(*host);
  BridgeClient echo_client(echo.port, "x");
  // Warm-up results are discarded.
  sequential_round_trip(host_client, 500);  // warm up both
  sequential_round_trip(echo_client, 500);
  std::vector<double> host_seq, echo_seq, host_pipe, echo_pipe;
  // Host and echo are interleaved within each run so machine load falls on both; a ratio above 1
  // means the host is slower.
  for (int run = 0; run < 7; ++run) {
    host_seq.push_back(sequential_round_trip(host_client, 2000));
    echo_seq.push_back(sequential_round_trip(echo_client, 2000));
    host_pipe.push_back(pipelined_round_trip(host_client, 5000, 64));
    echo_pipe.push_back(pipelined_round_trip(echo_client, 5000, 64));
  }
  const char* mode = pinned ? "pinned to one core" : "unpinned (2 cores)";
  std::printf("round trip, %s, sequential: host %.1f us, echo %.1f us, ratio %.2f\n", mode, median(host_seq),
              median(echo_seq), median(host_seq) / median(echo_seq));
  std::printf("round trip, %s, 64 in flight: host %.1f us/call, echo %.1f us/call, ratio %.2f\n", mode,
              median(host_pipe), median(echo_pipe), median(host_pipe) / median(echo_pipe));
  unsetenv("QUORVEL_TEST_HOST");
}

void blocking_load() {
  pin_self(false);
  TempHome home;
  HostProcess host(home.home());
  // Two connections to the same host: one carries the blocking calls and the other the small ones
  // being timed.
  BridgeClient blocked(host), small(host);
  auto latencies = [&](int count) {
    std::vector<double> each;
    for (int i = 0; i < count; ++i) {
      auto start = Clock::now();
      small.send_text(small_call(i));
      small.next_reply();
      each.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
      // The 2 ms gap makes 600 samples take at least 1.2 s, so the loaded samples fall while the 2
      // s sleeps are still running.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return each;
  };
  auto idle = latencies(600);
  auto start = Clock::now();
  for (int i = 0; i < 500; ++i)
    blocked.send_text(json{{"id", i}, {"op", "run_command"}, {"args", {"sleep 2"}}}.dump());
  auto loaded = latencies(600);
  int answered = 0;
  double last_answer = 0;
  while (answered < 500) {
    // Stops at the first reply that does not come within the wait; the time is measured from
    // before the 500 calls were sent.
    auto reply = blocked.next_reply(30000);
    if (!reply) break;
    ++answered;
    last_answer = std::chrono::duration<double>(Clock::now() - start).count();
  }
  std::printf("500 calls blocking 2 s: %d answered, the last after %.2f s\n", answered, last_answer);
  std::printf("small calls' p99: idle %.0f us, under load %.0f us, ratio %.2f\n", percentile(idle, 0.99),
              percentile(loaded, 0.99), percentile(loaded, 0.99) / percentile(idle, 0.99));
}

// Startup time runs from construction until a connected client exists; each iteration's objects
// are destroyed before the next iteration, and the median of 9 is index 4.
void start_up_and_memory() {
  pin_self(false);
  std::vector<double> host_ready, echo_ready;
  for (int run = 0; run < 9; ++run) {
    TempHome home;
    auto start = Clock::now();
    HostProcess host(home.home());
    BridgeClient client(host);
    host_ready.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    start = Clock::now();
    EchoServer echo(false);
    BridgeClient echo_client(echo.port, "x");
    echo_ready.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::printf("start until a page is connected: host %.1f ms, echo baseline %.1f ms, ratio %.2f\n",
              median(host_ready), median(echo_ready), median(host_ready) / median(echo_ready));
  TempHome home;
  HostProcess host(home.home());
  BridgeClient client(host);
  // One call is made first, so the idle figure is taken after the host has served at least one
  // call.
  client.value("get_cwd");
  long idle = resident_kib(host.pid());
  pipelined_round_trip(client, 10000, 64);
  long after = resident_kib(host.pid());
  EchoServer echo(false);
  BridgeClient echo_client(echo.port, "x");
  // The echo server serves a few calls first, so its memory figure includes a live connection.
  sequential_round_trip(echo_client, 10);
  std::printf("resident memory: idle %.1f MB, after 10,000 calls %.1f MB; echo baseline %.1f MB\n", idle / 1024.0,
              after / 1024.0, resident_kib(echo.pid) / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  // serve_echo never returns, so the spawned echo child runs none of the benchmarks.
  if (argc > 1 && std::string(argv[1]) == "--echo") serve_echo();
  round_trips(true);
  round_trips(false);
  blocking_load();
  start_up_and_memory();
}
