#pragma once
// Small helpers shared by the monitor, stream and upload tests.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "common/json.h"

namespace quorvel::testing {

// Polls until ready() holds; false when bound passed first. A guard against
// hanging, never a measure of speed.
bool eventually(const std::function<bool()>& ready, std::chrono::milliseconds bound = std::chrono::seconds(10));

// The argument lists of the recorded page calls to function, in order.
std::vector<json> calls_to(const std::vector<std::pair<std::string, json>>& calls, const std::string& function);

// The number n of a numbered line "<n>$ <text>".
unsigned long long line_number(const std::string& numbered);

// A log line without its leading " $<n>": the entry's own fields. Log
// numbers run on across the tests of one process.
std::string without_number(const std::string& log_line);

}  // namespace quorvel::testing
