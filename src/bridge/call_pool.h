#pragma once
// Runs operation calls on threads of their own. A call never waits for a
// free worker: when none is idle a new thread starts, so a call that blocks
// for hours delays no other. Workers that stay idle for a minute end.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace quorvel::bridge {

class CallPool {
 public:
  void post(std::function<void()> task);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  size_t idle_workers_ = 0;
};

}  // namespace quorvel::bridge
