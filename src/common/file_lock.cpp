/*
 * Keeps one mutex per path string in a process-wide map guarded by its own mutex. Entries are
 * never removed, so every returned reference stays valid.
 */
#include "common/file_lock.h"

#include <map>
#include <memory>

namespace quorvel {

std::mutex& file_lock(const std::string& path) {
  static std::mutex registry_mutex;
  static std::map<std::string, std::unique_ptr<std::mutex>> locks;
  std::lock_guard guard(registry_mutex);
  auto& slot = locks[path];
  if (!slot) slot = std::make_unique<std::mutex>();
  return *slot;
}

}  // namespace quorvel
