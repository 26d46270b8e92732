// Eight pages call the real host at once with a mix of reads and writes while
// serial readers stream lines into the log. Afterwards no reply may be missing
// or doubled, no update lost, no data file malformed, and the host may hold
// no more threads, descriptors or memory than the load needed while it ran.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/path_join.h"
#include "prefs/data_file.h"
#include "reliability/host_usage.h"
#include "reliability/pty_line_feeder.h"
#include "reliability/yaml_probe.h"
#include "support/host_process.h"
#include "support/temp_home.h"

namespace quorvel::testing {
namespace {

constexpr int kConnections = 8;
constexpr int kCalls = 20000;
constexpr int kWarmUpCalls = 800;
constexpr int kReaders = 2;
constexpr auto kReaderPace = std::chrono::milliseconds(10);

enum class Call { read_setting, write_setting, add_key, count_key, log, save_file, load_file, push_word, get_cwd, run };

// Shares of the mix, in percent. Every write ends in an fsync, which the disk
// serializes (several milliseconds each), and every run_command spawns a
// shell: both are kept to a small share so the load stays well under a minute.
constexpr std::pair<Call, double> kMix[] = {
    {Call::read_setting, 25}, {Call::write_setting, 4}, {Call::add_key, 2},    {Call::count_key, 2},
    {Call::log, 20},          {Call::save_file, 2},     {Call::load_file, 12}, {Call::push_word, 2},
    {Call::get_cwd, 29},      {Call::run, 2},
};

// What one connection wrote, to compare with the files afterwards.
struct Written {
  long long setting = 0;   // settings.json "load"/"c<k>"
  long long counter = -1;  // keybinds.json "counter-c<k>"/"n", -1 before the first write
  std::vector<std::string> key_names;
  std::vector<std::string> words;
  std::set<long long> log_calls;
  std::map<std::string, std::string> files;  // path -> last content saved
  std::string failure;                       // the first unexpected reply, if any
};

class Connection {
 public:
  Connection(const HostProcess& host, int index, std::string scratch)
      : page_(host), index_(index), name_("c" + std::to_string(index)), scratch_(std::move(scratch)) {}

  // Issues calls one after another, each answered before the next is sent, so
  // any reply with another id is a stray or a second reply.
  void issue(int count, Written& written) {
    std::mt19937 random(static_cast<unsigned>(index_));
    std::vector<double> weights;
    for (const auto& share : kMix) weights.push_back(share.second);
    std::discrete_distribution<size_t> pick(weights.begin(), weights.end());
    try {
      for (int i = 0; i < count; ++i) one_call(kMix[pick(random)].first, written);
    } catch (const std::exception& failure) {
      written.failure = name_ + ": " + failure.what();
    }
  }

  // A reply that comes when no call is outstanding.
  std::optional<json> stray_reply() { return page_.next_reply(500); }

 private:
  json exchange(const std::string& op, const json& args) {
    const long long id = next_id_++;
    page_.send_text(json{{"id", id}, {"op", op}, {"args", args}}.dump());
    const auto reply = page_.next_reply(60000);
    if (!reply) throw std::runtime_error("no reply to call " + std::to_string(id) + " " + op);
    if ((*reply)["id"] != id || (*reply)["ok"] != true)
      throw std::runtime_error("call " + std::to_string(id) + " " + op + " got " + reply->dump());
    return (*reply)["value"];
  }

  void expect(const json& got, const json& wanted, const std::string& what) {
    if (got != wanted) throw std::runtime_error(what + ": wanted " + wanted.dump() + ", got " + got.dump());
  }

