/*
 * Implements SerialPort over a POSIX descriptor that the constructor opens and configures. Reads
 * go through buffer_, whose bytes before start_ were handed out already. wait_for_input answers
 * from buffered bytes first and asks poll and the kernel only when the buffer is spent. read_line
 * fills the buffer a block at a time until a line feed appears or its deadline passes. Writes
 * bypass the buffer.
 */
#include "devices/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "common/failure.h"
#include "devices/custom_speed.h"

namespace quorvel::devices {
namespace {

// Each read asks for up to 16 KiB past the bytes kept; whatever follows a line feed stays buffered
// for later calls.
constexpr size_t kReadBlock = 16 * 1024;

// Maps a speed to its termios constant. A speed not listed, such as 250000, returns nothing, and
// configure then hands it to set_custom_speed.
std::optional<speed_t> table_speed(unsigned speed) {
  static constexpr std::pair<unsigned, speed_t> table[] = {
      {0, B0},           {50, B50},         {75, B75},         {110, B110},       {134, B134},
      {150, B150},       {200, B200},       {300, B300},       {600, B600},       {1200, B1200},
      {1800, B1800},     {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},
      {38400, B38400},   {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800},
      {500000, B500000}, {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000},
      {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
      {3500000, B3500000}, {4000000, B4000000},
  };
  for (const auto& [bits, code] : table)
    if (bits == speed) return code;
  return std::nullopt;
}

// Raw 8N1 with the receiver on, modem lines ignored and no flow control of
// either kind: the line settings the host uses wherever the caller gives none.
void configure(int fd, const std::string& name, std::optional<unsigned> speed) {
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0) throw_os_error(name);
  ::cfmakeraw(&settings);
  settings.c_cflag |= CLOCAL | CREAD;
  settings.c_cflag &= ~(CSTOPB | CRTSCTS);
  settings.c_iflag &= ~(IXON | IXOFF | IXANY);
  // With VMIN 1 and VTIME 0 a blocking read waits for at least one byte; time-outs come from poll
  // instead.
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  const std::optional<speed_t> code = speed ? table_speed(*speed) : std::nullopt;
  if (code && (::cfsetispeed(&settings, *code) != 0 || ::cfsetospeed(&settings, *code) != 0))
    throw_os_error(name);
  if (::tcsetattr(fd, TCSANOW, &settings) != 0) throw_os_error(name);
  if (speed && !code && !set_custom_speed(fd, *speed)) throw_os_error(name);
}

}  // namespace

SerialPort::SerialPort(const std::string& name, const PortSettings& settings)
    : name_(name), read_timeout_(settings.read_timeout) {
  // Opened without blocking so that a modem line cannot hold up the open;
  // reads and writes then block as usual, reads only after poll said so.
  fd_ = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) throw_os_error(name);
  // The destructor does not run for a constructor that throws, so this block must close the
  // descriptor itself before rethrowing.
  try {
    configure(fd_, name, settings.speed);
    const int flags = ::fcntl(fd_, F_GETFL);
    // Clearing O_NONBLOCK makes later reads and writes block; read_line reads only after poll
    // reported an event.
    if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) throw_os_error(name);
  } catch (...) {
    ::close(fd_);
    throw;
  }
}

SerialPort::~SerialPort() {
  if (fd_ >= 0) ::close(fd_);
}

void SerialPort::close() {
  // fd_ becomes -1 before close, so the destructor cannot close the descriptor a second time, even
  // when this close throws.
  const int fd = std::exchange(fd_, -1);
  if (fd >= 0 && ::close(fd) != 0) throw_os_error(name_);
}

short SerialPort::wait_readable(std::chrono::milliseconds bound) {
  pollfd watch{fd_, POLLIN, 0};
  for (;;) {
    // A negative bound, as read_line passes when it has no deadline, makes poll wait without
    // limit. An interrupted poll restarts with the full bound.
    const int ready = ::poll(&watch, 1, static_cast<int>(bound.count()));
    if (ready >= 0) break;
    if (errno != EINTR) throw_os_error(name_);
  }
  // POLLNVAL means fd_ is not an open descriptor, for instance after close.
  if (watch.revents & POLLNVAL) throw OsError(EBADF, name_);
  return watch.revents;
}

