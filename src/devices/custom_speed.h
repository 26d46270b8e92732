#pragma once
// Line speeds outside the termios speed table. Kept apart because the kernel
// header that declares the interface clashes with <termios.h>.

namespace quorvel::devices {

// Sets input and output speed of the open terminal fd to any whole number of
// bits per second; returns false with errno set when the system refuses.
bool set_custom_speed(int fd, unsigned speed);

}  // namespace quorvel::devices
