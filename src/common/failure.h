#pragma once
// One rule turns every failure into the text the page and the log see.
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvel {

// A failure reported by the operating system about a path, worded the way
// users of scripting tools know it: "[Errno 2] No such file or directory: '/x/y'".
class OsError : public std::runtime_error {
 public:
  OsError(int error_number, std::string_view path);
  OsError(int error_number, std::string_view path, std::string_view other_path);
  explicit OsError(int error_number);
  int error_number() const { return error_number_; }

 private:
  int error_number_;
};

// Throws OsError for the current errno about path.
[[noreturn]] void throw_os_error(std::string_view path);

// The failure text of any caught failure.
std::string failure_text(const std::exception& failure);

// The trace text of the error entry: where the failure arose and on which road.
std::string failure_trace(const std::exception& failure, std::string_view operation, std::string_view step);

}  // namespace quorvel
