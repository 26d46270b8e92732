/*
 * Wraps one accepted WebSocket: accept completes the handshake and registers the page with the
 * Server, read_next loops passing each frame to Server::dispatch, and queue feeds an outbox that
 * write_next drains one frame at a time. queue and close read open_ and writing_ to decide which
 * frames are sent, dropped or settled, which keeps the Server's page-call count balanced.
 */
#include "bridge/page_socket.h"

#include "bridge/server.h"

namespace quorvel::bridge {

namespace beast = boost::beast;
namespace websocket = beast::websocket;

PageSocket::PageSocket(boost::asio::ip::tcp::socket&& socket, Server& server)
    : socket_(std::move(socket)), server_(server) {}

void PageSocket::accept(beast::http::request<beast::http::string_body> upgrade) {
  // Call frames up to 1 GiB are accepted, and outgoing frames are sent as text.
  socket_.read_message_max(1024ull * 1024 * 1024);
  socket_.text(true);
  socket_.async_accept(upgrade, [self = shared_from_this()](beast::error_code error) {
    // After a failed handshake nothing is registered, and the object goes when this handler's
    // pointer does.
    if (error) return;
    self->open_ = true;
    self->server_.page_connected(self);
    self->read_next();
  });
}

void PageSocket::read_next() {
  socket_.async_read(incoming_, [self = shared_from_this()](beast::error_code error, size_t) {
    if (error) return self->close();
    std::string frame = beast::buffers_to_string(self->incoming_.data());
    // The buffer is emptied so the next read starts with no leftover bytes.
    self->incoming_.consume(self->incoming_.size());
    self->server_.dispatch(std::move(frame), self);
    self->read_next();
  });
}

void PageSocket::queue(std::string frame, bool is_page_call) {
  if (!open_) {
    // A page call for a closed page settles at once, so flush does not wait on it.
    if (is_page_call) server_.page_calls_settled(1);
    return;
  }
  outbox_.push_back({std::move(frame), is_page_call});
  if (!writing_) write_next();
}

void PageSocket::write_next() {
  if (outbox_.empty()) {
    writing_ = false;
    return;
  }
  writing_ = true;
  // The frame stays at the front of the outbox until the write completes, which keeps its buffer
  // valid and allows only one write at a time.
  socket_.async_write(boost::asio::buffer(outbox_.front().frame),
                      [self = shared_from_this()](beast::error_code error, size_t) {
                        // A page call counts as settled whether its write succeeded or failed.
                        if (self->outbox_.front().is_page_call) self->server_.page_calls_settled(1);
                        self->outbox_.pop_front();
                        if (error) {
                          self->writing_ = false;
                          return self->close();
                        }
                        self->write_next();
                      });
}

void PageSocket::close() {
  if (!open_) return;
  open_ = false;
  size_t unsent = 0;
  // The frame being written, if any, settles in its own completion handler.
  for (size_t i = writing_ ? 1 : 0; i < outbox_.size(); ++i) unsent += outbox_[i].is_page_call ? 1 : 0;
  if (!writing_) outbox_.clear();
  else outbox_.erase(outbox_.begin() + 1, outbox_.end());
  server_.page_disconnected(shared_from_this(), unsent);
  beast::error_code ignored;
  // Shutting down both directions makes the pending read fail, which ends the read loop.
  beast::get_lowest_layer(socket_).shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
}

}  // namespace quorvel::bridge
