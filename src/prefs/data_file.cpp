#include "prefs/data_file.h"

#include <mutex>

#include "common/file_io.h"
#include "common/file_lock.h"
#include "common/text.h"

namespace quorvel::prefs {
namespace {

json parse_data_file(const std::string& path) { return json::parse(decode_text(read_file_bytes(path))); }

void append_escaped(std::string& out, char32_t code_point) {
  static const char* digits = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += digits[(code_point >> shift) & 0xF];
}

}  // namespace

json read_data_file(const std::string& path) {
  std::lock_guard guard(file_lock(path));
  return parse_data_file(path);
}

void update_data_file(const std::string& path, const std::function<void(json&)>& change) {
  std::lock_guard guard(file_lock(path));
  json document = parse_data_file(path);
  change(document);
  replace_file_atomically(path, data_file_text(document));
}

std::string data_file_text(const json& document) {
  // The library escapes only control characters when asked for UTF-8 output;
  // DEL and non-ASCII characters can then appear only inside strings, so
  // escaping them afterwards is safe and gives the ASCII-only form exactly.
  const std::string utf8 = document.dump(4, ' ', false);
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead == 0x7F) {
      append_escaped(out, lead);
      ++i;
      continue;
    }
    if (lead < 0x80) {
      out += utf8[i++];
      continue;
    }
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    char32_t cp = lead & (length == 4 ? 0x07 : length == 3 ? 0x0F : 0x1F);
    for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += length;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      append_escaped(out, 0xD800 + (cp >> 10));
      append_escaped(out, 0xDC00 + (cp & 0x3FF));
    } else {
      append_escaped(out, cp);
    }
  }
  return out;
}

}  // namespace quorvel::prefs
