/*
 * Calls readPort directly with a pseudo-terminal board and records the page's Out calls and the
 * log. readPort replies null at once and reads in the background, sending each line as "<n>$
 * <text>" and logging it. stopread leaves it running, so tests unplug the board with end_reader
 * and wait for the error entry ending " $True". Line numbers come from a counter shared with the
 * test stream that runs on across tests, so expectations are taken relative to the first number
 * seen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "common/failure.h"
#include "devices/monitor_support.h"
#include "devices/pty_pair.h"
#include "devices/serial_monitors.h"
#include "devices/test_stream.h"
#include "support/temp_home.h"

namespace quorvel::devices {
namespace {

using testing::calls_to;
using testing::eventually;
using testing::line_number;
using testing::without_number;

class Reader : public ::testing::Test {
 protected:
  std::vector<json> outs() const { return calls_to(page.calls(), "Out"); }
  bool outs_reach(size_t count) const {
    return eventually([&] { return outs().size() >= count; });
  }
  bool logged(const std::string& entry_end) const {
    return eventually([&] {
      const auto lines = home.log_lines();
      return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.ends_with(entry_end); });
    });
  }
  // Unplugs the board and waits until its reader has reported and logged the end.
  void end_reader() {
    pty.hang_up();
    // The reader's closing error is logged with a trailing " $True", which marks its end.
    ASSERT_TRUE(logged(" $True"));
  }

  testing::TempHome home;
  testing::PageRecorder page;
  testing::PtyPair pty;
};

TEST_F(Reader, SendsAndLogsNumberedLinesAndIgnoresStopread) {
  EXPECT_EQ(readPort(pty.name(), 115200), nullptr);
  pty.send("first\r\n \t\r\n");
  ASSERT_TRUE(outs_reach(2));
  // stopread has no effect on this reader: the next line still arrives.
  EXPECT_EQ(stopread(pty.name()), nullptr);
  pty.send("last\n");
  ASSERT_TRUE(outs_reach(3));

  const auto sent = outs();
  // Numbers carry on from earlier tests in the process, so later ones are checked relative to this
  // one.
  const unsigned long long n = line_number(sent[0][0]);
  EXPECT_EQ(sent, (std::vector<json>{{std::to_string(n) + "$ first"},
                                     {std::to_string(n + 1) + "$ "},
                                     {std::to_string(n + 2) + "$ last"}}));
  const auto lines = home.log_lines();
  ASSERT_EQ(lines.size(), 3u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(without_number(lines[i]), " $py $Line:  $" + sent[i][0].get<std::string>() + " $False");
  end_reader();
}

TEST_F(Reader, DropsInvalidUtf8AndNumbersPartialLinesApart) {
  readPort(pty.name(), 9600);
  // Invalid bytes are dropped instead of failing the reader: the stray byte and the truncated lead
  // at the end go, leaving "ab".
  pty.send("a\xff" "b\xc3\n");
  ASSERT_TRUE(outs_reach(1));
  // A partial line is sent with its own number once a read times out, and the rest arrives later
  // as a separate, trimmed line.
  pty.send("half");
  ASSERT_TRUE(outs_reach(2));
  pty.send(" more\n");
  ASSERT_TRUE(outs_reach(3));
  const auto sent = outs();
  const unsigned long long n = line_number(sent[0][0]);
  EXPECT_EQ(sent, (std::vector<json>{{std::to_string(n) + "$ ab"},
                                     {std::to_string(n + 1) + "$ half"},
                                     {std::to_string(n + 2) + "$ more"}}));
  end_reader();
}

TEST_F(Reader, ReportsAFailureThroughOutAndTheLog) {
  const std::string missing = home.scratch("ttyGone");
  // A missing port does not fail the call: the failure comes through Out with true and through the
  // log.
  readPort(missing, 9600);
  ASSERT_TRUE(logged(" $True"));
  const std::string failure = OsError(ENOENT, missing).what();
  EXPECT_EQ(outs(), (std::vector<json>{{failure, true}}));
  ASSERT_EQ(home.log_lines().size(), 1u);
  EXPECT_EQ(without_number(home.log_lines()[0]), " $py $got error:  $" + failure + " $True");
}

TEST_F(Reader, ReportsAnUnpluggedBoard) {
  readPort(pty.name(), 9600);
  pty.send("alive\n");
  ASSERT_TRUE(outs_reach(1));
  end_reader();
  const auto sent = outs();
  ASSERT_EQ(sent.size(), 2u);
  // The unplug error is the second call, with true marking it as a failure.
  EXPECT_EQ(sent[1].size(), 2u);
  EXPECT_EQ(sent[1][1], true);
  EXPECT_EQ(without_number(home.log_lines().back()), " $py $got error:  $" + sent[1][0].get<std::string>() + " $True");
}

TEST_F(Reader, SharesOneSequenceWithTheTestStream) {
  readPort(pty.name(), 9600);
  constexpr int kBoardLines = 400;
  // The board thread sends while test() sends its own lines, so both draw from the shared counter
  // at the same time.
  std::thread board([&] {
    for (int i = 0; i < kBoardLines; ++i) pty.send("board " + std::to_string(i) + "\n");
  });
  test();
  board.join();
  // Each test pass sends two Out calls, so the total is the board lines plus twice kTestPasses.
  ASSERT_TRUE(outs_reach(kBoardLines + 2 * kTestPasses));

  std::vector<unsigned long long> board_numbers;
  std::set<unsigned long long> all;
  for (const auto& args : outs()) {
    const std::string text = args[0];
    const unsigned long long n = line_number(text);
    EXPECT_TRUE(all.insert(n).second) << "number used twice: " << n;
    if (text.find("$ board ") != std::string::npos) board_numbers.push_back(n);
  }
  ASSERT_EQ(board_numbers.size(), static_cast<size_t>(kBoardLines));
  // Board lines keep their order within the shared sequence.
  EXPECT_TRUE(std::is_sorted(board_numbers.begin(), board_numbers.end()));
  // With no duplicates, max - min + 1 equal to the count means there is no gap in the numbers.
  EXPECT_EQ(*all.rbegin() - *all.begin() + 1, all.size()) << "every number drawn was sent";
  end_reader();
}

}  // namespace
}  // namespace quorvel::devices
