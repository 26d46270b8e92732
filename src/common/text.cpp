/*
 * valid_sequence_length checks one sequence against byte ranges that exclude overlongs, surrogates
 * and values above U+10FFFF. check_utf8 and drop_invalid_utf8 build on it. to_lf rewrites line
 * ends. trim decodes code points at both ends and tests them against a fixed whitespace set.
 */
#include "common/text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace quorvel {
namespace {

// Length of the valid UTF-8 sequence at the start of bytes, or 0 when invalid.
// Sets reason for the error message when invalid.
size_t valid_sequence_length(std::string_view bytes, const char** reason) {
  auto b = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  unsigned char lead = b(0);
  if (lead < 0x80) return 1;
  size_t length;
  // The second byte's bounds narrow for some leads. E0 needs A0..BF, or the form is overlong. ED
  // needs 80..9F, or it is a surrogate. F0 needs 90..BF, and F4 needs 80..8F to stay at or below
  // U+10FFFF. Later bytes are always 80..BF.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    *reason = "invalid start byte";
    return 0;
  }
  for (size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) {
      *reason = "unexpected end of data";
      return 0;
    }
    unsigned char lo = i == 1 ? low : 0x80, hi = i == 1 ? high : 0xBF;
    if (b(i) < lo || b(i) > hi) {
      *reason = "invalid continuation byte";
      return 0;
    }
  }
  return length;
}

char32_t code_point_at(std::string_view text, size_t pos, size_t length) {
  auto b = [&](size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  switch (length) {
    case 1: return b(0);
    case 2: return ((b(0) & 0x1Fu) << 6) | (b(1) & 0x3Fu);
    case 3: return ((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
    // The lead's marker bits are masked off. For E2 82 AC this gives 0x2000 | 0x80 | 0x2C =
    // 0x20AC.
    default: return ((b(0) & 0x07u) << 18) | ((b(1) & 0x3Fu) << 12) | ((b(2) & 0x3Fu) << 6) | (b(3) & 0x3Fu);
  }
}

bool is_trimmed_away(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Trusts the lead without validating it, which is why trim requires valid UTF-8.
size_t sequence_length_from_lead(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  return 2;
}

}  // namespace

void check_utf8(std::string_view bytes) {
  for (size_t pos = 0; pos < bytes.size();) {
    // Most text is ASCII: skip it eight bytes at a time.
    while (pos + 8 <= bytes.size()) {
      uint64_t block;
      std::memcpy(&block, bytes.data() + pos, 8);
      // Any byte with the high bit set ends the fast skip, and the byte loop below handles that
      // byte.
      if (block & 0x8080808080808080ull) break;
      pos += 8;
    }
    if (pos >= bytes.size()) break;
    if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const char* reason = "";
    size_t length = valid_sequence_length(bytes.substr(pos), &reason);
    if (length == 0) {
      char message[120];
      // The position is the byte offset in the whole input: "a" followed by 0xFF reports byte 0xff
      // in position 1: invalid start byte.
      std::snprintf(message, sizeof message, "'utf-8' codec can't decode byte 0x%02x in position %zu: %s",
                    static_cast<unsigned char>(bytes[pos]), pos, reason);
      throw DecodeError(message);
    }
    pos += length;
  }
}

std::string to_lf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const void* found = std::memchr(text.data() + pos, '\r', text.size() - pos);
    size_t cr = found ? static_cast<size_t>(static_cast<const char*>(found) - text.data()) : text.size();
    out.append(text.substr(pos, cr - pos));
    if (cr == text.size()) break;
    out += '\n';
    pos = cr + 1;
    // A CR directly followed by LF consumes both, so CR LF yields one LF and CR CR LF yields two.
    if (pos < text.size() && text[pos] == '\n') ++pos;
  }
  return out;
}

std::string decode_text(std::string_view bytes) {
  // Validation runs on the raw bytes, so positions in the error count any CRs.
  check_utf8(bytes);
  return to_lf(bytes);
}

std::string drop_invalid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t pos = 0; pos < bytes.size();) {
    const char* reason = "";
    size_t length = valid_sequence_length(bytes.substr(pos), &reason);
    if (length == 0) {
      // Only the first byte of a bad sequence is dropped, and checking resumes at the next byte.
      // E2 41 therefore keeps the 41.
      ++pos;
      continue;
    }
    out.append(bytes.substr(pos, length));
    pos += length;
  }
  return out;
}

std::string trim(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size()) {
    size_t length = sequence_length_from_lead(static_cast<unsigned char>(text[begin]));
    // A lead whose length would run past the end stops the trim, so nothing beyond the text is
    // read.
    if (begin + length > text.size() || !is_trimmed_away(code_point_at(text, begin, length))) break;
    begin += length;
  }
  size_t end = text.size();
  while (end > begin) {
    size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    size_t length = end - start;
    if (sequence_length_from_lead(static_cast<unsigned char>(text[start])) != length ||
        !is_trimmed_away(code_point_at(text, start, length)))
      break;
    end = start;
  }
  return std::string(text.substr(begin, end - begin));
}

}  // namespace quorvel
