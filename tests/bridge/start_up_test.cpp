/*
 * Starts the real host process against a temporary home and checks its start-up: the seven paths
 * it prints on standard output, that it creates none of them, that its first log entry is numbered
 * one, and that it ends with status zero only after the page has stayed away longer than a grace
 * period.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/host_process.h"
#include "support/temp_home.h"

namespace quorvel::testing {
namespace {

TEST(StartUp, PrintsTheSevenPathsAndCreatesNothing) {
  TempHome home(true);
  HostProcess host(home.home());
  BridgeClient page(host);  // once a page answers, start-up is over
  // The expected folder under the temporary home; every other printed path is a name joined under
  // it, one per line.
  const std::string folder = home.home() + "/APPDATA_QUORVEL";
  EXPECT_EQ(host.standard_output(), folder + "\n" + folder + "/notes.txt\n" + folder + "/Notes\n" + folder +
                                        "/Dict\n" + folder + "/data\n" + folder + "/web\n" + folder + "/web/img\n");
  EXPECT_FALSE(exists(folder));
  // find and rfind agree only when "token=" occurs at most once (both give npos when it is
  // absent), so standard error never repeats the token.
  EXPECT_EQ(host.standard_error().find("token="), host.standard_error().rfind("token="));
}

TEST(StartUp, FirstLogEntryIsNumberOne) {
  TempHome home;
  HostProcess host(home.home());
  BridgeClient page(host);
  EXPECT_EQ(page.value("log", {"page", "hello", "there"}), nullptr);
  // A fresh host numbers its first log entry 1, and the log call adds exactly one line.
  ASSERT_EQ(home.log_lines().size(), 1u);
  EXPECT_EQ(home.log_lines()[0], " $1 $page $hello  $there $False");
}

TEST(StartUp, EndsWithStatusZeroWhenThePageHasBeenGoneForAWhile) {
  TempHome home;
  HostProcess host(home.home());
  {
    BridgeClient page(host);
    page.value("getKeybinds");
  }
  // wait_for_exit gives -1 while the process is still running at the bound, so the host outlives
  // five seconds with no page.
  EXPECT_EQ(host.wait_for_exit(5000), -1) << "ended before the grace period";
  BridgeClient reload(host);  // a reload within the grace period keeps the host
  reload.close();
  // After the reloaded page closes, the host ends by itself within 20 seconds, with status zero.
  EXPECT_EQ(host.wait_for_exit(20000), 0);
}

}  // namespace
}  // namespace quorvel::testing
