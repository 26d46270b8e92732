#pragma once
// A throw-away app-data layout for targets whose code logs: the host's code
// reads the log level from settings.json at every log call.
#include <string>

#include "common/app_paths.h"
#include "common/json.h"

namespace quorvel::fuzzing {

// Creates the layout once per process under a fresh temporary folder, with
// settings.json at the given log level, installs it as the app paths, and
// removes it when the process exits.
const AppPaths& fuzz_home(const json& log_level);

}  // namespace quorvel::fuzzing
