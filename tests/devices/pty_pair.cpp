/*
 * Opens a pseudo-terminal pair and lets the test play the device on the master side. The
 * constructor opens the master, unlocks it, opens the slave by name and sets it raw, and any
 * failing step throws with errno. The destructor closes whichever descriptors are still open, and
 * hang_up closes only the master, so the host's side sees the line drop.
 */
#include "devices/pty_pair.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <utility>

namespace quorvel::testing {
namespace {

[[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string(what) + " failed, errno " + std::to_string(errno)); }

}  // namespace

PtyPair::PtyPair() {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0) fail("posix_openpt");
  // grantpt and unlockpt have to succeed before the slave named by ptsname can be opened.
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) fail("unlockpt");
  // ptsname returns a static buffer, so the name is copied into name_ at once.
  name_ = ::ptsname(master_);
  slave_ = ::open(name_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) fail("open slave");
  termios settings{};
  if (::tcgetattr(slave_, &settings) != 0) fail("tcgetattr");
  ::cfmakeraw(&settings);
  if (::tcsetattr(slave_, TCSANOW, &settings) != 0) fail("tcsetattr");
}

PtyPair::~PtyPair() {
  // A negative descriptor was already closed, as after hang_up, so it is not closed twice.
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

void PtyPair::send(std::string_view bytes) const {
  while (!bytes.empty()) {
    const ssize_t written = ::write(master_, bytes.data(), bytes.size());
    if (written < 0) {
      // An interrupted write is retried, and a partial write drops the bytes sent and loops for
      // the rest.
      if (errno == EINTR) continue;
      fail("write to master");
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

std::string PtyPair::receive(size_t count, std::chrono::milliseconds bound) const {
  std::string got;
  char block[4096];
  while (got.size() < count) {
    pollfd watch{master_, POLLIN, 0};
    // bound applies to each wait, not to the whole call, so receive can take longer than bound
    // while data keeps coming.
    const int ready = ::poll(&watch, 1, static_cast<int>(bound.count()));
    if (ready < 0 && errno == EINTR) continue;
    // A timeout (0) or a poll error ends the call with what was gathered so far.
    if (ready <= 0) break;
    // It never asks for more than the bytes still wanted, so the result holds at most count bytes.
    const ssize_t n = ::read(master_, block, std::min(sizeof block, count - got.size()));
    // Zero or an error from read, as after a hang-up, also ends the call.
    if (n <= 0) break;
    got.append(block, static_cast<size_t>(n));
  }
  return got;
}

// exchange sets master_ to -1 before the close, so the destructor skips it.
void PtyPair::hang_up() { ::close(std::exchange(master_, -1)); }

}  // namespace quorvel::testing
