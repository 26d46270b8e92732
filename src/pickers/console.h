#pragma once
// The pickers' console: prompts on the host's standard output, answers from
// its standard input. One exchange at a time, so prompts and answers of two
// pickers never interleave.
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::pickers {

// Prints text as one line.
void print_line(std::string_view text);

// Prints the prompt and reads one line, trimmed. Throws when no line can be read.
std::string ask_line(std::string_view prompt);

// Prints the prompt and reads lines, each trimmed, up to the first one that is
// empty. Throws when input ends before that line.
std::vector<std::string> ask_lines(std::string_view prompt);

// Stands other streams in for standard input and output; nullptr restores them.
void set_console_for_testing(std::istream* input, std::ostream* output);

}  // namespace quorvel::pickers
