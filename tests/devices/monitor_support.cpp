/*
 * Implements the polling and parsing helpers declared in its header: a deadline loop, a filter
 * over recorded page calls, and two parsers for the numbered text the host sends and logs.
 */
#include "devices/monitor_support.h"

#include <stdexcept>
#include <thread>

namespace quorvel::testing {

bool eventually(const std::function<bool()>& ready, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!ready()) {
    // The deadline is checked only after ready() fails, so a condition that holds on the last try
    // still counts, with 5 ms of sleep between tries.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::vector<json> calls_to(const std::vector<std::pair<std::string, json>>& calls, const std::string& function) {
  std::vector<json> args;
  for (const auto& [name, arguments] : calls)
    if (name == function) args.push_back(arguments);
  return args;
}

unsigned long long line_number(const std::string& numbered) {
  const size_t dollar = numbered.find("$ ");
  // A dollar at position 0 leaves no number before it, and stoull also throws when no number can
  // be read from the prefix.
  if (dollar == std::string::npos || dollar == 0) throw std::invalid_argument("not a numbered line: " + numbered);
  return std::stoull(numbered.substr(0, dollar));
}

std::string without_number(const std::string& log_line) {
  // The search starts at 1 to skip the leading " $": for " $12 $py $x" it finds position 4 and
  // returns " $py $x".
  const size_t fields = log_line.find(" $", 1);
  if (!log_line.starts_with(" $") || fields == std::string::npos) throw std::invalid_argument("not a log line: " + log_line);
  return log_line.substr(fields);
}

}  // namespace quorvel::testing
