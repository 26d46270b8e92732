#pragma once
// Whole-file reads and atomic whole-file rewrites, shared by every part of
// the host that keeps files.
#include <string>
#include <string_view>

namespace quorvel {

// Reads a whole file as bytes; throws OsError naming the path.
std::string read_file_bytes(const std::string& path);

// Replaces the file's content with bytes through a temporary file in the same
// folder, flushed and renamed over it, so a failure or a crash part-way leaves
// the former content. An existing file keeps its permission bits; a new one
// gets the usual mode under the umask.
void replace_file_atomically(const std::string& path, std::string_view bytes);

}  // namespace quorvel
