/*
 * Sets any baud rate through the Linux termios2 ioctls. The speed fields of both directions are
 * marked BOTHER and the number is written to c_ispeed and c_ospeed, leaving the other settings as
 * read.
 */
#include "devices/custom_speed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace quorvel::devices {

bool set_custom_speed(int fd, unsigned speed) {
  termios2 settings{};
  if (::ioctl(fd, TCGETS2, &settings) != 0) return false;
  settings.c_cflag &= ~CBAUD;
  settings.c_cflag |= BOTHER;
  // The input speed field sits IBSHIFT bits higher, so it is cleared and marked too; otherwise
  // input could keep an old table speed.
  settings.c_cflag &= ~(CBAUD << IBSHIFT);
  settings.c_cflag |= BOTHER << IBSHIFT;
  settings.c_ispeed = speed;
  settings.c_ospeed = speed;
  return ::ioctl(fd, TCSETS2, &settings) == 0;
}

}  // namespace quorvel::devices
