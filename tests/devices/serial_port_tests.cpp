/*
 * Tests SerialPort against a pseudo-terminal pair, checking five behaviours. Opening puts the line
 * into raw 8N1 mode with no flow control at the requested speed, or leaves the speed unchanged
 * when none is given. Opening failures carry the OS error naming the path. Reads return whole
 * lines out of buffered blocks, or whatever has arrived once the wait runs out, and writes pass
 * every byte value through. Each test builds its own PtyPair: the port is opened by the pty's
 * name, while termios state is read back through the slave descriptor.
 */
#include "devices/serial_port.h"

#include <gtest/gtest.h>
#include <termios.h>

#include <thread>

#include "common/failure.h"
#include "devices/pty_pair.h"
#include "support/temp_home.h"

namespace quorvel::devices {
namespace {

using namespace std::chrono_literals;
using testing::PtyPair;

// The second field bounds how long a read waits; the timeout test puts 200 ms in the same place
// and read_line returns after that long.
const PortSettings kMonitor{9600, 1000ms};

TEST(SerialPort, OpensRaw8N1WithoutFlowControlAtTheSpeedGiven) {
  PtyPair pty;
  // Cooked flags, parity and two stop bits are switched on first, so the test proves that opening
  // clears them rather than finding them already clear.
  termios cooked{};
  ASSERT_EQ(::tcgetattr(pty.slave(), &cooked), 0);
  cooked.c_lflag |= ICANON | ECHO;
  cooked.c_iflag |= ICRNL | IXON;
  cooked.c_cflag |= PARENB | CSTOPB;
  ASSERT_EQ(::tcsetattr(pty.slave(), TCSANOW, &cooked), 0);

  SerialPort port(pty.name(), {19200, std::nullopt});
  termios settings{};
  ASSERT_EQ(::tcgetattr(pty.slave(), &settings), 0);
  EXPECT_EQ(::cfgetospeed(&settings), B19200);
  EXPECT_EQ(::cfgetispeed(&settings), B19200);
  EXPECT_EQ(settings.c_cflag & CSIZE, CS8);
  EXPECT_EQ(settings.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(settings.c_iflag & (IXON | IXOFF | ICRNL), 0u);
  EXPECT_EQ(settings.c_lflag & (ICANON | ECHO), 0u);
}

TEST(SerialPort, LeavesTheSpeedAloneWhenNoneIsGiven) {
  PtyPair pty;
  { SerialPort set(pty.name(), {57600, std::nullopt}); }
  // Default settings carry no speed, so the 57600 set above must survive this open.
  SerialPort port(pty.name(), PortSettings{});
  termios settings{};
  ASSERT_EQ(::tcgetattr(pty.slave(), &settings), 0);
  EXPECT_EQ(::cfgetospeed(&settings), B57600);
}

TEST(SerialPort, OpeningFailuresNameThePort) {
  testing::TempHome home;
  const std::string file = home.scratch("plain.txt");
  testing::write_file(file, "not a terminal");
  const std::string missing = home.scratch("ttyMissing");
  // A missing path fails with ENOENT, and a regular file fails with ENOTTY because it is not a
  // terminal; the whole message is compared, so it must name the path.
  for (const auto& [name, expected] : {std::pair{missing, OsError(ENOENT, missing)},
                                       std::pair{file, OsError(ENOTTY, file)}}) {
    try {
      SerialPort port(name, kMonitor);
      ADD_FAILURE() << name << " opened";
    } catch (const OsError& failure) {
      EXPECT_STREQ(failure.what(), expected.what());
    }
  }
}

TEST(SerialPort, ReadsLinesFromBlocksAndKeepsTheRestBuffered) {
  PtyPair pty;
  SerialPort port(pty.name(), kMonitor);
  pty.send("first\r\nsecond\nthird");
  // A non-zero count means data is ready before any line is asked for.
  EXPECT_GT(port.wait_for_input(1000ms), 0u);
  EXPECT_EQ(port.read_line(), "first\r\n");
  // The rest came in the same block: it is waiting without a new read.
  EXPECT_EQ(port.bytes_waiting(), std::string("second\nthird").size());
  EXPECT_EQ(port.read_line(), "second\n");
  pty.send(" line\n");
  // The buffered "third" has no newline yet, so this read joins it to the bytes sent next.
  EXPECT_EQ(port.read_line(), "third line\n");
  // With everything consumed, a short wait reports nothing waiting.
  EXPECT_EQ(port.wait_for_input(10ms), 0u);
}

TEST(SerialPort, TimeOutGivesWhatArrivedAndACarriageReturnEndsNoLine) {
  PtyPair pty;
  SerialPort port(pty.name(), {9600, 200ms});
  pty.send("partial\rstill");
  // A lone carriage return does not end a line, so read_line waits out the 200 ms and returns all
  // that arrived.
  EXPECT_EQ(port.read_line(), "partial\rstill");
  // Nothing more arrives, so the next timeout yields an empty string.
  EXPECT_EQ(port.read_line(), "");
}

TEST(SerialPort, WritesAndDrainsEveryByteValue) {
  PtyPair pty;
  SerialPort port(pty.name(), {115200, std::nullopt});
  std::string all;
  // All 256 values, including NUL and control characters, so any translation by a non-raw line
  // would show.
  for (int value = 0; value < 256; ++value) all += static_cast<char>(value);
  port.write(all);
  port.drain();
  EXPECT_EQ(pty.receive(all.size()), all);
}

TEST(SerialPort, AHungUpLineFailsTheWaitInsteadOfStayingReadable) {
  PtyPair pty;
  SerialPort port(pty.name(), kMonitor);
  // After a hang-up the port must fail the wait by throwing, rather than keep reporting input that
  // never comes.
  pty.hang_up();
  EXPECT_THROW(port.wait_for_input(1000ms), std::exception);
}

}  // namespace
}  // namespace quorvel::devices
