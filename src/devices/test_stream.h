#pragma once
// A fixed run of numbered lines for the page's output view, alternating the
// normal and the error form of Out.
#include "common/json.h"

namespace quorvel::devices {

inline constexpr int kTestPasses = 299;

json test();

}  // namespace quorvel::devices
