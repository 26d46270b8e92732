/*
 * Turns request targets into file answers: parse_target splits and decodes the path,
 * query_parameter reads one query value, resolve_web_file maps a decoded path to a regular file
 * inside the web folder, and content_type_for names the file's media type. The first three return
 * nothing for input they refuse.
 */
#include "bridge/static_files.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <memory>

namespace quorvel::bridge {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> percent_decode(std::string_view text, bool plus_is_space) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      // A '%' needs two more characters after it, so "%4" at the end fails rather than reading
      // past the text.
      if (i + 2 >= text.size()) return std::nullopt;
      int high = hex_value(text[i + 1]), low = hex_value(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      // For example "%41" gives high 4 and low 1, so 4*16+1 = 65, the byte 'A'.
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else if (plus_is_space && text[i] == '+') {
      out += ' ';
    } else {
      out += text[i];
    }
  }
  return out;
}

std::optional<std::string> real_path(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}

}  // namespace

std::optional<Target> parse_target(std::string_view target) {
  auto question = target.find('?');
  std::string_view raw_path = target.substr(0, question);
  if (raw_path.empty() || raw_path.front() != '/') return std::nullopt;
  for (size_t i = 0; i + 2 < raw_path.size(); ++i) {
    if (raw_path[i] != '%') continue;
    std::string_view code = raw_path.substr(i + 1, 2);
    // Encoded slash, backslash, NUL and percent are refused before decoding, so decoding can never
    // produce a path separator, a NUL or a new '%' sequence.
    if (code == "2f" || code == "2F" || code == "5c" || code == "5C" || code == "00" || code == "25") return std::nullopt;
  }
  auto path = percent_decode(raw_path, false);
  if (!path) return std::nullopt;
  // The query stays raw; query_parameter decodes only the value it returns.
  Target result{*path, question == std::string_view::npos ? std::string() : std::string(target.substr(question + 1))};
  return result;
}

std::optional<std::string> query_parameter(std::string_view query, std::string_view name) {
  while (!query.empty()) {
    auto amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    auto eq = pair.find('=');
    // Keys are compared undecoded. A key with no '=' gives an empty value, and a value with a bad
    // escape gives nothing, as if it were absent.
    if (pair.substr(0, eq) == name) return percent_decode(eq == std::string_view::npos ? "" : pair.substr(eq + 1), true);
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return std::nullopt;
}

std::optional<std::string> resolve_web_file(const std::string& web_folder, std::string_view path) {
  if (path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos) return std::nullopt;
  std::string relative(path.substr(1));
  // "/" serves index.html, while a path ending in "/" leaves an empty last segment and is refused
  // below.
  if (relative.empty()) relative = "index.html";
  // Refuse any "." or ".." segment and empty segments outright.
  size_t start = 0;
  while (start <= relative.size()) {
    size_t slash = relative.find('/', start);
    std::string_view segment = std::string_view(relative).substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // For example "css//a.css" fails on its empty middle segment and "a/../b" fails on "..".
    if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  auto root = real_path(web_folder);
  if (!root) return std::nullopt;
  auto file = real_path(*root + "/" + relative);
  // realpath follows symbolic links, so this prefix test on the resolved path refuses a link that
  // leads outside the folder; comparing with the trailing slash keeps "/web2/x" from passing for
  // root "/web".
  if (!file || file->compare(0, root->size() + 1, *root + "/") != 0) return std::nullopt;
  struct stat status {};
  // Directories and other non-regular files are refused.
  if (::stat(file->c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return file;
}

std::string_view content_type_for(std::string_view path) {
  struct Type {
    std::string_view extension, content_type;
  };
  static constexpr Type types[] = {
      {".html", "text/html; charset=utf-8"}, {".htm", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"}, {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"}, {".json", "application/json"},
      {".map", "application/json"}, {".svg", "image/svg+xml"},
      {".png", "image/png"}, {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"}, {".gif", "image/gif"},
      {".bmp", "image/bmp"}, {".webp", "image/webp"},
      {".tif", "image/tiff"}, {".tiff", "image/tiff"},
      {".ico", "image/x-icon"}, {".woff", "font/woff"},
      {".woff2", "font/woff2"}, {".ttf", "font/ttf"},
      {".eot", "application/vnd.ms-fontobject"}, {".otf", "font/otf"},
      {".txt", "text/plain; charset=utf-8"}, {".wasm", "application/wasm"},
  };
  auto dot = path.rfind('.');
  if (dot != std::string_view::npos) {
    std::string extension;
    // The extension is lowercased first, so "logo.PNG" gets image/png; a dot that appears only in
    // a directory name yields text such as ".d/file", which matches nothing.
    for (char c : path.substr(dot)) extension += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const auto& type : types)
      if (type.extension == extension) return type.content_type;
  }
  return "application/octet-stream";
}

}  // namespace quorvel::bridge
