#pragma once
// What every picker shares: which program it runs on which system, and when
// it falls back to asking on the console. The pickers differ only in the
// arguments, scripts and prompts they fill in, and in how they read an answer.
#include <functional>
#include <string>
#include <vector>

#include "common/json.h"

namespace quorvel::pickers {

// Turns a program's trimmed output, after it ended with status 0, into the result.
using ReadAnswer = std::function<json(const std::string& trimmed_output)>;

json answer_as_text(const std::string& trimmed_output);

struct ProgramCall {
  std::vector<std::string> arguments;
  ReadAnswer read_answer = answer_as_text;
};

struct PickerFrame {
  ProgramCall zenity, kdialog;  // Linux, tried in this order
  ProgramCall powershell;       // Windows
  ProgramCall osascript;        // macOS
  std::string asks_for;         // ends each console prompt: "... Please enter <asks_for>:"
  std::function<json(const std::string& prompt)> ask_console;
};

// Runs the picker for the system the host runs on; null means cancelled.
json run_picker(const PickerFrame& frame);

}  // namespace quorvel::pickers
