/*
 * Serves one TCP connection as a loop: read_request parses one request, handle_request checks the
 * Host header and routes by decoded path, and send writes the response, then either reads the next
 * request or shuts the send side. Each async handler holds a shared_from_this pointer, so the
 * session lives while one of its operations is pending. A permitted /bridge upgrade leaves this
 * loop: the raw socket moves to a PageSocket, and the session goes once its last handler returns.
 */
#include "bridge/http_session.h"

#include <boost/beast/websocket.hpp>
#include <chrono>

#include "bridge/client_script.h"
#include "bridge/page_socket.h"
#include "bridge/server.h"
#include "bridge/static_files.h"

namespace quorvel::bridge {

namespace beast = boost::beast;
namespace http = beast::http;

HttpSession::HttpSession(boost::asio::ip::tcp::socket&& socket, Server& server)
    : stream_(std::move(socket)), server_(server) {}

void HttpSession::run() { read_request(); }

void HttpSession::read_request() {
  // A Beast parser handles one message only, so each request gets a fresh one; the 64 KiB body
  // limit and the 30-second deadline bound a slow or oversized request.
  parser_.emplace();
  parser_->body_limit(64 * 1024);
  stream_.expires_after(std::chrono::seconds(30));
  http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code error, size_t) {
    if (error) {
      beast::error_code ignored;
      self->stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
      return;
    }
    self->handle_request();
  });
}

template <class Response>
void HttpSession::send(Response&& response) {
  // Responses arrive with their Content-Length set: a HEAD reply states the
  // length of a body it does not carry.
  auto message = std::make_shared<std::decay_t<Response>>(std::forward<Response>(response));
  // The shared message pointer captured in the handler keeps the response alive until the write
  // finishes.
  http::async_write(stream_, *message, [self = shared_from_this(), message](beast::error_code error, size_t) {
    // need_eof is true when the response is not keep-alive, as for a refused upgrade; the
    // connection then ends instead of reading again.
    if (error || message->need_eof()) {
      beast::error_code ignored;
      self->stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
      return;
    }
    self->read_request();
  });
}

void HttpSession::handle_request() {
  auto request = parser_->release();
  const RequestGuard& guard = server_.guard();
  auto plain = [&](http::status status, std::string_view text) {
    http::response<http::string_body> response{status, request.version()};
    response.set(http::field::content_type, "text/plain; charset=utf-8");
    response.set(http::field::cache_control, "no-store");
    response.keep_alive(request.keep_alive());
    response.body() = std::string(text);
    response.prepare_payload();
    send(std::move(response));
  };

  // The Host check comes before any routing, so every path, the upgrade included, answers 403 to a
  // request not addressed to this loopback port.
  if (!guard.host_allowed(request[http::field::host])) return plain(http::status::forbidden, "Forbidden\n");
  auto target = parse_target(request.target());
  if (!target) return plain(http::status::not_found, "Not found\n");

  if (target->path == "/bridge") {
    auto token = query_parameter(target->query, "token");
    bool origin_present = request.find(http::field::origin) != request.end();
    // A missing or unmatched token, a non-upgrade request and a foreign Origin all get the same
    // 403, while an absent Origin passes.
    if (!beast::websocket::is_upgrade(request) || !token || !guard.token_matches(*token) ||
        !guard.origin_allowed(origin_present, request[http::field::origin])) {
      http::response<http::string_body> refusal{http::status::forbidden, request.version()};
      refusal.set(http::field::content_type, "text/plain; charset=utf-8");
      refusal.keep_alive(false);
      refusal.body() = "Forbidden\n";
      refusal.prepare_payload();
      return send(std::move(refusal));
    }
    // The deadline is cleared before the socket leaves the stream, so the stream's timer cannot
    // close a page connection.
    stream_.expires_never();
    std::make_shared<PageSocket>(stream_.release_socket(), server_)->accept(std::move(request));
    return;
  }

  // The method test sits after /bridge, so it applies only to the script and to files.
  if (request.method() != http::verb::get && request.method() != http::verb::head)
    return plain(http::status::method_not_allowed, "Method not allowed\n");

  if (target->path == "/bridge.js") {
    http::response<http::string_body> response{http::status::ok, request.version()};
    response.set(http::field::content_type, "text/javascript; charset=utf-8");
    response.set(http::field::cache_control, "no-store");
    response.keep_alive(request.keep_alive());
    if (request.method() == http::verb::get) response.body() = std::string(kClientScript);
    // For HEAD the body stays empty while the length is still that of the whole script.
    response.content_length(kClientScript.size());
    return send(std::move(response));
  }

  auto file_path = resolve_web_file(server_.web_folder(), target->path);
  if (!file_path) return plain(http::status::not_found, "Not found\n");
  beast::error_code error;
  http::file_body::value_type body;
  // An unreadable file answers 404, the same as a path that does not resolve.
  body.open(file_path->c_str(), beast::file_mode::scan, error);
  if (error) return plain(http::status::not_found, "Not found\n");
  const auto size = body.size();
  // HEAD uses an empty body, so the opened file is never read.
  if (request.method() == http::verb::head) {
    http::response<http::empty_body> response{http::status::ok, request.version()};
    response.set(http::field::content_type, content_type_for(*file_path));
    response.set(http::field::cache_control, "no-cache");
    response.content_length(size);
    response.keep_alive(request.keep_alive());
    return send(std::move(response));
  }
  http::response<http::file_body> response{std::piecewise_construct, std::make_tuple(std::move(body)),
                                           std::make_tuple(http::status::ok, request.version())};
  response.set(http::field::content_type, content_type_for(*file_path));
  response.set(http::field::cache_control, "no-cache");
  response.content_length(size);
  response.keep_alive(request.keep_alive());
  send(std::move(response));
}

}  // namespace quorvel::bridge
