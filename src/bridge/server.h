#pragma once
// What the bridge's sessions share: the listening socket's io_context (one
// thread runs it, so session state needs no locks), the request guard, the
// operations, the pool that runs calls, and the set of connected pages.
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bridge/call_pool.h"
#include "bridge/request_guard.h"
#include "common/operation.h"

namespace quorvel::bridge {

class PageSocket;

class Server {
 public:
  Server(boost::asio::io_context& io, std::string web_folder, OperationTable operations);

  boost::asio::io_context& io() { return io_; }
  const std::string& web_folder() const { return web_folder_; }
  const RequestGuard& guard() const { return *guard_; }
  void set_guard(RequestGuard guard) { guard_ = std::make_unique<RequestGuard>(std::move(guard)); }

  // Runs one call frame's operation on the pool; its reply goes to page.
  void dispatch(std::string frame, std::weak_ptr<PageSocket> page);

  // Page calls: any thread may send; they go to every connected page.
  void send_page_call(std::string_view function, const json& args);
  // Waits until every page call sent so far has been written, at most bound.
  void flush(std::chrono::milliseconds bound);

  // Called on the io thread as pages come and go.
  void page_connected(const std::shared_ptr<PageSocket>& page);
  void page_disconnected(const std::shared_ptr<PageSocket>& page, size_t unsent_page_calls);
  // Called on the io thread when a queued page call has been written or dropped.
  void page_calls_settled(size_t count);

 private:
  boost::asio::io_context& io_;
  std::string web_folder_;
  std::unique_ptr<RequestGuard> guard_;
  std::unordered_map<std::string, Operation> operations_;
  CallPool pool_;

  std::set<std::shared_ptr<PageSocket>> pages_;
  bool page_ever_connected_ = false;
  boost::asio::steady_timer idle_timer_;

  // Replies finished on pool threads wait here for the io thread, which takes
  // them in batches: one wake-up serves every reply that is ready.
  void deliver_replies();
  std::mutex replies_mutex_;
  std::vector<std::pair<std::weak_ptr<PageSocket>, std::string>> ready_replies_;
  bool delivery_scheduled_ = false;

  std::mutex flush_mutex_;
  std::condition_variable flushed_;
  size_t unsettled_page_calls_ = 0;
};

// The reply to one call frame, or nothing for a frame that carries no id.
std::optional<std::string> answer_frame(const std::unordered_map<std::string, Operation>& operations,
                                        std::string_view frame);

}  // namespace quorvel::bridge
