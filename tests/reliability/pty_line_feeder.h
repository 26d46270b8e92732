#pragma once
// A board on a pseudo-terminal: the host opens the slave by name, a thread of
// the test writes numbered lines "<tag>-<n>" into the master side.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace quorvel::testing {

class PtyLineFeeder {
 public:
  explicit PtyLineFeeder(std::string tag);
  ~PtyLineFeeder();
  PtyLineFeeder(const PtyLineFeeder&) = delete;
  PtyLineFeeder& operator=(const PtyLineFeeder&) = delete;

  const std::string& device() const { return device_; }
  const std::string& tag() const { return tag_; }
  // Writes one line every pace until stop(); numbering goes on across starts.
  void start(std::chrono::microseconds pace);
  void stop();
  // Lines written so far (read after stop()).
  size_t lines_written() const { return written_; }

 private:
  void feed(std::chrono::microseconds pace);

  int master_ = -1;
  int slave_ = -1;  // held so the line stays up between the host's opens
  std::string device_, tag_;
  std::atomic<bool> running_{false};
  size_t written_ = 0;
  std::thread writer_;
};

}  // namespace quorvel::testing
