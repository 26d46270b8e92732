#pragma once
// The sequence counter that numbers the lines of the port readers and of the
// test stream, and the numbered line they send.
#include <mutex>
#include <string>
#include <string_view>

namespace quorvel::devices {

// The last value handed out; 0 at start, never reset.
extern unsigned long long si;
extern std::mutex si_lock;

// The counter's next value; every value is handed out once, across threads.
unsigned long long next_id();

// "<n>$ <text>".
std::string numbered_line(unsigned long long n, std::string_view text);

}  // namespace quorvel::devices
