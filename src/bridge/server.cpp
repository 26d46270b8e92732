/*
 * Carries call frames from pages through the pool and back: dispatch runs answer_frame on a pool
 * thread, stores the reply with a weak page pointer, and posts deliver_replies to the io thread.
 * Page calls go the other way and are counted in unsettled_page_calls_, so flush can wait until
 * each one is written or dropped. Once any page has connected, the page set and the idle timer
 * stop the io_context 10 seconds after the last page leaves.
 */
#include "bridge/server.h"

#include <boost/asio/post.hpp>

#include "bridge/page_socket.h"
#include "common/failure.h"

namespace quorvel::bridge {
namespace {

// A page that closes and reopens (a reload) comes back well within this.
constexpr auto kNoPageGrace = std::chrono::seconds(10);

std::string error_reply(const json& id, std::string_view text) {
  // The replace handler swaps invalid UTF-8 in the text instead of throwing while dumping.
  return json{{"id", id}, {"ok", false}, {"error", text}}.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

std::optional<std::string> answer_frame(const std::unordered_map<std::string, Operation>& operations,
                                        std::string_view frame) {
  // Parsing without exceptions yields a discarded value for bad JSON; that and a non-object get no
  // reply, since there is no id to answer.
  json call = json::parse(frame, nullptr, false);
  if (call.is_discarded() || !call.is_object()) return std::nullopt;
  auto id = call.find("id");
  if (id == call.end()) return std::nullopt;
  // Any present id gets an error reply that echoes it, even an id of the wrong type.
  if (!id->is_number() && !id->is_string()) return error_reply(*id, "a call needs a number or text as its id");
  auto op = call.find("op");
  auto args = call.find("args");
  if (op == call.end() || !op->is_string()) return error_reply(*id, "a call needs the operation name as text in \"op\"");
  if (args == call.end() || !args->is_array())
    return error_reply(*id, "a call needs its arguments as an array in \"args\"");
  auto operation = operations.find(op->get<std::string>());
  if (operation == operations.end()) return error_reply(*id, "no such operation: " + op->get<std::string>());
  try {
    // An exception from the operation becomes an error reply with failure_text's text, and
    // anything else thrown gives a fixed message.
    json value = call_operation(operation->second, args->get<Arguments>());
    return json{{"id", *id}, {"ok", true}, {"value", std::move(value)}}.dump(-1, ' ', false,
                                                                               json::error_handler_t::replace);
  } catch (const std::exception& failure) {
    return error_reply(*id, failure_text(failure));
  } catch (...) {
    return error_reply(*id, "the operation failed");
  }
}

Server::Server(boost::asio::io_context& io, std::string web_folder, OperationTable operations)
    : io_(io), web_folder_(std::move(web_folder)), idle_timer_(io) {
  for (auto& operation : operations) {
    // The name is copied first, so emplace never reads the name of a moved-from operation.
    std::string name = operation.name;
    operations_.emplace(std::move(name), std::move(operation));
  }
}

void Server::dispatch(std::string frame, std::weak_ptr<PageSocket> page) {
  pool_.post([this, frame = std::move(frame), page = std::move(page)]() mutable {
    auto answer = answer_frame(operations_, frame);
    if (!answer) return;
    bool schedule = false;
    {
      std::lock_guard lock(replies_mutex_);
      ready_replies_.emplace_back(std::move(page), std::move(*answer));
      // exchange returns the old flag, so only the first reply after a delivery posts
      // deliver_replies, and later ones join the same batch.
      schedule = !std::exchange(delivery_scheduled_, true);
    }
    if (schedule) boost::asio::post(io_, [this] { deliver_replies(); });
  });
}

void Server::deliver_replies() {
  std::vector<std::pair<std::weak_ptr<PageSocket>, std::string>> batch;
  {
    std::lock_guard lock(replies_mutex_);
    batch.swap(ready_replies_);
    // The flag is cleared under the same lock as the swap, so a reply added after it schedules a
    // fresh delivery.
    delivery_scheduled_ = false;
  }
  for (auto& [page, reply] : batch)
    if (auto open_page = page.lock()) open_page->queue(std::move(reply), false);
}

void Server::send_page_call(std::string_view function, const json& args) {
  std::string frame = json{{"fn", function}, {"args", args}}.dump(-1, ' ', false, json::error_handler_t::replace);
  {
    std::lock_guard lock(flush_mutex_);
    ++unsettled_page_calls_;  // settled below, once queued on every page
  }
  boost::asio::post(io_, [this, frame = std::move(frame)] {
    for (const auto& page : pages_) {
      {
        std::lock_guard lock(flush_mutex_);
        ++unsettled_page_calls_;
      }
      page->queue(frame, true);
    }
    // With two pages the count goes 1, then 3 after queuing, then 2 once this release runs, and
    // each finished write takes one off. With no pages it goes 1, then 0.
    page_calls_settled(1);
  });
}

void Server::flush(std::chrono::milliseconds bound) {
  std::unique_lock lock(flush_mutex_);
  // Returns when the count reaches zero or when bound passes, whichever comes first.
  flushed_.wait_for(lock, bound, [&] { return unsettled_page_calls_ == 0; });
}

void Server::page_calls_settled(size_t count) {
  std::lock_guard lock(flush_mutex_);
  unsettled_page_calls_ -= count;
  if (unsettled_page_calls_ == 0) flushed_.notify_all();
}

void Server::page_connected(const std::shared_ptr<PageSocket>& page) {
  pages_.insert(page);
  page_ever_connected_ = true;
  idle_timer_.cancel();
}

void Server::page_disconnected(const std::shared_ptr<PageSocket>& page, size_t unsent_page_calls) {
  pages_.erase(page);
  if (unsent_page_calls) page_calls_settled(unsent_page_calls);
  // Before the first page connects, an empty set starts no timer.
  if (!pages_.empty() || !page_ever_connected_) return;
  idle_timer_.expires_after(kNoPageGrace);
  idle_timer_.async_wait([this](boost::system::error_code error) {
    // A cancel from page_connected arrives as an error, and the recheck of pages_ keeps the host
    // running for a page that came back.
    if (!error && pages_.empty()) io_.stop();
  });
}

}  // namespace quorvel::bridge
