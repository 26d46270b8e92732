#pragma once
// One connected page: reads call frames, writes replies and page calls in
// the order they are queued. Lives on the io thread; other threads reach it
// only through posts.
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <memory>
#include <string>

namespace quorvel::bridge {

class Server;

class PageSocket : public std::enable_shared_from_this<PageSocket> {
 public:
  PageSocket(boost::asio::ip::tcp::socket&& socket, Server& server);
  void accept(boost::beast::http::request<boost::beast::http::string_body> upgrade);
  // Queues one frame; is_page_call marks frames that flush() waits for.
  void queue(std::string frame, bool is_page_call);

 private:
  void read_next();
  void write_next();
  void close();

  struct Outgoing {
    std::string frame;
    bool is_page_call;
  };

  // A plain socket: a page connection has no time-outs, and the timers of a
  // timed stream would cost a system call on every read and write.
  boost::beast::websocket::stream<boost::asio::ip::tcp::socket> socket_;
  Server& server_;
  boost::beast::flat_buffer incoming_;
  std::deque<Outgoing> outbox_;
  bool writing_ = false;
  bool open_ = false;
};

}  // namespace quorvel::bridge
