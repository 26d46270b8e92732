#pragma once
// POSIX shell quoting: the one way the host puts outside text into a command
// line so that the shell reads it back unchanged as a single literal word.
#include <string>
#include <string_view>

namespace quorvel {

// 'text' with every ' written as '\'' ; the empty text gives ''.
std::string shell_quote(std::string_view text);

// The form for use inside an already single-quoted text: every ' becomes '\''
// (close, escaped quote, reopen); all other characters are literal there.
std::string shell_quote_inside(std::string_view text);

}  // namespace quorvel
