/*
 * Hands out increasing line numbers under a mutex and formats a line, so 7 and "ok" give "7$ ok".
 */
#include "devices/sequence.h"

namespace quorvel::devices {

unsigned long long si = 0;
std::mutex si_lock;

unsigned long long next_id() {
  std::lock_guard guard(si_lock);
  return ++si;
}

std::string numbered_line(unsigned long long n, std::string_view text) {
  std::string line = std::to_string(n);
  line += "$ ";
  line += text;
  return line;
}

}  // namespace quorvel::devices
