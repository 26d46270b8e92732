// Reads the speed back through the same kernel interface that sets it, so
// this file keeps clear of <termios.h>.
#include <asm/termbits.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include "devices/pty_pair.h"
#include "devices/serial_port.h"

namespace quorvel::devices {
namespace {

TEST(SerialPort, TakesSpeedsOutsideTheStandardTable) {
  for (unsigned speed : {250000u, 31250u, 123457u}) {
    testing::PtyPair pty;
    SerialPort port(pty.name(), {speed, std::nullopt});
    termios2 settings{};
    ASSERT_EQ(::ioctl(pty.slave(), TCGETS2, &settings), 0);
    EXPECT_EQ(settings.c_ospeed, speed);
    EXPECT_EQ(settings.c_ispeed, speed);
    EXPECT_EQ(settings.c_cflag & CBAUD, static_cast<unsigned>(BOTHER));
  }
}

}  // namespace
}  // namespace quorvel::devices
