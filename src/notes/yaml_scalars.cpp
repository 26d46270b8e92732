/*
 * Resolves YAML scalars to JSON values for the reader, and supplies the writer's quoting test and
 * float spelling. A plain scalar tries, in order, null words, boolean words, and then the YAML 1.1
 * float and integer patterns; anything else stays text. A tagged scalar is accepted only with one
 * of the five core kinds. Integers keep an exact int64 or uint64 where one fits and fall back to a
 * double otherwise.
 */
#include "notes/yaml_scalars.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <regex>
#include <utility>

#include "notes/yaml_error.h"

namespace quorvel::notes {
namespace {

// The YAML 1.1 patterns of implicit floats and integers, as standard readers
// apply them to plain scalars.
const std::regex& float_pattern() {
  // A float needs a '.' or an infinity or not-a-number word, and an exponent needs an explicit
  // sign, so 1e5 matches neither pattern and stays text.
  static const std::regex pattern(
      R"(^(?:[-+]?[0-9][0-9_]*\.[0-9_]*(?:[eE][-+][0-9]+)?)"
      R"(|\.[0-9][0-9_]*(?:[eE][-+][0-9]+)?)"
      R"(|[-+]?[0-9][0-9_]*(?::[0-5]?[0-9])+\.[0-9_]*)"
      R"(|[-+]?\.(?:inf|Inf|INF))"
      R"(|\.(?:nan|NaN|NAN))$)");
  return pattern;
}

// Each form takes an optional sign and underscores. A leading-zero decimal such as 08 fails both
// the octal and the decimal branch, so it stays text.
const std::regex& int_pattern() {
  static const std::regex pattern(
      R"(^(?:[-+]?0b[0-1_]+)"
      R"(|[-+]?0[0-7_]+)"
      R"(|[-+]?(?:0|[1-9][0-9_]*))"
      R"(|[-+]?0x[0-9a-fA-F_]+)"
      R"(|[-+]?[1-9][0-9_]*(?::[0-5]?[0-9])+)$)");
  return pattern;
}

bool is_null_word(std::string_view text) {
  return text.empty() || text == "~" || text == "null" || text == "Null" || text == "NULL";
}

std::string lowercase_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string without_underscores(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '_') out += c;
  return out;
}

[[noreturn]] void not_a(std::string_view kind, std::string_view text) {
  throw YamlError("cannot read '" + std::string(text) + "' as " + std::string(kind));
}

// Example: -9223372036854775808 has magnitude 2^63, one past int64 max, so the second negative
// branch returns int64 min; a larger negative magnitude or an overflowed value becomes a double.
json integer_value(bool negative, uint64_t magnitude, bool overflowed, double approximate) {
  if (overflowed) return negative ? -approximate : approximate;
  if (!negative) {
    if (magnitude <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return static_cast<int64_t>(magnitude);
    return magnitude;
  }
  if (magnitude <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return -static_cast<int64_t>(magnitude);
  if (magnitude == static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1)
    return std::numeric_limits<int64_t>::min();
  return -static_cast<double>(magnitude);
}

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // 99 is at least every base used, so any other character fails the d >= base test.
  return 99;
}

json construct_int(const std::string& source) {
  // Underscores are dropped first, so 1_000 reads as 1000 and 0x_ff as 255.
  std::string text = without_underscores(source);
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.erase(0, 1);
  }
  if (text.empty()) not_a("an integer", source);
  if (text == "0") return 0;
  int base = 10;
  std::string digits = text;
  if (text.rfind("0b", 0) == 0) {
    base = 2;
    digits = text.substr(2);
  } else if (text.rfind("0x", 0) == 0) {
    base = 16;
    digits = text.substr(2);
  } else if (text[0] == '0') {
    base = 8;
  } else if (text.find(':') != std::string::npos) {
    // Base 60: "1:30" is 90.
    uint64_t total = 0;
    double approximate = 0;
    bool overflowed = false;
    size_t start = 0;
    for (;;) {
      size_t end = text.find(':', start);
      const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      uint64_t part_value = 0;
      auto [ptr, error] = std::from_chars(part.data(), part.data() + part.size(), part_value);
      if (part.empty() || error != std::errc() || ptr != part.data() + part.size()) not_a("an integer", source);
      overflowed =
          overflowed || __builtin_mul_overflow(total, 60, &total) || __builtin_add_overflow(total, part_value, &total);
      approximate = approximate * 60 + static_cast<double>(part_value);
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return integer_value(negative, total, overflowed, approximate);
  }
  if (digits.empty()) not_a("an integer", source);
  uint64_t magnitude = 0;
  double approximate = 0;
  bool overflowed = false;
  for (char c : digits) {
    const int d = digit_value(c);
    if (d >= base) not_a("an integer", source);
    overflowed = overflowed || __builtin_mul_overflow(magnitude, static_cast<uint64_t>(base), &magnitude) ||
                 __builtin_add_overflow(magnitude, static_cast<uint64_t>(d), &magnitude);
    approximate = approximate * base + d;
  }
  return integer_value(negative, magnitude, overflowed, approximate);
}

double parse_decimal(const std::string& text, const std::string& source) {
  std::string digits = text;
  // A trailing '.' gets a 0 appended, so 1. is parsed as 1.0; the callers have already stripped
  // any sign, which from_chars would reject if it were '+'.
  if (!digits.empty() && digits.back() == '.') digits += '0';
  double value = 0;
  auto [ptr, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || error != std::errc() || ptr != digits.data() + digits.size()) not_a("a float", source);
  return value;
}

json construct_float(const std::string& source) {
  // Lowercasing lets .Inf, .INF and .inf share one spelling; a not-a-number value ignores the
  // sign.
  std::string text = lowercase_ascii(without_underscores(source));
  double sign = 1;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    if (text[0] == '-') sign = -1;
    text.erase(0, 1);
  }
  if (text == ".inf") return sign * std::numeric_limits<double>::infinity();
  if (text == ".nan") return std::numeric_limits<double>::quiet_NaN();
  // Base-60 parts are weighted by 60: 1:30.5 gives 1, then 1*60+30.5 = 90.5.
  if (text.find(':') != std::string::npos) {
    double total = 0;
    size_t start = 0;
    for (;;) {
      size_t end = text.find(':', start);
      total = total * 60 +
              parse_decimal(text.substr(start, end == std::string::npos ? std::string::npos : end - start), source);
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return sign * total;
  }
  return sign * parse_decimal(text, source);
}

json construct_bool(const std::string& source) {
  const std::string lower = lowercase_ascii(source);
  if (lower == "yes" || lower == "true" || lower == "on") return true;
  if (lower == "no" || lower == "false" || lower == "off") return false;
  // Only a !!bool tag can bring another word here, since plain scalars reach construct_bool only
  // after is_bool_word.
  not_a("a boolean", source);
}

// Only the all-lower, capitalized and all-upper spellings count as plain booleans, so yEs stays
// text.
bool is_bool_word(const std::string& text) {
  static const char* const words[] = {"yes", "Yes", "YES", "no", "No", "NO", "true", "True", "TRUE",
                                      "false", "False", "FALSE", "on", "On", "ON", "off", "Off", "OFF"};
  for (const char* word : words)
    if (text == word) return true;
  return false;
}

// The code point starting at text[i] and its length in bytes; text is valid UTF-8.
std::pair<char32_t, size_t> code_point_at(std::string_view text, size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) return {lead, 1};
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  char32_t cp = lead & (length == 4 ? 0x07 : length == 3 ? 0x0F : 0x1F);
  for (size_t k = 1; k < length && i + k < text.size(); ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  return {cp, length};
}

// Characters that some reader treats as a line break, a byte-order mark or
// not printable: never left bare in a plain scalar.
bool plain_unsafe_code_point(char32_t cp) {
  if (cp < 0x20 || cp == 0x7F) return true;
  if (cp >= 0x80 && cp <= 0xA0) return true;
  return cp == 0x2028 || cp == 0x2029 || cp == 0xFEFF || cp == 0xFFFE || cp == 0xFFFF;
}

}  // namespace

json resolve_plain_scalar(const std::string& text) {
  if (is_null_word(text)) return nullptr;
  if (is_bool_word(text)) return construct_bool(text);
  // text[0] exists here, because an empty text is a null word and has already been returned.
  const char first = text[0];
  const bool numeric_start = (first >= '0' && first <= '9') || first == '-' || first == '+' || first == '.';
  if (numeric_start) {
    if (std::regex_match(text, float_pattern())) return construct_float(text);
    if (std::regex_match(text, int_pattern())) return construct_int(text);
  }
  return text;
}

// Any other tag, including a core kind outside these five such as timestamp, throws.
json construct_tagged_scalar(std::string_view tag, const std::string& text) {
  if (tag.substr(0, kCoreTagPrefix.size()) == kCoreTagPrefix) {
    const std::string_view kind = tag.substr(kCoreTagPrefix.size());
    if (kind == "str") return text;
    if (kind == "null") return nullptr;
    if (kind == "bool") return construct_bool(text);
    if (kind == "int") return construct_int(text);
    if (kind == "float") return construct_float(text);
  }
  throw YamlError("the tag '" + std::string(tag) + "' is not allowed in plain data");
}

bool safe_as_plain(std::string_view text) {
  if (text.empty()) return false;
  // Anything that could start a number, a date, an indicator or a special
  // word is quoted; so is anything a reader might split or fold.
  static constexpr std::string_view risky_first = "-?:,[]{}#&*!|>'\"%@`~=<+. ";
  const char first = text.front();
  if ((first >= '0' && first <= '9') || risky_first.find(first) != std::string_view::npos) return false;
  // A reader strips a trailing space, and a trailing ':' could make the text a mapping key.
  if (text.back() == ' ' || text.back() == ':') return false;
  if (text.find(": ") != std::string_view::npos || text.find_first_of(",[]{}#\t") != std::string_view::npos)
    return false;
  // Matching is done on the lowercased text, so every letter case of these words, even a lone y or
  // n, gets quoted.
  static const char* const special_words[] = {"null", "true", "false", "yes", "no", "on", "off", "y", "n"};
  const std::string lower = lowercase_ascii(text);
  for (const char* word : special_words)
    if (lower == word) return false;
  for (size_t i = 0; i < text.size();) {
    auto [cp, length] = code_point_at(text, i);
    if (plain_unsafe_code_point(cp)) return false;
    i += length;
  }
  return true;
}

std::string float_text(double value) {
  if (std::isnan(value)) return ".nan";
  if (std::isinf(value)) return value < 0 ? "-.inf" : ".inf";
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, end);
  const size_t exponent = text.find('e');
  if (text.find('.') == std::string::npos) {
    if (exponent == std::string::npos)
      text += ".0";
    else
      text.insert(exponent, ".0");
  }
  return text;
}

}  // namespace quorvel::notes
