/*
 * Reads a process's resident memory, peak resident memory, thread count and open descriptors from
 * /proc/<pid>, and compares two such snapshots for descriptors that appeared between them.
 * host_usage takes the two memory figures from the status text through status_kb, counts the
 * entries under task and lists the fd links sorted by number; descriptors_added diffs two of those
 * lists.
 */
#include "reliability/host_usage.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace quorvel::testing {
namespace {

long status_kb(const std::string& status, const std::string& field) {
  // The caller puts a newline before the text, so a field on the first line matches too and
  // "VmRSS:" never matches inside a longer field name.
  const auto at = status.find("\n" + field + ":");
  if (at == std::string::npos) throw std::runtime_error("no " + field + " in the process status");
  // The offset skips the newline and the colon; stol skips the whitespace and stops at " kB", so
  // "\nVmRSS:\t 1234 kB" gives 1234.
  return std::stol(status.substr(at + field.size() + 2));
}

}  // namespace

HostUsage host_usage(pid_t pid) {
  const fs::path process = fs::path("/proc") / std::to_string(pid);
  std::ifstream in(process / "status");
  const std::string status = "\n" + std::string(std::istreambuf_iterator<char>(in), {});
  HostUsage usage;
  usage.resident_kb = status_kb(status, "VmRSS");
  usage.peak_resident_kb = status_kb(status, "VmHWM");
  usage.threads = static_cast<size_t>(std::distance(fs::directory_iterator(process / "task"), {}));
  std::vector<std::pair<int, std::string>> descriptors;
  for (const auto& entry : fs::directory_iterator(process / "fd")) {
    std::error_code gone;  // a descriptor closed while listing has no target any more
    const fs::path target = fs::read_symlink(entry.path(), gone);
    // Pairs sort numerically, so descriptor 10 comes after 9, not before it as the strings would.
    if (!gone) descriptors.emplace_back(std::stoi(entry.path().filename().string()), target.string());
  }
  std::sort(descriptors.begin(), descriptors.end());
  for (const auto& [fd, target] : descriptors) usage.descriptors.push_back(std::to_string(fd) + " -> " + target);
  return usage;
}

std::vector<std::string> descriptors_added(const HostUsage& before, const HostUsage& after) {
  // Both lists are sorted again as strings, because set_difference needs both inputs in the same
  // order it compares with.
  std::vector<std::string> earlier = before.descriptors, later = after.descriptors, added;
  std::sort(earlier.begin(), earlier.end());
  std::sort(later.begin(), later.end());
  // An entry counts as added if either its number or its target differs from every earlier entry.
  std::set_difference(later.begin(), later.end(), earlier.begin(), earlier.end(), std::back_inserter(added));
  return added;
}

}  // namespace quorvel::testing
