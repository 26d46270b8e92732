#include "devices/upload_command.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "common/app_paths.h"
#include "common/failure.h"
#include "common/path_join.h"
#include "common/shell_quote.h"
#include "prefs/data_file.h"
#include "prefs/event_log.h"

namespace quorvel::devices {
namespace {

const json& text_argument(const json& value, const char* what) {
  if (!value.is_string()) throw std::invalid_argument(std::string(what) + " must be text, not " + value.dump());
  return value;
}

// Where a POSIX shell reading the template would stand at a given point.
enum class Quoting { none, single, double_quotes };

}  // namespace

// The quoting rule: a value always goes in as shell_quote(value), one
// single-quoted literal word that the shell takes unchanged, whatever the
// template does around it. Where the template has opened a quote of its own
// at the placeholder, that quote is closed just before the value and opened
// again just after it, so '{file}' becomes '''<value>''' and "{file}"
// becomes ""'<value>'"" : the template's quoting still joins its text to the
// value as one word, and no quote of the template can change how the value
// reads. The template's quote state follows POSIX rules for '...', "..."
// and backslash escapes; a backslash of the template right before a
// placeholder is left out, since it would escape the value's opening quote.
std::string fill_template(std::string_view command_template, const std::vector<Placeholder>& values) {
  const auto placeholder_at = [&](size_t at) -> const Placeholder* {
    for (const auto& value : values)
      if (command_template.substr(at).starts_with(value.first)) return &value;
    return nullptr;
  };
  std::string command;
  Quoting quoting = Quoting::none;
  for (size_t at = 0; at < command_template.size();) {
    if (const Placeholder* match = placeholder_at(at)) {
      const char* reopen = quoting == Quoting::single ? "'" : quoting == Quoting::double_quotes ? "\"" : "";
      command += reopen;
      command += shell_quote(match->second);
      command += reopen;
      at += match->first.size();
      continue;
    }
    const char c = command_template[at++];
    if (quoting != Quoting::single && c == '\\' && placeholder_at(at)) continue;
    command += c;
    if (quoting == Quoting::single) {
      if (c == '\'') quoting = Quoting::none;
    } else if (c == '\\') {
      // the escaped character is copied as it is and changes no quote state
      if (at < command_template.size()) command += command_template[at++];
    } else if (c == '\'' && quoting == Quoting::none) {
      quoting = Quoting::single;
    } else if (c == '"') {
      quoting = quoting == Quoting::double_quotes ? Quoting::none : Quoting::double_quotes;
    }
  }
  return command;
}

std::string login_name() {
  const uid_t uid = ::geteuid();
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buffer(size > 0 ? static_cast<size_t>(size) : 1024, '\0');
  passwd entry{};
  passwd* found = nullptr;
  int error_number;
  while ((error_number = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE)
    buffer.resize(buffer.size() * 2);
  if (error_number != 0) throw OsError(error_number);
  if (!found) throw std::runtime_error("getpwuid(): uid not found: " + std::to_string(uid));
  return entry.pw_name;
}

json UploadToDevice(const json& chip, const json& port, const json& firmware) {
  const json mcu = prefs::read_data_file(join_path(app_paths().DAFOLDER, "mcu.json"));
  const json& entry = mcu.at(text_argument(chip, "chip").get<std::string>());
  const json& command_template = entry.at("upload_command");
  if (!command_template.is_string()) throw std::invalid_argument("upload_command must be text");
  std::vector<Placeholder> values = {{"{port}", text_argument(port, "port").get<std::string>()},
                                     {"{file}", text_argument(firmware, "firmware").get<std::string>()}};
  if (chip == "RP2040") values.emplace_back("$(whoami)", login_name());
  prefs::log_py("COMMAND:", fill_template(command_template.get<std::string>(), values));
  return nullptr;
}

}  // namespace quorvel::devices
