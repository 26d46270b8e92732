/*
 * Checks the Host, Origin and token of incoming requests against the port and token given at
 * construction, and makes tokens with getrandom.
 */
#include "bridge/request_guard.h"

#include <sys/random.h>

#include <stdexcept>

namespace quorvel::bridge {

RequestGuard::RequestGuard(std::string token, unsigned short port) : token_(std::move(token)), port_(port) {}

bool RequestGuard::host_allowed(std::string_view host) const {
  const std::string suffix = ":" + std::to_string(port_);
  // The match is exact: there is no case folding, and a Host without the port, such as
  // "localhost", fails.
  return host == "127.0.0.1" + suffix || host == "localhost" + suffix || host == "[::1]" + suffix;
}

bool RequestGuard::origin_allowed(bool present, std::string_view origin) const {
  if (!present) return true;
  const std::string suffix = ":" + std::to_string(port_);
  return origin == "http://127.0.0.1" + suffix || origin == "http://localhost" + suffix;
}

bool RequestGuard::token_matches(std::string_view candidate) const {
  // Every byte is looked at whatever the length, so timing tells nothing.
  unsigned char difference = candidate.size() == token_.size() ? 0 : 1;
  for (size_t i = 0; i < candidate.size(); ++i)
    difference |= static_cast<unsigned char>(candidate[i] ^ token_[i % token_.size()]);
  return difference == 0;
}

std::string make_token() {
  unsigned char bytes[16];
  size_t filled = 0;
  // getrandom may fill fewer bytes than asked, so it is called again until all 16 are filled.
  while (filled < sizeof bytes) {
    ssize_t n = ::getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (n < 0) throw std::runtime_error("no random source for the bridge token");
    filled += static_cast<size_t>(n);
  }
  static const char* digits = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    // Each byte becomes two hex digits, high nibble first, giving 32 characters.
    token += digits[b >> 4];
    token += digits[b & 0xF];
  }
  return token;
}

}  // namespace quorvel::bridge
