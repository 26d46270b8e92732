#pragma once
// Runs an outside program to its end and gathers what it writes. Shared by
// the terminal (a shell on a command line) and the pickers (a dialog program
// with its arguments).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::terminal {

enum class ErrorOutput {
  separate,             // standard error gets a pipe of its own
  merged_into_output,   // standard error goes down the output pipe, in write order
};

struct ProcessRequest {
  // The program (found on PATH when it holds no separator), then its arguments.
  std::vector<std::string> arguments;
  // Where the program starts; empty keeps the host's own working folder.
  std::string working_folder;
  ErrorOutput error_output = ErrorOutput::separate;
  // Written to the program's standard input, which is then closed. Without
  // it the program shares the host's standard input.
  std::optional<std::string_view> input;
};

struct ProcessOutcome {
  int wait_status = 0;
  std::string output;  // raw bytes of standard output (and error, when merged)
  std::string errors;  // raw bytes of standard error, when separate
  // Ended on its own with status 0; an end by a signal is a failure.
  bool succeeded() const;
};

// Starts the program with the host's environment, reads its outputs to their
// end (both at once) and waits for it. Throws OsError when it cannot be started.
ProcessOutcome run_process(const ProcessRequest& request);

}  // namespace quorvel::terminal
