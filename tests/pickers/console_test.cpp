/*
 * Drives the pickers' console fallback, which prints a situation text and a prompt and then reads
 * typed lines. The fixture feeds input through type() and collects output in printed_. The last
 * test uses the host's real standard input through a pipe. Several files are read as trimmed lines
 * up to the first blank one, and running out of input throws std::runtime_error.
 */
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "pickers/pickers.h"
#include "picker_fixture.h"

namespace quorvel::testing {
namespace {

using namespace quorvel::pickers;

const std::string kManyPrompt = " Please enter file paths (one per line, empty line to finish):\n";

using ConsoleTest = PickerTest;

TEST_F(ConsoleTest, SeveralFilesAreReadLineByLineUpToTheFirstEmptyOne) {
  // The first whitespace-only line ends the list, so /c/never is never read. A blank first line
  // gives null, not an empty list.
  const std::pair<const char*, json> cases[] = {
      {"/a/one\n  /b/two  \n \t \n/c/never\n", json({"/a/one", "/b/two"})},
      {"/only\n\n", json({"/only"})},
      {"\n/a/one\n", nullptr},
      {"   \n", nullptr},
  };
  for (const auto& [lines, expected] : cases) {
    SCOPED_TRACE(lines);
    type(lines);
    printed_.str("");
    EXPECT_EQ(open_native_file_ports_dialog(true), expected);
    EXPECT_EQ(printed(), "No native dialog available." + kManyPrompt);
  }
}

TEST_F(ConsoleTest, SeveralFilesPromptsFollowTheSystem) {
  const std::pair<const char*, std::string> cases[] = {
      {"Windows", "Failed to open native dialog."}, {"Darwin", "Failed to open native dialog."},
      {"Plan 9", "Unknown system."},
  };
  for (const auto& [system, situation] : cases) {
    SCOPED_TRACE(system);
    // Windows and Darwin report a failed dialog, while an unrecognised system name reports an
    // unknown system.
    set_operating_system_name_for_testing(system);
    type("/a\n\n");
    printed_.str("");
    EXPECT_EQ(open_native_file_ports_dialog(true), json({"/a"}));
    EXPECT_EQ(printed(), situation + kManyPrompt);
  }
}

TEST_F(ConsoleTest, NoLineToReadFailsThePicker) {
  type("");
  EXPECT_THROW(open_native_folder_dialog(), std::runtime_error);
  // Input that ends before the blank line throws, even though two paths were read.
  type("/a/one\n/b/two");  // ends before the empty line
  EXPECT_THROW(open_native_file_ports_dialog(true), std::runtime_error);
}

// The real console: the host's own standard input and output.
TEST_F(ConsoleTest, ReadsTheHostsStandardInput) {
  set_console_for_testing(nullptr, nullptr);
  int saved_input = ::dup(STDIN_FILENO);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::string typed = "  /typed/at the console\n";
  // Closing the write end right after the line makes the second read see end of input.
  ASSERT_EQ(::write(ends[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  ::close(ends[1]);
  ::dup2(ends[0], STDIN_FILENO);
  ::close(ends[0]);
  // Clears any end-of-file flag left on stdin by earlier reads.
  std::clearerr(stdin);
  ::testing::internal::CaptureStdout();

  json picked = open_native_folder_dialog();
  json second = nullptr;
  EXPECT_THROW(second = open_native_file_dialog(), std::runtime_error);  // input has ended

  const std::string shown = ::testing::internal::GetCapturedStdout();
  ::dup2(saved_input, STDIN_FILENO);
  ::close(saved_input);
  std::clearerr(stdin);
  // Both the C stream and std::cin are reset so that later tests read normally.
  std::cin.clear();
  EXPECT_EQ(picked, "/typed/at the console");
  EXPECT_EQ(shown,
            "No native dialog available. Please enter folder path:\n"
            "No native dialog available. Please enter file path:\n");
}

}  // namespace
}  // namespace quorvel::testing
