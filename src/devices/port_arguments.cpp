/*
 * Turns the page's port and baud arguments into a device name and an unsigned speed, throwing when
 * either has the wrong kind or range.
 */
#include "devices/port_arguments.h"

#include <limits>
#include <stdexcept>

#include "devices/serial_port.h"

namespace quorvel::devices {

std::string port_name(const json& port) {
  if (!port.is_string()) throw std::invalid_argument("port name must be text, not " + port.dump());
  return port.get<std::string>();
}

unsigned line_speed(const json& baud) {
  // Negative integers and all floats fail here; 4294967296 passes this test but fails the range
  // check that follows.
  const bool whole = baud.is_number_unsigned() || (baud.is_number_integer() && baud.get<long long>() >= 0);
  if (!whole || baud.get<unsigned long long>() > std::numeric_limits<unsigned>::max())
    throw SerialError("Not a valid baudrate: " + baud.dump());
  return baud.get<unsigned>();
}

}  // namespace quorvel::devices
