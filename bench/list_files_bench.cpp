// listFiles on large trees, timed from sending the call over the bridge of a
// real host until the whole reply has arrived (the "sent dicts" log write
// included), against `find -L <dir>` and against a plain Python walker that
// builds and logs the same tree. The three alternate within each round;
// medians of wall time and of CPU time (the machine may be shared, and CPU
// time is what others' load disturbs least) are reported with the ratios.
// Reports only, asserts nothing.
//
//   list_files_bench [rounds]        (bench/list_files_bench.sh runs it pinned)
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/path_join.h"
#include "support/host_process.h"
#include "support/temp_home.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace beast = boost::beast;
namespace asio = boost::asio;
using quorvel::join_path;
using quorvel::json;
using Clock = std::chrono::steady_clock;

double milliseconds_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Timing {
  double wall_ms = -1;  // -1: the run failed
  double cpu_ms = 0;    // user + system time of the processes doing the work
  double host_cpu_ms = 0;  // of which the host's, for the calls over the bridge
};

double cpu_milliseconds_of_this_process() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// CPU time of every thread of a running process, from the scheduler's
// nanosecond counters.
double cpu_milliseconds_of(pid_t pid) {
  double total = 0;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::FILE* file = std::fopen((task.path() / "schedstat").c_str(), "r");
    if (!file) continue;
    unsigned long long on_cpu_ns = 0;
    if (std::fscanf(file, "%llu", &on_cpu_ns) == 1) total += static_cast<double>(on_cpu_ns) / 1e6;
    std::fclose(file);
  }
  return total;
}

// Runs a program to its end with its standard output thrown away.
Timing time_program(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t child = -1;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {};
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  const double elapsed = milliseconds_since(start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return {elapsed, ms(usage.ru_utime) + ms(usage.ru_stime)};
}

// A bare bridge connection: the reply is taken as it arrives, unparsed, so
// the time is the host's and the wire's, not a client's JSON parser's.
class RawBridge {
 public:
  RawBridge(unsigned short port, const std::string& token, pid_t host) : socket_(io_), host_(host) {
    beast::get_lowest_layer(socket_).connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    socket_.read_message_max(4ull << 30);
    socket_.handshake("127.0.0.1:" + std::to_string(port), "/bridge?token=" + token);
    socket_.text(true);
  }

  // From sending the call until its whole reply has arrived; the CPU time
  // is the host's and this client's together.
  Timing time_list_files(const std::string& folder, size_t* reply_bytes) {
    const std::string frame = json{{"id", ++id_}, {"op", "listFiles"}, {"args", {folder}}}.dump();
    beast::flat_buffer reply;
    reply.reserve(64 << 20);  // read in large pieces: the client's own cost is not the host's
    const double host_before = cpu_milliseconds_of(host_), client_before = cpu_milliseconds_of_this_process();
    const auto start = Clock::now();
    socket_.write(asio::buffer(frame));
    socket_.read(reply);
    const double elapsed = milliseconds_since(start);
    const double host_cpu = cpu_milliseconds_of(host_) - host_before;
    const double client_cpu = cpu_milliseconds_of_this_process() - client_before;
    const std::string head = beast::buffers_to_string(beast::buffers_prefix(200, reply.data()));
    *reply_bytes = reply.size();
    if (head.find(R"("success":true)") == std::string::npos) return {};
    return {elapsed, host_cpu + client_cpu, host_cpu};
  }

 private:
  asio::io_context io_;
  beast::websocket::stream<beast::tcp_stream> socket_;
  pid_t host_;
  long long id_ = 0;
};

size_t count_entries_following_links(const std::string& folder) {
  size_t count = 0;
  for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::follow_directory_symlink);
       it != fs::recursive_directory_iterator(); ++it)
    ++count;
  return count;
}

