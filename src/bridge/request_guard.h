#pragma once
// Who may talk to the bridge: requests addressed to our own loopback origin,
// and WebSocket upgrades that also carry the start-up token. Without these
// checks any web page open in the user's browser could call operations that
// run shell commands.
#include <string>
#include <string_view>

namespace quorvel::bridge {

class RequestGuard {
 public:
  RequestGuard(std::string token, unsigned short port);

  const std::string& token() const { return token_; }
  unsigned short port() const { return port_; }

  // Host must name us: 127.0.0.1:<port>, localhost:<port> or [::1]:<port>.
  bool host_allowed(std::string_view host) const;
  // A present Origin must be exactly our own.
  bool origin_allowed(bool present, std::string_view origin) const;
  // Compared in constant time.
  bool token_matches(std::string_view candidate) const;

 private:
  std::string token_;
  unsigned short port_;
};

// 128 bits from the system's random source, as 32 lowercase hex digits.
std::string make_token();

}  // namespace quorvel::bridge
