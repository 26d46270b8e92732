#pragma once
// The diagnostic log on standard error. Only the bridge writes to it: the
// start page URL and failures that have no page to go to.
#include <string_view>

namespace quorvel::bridge {

void diagnostic(std::string_view line);

}  // namespace quorvel::bridge
