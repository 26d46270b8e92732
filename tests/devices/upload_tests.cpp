/*
 * Tests upload(port, baud, path), which sends a firmware file to a serial port and reports through
 * "Out" page calls. The tests check that the bytes reach the pty unchanged, that a relative path
 * is taken from the working folder, and that a pause follows each chunk. A failure must give one
 * Out call flagged true plus a "got error" log entry. The tests poll with eventually because the
 * report may arrive after upload returns.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/failure.h"
#include "devices/firmware_upload.h"
#include "devices/monitor_support.h"
#include "devices/pty_pair.h"
#include "support/temp_home.h"

namespace quorvel::devices {
namespace {

using namespace std::chrono_literals;
using testing::calls_to;
using testing::eventually;
using testing::without_number;

std::string every_byte_value(size_t size) {
  std::string bytes(size, '\0');
  // 7 is odd, so any 256 consecutive indices give every byte value once: 0, 7, 14, ... 252, then
  // 259 % 256 = 3.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 % 256);
  return bytes;
}

class Upload : public ::testing::Test {
 protected:
  std::vector<json> outs() const { return calls_to(page.calls(), "Out"); }
  bool finished() const {
    // Done means any Out call has been seen, whether success or failure.
    return eventually([&] { return !outs().empty(); });
  }

  testing::TempHome home;
  testing::PageRecorder page;
  testing::PtyPair pty;
};

TEST_F(Upload, StreamsTheFileUnchanged) {
  // Size 0 checks that an empty file still reports completion; 2048 and 2049 differ by a single
  // trailing byte.
  for (size_t size : {0u, 1u, 1024u, 2048u, 2049u}) {
    // A new recorder for each size, so each check sees only this upload's Out calls.
    testing::PageRecorder fresh_page;
    const std::string firmware = home.scratch("firmware-" + std::to_string(size) + ".bin");
    const std::string bytes = every_byte_value(size);
    testing::write_file(firmware, bytes);
    EXPECT_EQ(upload(pty.name(), 115200, firmware), nullptr);
    EXPECT_EQ(pty.receive(size), bytes) << size << " bytes";
    ASSERT_TRUE(eventually([&] { return !calls_to(fresh_page.calls(), "Out").empty(); }));
    EXPECT_EQ(calls_to(fresh_page.calls(), "Out"), std::vector<json>{{"Upload complete."}}) << size;
    // Nothing follows the file's bytes within 100 ms.
    EXPECT_EQ(pty.receive(1, 100ms), "") << "nothing after the file";
  }
  // A successful upload writes no log line.
  EXPECT_TRUE(home.log_lines().empty());
}

TEST_F(Upload, TakesARelativePathFromTheWorkingFolder) {
  const std::string firmware = home.scratch("relative.bin");
  testing::write_file(firmware, "relative bytes");
  // The path is made relative to the current working folder before the call.
  upload(pty.name(), 9600, std::filesystem::relative(firmware).string());
  EXPECT_EQ(pty.receive(14), "relative bytes");
  ASSERT_TRUE(finished());
  EXPECT_EQ(outs(), std::vector<json>{{"Upload complete."}});
}

TEST_F(Upload, ReportsFailuresThroughOutAndTheLog) {
  const std::string missing_file = home.scratch("missing.bin");
  const std::string missing_port = home.scratch("ttyGone");
  const std::string firmware = home.scratch("present.bin");
  testing::write_file(firmware, "never sent");
  struct Case {
    std::string port;
    json baud;
    std::string firmware;
    std::string failure;
  };
  // With both the port and the file missing, the port is the one named:
  // it is opened first and the file is never touched.
  for (const auto& [port, baud, path, failure] :
       {Case{pty.name(), 9600, missing_file, OsError(ENOENT, missing_file).what()},
        Case{missing_port, 9600, firmware, OsError(ENOENT, missing_port).what()},
        Case{missing_port, 9600, missing_file, OsError(ENOENT, missing_port).what()},
        Case{pty.name(), "9600", firmware, "Not a valid baudrate: \"9600\""}}) {
    testing::PageRecorder fresh_page;
    const size_t logged_before = home.log_lines().size();
    upload(port, baud, path);
    // The log entry can come late, so its arrival is awaited before checking.
    ASSERT_TRUE(eventually([&] { return home.log_lines().size() > logged_before; }));
    EXPECT_EQ(calls_to(fresh_page.calls(), "Out"), (std::vector<json>{{failure, true}}));
    // The failure text is logged between the "got error" head and a True tail.
    EXPECT_EQ(without_number(home.log_lines().back()), " $py $got error  $" + failure + " $True");
  }
  // No failing case sent any byte, not even the bad-baud case with a good port and file.
  EXPECT_EQ(pty.receive(1, 100ms), "");
}

TEST_F(Upload, PausesAfterEveryChunk) {
  // Exactly 100 chunks, so at least 100 pauses must pass.
  const size_t size = 100 * kChunkSize;
  const std::string firmware = home.scratch("large.bin");
  const std::string bytes = every_byte_value(size);
  testing::write_file(firmware, bytes);
  // Timing runs from before the call until the completion report.
  const auto started = std::chrono::steady_clock::now();
  upload(pty.name(), 115200, firmware);
  EXPECT_EQ(pty.receive(size), bytes);
  ASSERT_TRUE(finished());
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(outs(), std::vector<json>{{"Upload complete."}});
  // A correctness bound, not a speed target: 100 chunks cannot take less than 100 pauses.
  EXPECT_GE(took, 100 * kChunkPause);
}

}  // namespace
}  // namespace quorvel::devices
