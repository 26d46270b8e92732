/*
 * Runs a PickerFrame's dialog program for the host system and turns its outcome into the pick.
 * run_picker chooses a branch by operating_system_name, and each branch runs its program without a
 * shell. A non-zero status counts as cancelled (null), while success passes the trimmed output to
 * that call's read_answer. The frame's ask_console is used only when no Linux dialog program is
 * found, when anything in the Windows or macOS branch throws, or on an unknown system.
 */
#include "pickers/picker_frame.h"

#include <optional>

#include "common/system_info.h"
#include "common/text.h"
#include "terminal/process.h"

namespace quorvel::pickers {
namespace {

struct ProgramAnswer {
  bool succeeded;
  std::string trimmed_output;
};

// The program runs directly, not through a shell; what it writes on standard
// error is never shown.
ProgramAnswer run_program(const std::string& program, const std::vector<std::string>& arguments) {
  terminal::ProcessRequest request;
  // The program itself is the first argument, followed by the call's own arguments.
  request.arguments.push_back(program);
  request.arguments.insert(request.arguments.end(), arguments.begin(), arguments.end());
  terminal::ProcessOutcome outcome = terminal::run_process(request);
  return {outcome.succeeded(), trim(decode_text(outcome.output))};
}

json ask_console(const PickerFrame& frame, const std::string& situation) {
  // Example prompt: "Unknown system. Please enter folder path:".
  return frame.ask_console(situation + " Please enter " + frame.asks_for + ":");
}

json pick_on_linux(const PickerFrame& frame) {
  // Only the first of zenity and kdialog that find_program finds is run. If it fails or is
  // cancelled the result is null and kdialog is not tried. Unlike the other systems, nothing
  // thrown here is caught.
  for (auto [name, call] : {std::pair{"zenity", &frame.zenity}, std::pair{"kdialog", &frame.kdialog}}) {
    std::optional<std::string> program = find_program(name);
    if (!program) continue;
    ProgramAnswer answer = run_program(*program, call->arguments);
    return answer.succeeded ? call->read_answer(answer.trimmed_output) : json(nullptr);
  }
  return ask_console(frame, "No native dialog available.");
}

// A cancelled Windows dialog writes nothing although PowerShell ends with 0.
json pick_on_windows(const PickerFrame& frame) {
  try {
    ProgramAnswer answer = run_program("powershell", frame.powershell.arguments);
    // A non-zero status and an empty output both mean cancelled.
    if (!answer.succeeded || answer.trimmed_output.empty()) return nullptr;
    return frame.powershell.read_answer(answer.trimmed_output);
  } catch (const std::exception&) {
    return ask_console(frame, "Failed to open native dialog.");
  }
}

json pick_on_macos(const PickerFrame& frame) {
  try {
    ProgramAnswer answer = run_program("osascript", frame.osascript.arguments);
    return answer.succeeded ? frame.osascript.read_answer(answer.trimmed_output) : json(nullptr);
  } catch (const std::exception&) {
    return ask_console(frame, "Failed to open native dialog.");
  }
}

}  // namespace

json answer_as_text(const std::string& trimmed_output) { return trimmed_output; }

json run_picker(const PickerFrame& frame) {
  const std::string system_name = operating_system_name();
  if (system_name == "Linux") return pick_on_linux(frame);
  if (system_name == "Windows") return pick_on_windows(frame);
  if (system_name == "Darwin") return pick_on_macos(frame);
  return ask_console(frame, "Unknown system.");
}

}  // namespace quorvel::pickers
