#pragma once
// The page passes every argument as a JSON value; the file operations need
// text and report anything else as a failure of their own.
#include <string>
#include <string_view>

#include "common/json.h"

namespace quorvel::workspace {

// The text of an argument; throws std::invalid_argument naming the argument
// and the kind of value it got instead.
const std::string& text_argument(const json& value, std::string_view argument_name);

}  // namespace quorvel::workspace