size_t SerialPort::kernel_bytes_waiting() {
  int count = 0;
  if (::ioctl(fd_, FIONREAD, &count) != 0) throw_os_error(name_);
  return static_cast<size_t>(count);
}

size_t SerialPort::bytes_waiting() {
  const size_t buffered = buffer_.size() - start_;
  return buffered > 0 ? buffered : kernel_bytes_waiting();
}

size_t SerialPort::wait_for_input(std::chrono::milliseconds bound) {
  // Buffered bytes answer at once, because poll cannot see them.
  if (buffer_.size() > start_) return buffer_.size() - start_;
  const short events = wait_readable(bound);
  if (events == 0) return 0;
  const size_t waiting = kernel_bytes_waiting();
  // A hung-up line stays "readable" for ever with nothing to read; polling
  // it again would spin, so it counts as a failed read.
  if (waiting == 0 && (events & (POLLHUP | POLLERR))) throw SerialError("device disconnected: " + name_);
  return waiting;
}

void SerialPort::read_block() {
  // Handed-out bytes are dropped first, so the buffer holds only unread data before it grows by a
  // block.
  if (start_ > 0) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
  const size_t kept = buffer_.size();
  buffer_.resize(kept + kReadBlock);
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.data() + kept, kReadBlock);
    if (got > 0) {
      buffer_.resize(kept + static_cast<size_t>(got));
      return;
    }
    const int error_number = errno;
    // EINTR and EAGAIN retry with the buffer still enlarged. Any other outcome shrinks it back, so
    // no unread garbage counts as received.
    if (got < 0 && (error_number == EINTR || error_number == EAGAIN)) continue;
    buffer_.resize(kept);
    // read_block runs only after poll reported an event, so end of file here is taken as a lost
    // device.
    if (got == 0) throw SerialError("device reports readiness to read but returned no data (device disconnected?): " + name_);
    throw OsError(error_number, name_);
  }
}

std::string SerialPort::take_buffered(size_t count) {
  std::string taken = buffer_.substr(start_, count);
  start_ += count;
  // Once everything has been taken the buffer is emptied, so start_ never points into a spent
  // buffer.
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  return taken;
}

std::string SerialPort::read_line() {
  using clock = std::chrono::steady_clock;
  // With a 1000 ms time-out the deadline lies 1000 ms ahead. Without one, bound stays -1 below and
  // each poll waits for ever.
  const auto deadline = read_timeout_ ? std::optional(clock::now() + *read_timeout_) : std::nullopt;
  size_t searched = 0;  // buffered bytes known to hold no line feed, counted from start_
  for (;;) {
    const size_t line_feed = buffer_.find('\n', start_ + searched);
    if (line_feed != std::string::npos) return take_buffered(line_feed + 1 - start_);
    searched = buffer_.size() - start_;
    auto bound = std::chrono::milliseconds(-1);
    if (deadline) {
      bound = std::chrono::ceil<std::chrono::milliseconds>(*deadline - clock::now());
      // At the deadline whatever is buffered is returned without a line feed, possibly as empty
      // text.
      if (bound.count() <= 0) return take_buffered(searched);
    }
    // A poll that times out reads nothing; the next pass then finds the deadline passed and
    // returns.
    if (wait_readable(bound) != 0) read_block();
  }
}

void SerialPort::write(std::string_view bytes) {
  while (!bytes.empty()) {
    // A short write drops only the bytes written, and the loop sends the rest.
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw_os_error(name_);
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

void SerialPort::drain() {
  while (::tcdrain(fd_) != 0) {
    if (errno != EINTR) throw_os_error(name_);
  }
}

}  // namespace quorvel::devices