  void one_call(Call call, Written& written) {
    const long long n = next_id_;
    const std::string item = name_ + "-" + std::to_string(n);
    switch (call) {
      case Call::read_setting:
        // Only this connection writes its key: a lost write shows here at once.
        expect(exchange("jsonmanager", {"g", "load", name_}), written.setting, "setting " + name_);
        return;
      case Call::write_setting:
        ++written.setting;
        expect(exchange("jsonmanager", {"s", "load", name_, written.setting}), {{"success", true}}, "s");
        return;
      case Call::add_key:
        expect(exchange("addKey", {item, "Ctrl-" + std::to_string(n), "run " + item}), nullptr, "addKey");
        written.key_names.push_back(item);
        return;
      case Call::count_key:
        ++written.counter;
        expect(exchange("s", {"counter-" + name_, written.counter, "n"}), nullptr, "s");
        return;
      case Call::log:
        expect(exchange("log", {"load", name_, n}), nullptr, "log");
        written.log_calls.insert(n);
        return;
      case Call::load_file:
        if (!written.files.empty()) {
          auto file = written.files.begin();
          std::advance(file, n % static_cast<long long>(written.files.size()));
          expect(exchange("loadFile", {file->first}), {{"success", true}, {"content", file->second}}, "loadFile");
          return;
        }
        [[fallthrough]];  // nothing saved yet: save first
      case Call::save_file: {
        const std::string path = join_path(scratch_, name_ + "-" + std::to_string(n % 4) + ".txt");
        const std::string content = item + "\nsaved by call " + std::to_string(n) + "\n";
        expect(exchange("saveFile", {content, path}), {{"success", true}}, "saveFile");
        written.files[path] = content;
        return;
      }
      case Call::push_word:
        expect(exchange("idecmds", {"dict", "push", "load", item, "d" + std::to_string(n)}),
               {{"success", 1}, {"a", ""}, {"b", nullptr}}, "dict push");
        written.words.push_back(item);
        return;
      case Call::get_cwd:
        expect(exchange("get_cwd", json::array()), scratch_, "get_cwd");
        return;
      case Call::run:
        if (n % 2)
          expect(exchange("run_command", {"true"}), {{"ok", true}, {"output", ""}}, "true");
        else
          expect(exchange("run_command", {"echo x"}), {{"ok", true}, {"output", "x"}}, "echo x");
        return;
    }
  }

  BridgeClient page_;
  int index_;
  std::string name_, scratch_;
  long long next_id_ = 1;
};

// Runs count calls spread over the connections, all at once.
void run_calls(std::vector<std::unique_ptr<Connection>>& connections, int count, std::vector<Written>& written) {
  std::vector<std::thread> threads;
  for (size_t k = 0; k < connections.size(); ++k)
    threads.emplace_back([&, k] { connections[k]->issue(count / static_cast<int>(connections.size()), written[k]); });
  for (auto& thread : threads) thread.join();
}

struct LogEntry {
  long long number;
  std::string file, info, other, err;
};

// The numbered lines of the log, in file order.
std::vector<LogEntry> log_entries(const TempHome& home) {
  static const std::regex entry(R"(^ \$(\d+) \$(.*) \$(.*)  \$(.*) \$(\S*)$)");
  std::vector<LogEntry> entries;
  std::smatch match;
  for (const auto& line : home.log_lines())
    if (std::regex_match(line, match, entry))
      entries.push_back({std::stoll(match[1]), match[2], match[3], match[4], match[5]});
  return entries;
}

// How many lines of each feeder the readers have logged.
std::map<std::string, size_t> reader_lines_logged(const TempHome& home) {
  static const std::regex numbered(R"(\d+\$ (\w+)-\d+)");
  std::map<std::string, size_t> counts;
  std::smatch match;
  for (const auto& e : log_entries(home))
    if (e.info == "Line:" && std::regex_match(e.other, match, numbered)) ++counts[match[1]];
  return counts;
}

void wait_until_readers_logged_everything(const TempHome& home, const std::vector<std::unique_ptr<PtyLineFeeder>>& feeders) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    auto counts = reader_lines_logged(home);
    bool done = true;
    for (const auto& feeder : feeders) done = done && counts[feeder->tag()] == feeder->lines_written();
    if (done || std::chrono::steady_clock::now() > deadline) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

class Load : public ::testing::Test {
 protected:
  // The group of the connections' settings and an empty dictionary, in place before the host starts.
  const std::string& prepared_home() const {
    json settings = json::parse(read_file(join_path(home.paths().DAFOLDER, "settings.json")));
    for (int k = 0; k < kConnections; ++k) settings["load"]["c" + std::to_string(k)] = 0;
    write_file(join_path(home.paths().DAFOLDER, "settings.json"), prefs::data_file_text(settings));
    write_file(join_path(home.paths().DFOLDER, "load"), "");
    return home.home();
  }

