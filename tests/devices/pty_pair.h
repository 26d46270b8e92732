#pragma once
// A pseudo-terminal pair standing in for a board: the host opens the slave by
// its name, the test plays the device on the master side.
#include <chrono>
#include <string>
#include <string_view>

namespace quorvel::testing {

class PtyPair {
 public:
  // The slave is set raw, so no byte is translated or echoed in either
  // direction, and a slave descriptor is held so the pair lives on between
  // the host's opens and closes.
  PtyPair();
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  const std::string& name() const { return name_; }
  int master() const { return master_; }
  int slave() const { return slave_; }

  // Plays the device: bytes sent towards the host.
  void send(std::string_view bytes) const;
  // What the host wrote: up to count bytes, stopping after bound passes with nothing new.
  std::string receive(size_t count, std::chrono::milliseconds bound = std::chrono::seconds(5)) const;
  // Unplugs the device: the host's side of the line hangs up.
  void hang_up();

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string name_;
};

}  // namespace quorvel::testing
