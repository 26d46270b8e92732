#pragma once
#include <string_view>

namespace quorvel::bridge {

// The page's side of the bridge, served at /bridge.js.
extern const std::string_view kClientScript;

}  // namespace quorvel::bridge