  HostProcess::Options in_scratch() const {
    HostProcess::Options options;
    options.working_folder = scratch_folder();
    return options;
  }

  std::string scratch_folder() const { return join_path(home.home(), "scratch"); }

  static std::vector<std::unique_ptr<PtyLineFeeder>> boards() {
    std::vector<std::unique_ptr<PtyLineFeeder>> made;
    for (int r = 0; r < kReaders; ++r) made.push_back(std::make_unique<PtyLineFeeder>("r" + std::to_string(r)));
    return made;
  }

  TempHome home;
  std::vector<std::unique_ptr<PtyLineFeeder>> feeders = boards();
  HostProcess host{prepared_home(), in_scratch()};
};

TEST_F(Load, EightPagesAndTwoReadersLoseNothingAndLeakNothing) {
  const HostUsage at_start = host_usage(host.pid());
  std::vector<std::unique_ptr<Connection>> connections;
  for (int k = 0; k < kConnections; ++k) connections.push_back(std::make_unique<Connection>(host, k, scratch_folder()));
  {
    BridgeClient starter(host);
    for (const auto& feeder : feeders) ASSERT_EQ(starter.value("readPort", {feeder->device(), 115200}), nullptr);
  }

  // A first, smaller round brings the call pool and the allocator to their
  // working size; the readers are quiet while the host is measured.
  std::vector<Written> written(kConnections);
  for (const auto& feeder : feeders) feeder->start(kReaderPace);
  run_calls(connections, kWarmUpCalls, written);
  for (const auto& feeder : feeders) feeder->stop();
  wait_until_readers_logged_everything(home, feeders);
  const HostUsage before = host_usage(host.pid());

  const auto started = std::chrono::steady_clock::now();
  for (const auto& feeder : feeders) feeder->start(kReaderPace);
  run_calls(connections, kCalls, written);
  for (const auto& feeder : feeders) feeder->stop();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  wait_until_readers_logged_everything(home, feeders);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const HostUsage after = host_usage(host.pid());

  for (const auto& w : written) EXPECT_EQ(w.failure, "");
  for (auto& connection : connections) EXPECT_EQ(connection->stray_reply(), std::nullopt);

  // Data files: whole, and holding every write of every connection.
  const json settings = json::parse(read_file(join_path(home.paths().DAFOLDER, "settings.json")));
  const json keybinds = json::parse(read_file(join_path(home.paths().DAFOLDER, "keybinds.json")));
  const json words = parse_yaml_file(join_path(home.paths().DFOLDER, "load"));
  EXPECT_EQ(settings["app"]["log"], "all");
  size_t keys = 0, word_count = 0;
  for (int k = 0; k < kConnections; ++k) {
    const std::string name = "c" + std::to_string(k);
    const Written& w = written[static_cast<size_t>(k)];
    EXPECT_EQ(settings["load"][name], w.setting) << name;
    if (w.counter >= 0) EXPECT_EQ(keybinds["counter-" + name], json({{"n", w.counter}})) << name;
    for (const auto& key : w.key_names)
      EXPECT_EQ(keybinds[key], json({{"keyBind", "Ctrl-" + key.substr(key.find('-') + 1)}, {"command", "run " + key}}));
    for (const auto& word : w.words) EXPECT_EQ(words[word], "d" + word.substr(word.find('-') + 1));
    for (const auto& [path, content] : w.files) EXPECT_EQ(read_file(path), content) << path;
    keys += w.key_names.size() + (w.counter >= 0 ? 1 : 0);
    word_count += w.words.size();
  }
  EXPECT_EQ(keybinds.size(), keys);
  EXPECT_EQ(words.size(), word_count);

  // The log: numbers unique and rising by one in file order, every page call
  // logged once, every reader line logged once and in order.
  const auto entries = log_entries(home);
  ASSERT_FALSE(entries.empty());
  std::map<std::string, std::multiset<long long>> logged_calls;
  // Two readers draw their line numbers from one sequence before they take
  // the log's lock, so numbers are unique and rise per reader, not across them.
  std::map<std::string, long long> next_reader_line, last_sequence;
  std::set<long long> sequence_numbers;
  static const std::regex numbered(R"((\d+)\$ (\w+)-(\d+))");
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto& e = entries[i];
    ASSERT_EQ(e.number, static_cast<long long>(i) + 1) << "entry " << i << " of the log";
    if (e.file == "load") logged_calls[e.info].insert(std::stoll(e.other));
    std::smatch match;
    if (e.info == "Line:" && std::regex_match(e.other, match, numbered)) {
      const long long sequence = std::stoll(match[1]);
      EXPECT_TRUE(sequence_numbers.insert(sequence).second) << e.other;
      EXPECT_GT(sequence, last_sequence[match[2]]) << e.other;
      last_sequence[match[2]] = sequence;
      EXPECT_EQ(std::stoll(match[3]), next_reader_line[match[2]]++) << e.other;
    }
    EXPECT_NE(e.err, "True") << e.info << " " << e.other;
  }
  for (int k = 0; k < kConnections; ++k) {
    const std::string name = "c" + std::to_string(k);
    const auto& calls = written[static_cast<size_t>(k)].log_calls;
    EXPECT_EQ(logged_calls[name], std::multiset<long long>(calls.begin(), calls.end())) << name;
  }
  for (const auto& feeder : feeders)
    EXPECT_EQ(next_reader_line[feeder->tag()], static_cast<long long>(feeder->lines_written())) << feeder->tag();

