#pragma once
// Line monitors of a serial port: readDevice runs inside its call and sends
// port lines until stopread; readPort starts a reader thread that sends
// numbered lines and logs each until its first failure.
#include <chrono>

#include "common/json.h"

namespace quorvel::devices {

// How long a monitor waits for input before it looks at its claim again.
inline constexpr std::chrono::milliseconds kInputPollBound{100};
// The read time-out of a monitor's port: the longest a line read lasts.
inline constexpr std::chrono::milliseconds kLineReadTimeout{1000};

json readDevice(const json& port_in, const json& baud);
json stopread(const json& port_in);
json readPort(const json& port, const json& baud);

// The body of a readPort thread.
void reader(const json& port, const json& baud);

}  // namespace quorvel::devices
