#pragma once
// Upload command lines built per chip from the templates in mcu.json.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/json.h"

namespace quorvel::devices {

using Placeholder = std::pair<std::string_view, std::string>;  // placeholder, value

// The template with every placeholder replaced by its value as one literal
// shell word (see the rule at the definition). Values are never searched for
// placeholders themselves.
std::string fill_template(std::string_view command_template, const std::vector<Placeholder>& values);

// The login name of the effective user, from the user database.
std::string login_name();

// Builds the chip's command from mcu.json and logs it as ("py", "COMMAND:", <command>, false).
json UploadToDevice(const json& chip, const json& port, const json& firmware);

}  // namespace quorvel::devices
