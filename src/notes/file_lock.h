#pragma once
#include <mutex>
#include <string>

namespace quorvel::notes {

// The lock that serializes every read-change-write of the note or dictionary
// file at path; one per path for the life of the process.
std::mutex& file_lock(const std::string& path);

}  // namespace quorvel::notes
