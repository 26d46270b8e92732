/*
 * Writes numbered lines into a pseudo-terminal from a background thread. The constructor opens a
 * raw pair and keeps both ends open; start runs feed on writer_, and stop clears running_ and
 * joins it. written_ keeps counting across restarts, so the numbers go on where the last run
 * ended.
 */
#include "reliability/pty_line_feeder.h"

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <utility>

namespace quorvel::testing {

PtyLineFeeder::PtyLineFeeder(std::string tag) : tag_(std::move(tag)) {
  termios raw{};
  ::cfmakeraw(&raw);  // no echo and no line-end translation in either direction
  char name[256];
  // openpty writes the slave's path into name; the host opens that path itself.
  if (::openpty(&master_, &slave_, name, &raw, nullptr) != 0)
    throw std::runtime_error("openpty failed, errno " + std::to_string(errno));
  device_ = name;
}

PtyLineFeeder::~PtyLineFeeder() {
  stop();
  ::close(master_);
  ::close(slave_);
}

void PtyLineFeeder::start(std::chrono::microseconds pace) {
  // Joining any earlier writer first keeps writer_ from being assigned while still joinable, which
  // would terminate the program.
  stop();
  running_ = true;
  writer_ = std::thread([this, pace] { feed(pace); });
}

void PtyLineFeeder::stop() {
  running_ = false;
  if (writer_.joinable()) writer_.join();
}

void PtyLineFeeder::feed(std::chrono::microseconds pace) {
  while (running_) {
    const std::string line = tag_ + "-" + std::to_string(written_) + "\n";
    for (size_t sent = 0; sent < line.size();) {
      const ssize_t n = ::write(master_, line.data() + sent, line.size() - sent);
      // An interrupted write is retried, and a partial one goes on from sent.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw std::runtime_error("writing to the pseudo-terminal failed, errno " + std::to_string(errno));
      sent += static_cast<size_t>(n);
    }
    // A line counts only once all of it is written; the first line is "<tag>-0".
    ++written_;
    std::this_thread::sleep_for(pace);
  }
}

}  // namespace quorvel::testing
