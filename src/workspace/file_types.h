#pragma once
// What the page needs to show and run a file, looked up by its extension.
#include <string>
#include <string_view>

#include "common/json.h"

namespace quorvel::workspace {

// {"success": true, "lang": <language id>, "ico": <icon class>} for the base
// name's extension, lower-cased. A path that is not text fails the call.
json fileInfo(const json& path);

// The shell command line that builds and runs filename, taking the text
// after its last "." as the extension, letter case kept; null when filename
// is not text.
json GetCmdForFile(const json& filename);

// Fills <name> and <stem> so the shell reads each back unchanged: a quoted
// word outside the template's single-quoted messages, escaped inside them.
std::string fill_command_template(std::string_view command_template, std::string_view name, std::string_view stem);

}  // namespace quorvel::workspace
