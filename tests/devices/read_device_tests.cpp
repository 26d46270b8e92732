/*
 * Calls readDevice and stopread directly, with a pseudo-terminal as the board and a page recorder
 * catching the portData calls. readDevice blocks while it monitors, so each call runs on its own
 * async thread whose future the fixture keeps in a deque. The fixture stops the port and waits for
 * every monitor before the pty is destroyed. Each test ends its monitors through stopread and
 * checks what the page received.
 */
#include <gtest/gtest.h>

#include <deque>
#include <future>

#include "common/failure.h"
#include "common/text.h"
#include "devices/monitor_support.h"
#include "devices/pty_pair.h"
#include "devices/serial_monitors.h"
#include "devices/serial_port.h"
#include "support/temp_home.h"

namespace quorvel::devices {
namespace {

using namespace std::chrono_literals;
using testing::calls_to;
using testing::eventually;

// The destructor body runs before any member is destroyed, so the monitors are stopped and joined
// while pty, page and home still exist.
class ReadDevice : public ::testing::Test {
 protected:
  // A monitor still running when a test ends is stopped before its port goes away.
  ~ReadDevice() override {
    stopread(pty.name());
    // A future already read with get is no longer valid and is skipped.
    for (auto& monitor : monitors)
      if (monitor.valid()) monitor.wait();
  }
  std::future<json>& start_monitor(const std::string& name) {
    // A deque keeps earlier elements in place when one is added at the end, so references returned
    // here stay usable.
    return monitors.emplace_back(std::async(std::launch::async, [name] { return readDevice(name, 9600); }));
  }
  std::vector<json> port_lines() const { return calls_to(page.calls(), "portData"); }
  bool port_lines_reach(size_t count) const {
    return eventually([&] { return port_lines().size() >= count; });
  }
  static bool ends(std::future<json>& monitor) { return monitor.wait_for(10s) == std::future_status::ready; }

