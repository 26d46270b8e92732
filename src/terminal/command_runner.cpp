/*
 * Carries out one terminal command line from the page and builds the {"ok", "output"} reply. Text
 * after "cd " goes to change_folder and runs nothing. Other text runs as shell -c in virtual_cwd.
 * A leading "sudo" gets the password on standard input and keeps error output apart, replying with
 * the output on success and the errors on failure; any other command merges both streams.
 */
#include <string.h>

#include <stdexcept>
#include <string>

#include "common/text.h"
#include "terminal/folder_change.h"
#include "terminal/process.h"
#include "terminal/terminal.h"
#include "terminal/terminal_state.h"

namespace quorvel::terminal {
namespace {

const std::string& text_argument(const json& value, const char* name) {
  if (!value.is_string()) throw std::invalid_argument(std::string(name) + " must be text, not " + value.type_name());
  return value.get_ref<const std::string&>();
}

std::string shell_program() {
  std::optional<std::string> chosen = shell();
  // An unset or empty shell choice falls back to /bin/sh.
  return chosen && !chosen->empty() ? *chosen : "/bin/sh";
}

json terminal_reply(bool ok, std::string_view output_bytes) {
  json reply = {{"ok", ok}};
  reply["output"] = trim(decode_text(output_bytes));  // moved in: the output may be very large
  return reply;
}

// The host's copy of a password, wiped when the call is done with it.
struct WipedText {
  std::string bytes;
  ~WipedText() { ::explicit_bzero(bytes.data(), bytes.size()); }
};

// The password and a line feed go to the program's input and nowhere else.
json run_privileged(ProcessRequest request, const std::string& password) {
  WipedText input;
  // Reserved up front so that appending the line feed never reallocates and leaves an unwiped copy
  // of the password behind.
  input.bytes.reserve(password.size() + 1);
  input.bytes += password;
  input.bytes += '\n';
  // request.input only views these bytes, so input must stay alive until run_process has returned.
  request.input = input.bytes;
  ProcessOutcome outcome = run_process(request);
  return outcome.succeeded() ? terminal_reply(true, outcome.output) : terminal_reply(false, outcome.errors);
}

}  // namespace

json run_command(const json& cmd, const json& sudo_password) {
  const std::string& command = text_argument(cmd, "cmd");
  const std::string& password = text_argument(sudo_password, "sudo_password");
  if (command.starts_with("cd ")) {
    FolderChange change = change_folder(std::string_view(command).substr(3));
    return {{"ok", change.accepted}, {"output", change.output}};
  }
  ProcessRequest request{{shell_program(), "-c", command}, virtual_cwd()};
  if (command.starts_with("sudo")) return run_privileged(std::move(request), password);
  request.error_output = ErrorOutput::merged_into_output;
  ProcessOutcome outcome = run_process(request);
  return terminal_reply(outcome.succeeded(), outcome.output);
}

json get_cwd() { return virtual_cwd(); }

}  // namespace quorvel::terminal
