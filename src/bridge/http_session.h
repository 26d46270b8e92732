#pragma once
// One HTTP connection: serves files of the web folder and the client script,
// and hands an allowed WebSocket upgrade over to a PageSocket.
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <memory>
#include <optional>

namespace quorvel::bridge {

class Server;

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(boost::asio::ip::tcp::socket&& socket, Server& server);
  void run();

 private:
  void read_request();
  void handle_request();
  template <class Response>
  void send(Response&& response);

  boost::beast::tcp_stream stream_;
  Server& server_;
  boost::beast::flat_buffer buffer_;
  std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
};

}  // namespace quorvel::bridge
