#pragma once
// Maps request targets to files of the web folder, never outside it.
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::bridge {

struct Target {
  std::string path;   // percent-decoded path, "/" first
  std::string query;  // raw text after "?"
};

// Splits and decodes a request target; nothing when it cannot be decoded
// safely (bad escapes, encoded separators, NUL).
std::optional<Target> parse_target(std::string_view target);

// The value of a query parameter (decoded), if present.
std::optional<std::string> query_parameter(std::string_view query, std::string_view name);

// The file in web_folder that path names, when it is a regular file inside
// the folder once links are resolved; nothing otherwise.
std::optional<std::string> resolve_web_file(const std::string& web_folder, std::string_view path);

std::string_view content_type_for(std::string_view path);

}  // namespace quorvel::bridge
