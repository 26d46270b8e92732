/*
 * Splits a command line into words for a narrow POSIX quoting subset, returning nothing for
 * anything outside it, and asks the real /bin/sh for its own split. Reader walks the line once
 * with a cursor, building the current word and closing it at blanks, line ends and runs of
 * operator characters. At every position, inside quotes too, it first asks the optional insertion
 * callback whether a placeholder starts there, and if so appends its value literally.
 * words_read_by_sh spawns /bin/sh to print each word followed by a NUL, and describe renders
 * tokens for failure messages.
 */
#include "shell_words.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace quorvel::fuzzing {
namespace {

// A whole run of these, such as "&&" or ">|", becomes one operators token, whether or not the
// shell has that operator.
constexpr std::string_view kOperatorCharacters = "|&;<>()";
// Characters a shell would expand or treat as syntax when unquoted.
constexpr std::string_view kUnquotedOutsideSubset = "$`*?[~";
// Before any other character the backslash stays, e.g. "\a" reads as \a.
constexpr std::string_view kEscapableInDoubleQuotes = "$`\"\\";

class Reader {
 public:
  Reader(std::string_view line, const InsertionAt& insertion_at) : line_(line), insertion_at_(insertion_at) {}

  std::optional<std::vector<ShellToken>> read() {
    while (at_ < line_.size()) {
      // Placeholders are tried before any character test, so a value holding blanks or quotes
      // stays a literal part of the current word.
      if (insert()) continue;
      const char c = line_[at_];
      if (c == ' ' || c == '\t') {
        end_word();
        ++at_;
      } else if (c == '\n') {
        end_word();
        tokens_.push_back({ShellToken::Kind::line_end, "\n"});
        ++at_;
      } else if (kOperatorCharacters.find(c) != std::string_view::npos) {
        end_word();
        // find_first_not_of gives npos when the run reaches the end; min clamps it to the line
        // size.
        const size_t run_end = std::min(line_.find_first_not_of(kOperatorCharacters, at_), line_.size());
        tokens_.push_back({ShellToken::Kind::operators, std::string(line_.substr(at_, run_end - at_))});
        at_ = run_end;
      } else if (c == '\\') {
        if (!backslash_outside_quotes()) return std::nullopt;
      } else if (c == '\'') {
        if (!single_quoted()) return std::nullopt;
      } else if (c == '"') {
        if (!double_quoted()) return std::nullopt;
      } else if (kUnquotedOutsideSubset.find(c) != std::string_view::npos) {
        return std::nullopt;
      } else if (c == '#' && !in_word_) {
        return std::nullopt;  // a comment
      } else {
        add(c);
        ++at_;
      }
    }
    // Closes the last word, since a line need not end in a blank.
    end_word();
    return std::move(tokens_);
  }

 private:
  // Marks a word as started even for an empty value, so an empty value still yields a word.
  bool insert() {
    if (!insertion_at_) return false;
    const auto insertion = insertion_at_(line_.substr(at_));
    if (!insertion) return false;
    word_ += insertion->value;
    in_word_ = true;
    at_ += insertion->length;
    return true;
  }

  // A backslash right before a placeholder is dropped: the value stands there.
  bool dropped_backslash() {
    // Only looks ahead: the placeholder itself is consumed by insert() on the next loop turn.
    if (!insertion_at_ || at_ + 1 >= line_.size() || !insertion_at_(line_.substr(at_ + 1))) return false;
    ++at_;
    return true;
  }

  bool backslash_outside_quotes() {
    if (dropped_backslash()) return true;
    // A lone backslash at the end has nothing to escape, so the line leaves the subset.
    if (at_ + 1 >= line_.size()) return false;
    const char escaped = line_[at_ + 1];
    at_ += 2;
    if (escaped != '\n') add(escaped);  // a backslash before a line end joins the lines
    return true;
  }

  // Copies every character, backslashes included, until the closing quote; without one the line
  // leaves the subset.
  bool single_quoted() {
    in_word_ = true;
    ++at_;
    while (at_ < line_.size()) {
      if (insert()) continue;
      if (line_[at_] == '\'') {
        ++at_;
        return true;
      }
      word_ += line_[at_++];
    }
    return false;
  }

  // Dollar signs and backquotes would still expand inside double quotes, so they leave the subset;
  // a backslash before a line end removes both characters.
  bool double_quoted() {
    in_word_ = true;
    ++at_;
    while (at_ < line_.size()) {
      if (insert()) continue;
      const char c = line_[at_];
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c == '$' || c == '`') return false;
      if (c == '\\') {
        if (dropped_backslash()) continue;
        if (at_ + 1 >= line_.size()) return false;
        const char next = line_[at_ + 1];
        if (next == '\n') {
          at_ += 2;
          continue;
        }
        if (kEscapableInDoubleQuotes.find(next) != std::string_view::npos) {
          word_ += next;
          at_ += 2;
          continue;
        }
      }
      word_ += c;
      ++at_;
    }
    return false;
  }

  void add(char c) {
    word_ += c;
    in_word_ = true;
  }

  void end_word() {
    // in_word_, not a non-empty word_, decides, so '' yields an empty word token.
    if (in_word_) tokens_.push_back({ShellToken::Kind::word, std::move(word_)});
    word_.clear();
    in_word_ = false;
  }

  // line_ is a view and insertion_at_ a reference; both must outlive the Reader, which
  // read_shell_words uses within one expression.
  std::string_view line_;
  const InsertionAt& insertion_at_;
  size_t at_ = 0;
  std::string word_;
  bool in_word_ = false;
  std::vector<ShellToken> tokens_;
};

}  // namespace

std::optional<std::vector<ShellToken>> read_shell_words(std::string_view line, const InsertionAt& insertion_at) {
  return Reader(line, insertion_at).read();
}

bool only_words(const std::vector<ShellToken>& tokens) {
  for (const auto& token : tokens)
    if (token.kind != ShellToken::Kind::word) return false;
  return true;
}

std::vector<std::string> words_read_by_sh(std::string_view line) {
  // set -f turns off pathname expansion; printf repeats its format for each argument, so line a 'b
  // c' prints a, NUL, b c, NUL.
  const std::string script = "set -f; printf '%s\\0' " + std::string(line);
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's stdout becomes the pipe's write end, and both original ends are closed in the
  // child.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
  pid_t pid;
  const int spawn_error = ::posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawn_error != 0) {
    ::close(out[0]);
    throw std::runtime_error("cannot start /bin/sh");
  }
  std::string printed;
  char buffer[4096];
  for (;;) {
    // Reads until end-of-file, retrying on EINTR; any other error ends the loop with what was read
    // so far.
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n > 0) printed.append(buffer, static_cast<size_t>(n));
    else if (n == 0 || errno != EINTR) break;
  }
  ::close(out[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A signal or nonzero exit throws instead of returning a partial word list.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("/bin/sh failed on: " + script);
  std::vector<std::string> words;
  // Every word printed ends in a NUL, so splitting on NUL gives the words in order.
  for (size_t start = 0; start < printed.size();) {
    const size_t end = printed.find('\0', start);
    words.push_back(printed.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

std::string describe(const std::optional<std::vector<ShellToken>>& tokens) {
  if (!tokens) return "(outside the subset)";
  std::string out;
  for (const auto& token : *tokens) {
    out += token.kind == ShellToken::Kind::word ? "word[" : token.kind == ShellToken::Kind::operators ? "op[" : "eol[";
    out += token.text + "] ";
  }
  return out;
}

}  // namespace quorvel::fuzzing
