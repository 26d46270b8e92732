#pragma once
#include <mutex>
#include <string>

namespace quorvel {

// The lock that serializes every read and read-change-write of the file at
// path (data files, note and dictionary files); one per path for the life of
// the process.
std::mutex& file_lock(const std::string& path);

}  // namespace quorvel
