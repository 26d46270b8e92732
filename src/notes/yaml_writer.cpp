/*
 * Turns a JSON value into block-style YAML text. write_yaml_document hands the value to a fresh
 * BlockWriter, which writes non-empty arrays and objects as indented "- " and "key:" lines, two
 * spaces deeper per level, and writes everything else through scalar_text. A text stays plain when
 * safe_as_plain allows and is otherwise double-quoted with escapes. The result always ends in a
 * line end.
 */
#include <cstdio>

#include "common/text.h"
#include "notes/yaml_document.h"
#include "notes/yaml_error.h"
#include "notes/yaml_scalars.h"

namespace quorvel::notes {
namespace {

// Readers refuse implicit keys longer than 1024 characters; longer keys take
// the explicit "? " form.
constexpr size_t kLongestImplicitKey = 1000;

void append_escape(std::string& out, char32_t cp) {
  switch (cp) {
    case '\0': out += "\\0"; return;
    case '\a': out += "\\a"; return;
    case '\b': out += "\\b"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\v': out += "\\v"; return;
    case '\f': out += "\\f"; return;
    case '\r': out += "\\r"; return;
    case 0x1B: out += "\\e"; return;
    default: break;
  }
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, cp <= 0xFF ? "\\x%02X" : "\\u%04X", static_cast<unsigned>(cp));
  out += buffer;
}

// Double-quoted: the one scalar style that can carry every text on one line.
std::string double_quoted(std::string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The sequence length comes from the lead byte alone, which relies on text_scalar having
    // checked the text as UTF-8. Example: lead 0xE2 means 3 bytes, and E2 80 A8 decodes to 2, then
    // 0x80, then 0x2028.
    const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    char32_t cp = lead < 0x80 ? lead : lead & (length == 4 ? 0x07 : length == 3 ? 0x0F : 0x1F);
    for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    if (cp == '"' || cp == '\\') {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 ||
               cp == 0xFEFF || cp == 0xFFFE || cp == 0xFFFF) {
      append_escape(out, cp);
    } else {
      // Every other character, multi-byte ones included, is copied as its original bytes.
      out.append(text.substr(i, length));
    }
    i += length;
  }
  out += '"';
  return out;
}

// Keys and string values both come through here, so a key is quoted by the same rule as a value.
std::string text_scalar(const std::string& text) {
  check_utf8(text);
  return safe_as_plain(text) ? text : double_quoted(text);
}

// Empty arrays and objects become the flow forms "[]" and "{}" because is_block leaves them to
// this path. Integers fall through to dump.
std::string scalar_text(const json& value) {
  switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return value.get<bool>() ? "true" : "false";
    case json::value_t::number_float: return float_text(value.get<double>());
    case json::value_t::string: return text_scalar(value.get_ref<const std::string&>());
    case json::value_t::array: return "[]";
    case json::value_t::object: return "{}";
    default: return value.dump();  // integers
  }
}

bool is_block(const json& value) { return value.is_structured() && !value.empty(); }

// Output collects in out_ and finish moves it out, so each writer serves one document.
class BlockWriter {
 public:
  std::string finish(const json& value) {
    if (is_block(value))
      write_block(value, 0, 1, false);
    else
      out_ += scalar_text(value) + "\n";
    return std::move(out_);
  }

 private:
  // Writes a non-empty collection at indent. When inline_start is set the
  // caller has already written the first line's indentation and a "- ".
  void write_block(const json& value, size_t indent, size_t depth, bool inline_start) {
    if (depth > kMaxNesting)
      throw YamlError("the value nests deeper than " + std::to_string(kMaxNesting) + " levels");
    bool first = true;
    // Indents each line, except the first when the caller has already written "- " on it. Example:
    // [[1,2]] gives "- - 1\n  - 2\n", where the inner list starts on the outer dash's line at
    // indent 2.
    auto line_start = [&] {
      if (!(first && inline_start)) out_.append(indent, ' ');
      first = false;
    };
    if (value.is_array()) {
      for (const auto& item : value) {
        line_start();
        out_ += "- ";
        if (is_block(item))
          write_block(item, indent + 2, depth + 1, true);
        else
          out_ += scalar_text(item) + "\n";
      }
      return;
    }
    for (const auto& [key, item] : value.items()) {
      line_start();
      const std::string key_text = text_scalar(key);
      // A key longer than kLongestImplicitKey after quoting goes on a "? " line. Its ":" then
      // stands alone at the same indent on the next line, and the value follows as usual.
      if (key_text.size() > kLongestImplicitKey) out_ += "? " + key_text + "\n" + std::string(indent, ' ');
      out_ += key_text.size() > kLongestImplicitKey ? ":" : key_text + ":";
      // A non-empty collection value starts on the next line, two spaces deeper. Any other value
      // stays on the key's line after ": ".
      if (is_block(item)) {
        out_ += "\n";
        write_block(item, indent + 2, depth + 1, false);
      } else {
        out_ += " " + scalar_text(item) + "\n";
      }
    }
  }

  std::string out_;
};

}  // namespace

std::string write_yaml_document(const json& value) { return BlockWriter().finish(value); }

}  // namespace quorvel::notes
