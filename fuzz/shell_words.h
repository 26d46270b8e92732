#pragma once
// A strict reader of the part of the POSIX shell language that quoting uses:
// plain words, '...', "..." and backslashes, split by blanks, with runs of
// operator characters and line ends kept as tokens of their own. Anything
// else a shell would expand (parameters, commands, globs, tildes, comments)
// and unbalanced quotes make the text unreadable here, so a check never
// compares against a guess.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::fuzzing {

struct ShellToken {
  enum class Kind { word, operators, line_end };
  Kind kind;
  std::string text;
  bool operator==(const ShellToken&) const = default;
};

// A text that the reader takes literally at some position, whatever the
// quoting there: how a template's placeholder stands for its value.
struct Insertion {
  size_t length;  // of the placeholder in the text
  std::string_view value;
};
using InsertionAt = std::function<std::optional<Insertion>(std::string_view rest)>;

// The tokens a POSIX shell reads from line (before running anything), or
// nothing when line leaves the subset. With insertion_at, each placeholder it
// recognizes adds its value to the current word literally; a backslash right
// before a placeholder (outside single quotes) is dropped.
std::optional<std::vector<ShellToken>> read_shell_words(std::string_view line, const InsertionAt& insertion_at = {});

// Whether every token is a word: a line a shell runs as one simple command.
bool only_words(const std::vector<ShellToken>& tokens);

// The words /bin/sh itself reads from line, by running `printf '%s\0' <line>`
// with pathname expansion off. Expects a line of words only, without NUL.
std::vector<std::string> words_read_by_sh(std::string_view line);

std::string describe(const std::optional<std::vector<ShellToken>>& tokens);

}  // namespace quorvel::fuzzing
