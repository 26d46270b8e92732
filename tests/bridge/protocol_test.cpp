/*
 * Tests the bridge's call protocol from the page's side. A host process is started on a temporary
 * home, and BridgeClient sends operations as JSON frames carrying id, op and args. Replies carry
 * the id and either ok with a value or an error. The tests cover reply shapes, calls refused
 * before running, malformed frames, many calls in flight, a blocked call not holding up others,
 * and concurrent writes to one data file, checking side effects through the home's log lines and
 * keybinds.json.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <set>
#include <thread>

#include "common/path_join.h"
#include "support/host_process.h"
#include "support/temp_home.h"

namespace quorvel::testing {
namespace {

// Members are built in declaration order: the host starts on the fresh home, then the page
// connects to that host.
class Protocol : public ::testing::Test {
 protected:
  TempHome home;
  HostProcess host{home.home()};
  BridgeClient page{host};
};

TEST_F(Protocol, RepliesCarryTheValueOrTheFailure) {
  EXPECT_EQ(page.call("jsonmanager", {"ga"}),
            json::parse(R"({"id": 1, "ok": true, "value": {"app": {"log": "all"}, "terminal": {"Shell": "auto"}}})"));
  json failed = page.call("jsonmanager", {"g", "app", "missing"});
  EXPECT_EQ(failed["ok"], false);
  EXPECT_TRUE(failed["error"].is_string());
  // An operation with no result still replies with a null value.
  EXPECT_EQ(page.call("log", {"page", "x", "y"})["value"], nullptr);
  EXPECT_EQ(page.value("jsonmanager", {"g", "app", "log"}), "all");  // served on after a failure
}

TEST_F(Protocol, WrongCallsFailWithoutRunning) {
  struct Case {
    const char* op;
    json args;
  };
  // Each case is wrong in one way: an unknown op, the wrong letter case, too few arguments, too
  // many arguments, and addKey with two of its three arguments.
  const Case cases[] = {
      {"nosuch", json::array()},
      {"Log", {"a", "b", "c"}},
      {"log", {"a", "b"}},
      {"log", {"a", "b", "c", true, "extra"}},
      {"addKey", {"name", "key"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op);
    json reply = page.call(c.op, c.args);
    EXPECT_EQ(reply["ok"], false);
    EXPECT_FALSE(reply["error"].get<std::string>().empty());
  }
  // Nothing ran: no log line was written and keybinds.json is still empty.
  EXPECT_TRUE(home.log_lines().empty());
  EXPECT_EQ(read_file(join_path(home.paths().DAFOLDER, "keybinds.json")), "{}");
}

TEST_F(Protocol, MalformedFramesAreAnsweredWhenTheyCarryAnIdAndDroppedOtherwise) {
  // These frames cannot be answered: some are not JSON objects, and the last is a valid log call
  // whose only fault is the missing id.
  const char* dropped[] = {"not json", "[1, 2]", "42", R"({"op": "log", "args": ["a", "b", "c"]})"};
  for (const char* frame : dropped) page.send_text(frame);
  // Each of these frames has an id and some other fault: no op, an op that is not text, args that
  // are not an array, or no args. The id must come back unchanged whatever its type.
  const std::pair<const char*, json> answered[] = {
      {R"({"id": 501, "args": []})", 501},
      {R"({"id": "t", "op": 5, "args": []})", "t"},
      {R"({"id": 502, "op": "getKeybinds", "args": {"a": 1}})", 502},
      {R"({"id": 503, "op": "getKeybinds"})", 503},
      {R"({"id": [1], "op": "getKeybinds", "args": []})", json::array({1})},
  };
  for (const auto& [frame, id] : answered) {
    page.send_text(frame);
    auto reply = page.next_reply();
    ASSERT_TRUE(reply) << frame;
    EXPECT_EQ((*reply)["id"], id);
    EXPECT_EQ((*reply)["ok"], false);
  }
  EXPECT_TRUE(home.log_lines().empty()) << "the dropped log call ran";
  EXPECT_EQ(page.value("getKeybinds"), json::object());
}

TEST_F(Protocol, FiveHundredCallsInFlightEachGetOneReply) {
  // All 500 calls are sent before any reply is read.
  for (int i = 0; i < 500; ++i)
    page.send_text(json{{"id", i}, {"op", "jsonmanager"}, {"args", {"g", "app", "log"}}}.dump());
  std::set<int> ids;
  for (int i = 0; i < 500; ++i) {
    auto reply = page.next_reply();
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["value"], "all");
    ids.insert((*reply)["id"].get<int>());
  }
  EXPECT_EQ(ids.size(), 500u);
  // After every id has come back once, no further reply may arrive within next_reply's wait of
  // 300.
  EXPECT_FALSE(page.next_reply(300)) << "a call was answered twice";
}

TEST_F(Protocol, ABlockedCallDelaysNoOther) {
  // Reading keybinds.json blocks while it is a pipe with no writer yet.
  const std::string bindings = join_path(home.paths().DAFOLDER, "keybinds.json");
  std::filesystem::remove(bindings);
  ASSERT_EQ(::mkfifo(bindings.c_str(), 0600), 0);
  page.send_text(R"({"id": "blocked", "op": "getKeybinds", "args": []})");
  // These calls are answered while the blocked read is still waiting.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(page.value("jsonmanager", {"g", "terminal", "Shell"}), "auto");
  // Opening the pipe for writing releases the blocked read, which then receives this text.
  std::ofstream(bindings) << R"({"late": true})";
  auto reply = page.next_reply();
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)["id"], "blocked");
  EXPECT_EQ((*reply)["value"], json({{"late", true}}));
}

TEST_F(Protocol, ConcurrentWritesOfOneDataFileLoseNothing) {
  std::vector<std::thread> pages;
  // Four clients each add 15 distinct keys at the same time, 60 in all. Every key must survive, so
  // no write may overwrite another's.
  for (int p = 0; p < 4; ++p)
    pages.emplace_back([&, p] {
      BridgeClient client(host);
      for (int i = 0; i < 15; ++i)
        client.send_text(json{{"id", i}, {"op", "addKey"}, {"args", {"k" + std::to_string(p * 15 + i), "F1", "c"}}}.dump());
      for (int i = 0; i < 15; ++i) ASSERT_TRUE(client.next_reply());
    });
  for (auto& t : pages) t.join();
  json bindings = page.value("getKeybinds");
  EXPECT_EQ(bindings.size(), 60u);
  for (int i = 0; i < 60; ++i) EXPECT_TRUE(bindings.contains("k" + std::to_string(i))) << i;
}

}  // namespace
}  // namespace quorvel::testing
