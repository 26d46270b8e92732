/*
 * Inside single quotes only the quote itself needs handling, so each ' is closed, escaped and
 * reopened: it's becomes 'it'\''s'.
 */
#include "common/shell_quote.h"

namespace quorvel {

std::string shell_quote_inside(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out;
}

std::string shell_quote(std::string_view text) { return "'" + shell_quote_inside(text) + "'"; }

}  // namespace quorvel
