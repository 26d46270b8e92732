/*
 * Chooses the terminal's shell from the "terminal"/"Shell" setting and the operating system name,
 * stores it with set_shell and logs it. It then sends "cd <currentdict>" through run_command, so
 * the starting folder passes the same checks as a typed folder change. The reply of that folder
 * change is discarded: a folder that does not exist just leaves virtual_cwd as it was.
 */
#include <cstdlib>
#include <stdexcept>

#include "common/system_info.h"
#include "prefs/event_log.h"
#include "prefs/settings.h"
#include "terminal/terminal.h"
#include "terminal/terminal_state.h"

namespace quorvel::terminal {
namespace {

const char* const kWindowsCommandShell = "C:\\Windows\\System32\\cmd.exe";
const char* const kWindowsPowerShell7 = "C:\\Program Files\\PowerShell\\7\\pwsh.exe";

std::string lower_case(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lowered;
}

std::optional<std::string> windows_shell(const std::string& setting, const std::string& key) {
  if (key == "auto") {
    // Tried in this order; the first one find_program finds wins, and cmd.exe at its fixed path is
    // the last resort.
    for (const char* name : {"pwsh", "powershell", "cmd"})
      if (auto found = find_program(name)) return found;
    return kWindowsCommandShell;
  }
  // The setting goes to find_program as written, so "PwSh" is searched under that spelling; any
  // key other than auto, powershell or pwsh gives cmd.exe.
  if (key == "powershell" || key == "pwsh") return find_program(setting).value_or(kWindowsPowerShell7);
  return kWindowsCommandShell;
}

// The shell for a setting on a system: the setting is matched regardless of
// letter case and used as written. An "auto" that the system has no rule for
// keeps the current choice.
std::optional<std::string> chosen_shell(const std::string& system_name, const std::string& setting,
                                        const std::optional<std::string>& current) {
  const std::string key = lower_case(setting);
  if (system_name == "Windows") return windows_shell(setting, key);
  // Outside Windows the letter case is kept: "Zsh" gives "/bin/Zsh".
  if (key != "auto") return "/bin/" + setting;
  if (system_name == "Linux" || system_name == "Darwin") {
    const char* login_shell = std::getenv("SHELL");
    return login_shell ? login_shell : "/bin/bash";
  }
  return current;
}

}  // namespace

json startshell(const json& currentdict) {
  const std::string system_name = operating_system_name();
  const json setting = prefs::jsonmanager("g", "terminal", "Shell", "");
  if (!setting.is_string()) throw std::invalid_argument("the terminal Shell setting must be text, not " + setting.dump());
  std::optional<std::string> program = chosen_shell(system_name, setting.get<std::string>(), shell());
  set_shell(program);
  prefs::log_py("SHELL", program ? json(*program) : json(nullptr));
  // Checked after set_shell and the log, so a non-text currentdict still leaves the new shell in
  // place.
  if (!currentdict.is_string())
    throw std::invalid_argument(std::string("currentdict must be text, not ") + currentdict.type_name());
  run_command("cd " + currentdict.get<std::string>(), "");
  return nullptr;
}

}  // namespace quorvel::terminal
