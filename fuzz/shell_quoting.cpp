// Hostile names in command lines: GetCmdForFile's line for a file name of a
// run-command template the input picks, and an upload template filled with a
// port, a firmware path and a login name. A POSIX shell must read each line
// as the template's own words with every placeholder standing for its value
// unchanged. The lines are read by a strict reader of the quoting subset;
// from time to time /bin/sh reads the same line and must agree.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "devices/upload_command.h"
#include "fuzz_home.h"
#include "shell_words.h"
#include "workspace/file_types.h"
#include "workspace/run_command_table.h"

namespace {

using quorvel::json;
using quorvel::fuzzing::Insertion;
using quorvel::fuzzing::InsertionAt;

// One extension of each row of the run-command table, and one of none.
constexpr std::string_view kExtensions[] = {
    "py", "js", "ts", "jsx", "tsx", "java", "c", "cpp", "cs", "go", "rs", "kt", "swift", "rb", "php", "pl",
    "sh", "ps1", "bat", "html", "css", "json", "vue", "r", "lua", "dart", "elm", "hs", "erl", "ex", "clj", "f",
    "fs", "ada", "asm", "d", "jl", "vb", "sql", "unknown"};

[[noreturn]] void fail(const char* what, std::string_view command_template, std::string_view line,
                       const std::string& detail) {
  std::fprintf(stderr, "%s\ntemplate: %.*s\nline: %.*s\n%s\n", what, int(command_template.size()),
               command_template.data(), int(line.size()), line.data(), detail.c_str());
  std::abort();
}

InsertionAt placeholders(const std::vector<quorvel::devices::Placeholder>& values) {
  return [&values](std::string_view rest) -> std::optional<Insertion> {
    for (const auto& [placeholder, value] : values)
      if (rest.starts_with(placeholder)) return Insertion{placeholder.size(), value};
    return std::nullopt;
  };
}

bool time_for_sh() {
  static unsigned long long runs = 0;
  ++runs;
  return runs <= 256 || runs % 512 == 0;
}

// The shell's own reading of a line of plain words must match the reader's.
void check_with_sh(std::string_view command_template, std::string_view line,
                   const std::vector<quorvel::fuzzing::ShellToken>& tokens) {
  // printf with no word after its format still prints the format once.
  if (tokens.empty() || !quorvel::fuzzing::only_words(tokens) || line.find('\0') != std::string_view::npos) return;
  std::vector<std::string> words;
  for (const auto& token : tokens) words.push_back(token.text);
  if (quorvel::fuzzing::words_read_by_sh(line) != words)
    fail("/bin/sh reads the line differently", command_template, line, quorvel::fuzzing::describe(tokens));
}

void check_line(std::string_view command_template, std::string_view line, const InsertionAt& insertion_at,
                bool with_sh) {
  const auto expected = quorvel::fuzzing::read_shell_words(command_template, insertion_at);
  if (!expected) return;  // a template outside the quoting subset
  const auto read = quorvel::fuzzing::read_shell_words(line);
  if (read != expected)
    fail("the shell would not read the values back unchanged", command_template, line,
         "expected: " + quorvel::fuzzing::describe(expected) + "\nread: " + quorvel::fuzzing::describe(read));
  if (with_sh) check_with_sh(command_template, line, *read);
}

void check_run_command(const std::string& stem, std::string_view extension, bool with_sh) {
  const std::string name = stem + "." + std::string(extension);
  const json line = quorvel::workspace::GetCmdForFile(name);
  const std::vector<quorvel::devices::Placeholder> values = {{"<name>", name}, {"<stem>", stem}};
  check_line(quorvel::workspace::command_template_for_extension(extension), line.get<std::string>(),
             placeholders(values), with_sh);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quorvel::fuzzing::fuzz_home("off");  // GetCmdForFile logs; nothing needs writing
  FuzzedDataProvider input(data, size);
  const std::vector<quorvel::devices::Placeholder> values = {{"{port}", input.ConsumeRandomLengthString(64)},
                                                              {"{file}", input.ConsumeRandomLengthString(64)},
                                                              {"$(whoami)", input.ConsumeRandomLengthString(32)}};
  const std::string_view extension = input.PickValueInArray(kExtensions);
  const std::string command_template = input.ConsumeRemainingBytesAsString();
  const bool with_sh = time_for_sh();

  check_run_command(values[1].second, extension, with_sh);
  check_line(command_template, quorvel::devices::fill_template(command_template, values), placeholders(values),
             with_sh);
  return 0;
}
