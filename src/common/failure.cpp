/*
 * Builds the failure texts that the page and the log show. OsError puts an errno text together
 * with the quoted paths. failure_text gives filesystem and system errors of the generic or system
 * category that same OsError wording and passes any other failure's own message through.
 * failure_trace wraps the text with the operation and step names.
 */
#include "common/failure.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <typeinfo>

namespace quorvel {
namespace {

std::string quoted(std::string_view path) {
  // Single quotes unless the path holds one and no double quote, as a repr would.
  char quote = (path.find('\'') != std::string_view::npos && path.find('"') == std::string_view::npos) ? '"' : '\'';
  std::string out(1, quote);
  for (char c : path) {
    if (c == quote || c == '\\') out += '\\';
    out += c;
  }
  out += quote;
  return out;
}

std::string errno_text(int error_number) {
  // Error number 2 gives "[Errno 2] " followed by the C library's strerror wording.
  return "[Errno " + std::to_string(error_number) + "] " + std::strerror(error_number);
}

}  // namespace

OsError::OsError(int error_number, std::string_view path)
    : std::runtime_error(errno_text(error_number) + ": " + quoted(path)), error_number_(error_number) {}

OsError::OsError(int error_number, std::string_view path, std::string_view other_path)
    : std::runtime_error(errno_text(error_number) + ": " + quoted(path) + " -> " + quoted(other_path)),
      error_number_(error_number) {}

OsError::OsError(int error_number) : std::runtime_error(errno_text(error_number)), error_number_(error_number) {}

// errno is read here, so the caller must throw before any other call can change it.
void throw_os_error(std::string_view path) { throw OsError(errno, path); }

std::string failure_text(const std::exception& failure) {
  if (auto* fs_error = dynamic_cast<const std::filesystem::filesystem_error*>(&failure)) {
    int code = fs_error->code().value();
    const auto& first = fs_error->path1().native();
    const auto& second = fs_error->path2().native();
    // Only errno-style categories get the Errno wording; other categories fall through to the
    // checks below and keep the library's own message.
    if (fs_error->code().category() == std::generic_category() || fs_error->code().category() == std::system_category()) {
      // With both paths present the text has the 'a' -> 'b' form. With no second path the arrow is
      // dropped, and with no paths only the errno text remains.
      if (!second.empty()) return OsError(code, first, second).what();
      if (!first.empty()) return OsError(code, first).what();
      return OsError(code).what();
    }
  }
  // A plain system_error carries no path, so only the errno text is given.
  if (auto* system_error = dynamic_cast<const std::system_error*>(&failure)) {
    if (system_error->code().category() == std::generic_category() ||
        system_error->code().category() == std::system_category())
      return OsError(system_error->code().value()).what();
  }
  return failure.what();
}

std::string failure_trace(const std::exception& failure, std::string_view operation, std::string_view step) {
  return "Trace (most recent step last):\n  operation " + std::string(operation) + "\n  step: " +
         std::string(step) + "\nFailure: " + failure_text(failure);
}

}  // namespace quorvel
