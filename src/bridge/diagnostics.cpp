#include "bridge/diagnostics.h"

#include <unistd.h>

#include <string>

namespace quorvel::bridge {

void diagnostic(std::string_view line) {
  // One write per line keeps lines whole when threads report at once.
  std::string text = "quorvel: " + std::string(line) + "\n";
  for (size_t written = 0; written < text.size();) {
    ssize_t n = ::write(STDERR_FILENO, text.data() + written, text.size() - written);
    if (n <= 0) return;
    written += static_cast<size_t>(n);
  }
}

}  // namespace quorvel::bridge
