/*
 * Checks three shared helpers: path joining and base names, the text given for failures, and shell
 * quoting. Quoting is checked against the real /bin/sh through a printf pipe. Each test text holds
 * quotes, expansions, separators or control characters, and has to come back byte for byte.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "common/failure.h"
#include "common/path_join.h"
#include "common/shell_quote.h"

namespace quorvel {
namespace {

TEST(JoinPath, AddsOneSeparatorAndLetsAbsoluteNamesStandAlone) {
  EXPECT_EQ(join_path("/a", "b"), "/a/b");
  EXPECT_EQ(join_path("/a/", "b"), "/a/b");
  // An absolute second part replaces the first instead of being appended.
  EXPECT_EQ(join_path("/a", "/b"), "/b");
  EXPECT_EQ(join_path("", "b"), "b");
  EXPECT_EQ(join_path("rel", "x/y"), "rel/x/y");
  // An empty second part still leaves a trailing separator.
  EXPECT_EQ(join_path("/a", ""), "/a/");
  EXPECT_EQ(base_name("/a/b.txt"), "b.txt");
  EXPECT_EQ(base_name("b"), "b");
  // A path ending in a separator has an empty base name.
  EXPECT_EQ(base_name("/a/"), "");
}

TEST(FailureText, SystemFailuresNameThePath) {
  EXPECT_EQ(failure_text(OsError(2, "/x/y")), "[Errno 2] No such file or directory: '/x/y'");
  // A path holding a single quote is shown in double quotes instead.
  EXPECT_EQ(failure_text(OsError(13, "it's")), "[Errno 13] Permission denied: \"it's\"");
  EXPECT_EQ(failure_text(OsError(18, "/a", "/b")), "[Errno 18] Invalid cross-device link: '/a' -> '/b'");
  std::error_code code;
  std::filesystem::remove("/nonexistent-folder/x/y");
  // A standard filesystem exception gives the same text as an OsError with its errno and path.
  try {
    (void)std::filesystem::file_size("/nonexistent-folder/file");
  } catch (const std::exception& failure) {
    EXPECT_EQ(failure_text(failure), "[Errno 2] No such file or directory: '/nonexistent-folder/file'");
  }
  // Any other exception gives only its what() text.
  EXPECT_EQ(failure_text(std::runtime_error("plain")), "plain");
  // The trace carries both the call's name and what was being done when it failed.
  const std::string trace = failure_trace(OsError(2, "/x"), "loadFile", "reading the file");
  EXPECT_NE(trace.find("loadFile"), std::string::npos);
  EXPECT_NE(trace.find("reading the file"), std::string::npos);
}

// What /bin/sh makes of a quoted word.
std::string shell_reads(const std::string& word) {
  // The word reaches the shell as it is, so only its quoting decides what printf gets; '%s' prints
  // it with no newline added.
  std::string command = "printf '%s' " + word;
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  char buffer[256];
  // Reads until fread gives zero, joining output longer than the buffer piece by piece.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

TEST(ShellQuote, TheShellReadsEveryTextBackUnchanged) {
  const std::string hostile[] = {"", "plain", "two words", "it's", "'", "''", "$HOME", "`id`", "$(id)", "a;b",
                                 "a&&b", "back\\slash", "new\nline", "*", "-n", "tab\there", "\"dq\"", "caf\xc3\xa9"};
  for (const auto& text : hostile) {
    EXPECT_EQ(shell_reads(shell_quote(text)), text) << text;
    // The inner form sits inside an already open single-quoted word and has to give the same text
    // there.
    EXPECT_EQ(shell_reads("'pre " + shell_quote_inside(text) + " post'"), "pre " + text + " post") << text;
  }
}

}  // namespace
}  // namespace quorvel
