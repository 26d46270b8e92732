/*
 * Lists the system's serial ports through libserialport, then keeps only those the host's own
 * SerialPort can open and close at this moment. getPorts wraps the result as the page's reply. A
 * failed enumeration throws SerialError with the library's message.
 */
#include "devices/port_list.h"

#include <libserialport.h>

#include <memory>

#include "common/failure.h"
#include "devices/serial_port.h"

namespace quorvel::devices {
namespace {

struct PortListFree {
  void operator()(sp_port** ports) const { sp_free_port_list(ports); }
};

std::string last_serial_error() {
  char* message = sp_last_error_message();
  std::string text = message ? message : "serial port enumeration failed";
  sp_free_error_message(message);
  return text;
}

}  // namespace

std::vector<std::string> system_ports() {
  sp_port** listed = nullptr;
  if (sp_list_ports(&listed) != SP_OK) throw SerialError(last_serial_error());
  // The list is owned from here, so sp_free_port_list runs on every exit, a throw from the loop
  // included.
  std::unique_ptr<sp_port*, PortListFree> ports(listed);
  std::vector<std::string> names;
  for (sp_port** port = listed; *port; ++port) names.emplace_back(sp_get_port_name(*port));
  return names;
}

std::vector<std::string> openable_ports(const std::vector<std::string>& names) {
  std::vector<std::string> openable;
  for (const auto& name : names) {
    try {
      // Default settings keep the line's own speed. The port is opened only to test access and is
      // closed at once.
      SerialPort port(name, PortSettings{});
      port.close();
      openable.push_back(name);
    } catch (const OsError&) {
      // held elsewhere, gone, or not ours to open: not offered this time
    } catch (const SerialError&) {
    }
  }
  return openable;
}

json getPorts() { return {{"success", true}, {"ports", openable_ports(system_ports())}}; }

}  // namespace quorvel::devices