  // Leaks. Descriptors: the same set as before the load, the readers' ports
  // and the pages' sockets included. Threads: the call pool keeps a worker
  // idle for a minute after its last call and starts one whenever no idle
  // worker is free, so it may end the load with a few more idle workers than
  // the warm-up left; it never holds more than the calls in flight at once
  // (one per connection) plus the workers just finishing a call (again at
  // most one per connection). A leak of one thread per call, per command
  // run or per log entry would exceed that by hundreds.
  EXPECT_EQ(descriptors_added(before, after), std::vector<std::string>{});
  EXPECT_EQ(after.descriptors.size(), before.descriptors.size());
  EXPECT_LE(after.threads, before.threads + 2 * kConnections);
  // Under the sanitizers freed memory is held in quarantine and every access
  // has shadow bookkeeping, so the host's size says nothing about leaks there
  // (LeakSanitizer checks those).
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  EXPECT_LE(after.resident_kb, at_start.resident_kb + 20 * 1024);
#endif

  size_t reader_lines = 0;
  for (const auto& feeder : feeders) reader_lines += feeder->lines_written();
  std::cout << "load: " << kCalls << " calls over " << kConnections << " connections in " << seconds << " s; "
            << reader_lines << " reader lines; " << entries.size() << " log entries\n"
            << "host VmRSS kB: at start " << at_start.resident_kb << ", after warm-up " << before.resident_kb
            << ", after load " << after.resident_kb << ", peak " << after.peak_resident_kb << "\n"
            << "host threads: at start " << at_start.threads << ", after warm-up " << before.threads
            << ", after load " << after.threads << "\n"
            << "host descriptors: at start " << at_start.descriptors.size() << ", after warm-up "
            << before.descriptors.size() << ", after load " << after.descriptors.size() << "\n";
}

}  // namespace
}  // namespace quorvel::testing
