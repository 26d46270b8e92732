#pragma once
// The page's terminal: command lines run through a shell in the terminal's
// own working folder, which the host keeps itself.
#include "common/json.h"

namespace quorvel::terminal {

// Replies {"ok": <bool>, "output": <text>}: a folder change for "cd <folder>",
// a privileged command for text beginning "sudo" (sudo_password and a line
// feed on its input), any other text through the shell with both outputs merged.
json run_command(const json& cmd, const json& sudo_password);

// The terminal's working folder, as a bare text.
json get_cwd();

// Chooses the shell from the "terminal"/"Shell" setting, logs it, and moves
// the terminal to currentdict when that is a folder. Replies null.
json startshell(const json& currentdict);

}  // namespace quorvel::terminal
