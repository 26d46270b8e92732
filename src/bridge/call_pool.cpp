/*
 * Hands each posted task to an idle worker, or starts a detached thread when idle workers are
 * fewer than queued tasks; the queue and the idle count share one mutex.
 */
#include "bridge/call_pool.h"

#include <chrono>
#include <thread>

namespace quorvel::bridge {

void CallPool::post(std::function<void()> task) {
  std::unique_lock lock(mutex_);
  tasks_.push_back(std::move(task));
  if (idle_workers_ >= tasks_.size()) {
    wake_.notify_one();
    return;
  }
  lock.unlock();
  std::thread([this] { work(); }).detach();
}

void CallPool::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    while (tasks_.empty()) {
      ++idle_workers_;
      // Only a minute with no task makes this false, and that worker then ends.
      bool woken = wake_.wait_for(lock, std::chrono::minutes(1), [&] { return !tasks_.empty(); });
      --idle_workers_;
      if (!woken) return;
    }
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    task();
    lock.lock();
  }
}

}  // namespace quorvel::bridge
