#pragma once
// The host's own serial layer over POSIX termios. It opens any character
// device that behaves as a terminal, pseudo-terminals included, which the
// enumeration library refuses; the platform specifics stay behind this class.
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvel::devices {

// A failure of the serial line itself rather than of a system call
// (an unusable speed, a device that went away).
class SerialError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PortSettings {
  std::optional<unsigned> speed;                         // bits per second; the line's own when absent
  std::optional<std::chrono::milliseconds> read_timeout;  // bounds read_line; unbounded when absent
};

// An open port: raw 8N1 without flow control, at the speed given.
// Failures throw OsError (naming the port) or SerialError.
class SerialPort {
 public:
  SerialPort(const std::string& name, const PortSettings& settings);
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Received bytes not yet handed out by read_line.
  size_t bytes_waiting();
  // Waits at most bound for received bytes; returns how many are waiting (0 when none came).
  size_t wait_for_input(std::chrono::milliseconds bound);
  // Bytes up to and including the next line feed, or what arrived before the
  // read time-out ran out (possibly nothing). Reads in blocks; the rest of a
  // block stays buffered for the next call.
  std::string read_line();

  void write(std::string_view bytes);
  // Returns once the written bytes have been passed on towards the device.
  void drain();
  // Releases the port, reporting a failure to do so; the destructor releases it silently.
  void close();

 private:
  // Waits at most bound for the descriptor to become readable; returns the poll events.
  short wait_readable(std::chrono::milliseconds bound);
  size_t kernel_bytes_waiting();
  void read_block();
  std::string take_buffered(size_t count);

  std::string name_;
  int fd_ = -1;
  std::optional<std::chrono::milliseconds> read_timeout_;
  std::string buffer_;     // received bytes; those before start_ were handed out already
  size_t start_ = 0;
};

}  // namespace quorvel::devices
