#pragma once
// Reads a YAML file with a reader independent of the host's own (Python's
// yaml.safe_load), so that a file the host wrote is checked by another parser.
#include <string>

#include "common/json.h"

namespace quorvel::testing {

// The document as JSON; throws with Python's message when it does not parse.
json parse_yaml_file(const std::string& path);

}  // namespace quorvel::testing