// 100 folders of 10 folders of 99 empty files: 100,100 entries.
void generate_tree(const std::string& root) {
  char name[32];
  for (int top = 0; top < 100; ++top) {
    std::snprintf(name, sizeof name, "d%03d", top);
    const std::string top_folder = join_path(root, name);
    for (int sub = 0; sub < 10; ++sub) {
      std::snprintf(name, sizeof name, "s%d", sub);
      const std::string sub_folder = join_path(top_folder, name);
      fs::create_directories(sub_folder);
      for (int file = 0; file < 99; ++file) {
        std::snprintf(name, sizeof name, "f%02d.txt", file);
        ::close(::open(join_path(sub_folder, name).c_str(), O_WRONLY | O_CREAT, 0644));
      }
    }
  }
}

struct Tree {
  std::string label;
  std::string folder;
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  sched_getaffinity(0, sizeof cpus, &cpus);
  std::printf("list_files_bench: %d rounds, %s (%d CPU%s allowed)\n", rounds,
              CPU_COUNT(&cpus) == 1 ? "pinned to one core with taskset" : "not pinned", CPU_COUNT(&cpus),
              CPU_COUNT(&cpus) == 1 ? "" : "s");

  quorvel::testing::TempHome home;
  const std::string usr_copy = home.scratch("usr");
  fs::create_directories(usr_copy);
  // A copy of the structure with its links; file contents play no part in a listing.
  if (time_program({"cp", "-a", "--attributes-only", "/usr/include", "/usr/share", usr_copy}).wall_ms < 0)
    std::fprintf(stderr, "copying /usr/include and /usr/share failed in part\n");
  const std::string generated = home.scratch("generated");
  generate_tree(generated);
  const std::vector<Tree> trees = {{"copy of /usr/include + /usr/share", usr_copy},
                                   {"generated tree", generated}};

  quorvel::testing::HostProcess host(home.home());
  RawBridge bridge(host.port(), host.token(), host.pid());
  const std::string walker = join_path(QUORVEL_SOURCE_DIR, "bench/list_files_walker.py");
  const std::string walker_log = home.scratch("walker-notes.txt");

  for (const Tree& tree : trees) {
    size_t reply_bytes = 0;
    const std::vector<std::function<Timing()>> contenders = {
        [&] { return bridge.time_list_files(tree.folder, &reply_bytes); },
        [&] { return time_program({"find", "-L", tree.folder}); },
        [&] { return time_program({"/usr/bin/python3", walker, tree.folder, walker_log}); },
    };
    for (const auto& contender : contenders) contender();  // warm the caches once
    std::vector<std::vector<double>> wall(contenders.size()), cpu(contenders.size());
    std::vector<double> host_cpu;
    bool failed = false;
    for (int round = 0; round < rounds; ++round) {
      for (size_t i = 0; i < contenders.size(); ++i) {
        const size_t which = (i + static_cast<size_t>(round)) % contenders.size();  // rotate who goes first
        const Timing timing = contenders[which]();
        failed = failed || timing.wall_ms < 0;
        wall[which].push_back(timing.wall_ms);
        cpu[which].push_back(timing.cpu_ms);
        if (which == 0) host_cpu.push_back(timing.host_cpu_ms);
      }
      fs::remove(walker_log);
    }
    std::printf("\n%s: %zu entries (following links), reply %.1f MB%s\n", tree.label.c_str(),
                count_entries_following_links(tree.folder), static_cast<double>(reply_bytes) / 1e6,
                failed ? "   A RUN FAILED: its times are -1" : "");
    const char* names[] = {"listFiles over the bridge", "find -L", "python walker"};
    std::printf("  %-26s %14s %14s\n", "median of each", "wall ms", "CPU ms");
    for (size_t i = 0; i < contenders.size(); ++i) {
      std::printf("  %-26s %14.1f %14.1f\n", names[i], median(wall[i]), median(cpu[i]));
      if (i == 0) std::printf("  %-26s %14s %14.1f\n", "  of which the host", "", median(host_cpu));
    }
    std::printf("  listFiles / find -L   wall %.2f  CPU %.2f   (target <= 1.5)\n", median(wall[0]) / median(wall[1]),
                median(cpu[0]) / median(cpu[1]));
    std::printf("  python / listFiles    wall %.2f  CPU %.2f   (target >= 2)\n", median(wall[2]) / median(wall[0]),
                median(cpu[2]) / median(cpu[0]));
  }
  return 0;
}