  testing::TempHome home;
  testing::PageRecorder page;
  testing::PtyPair pty;
  std::deque<std::future<json>> monitors;
};

TEST_F(ReadDevice, SendsTrimmedPortLinesUntilStopread) {
  auto& monitor = start_monitor(pty.name());
  pty.send("hello\r\n");
  ASSERT_TRUE(port_lines_reach(1));
  // Spaces and tabs are trimmed from both ends, the blank line sends only the prefix, a lone CR
  // inside a line is kept, and the white space bytes around "wide" are trimmed.
  pty.send("  spaced  out \t\n \t \r\na\rb\n\x1c\xe2\x80\x83wide\xc2\xa0\n");
  ASSERT_TRUE(port_lines_reach(5));
  const std::string prefix = pty.name() + ": ";
  EXPECT_EQ(port_lines(), (std::vector<json>{{prefix + "hello"},
                                             {prefix + "spaced  out"},
                                             {prefix},
                                             {prefix + "a\rb"},
                                             {prefix + "wide"}}));
  // Still running: readDevice returns only after stopread.
  EXPECT_EQ(monitor.wait_for(0s), std::future_status::timeout);
  EXPECT_EQ(stopread(pty.name()), nullptr);
  ASSERT_TRUE(ends(monitor));
  EXPECT_EQ(monitor.get(), nullptr);
  // A normal run writes nothing to the log.
  EXPECT_TRUE(home.log_lines().empty());
}

TEST_F(ReadDevice, FlushesAPartialLineWhenTheReadTimesOut) {
  auto& monitor = start_monitor(pty.name());
  // With no line end, the pending text is sent once a read times out, and the rest later forms a
  // line of its own.
  pty.send("no line end yet");
  ASSERT_TRUE(port_lines_reach(1));
  pty.send(" then the rest\n");
  ASSERT_TRUE(port_lines_reach(2));
  EXPECT_EQ(port_lines(), (std::vector<json>{{pty.name() + ": no line end yet"}, {pty.name() + ": then the rest"}}));
  stopread(pty.name());
  ASSERT_TRUE(ends(monitor));
}

TEST_F(ReadDevice, InvalidUtf8EndsTheCallAndTheNameStaysClaimed) {
  auto& monitor = start_monitor(pty.name());
  pty.send("fine\n");
  ASSERT_TRUE(port_lines_reach(1));
  pty.send("bad \xff byte\n");
  // An undecodable byte ends the monitor with DecodeError, and the bad line is never sent.
  ASSERT_TRUE(ends(monitor));
  EXPECT_THROW(monitor.get(), DecodeError);
  EXPECT_EQ(port_lines(), (std::vector<json>{{pty.name() + ": fine"}}));

  // The failed monitor did not release its claim, so a new call replies null at once until
  // stopread.
  EXPECT_EQ(readDevice(pty.name(), 9600), nullptr);  // still claimed: replies at once
  stopread(pty.name());
  auto& again = start_monitor(pty.name());
  pty.send("again\n");
  ASSERT_TRUE(port_lines_reach(2));
  EXPECT_EQ(port_lines().back(), json{pty.name() + ": again"});
  stopread(pty.name());
  ASSERT_TRUE(ends(again));
  EXPECT_EQ(again.get(), nullptr);
}

TEST_F(ReadDevice, ASecondCallForAClaimedNameRepliesAtOnce) {
  auto& monitor = start_monitor(pty.name());
  pty.send("one\n");
  ASSERT_TRUE(port_lines_reach(1));
  EXPECT_EQ(readDevice(pty.name(), 9600), nullptr);
  EXPECT_EQ(monitor.wait_for(0s), std::future_status::timeout);
  pty.send("two\n");
  ASSERT_TRUE(port_lines_reach(2));
  stopread(pty.name());
  ASSERT_TRUE(ends(monitor));
  EXPECT_EQ(port_lines(), (std::vector<json>{{pty.name() + ": one"}, {pty.name() + ": two"}}));
}

TEST_F(ReadDevice, StopreadForAnUnclaimedNameChangesNothing) {
  EXPECT_EQ(stopread(pty.name()), nullptr);
  // A number in place of a name also replies null.
  EXPECT_EQ(stopread(42), nullptr);
  auto& monitor = start_monitor(pty.name());
  pty.send("runs\n");
  ASSERT_TRUE(port_lines_reach(1));
  stopread(pty.name());
  ASSERT_TRUE(ends(monitor));
}

TEST_F(ReadDevice, AFailedOpeningFailsTheCallAndKeepsTheClaimUntilStopread) {
  const std::string missing = home.scratch("ttyGone");
  struct Case {
    std::string name;
    json baud;
    std::string failure;
  };
  // In each case the first call throws, the second finds the name claimed and returns null, and
  // after stopread the call throws again.
  for (const auto& [name, baud, failure] :
       {Case{missing, 9600, OsError(ENOENT, missing).what()},
        Case{pty.name(), "fast", "Not a valid baudrate: \"fast\""},
        Case{pty.name(), 9600.5, "Not a valid baudrate: 9600.5"},
        Case{pty.name(), -1, "Not a valid baudrate: -1"}}) {
    try {
      readDevice(name, baud);
      ADD_FAILURE() << name << " at " << baud << " opened";
    } catch (const std::exception& error) {
      EXPECT_EQ(failure_text(error), failure);
    }
    EXPECT_EQ(readDevice(name, baud), nullptr) << "claim kept";
    stopread(name);
    EXPECT_THROW(readDevice(name, baud), std::exception) << "claim released";
    // Releases the claim left by the third, failed call.
    stopread(name);
  }
  EXPECT_TRUE(port_lines().empty());
}

TEST_F(ReadDevice, AClaimRenewedBeforeTheStoppedMonitorLooksLeavesTheNewMonitorAlone) {
  auto& first = start_monitor(pty.name());
  pty.send("before\n");
  ASSERT_TRUE(port_lines_reach(1));
  stopread(pty.name());
  // The name is claimed again before the first monitor has noticed the stop, yet the first still
  // ends with null and the second keeps running.
  auto& second = start_monitor(pty.name());
  ASSERT_TRUE(ends(first));
  EXPECT_EQ(first.get(), nullptr);
  EXPECT_EQ(second.wait_for(0s), std::future_status::timeout);
  pty.send("after\n");
  ASSERT_TRUE(port_lines_reach(2));
  stopread(pty.name());
  ASSERT_TRUE(ends(second));
  EXPECT_EQ(second.get(), nullptr);
  EXPECT_EQ(port_lines(), (std::vector<json>{{pty.name() + ": before"}, {pty.name() + ": after"}}));
}

}  // namespace
}  // namespace quorvel::devices
