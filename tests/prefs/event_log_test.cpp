/*
 * Tests prefs::log and log_error_entry. An entry is " $number $file $info  $other $err". Strings
 * are written bare, null as None, booleans as True and False, and other JSON in compact form. The
 * tests also cover an other field that spans lines, filtering by the log level in settings.json,
 * numbering across held-back and failed entries, and whole lines under concurrent writers.
 * number_of and without_number split a line into its process-wide number and the rest.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>

#include "common/failure.h"
#include "common/path_join.h"
#include "prefs/event_log.h"
#include "support/temp_home.h"

namespace quorvel::prefs {
namespace {

using testing::TempHome;

// The log counter lives as long as the process, so tests compare numbers
// relative to the first entry they write.
long number_of(const std::string& line) {
  EXPECT_EQ(line.rfind(" $", 0), 0u) << line;
  // stol stops at the first non-digit. For example, " $41 $py $a" gives 41.
  return std::stol(line.substr(2));
}

// The first space from index 2 ends the number, so " $41 $py $a" becomes " $py $a".
std::string without_number(const std::string& line) { return line.substr(line.find(' ', 2)); }

TEST(EventLog, LineFormAndTextFormOfValues) {
  TempHome home;
  struct Case {
    json file, info, other, err;
    std::string expected;  // the line after its number
  };
  // The rows show that the string "false" stays lowercase while the boolean becomes False.
  // Collections are dumped without spaces, and non-ASCII text is written as is rather than
  // escaped.
  const Case cases[] = {
      {"py", "saved", "/tmp/a", false, " $py $saved  $/tmp/a $False"},
      {"page", "", "x", true, " $page $  $x $True"},
      {nullptr, nullptr, nullptr, nullptr, " $None $None  $None $None"},
      {"py", 12, 1.5, "false", " $py $12  $1.5 $false"},
      {"py", "tree", json::parse(R"([{"name":"a","n":[1,2]}])"), 0, R"( $py $tree  $[{"name":"a","n":[1,2]}] $0)"},
      {"py", "caf\u00e9", json{{"k", "\u65e5"}}, false, " $py $caf\u00e9  ${\"k\":\"\u65e5\"} $False"},
  };
  for (const auto& c : cases) log(c.file, c.info, c.other, c.err);
  auto lines = home.log_lines();
  ASSERT_EQ(lines.size(), std::size(cases));
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(without_number(lines[i]), cases[i].expected);
    if (i > 0) {
      // Numbers rise by exactly one from entry to entry.
      EXPECT_EQ(number_of(lines[i]), number_of(lines[i - 1]) + 1);
    }
  }
}

TEST(EventLog, CollectionsHoldingBytesThatAreNotUtf8AreStillWritten) {
  TempHome home;
  log("py", "sent dicts", json::array({json{{"name", "bad\xff.txt"}}}), false);
  auto lines = home.log_lines();
  ASSERT_EQ(lines.size(), 1u);
  // The byte that is not UTF-8 is replaced, as the expected line shows, instead of failing the
  // whole entry.
  EXPECT_EQ(without_number(lines[0]), " $py $sent dicts  $[{\"name\":\"bad\xef\xbf\xbd.txt\"}] $False");
}

TEST(EventLog, MultiLineOtherSpansLinesWithOnePrefix) {
  TempHome home;
  log("py", "boom", "first\nsecond", true);
  auto lines = home.log_lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(without_number(lines[0]), " $py $boom  $first");
  // Only the first line carries the prefix; the line after the break holds the rest of other and
  // the err field.
  EXPECT_EQ(lines[1], "second $True");
}

TEST(EventLog, LevelDecidesWhatIsWritten) {
  struct Case {
    json level;
    json err;
    bool written;
  };
  // "off" writes nothing. "error" writes only when err is truthy: true, the string "false" and [1]
  // are written, while false, 0, "", [], {} and null are not. Any other level writes everything,
  // including "Error" and "OFF", since the match is case-sensitive.
  const Case cases[] = {
      {"off", true, false},        {"off", false, false},     {"error", false, false},
      {"error", true, true},       {"error", "false", true},  {"error", 0, false},
      {"error", "", false},        {"error", json::array(), false}, {"error", json::object(), false},
      {"error", nullptr, false},   {"error", json{1}, true},  {"Error", false, true},
      {"OFF", false, true},        {"all", false, true},      {"", false, true},
      {nullptr, false, true},      {5, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level.dump() + " " + c.err.dump());
    // Each case gets a fresh home, so the line count starts from an empty log.
    TempHome home;
    home.set_log_level(c.level);
    log("py", "x", "y", c.err);
    EXPECT_EQ(home.log_lines().size(), c.written ? 1u : 0u);
  }
}

TEST(EventLog, HeldBackEntriesTakeNoNumber) {
  TempHome home;
  log("py", "a", "", false);
  home.set_log_level("error");
  log("py", "held back", "", false);
  log("py", "b", "", true);
  auto lines = home.log_lines();
  ASSERT_EQ(lines.size(), 2u);
  // The held-back entry used no number, so the next written entry follows the first directly.
  EXPECT_EQ(number_of(lines[1]), number_of(lines[0]) + 1);
}

TEST(EventLog, FailsWithoutTheLevelAndWritesNothing) {
  TempHome home;
  testing::write_file(join_path(home.paths().DAFOLDER, "settings.json"), R"({"app": {}, "terminal": {}})");
  // Settings without app.log, and then no settings file at all, both make log throw before the log
  // path is created.
  EXPECT_ANY_THROW(log("py", "x", "y", true));
  std::filesystem::remove(join_path(home.paths().DAFOLDER, "settings.json"));
  EXPECT_ANY_THROW(log("py", "x", "y", true));
  EXPECT_FALSE(testing::exists(home.paths().LFOLDER));
}

TEST(EventLog, NumberOfAFailedAppendIsNotReused) {
  TempHome home;
  log("py", "before", "", false);
  const long before = number_of(home.log_lines()[0]);
  const std::string log_path = home.paths().LFOLDER;
  std::filesystem::remove(log_path);
  // The log path is a folder here, so the append throws.
  std::filesystem::create_directory(log_path);  // appending to a folder fails
  EXPECT_ANY_THROW(log("py", "lost", "", false));
  std::filesystem::remove(log_path);
  log("py", "after", "", false);
  // Removing the folder lets the next entry start a new log. Its number is before plus 2, because
  // the failed entry's number is not given out again.
  EXPECT_EQ(number_of(home.log_lines()[0]), before + 2);
}

TEST(EventLog, ErrorEntryCarriesTextAndTrace) {
  TempHome home;
  // OsError(2, path) is rendered as the errno text with the path, and the trace lines name both
  // context arguments.
  log_error_entry(OsError(2, "/x/y"), "loadFile", "reading the file");
  auto lines = home.log_lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(without_number(lines[0]).rfind(" $py $[Errno 2] No such file or directory: '/x/y'  $", 0), 0u);
  std::string all;
  for (const auto& line : lines) all += line + "\n";
  EXPECT_NE(all.find("loadFile"), std::string::npos);
  EXPECT_NE(all.find("reading the file"), std::string::npos);
  EXPECT_EQ(lines.back().substr(lines.back().size() - 6), " $True");
}

TEST(EventLog, ConcurrentEntriesGetUniqueRisingNumbersAndWholeLines) {
  TempHome home;
  std::vector<std::thread> writers;
  for (int t = 0; t < 8; ++t)
    writers.emplace_back([t] {
      for (int i = 0; i < 50; ++i) log("py", "thread " + std::to_string(t), std::string(200, 'a' + t), false);
    });
  for (auto& writer : writers) writer.join();
  auto lines = home.log_lines();
  ASSERT_EQ(lines.size(), 400u);
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(number_of(lines[i]), number_of(lines[i - 1]) + 1);
  for (const auto& line : lines) {
    auto text = without_number(line);
    char letter = text[text.find("  $") + 3];
    // Each entry's other is 200 copies of its thread's letter, so a mixed line breaks the match.
    // The match must begin 3 + 200 + 7 = 210 bytes before the end, counting "  $", the letters and
    // " $False".
    EXPECT_EQ(text.find("  $" + std::string(200, letter) + " $False"), text.size() - 210) << line;
  }
}

}  // namespace
}  // namespace quorvel::prefs
