#pragma once
#include <string_view>

namespace quorvel::workspace {

// The command template that builds and runs a file of an extension, compared
// exactly, letter case included. <name> stands for the file name and <stem>
// for the name without its extension; text in single quotes is an echo message.
std::string_view command_template_for_extension(std::string_view extension);

}  // namespace quorvel::workspace
