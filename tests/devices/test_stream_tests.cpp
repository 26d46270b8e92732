/*
 * Checks that test() sends 598 "Out" page calls that alternate an output line and a fail line,
 * each prefixed by a number drawn from the shared sequence. It also checks that next_id hands out
 * distinct, gap-free values across threads, and that numbered_line writes the form "N$ text".
 */
#include "devices/test_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "common/page_calls.h"
#include "devices/monitor_support.h"
#include "devices/sequence.h"
#include "support/temp_home.h"

namespace quorvel::devices {
namespace {

using testing::calls_to;
using testing::line_number;

TEST(TestStream, AlternatesNumberedOutputAndFailLines) {
  testing::PageRecorder page;
  EXPECT_EQ(test(), nullptr);
  const auto first_run = calls_to(page.calls(), "Out");
  // 598 calls are 299 output and fail pairs.
  ASSERT_EQ(first_run.size(), 598u);
  // Only the first number is read back; every later line must follow it by one.
  const unsigned long long first = line_number(first_run[0][0]);
  for (size_t i = 0; i < first_run.size(); ++i) {
    const std::string n = std::to_string(first + i);
    // Even positions are plain output; odd positions are fail lines, which carry a second
    // argument, true.
    const json expected = i % 2 == 0 ? json{n + "$ Test output"} : json{n + "$ Test fail", true};
    ASSERT_EQ(first_run[i], expected) << "line " << i;
  }
  test();
  const auto both_runs = calls_to(page.calls(), "Out");
  ASSERT_EQ(both_runs.size(), 2 * 598u);
  // A second run continues straight on from the first, because nothing else drew a number in
  // between.
  EXPECT_EQ(both_runs[598], json{std::to_string(first + 598) + "$ Test output"});
}

TEST(TestStream, DrawsBothNumbersBeforeSendingEither) {
  // A drawer that takes a number as each output line arrives: it gets one
  // after the pair's second number only if both were drawn first.
  std::vector<std::pair<unsigned long long, unsigned long long>> output_and_drawn;
  std::vector<unsigned long long> fail_numbers;
  page::set_sink([&](std::string_view, const json& args) {
    const unsigned long long n = line_number(args[0]);
    // Output lines have one argument and fail lines have two, which tells the two kinds apart.
    if (args.size() == 1)
      output_and_drawn.emplace_back(n, next_id());
    else
      fail_numbers.push_back(n);
  });
  test();
  // The sink is removed so later tests do not feed this lambda.
  page::set_sink(nullptr);
  ASSERT_EQ(output_and_drawn.size(), fail_numbers.size());
  for (size_t i = 0; i < fail_numbers.size(); ++i) {
    EXPECT_GT(fail_numbers[i], output_and_drawn[i].first);
    EXPECT_GT(output_and_drawn[i].second, fail_numbers[i]) << "pass " << i;
  }
}

TEST(Sequence, HandsOutEveryValueOnceAcrossThreads) {
  constexpr int kThreads = 4, kDraws = 5000;
  std::vector<std::vector<unsigned long long>> drawn(kThreads);
  std::vector<std::thread> drawers;
  for (int t = 0; t < kThreads; ++t)
    drawers.emplace_back([&, t] {
      for (int i = 0; i < kDraws; ++i) drawn[t].push_back(next_id());
    });
  for (auto& drawer : drawers) drawer.join();
  std::set<unsigned long long> all;
  for (const auto& values : drawn) {
    // Each thread's own draws must come out increasing.
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    all.insert(values.begin(), values.end());
  }
  EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kDraws));
  // A largest minus smallest plus one equal to the count means no value was skipped.
  EXPECT_EQ(*all.rbegin() - *all.begin() + 1, all.size());
}

TEST(Sequence, NumberedLineForm) {
  EXPECT_EQ(numbered_line(1, "x"), "1$ x");
  // There is no padding, and empty text still gets the "$ " separator.
  EXPECT_EQ(numbered_line(1234567, ""), "1234567$ ");
}

}  // namespace
}  // namespace quorvel::devices
