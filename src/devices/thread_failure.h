#pragma once
// How the background threads of the devices report the failure that ends
// them: its text through the error form of Out first, then a log entry of
// their own shape. Neither step may take the host down with the thread.
#include <exception>
#include <string_view>

namespace quorvel::devices {

void report_thread_failure(const std::exception& failure, std::string_view log_info);

}  // namespace quorvel::devices
