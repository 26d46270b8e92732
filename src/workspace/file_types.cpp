/*
 * Maps a file name to what the page shows for it and to the command that builds and runs it.
 * fileInfo lower-cases the base name's extension before looking it up in the language table.
 * GetCmdForFile keeps the letter case, looks up the run-command table, and hands the template to
 * fill_command_template, which replaces <name> and <stem> with shell-quoted text.
 */
#include "workspace/file_types.h"

#include "common/path_join.h"
#include "common/shell_quote.h"
#include "prefs/event_log.h"
#include "workspace/language_table.h"
#include "workspace/run_command_table.h"

namespace quorvel::workspace {
namespace {

// Only A to Z change; every other byte, including those of UTF-8 sequences, passes through
// unchanged.
std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

}  // namespace

json fileInfo(const json& path) {
  // get_ref throws when path is not a string, and nothing here catches that.
  const std::string_view name = base_name(path.get_ref<const std::string&>());
  const auto dot = name.rfind('.');
  // The text after the base name's last dot. "Main.CPP" gives "cpp", "Makefile" gives "" (no dot),
  // and ".bashrc" gives "bashrc".
  const std::string extension = dot == std::string_view::npos ? std::string() : ascii_lower(name.substr(dot + 1));
  const Language language = language_for_extension(extension);
  prefs::log_py("extension", extension + " " + std::string(language.id));
  return {{"success", true}, {"lang", language.id}, {"ico", language.icon_class}};
}

json GetCmdForFile(const json& filename) {
  prefs::log_py("filename", filename);
  if (!filename.is_string()) return nullptr;
  const std::string_view name = filename.get_ref<const std::string&>();
  // The name is not cut to its base name, so the last dot anywhere in it decides. Without a dot,
  // the whole name serves as both stem and extension.
  const auto dot = name.rfind('.');
  const std::string_view stem = name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? name : name.substr(dot + 1);
  return fill_command_template(command_template_for_extension(extension), name, stem);
}

std::string fill_command_template(std::string_view command_template, std::string_view name, std::string_view stem) {
  std::string line;
  bool in_message = false;
  // At each position a placeholder is checked first, so a quote inside a substituted value never
  // toggles in_message; only the template's own ' characters do.
  for (size_t i = 0; i < command_template.size();) {
    const std::string_view rest = command_template.substr(i);
    std::string_view value;
    size_t placeholder_length = 0;
    if (rest.starts_with("<name>")) {
      value = name;
      placeholder_length = 6;
    } else if (rest.starts_with("<stem>")) {
      value = stem;
      placeholder_length = 6;
    }
    if (placeholder_length > 0) {
      line += in_message ? shell_quote_inside(value) : shell_quote(value);
      i += placeholder_length;
      continue;
    }
    if (command_template[i] == '\'') in_message = !in_message;
    line += command_template[i++];
  }
  return line;
}

}  // namespace quorvel::workspace
