#pragma once
// What a running process holds, read from /proc: resident memory, threads and
// open descriptors.
#include <sys/types.h>

#include <string>
#include <vector>

namespace quorvel::testing {

struct HostUsage {
  long resident_kb = 0;       // VmRSS
  long peak_resident_kb = 0;  // VmHWM
  size_t threads = 0;
  std::vector<std::string> descriptors;  // "<fd> -> <target>", sorted by fd
};

HostUsage host_usage(pid_t pid);

// The descriptors held in after that were not held in before (same number and target).
std::vector<std::string> descriptors_added(const HostUsage& before, const HostUsage& after);

}  // namespace quorvel::testing
