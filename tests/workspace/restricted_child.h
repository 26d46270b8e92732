#pragma once
// Runs a piece of a test in a child process that obeys file permission bits
// even when the tests run as root (the override capabilities are dropped).
#include <functional>
#include <string>

namespace quorvel::testing {

// The text that run returned in the child; throws when the child failed.
std::string run_obeying_permissions(const std::function<std::string()>& run);

}  // namespace quorvel::testing
