#include "devices/serial_monitors.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "common/page_calls.h"
#include "common/text.h"
#include "devices/port_arguments.h"
#include "devices/sequence.h"
#include "devices/serial_port.h"
#include "devices/thread_failure.h"
#include "prefs/event_log.h"

namespace quorvel::devices {
namespace {

// serials: the port names claimed by readDevice. Each claim carries an
// identity of its own, so that a monitor whose name was released and claimed
// again before it looked sees that the claim is no longer its and ends,
// leaving the port to the new claim's monitor.
using ClaimId = unsigned long long;
std::mutex serials_mutex;
std::map<std::string, ClaimId> serials;
ClaimId last_claim = 0;

std::optional<ClaimId> claim(const std::string& name) {
  std::lock_guard guard(serials_mutex);
  if (serials.contains(name)) return std::nullopt;
  const ClaimId id = ++last_claim;
  serials.emplace(name, id);
  return id;
}

bool still_claimed(const std::string& name, ClaimId id) {
  std::lock_guard guard(serials_mutex);
  const auto found = serials.find(name);
  return found != serials.end() && found->second == id;
}

void release(const std::string& name) {
  std::lock_guard guard(serials_mutex);
  serials.erase(name);
}

PortSettings monitor_settings(const json& baud) { return {line_speed(baud), kLineReadTimeout}; }

}  // namespace

json readDevice(const json& port_in, const json& baud) {
  const std::string name = port_name(port_in);
  const std::optional<ClaimId> id = claim(name);
  if (!id) return nullptr;
  SerialPort port(name, monitor_settings(baud));
  while (still_claimed(name, *id)) {
    if (port.wait_for_input(kInputPollBound) == 0) continue;
    const std::string line = port.read_line();
    check_utf8(line);
    page::portData(name + ": " + trim(line));
  }
  port.close();
  return nullptr;
}

json stopread(const json& port_in) {
  if (port_in.is_string()) release(port_in.get<std::string>());
  return nullptr;
}

void reader(const json& port, const json& baud) {
  try {
    SerialPort serial(port_name(port), monitor_settings(baud));
    for (;;) {
      if (serial.wait_for_input(kInputPollBound) == 0) continue;
      const std::string line = numbered_line(next_id(), trim(drop_invalid_utf8(serial.read_line())));
      prefs::log_py("Line:", line);
      page::Out(line);
    }
  } catch (const std::exception& failure) {
    report_thread_failure(failure, "got error:");
  } catch (...) {
    // not a failure with a text; the thread just ends
  }
}

json readPort(const json& port, const json& baud) {
  std::thread(reader, port, baud).detach();
  return nullptr;
}

}  // namespace quorvel::devices
