#pragma once
// The page's port arguments, checked where a port is opened so that a bad
// value fails the opening step like any other refusal.
#include <string>

#include "common/json.h"

namespace quorvel::devices {

// The port name; throws unless it is text.
std::string port_name(const json& port);

// The line speed; throws SerialError unless it is a whole number of bits per second.
unsigned line_speed(const json& baud);

}  // namespace quorvel::devices
