#pragma once
// The serial ports a board can be reached on right now.
#include <string>
#include <vector>

#include "common/json.h"

namespace quorvel::devices {

// Device names of the system's serial ports, in the system's order.
std::vector<std::string> system_ports();

// The names, in order, that can be opened and closed again at this moment.
std::vector<std::string> openable_ports(const std::vector<std::string>& names);

// {"success": true, "ports": [<device name>, ...]}
json getPorts();

}  // namespace quorvel::devices
