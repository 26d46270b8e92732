#pragma once
// The host's text rules: strict UTF-8, line ends read as LF, and the trim
// that picker results, command output and serial lines share.
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvel {

// Raised when bytes are not valid UTF-8; the message names the offending byte
// and its position.
class DecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws DecodeError unless bytes are valid UTF-8 (no overlongs, no surrogates).
void check_utf8(std::string_view bytes);

// Every CR LF pair and every lone CR becomes LF.
std::string to_lf(std::string_view text);

// How text files, command output and picker output are read: strict UTF-8
// with line ends translated to LF.
std::string decode_text(std::string_view bytes);

// UTF-8 with every invalid byte sequence dropped.
std::string drop_invalid_utf8(std::string_view bytes);

// Removes, at both ends, every character with the Unicode White_Space
// property and the separators U+001C to U+001F. Expects valid UTF-8.
std::string trim(std::string_view text);

}  // namespace quorvel
