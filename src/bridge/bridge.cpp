#include "bridge/bridge.h"

#include <boost/asio/ip/tcp.hpp>

#include "bridge/browser_launch.h"
#include "bridge/diagnostics.h"
#include "bridge/http_session.h"
#include "bridge/server.h"
#include "common/page_calls.h"

namespace quorvel::bridge {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

struct Bridge::Impl {
  Impl(std::string web_folder, OperationTable operations)
      : server(io, std::move(web_folder), std::move(operations)), acceptor(io) {}

  void accept_next() {
    // Rearms after every accept, failed or not, for as long as the acceptor is open.
    acceptor.async_accept([this](boost::system::error_code error, tcp::socket socket) {
      if (!error) std::make_shared<HttpSession>(std::move(socket), server)->run();
      if (acceptor.is_open()) accept_next();
    });
  }

  // Declared before server and acceptor, which are both constructed with it.
  asio::io_context io{1};
  Server server;
  tcp::acceptor acceptor;
};

Bridge::Bridge(std::string web_folder, OperationTable operations)
    : impl_(std::make_unique<Impl>(std::move(web_folder), std::move(operations))) {}

Bridge::~Bridge() {
  page::set_sink(nullptr);
  page::set_flusher(nullptr);
}

void Bridge::start(const StartSettings& settings) {
  auto& acceptor = impl_->acceptor;
  const tcp::endpoint loopback(asio::ip::make_address("127.0.0.1"), settings.port);
  acceptor.open(loopback.protocol());
  acceptor.set_option(asio::socket_base::reuse_address(true));
  acceptor.bind(loopback);
  acceptor.listen(asio::socket_base::max_listen_connections);
  // With port 0 the system picks a free port; reading it back gives the real one for the guard and
  // the URL.
  const unsigned short port = acceptor.local_endpoint().port();
  impl_->server.set_guard(RequestGuard(make_token(), port));

  Server& server = impl_->server;
  // Both lambdas hold server by reference; the destructor clears them before impl_ is destroyed.
  page::set_sink([&server](std::string_view function, const json& args) { server.send_page_call(function, args); });
  page::set_flusher([&server](std::chrono::milliseconds bound) { server.flush(bound); });

  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/" + settings.start_page +
                          "?token=" + server.guard().token();
  diagnostic("page at " + url);
  impl_->accept_next();
  open_window({url, settings.window_width, settings.window_height, settings.browser_mode});
  impl_->io.run();
}

}  // namespace quorvel::bridge
