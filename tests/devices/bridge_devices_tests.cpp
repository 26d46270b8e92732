// The device operations as the page reaches them: through the real host's bridge.
#include <gtest/gtest.h>

#include <future>

#include "devices/pty_pair.h"
#include "support/host_process.h"
#include "support/temp_home.h"

namespace quorvel::devices {
namespace {

using testing::BridgeClient;
using testing::HostProcess;

TEST(DevicesThroughTheBridge, AFreshHostNumbersTheTestStreamFromOne) {
  testing::TempHome home;
  HostProcess host(home.home());
  BridgeClient page(host);
  // The test call replies null at once, and its output comes afterwards as page calls, 598 Out
  // calls for each run.
  EXPECT_EQ(page.value("test"), nullptr);
  ASSERT_TRUE(page.wait_for_page_calls(598));
  const auto calls = page.page_calls();
  EXPECT_EQ(calls[0], (json{{"fn", "Out"}, {"args", {"1$ Test output"}}}));
  // Failure lines carry true as a second argument, while plain output has only the text.
  EXPECT_EQ(calls[1], (json{{"fn", "Out"}, {"args", {"2$ Test fail", true}}}));
  EXPECT_EQ(calls[597], (json{{"fn", "Out"}, {"args", {"598$ Test fail", true}}}));
  // A second run goes on from 599 instead of starting over, so the counter lives as long as the
  // host process.
  page.value("test");
  ASSERT_TRUE(page.wait_for_page_calls(2 * 598));
  EXPECT_EQ(page.page_calls()[598], (json{{"fn", "Out"}, {"args", {"599$ Test output"}}}));
}

TEST(DevicesThroughTheBridge, OtherCallsAreServedWhileReadDeviceLoops) {
  testing::TempHome home;
  testing::PtyPair board;
  HostProcess host(home.home());
  BridgeClient monitor_page(host), page(host);
  // readDevice loops until stopread, so it runs on its own thread while the second page makes
  // other calls.
  auto monitor = std::async(std::launch::async, [&] {
    return monitor_page.call("readDevice", json::array({board.name(), 115200}));
  });
  board.send("hello board\r\n");
  ASSERT_TRUE(page.wait_for_page_calls(1));
  // The board's line reaches the second page as portData, prefixed by the port name and without
  // its line end.
  EXPECT_EQ(page.page_calls()[0], (json{{"fn", "portData"}, {"args", {board.name() + ": hello board"}}}));
  EXPECT_EQ(page.value("getPorts")["success"], true);
  // readPort on a missing port still replies null, because its failure is reported apart from the
  // reply.
  EXPECT_EQ(page.value("readPort", json::array({home.scratch("ttyGone"), 9600})), nullptr);
  // stopread ends the looping readDevice, whose reply then succeeds with a null value.
  EXPECT_EQ(page.value("stopread", json::array({board.name()})), nullptr);
  ASSERT_EQ(monitor.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  const json reply = monitor.get();
  EXPECT_EQ(reply["ok"], true);
  EXPECT_EQ(reply["value"], nullptr);
}

TEST(DevicesThroughTheBridge, AFailedReadDeviceFailsItsCall) {
  testing::TempHome home;
  HostProcess host(home.home());
  BridgeClient page(host);
  const json args = json::array({home.scratch("ttyGone"), 9600});
  EXPECT_EQ(page.call("readDevice", args)["ok"], false);
  // A failed opening leaves the name claimed, so the next call succeeds at once until stopread
  // releases it.
  EXPECT_EQ(page.call("readDevice", args)["ok"], true) << "the name stays claimed";
  EXPECT_EQ(page.value("stopread", json::array({args[0]})), nullptr);
  EXPECT_EQ(page.call("readDevice", args)["ok"], false);
}

}  // namespace
}  // namespace quorvel::devices
