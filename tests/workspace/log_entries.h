#pragma once
// The event log read back as entries, for checking what an operation wrote.
#include <string>
#include <vector>

#include "support/temp_home.h"

namespace quorvel::testing {

struct LogEntry {
  std::string file;
  std::string info;
  std::string other;  // may span several lines (a trace)
  std::string err;    // "True" or "False"
};

std::vector<LogEntry> log_entries(const TempHome& home);

}  // namespace quorvel::testing
