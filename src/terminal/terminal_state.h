#pragma once
// The terminal's two shared values. Every read and every replacement is one
// indivisible step; no caller holds them while a process runs.
#include <optional>
#include <string>

namespace quorvel::terminal {

// The terminal's working folder: an absolute path, the host's start folder
// until a folder change is accepted.
std::string virtual_cwd();
void set_virtual_cwd(std::string folder);

// The shell program that commands run through; unset until startshell chooses one.
std::optional<std::string> shell();
void set_shell(std::optional<std::string> program);

}  // namespace quorvel::terminal
