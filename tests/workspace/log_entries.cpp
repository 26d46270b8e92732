/*
 * Parses the event log file at home.paths().LFOLDER into LogEntry records, and gives none if that
 * file does not exist. Each body after its start marker is split into file, info, other and err by
 * separators around "$".
 */
#include "log_entries.h"

#include <regex>

#include "common/path_join.h"

namespace quorvel::testing {

std::vector<LogEntry> log_entries(const TempHome& home) {
  if (!exists(home.paths().LFOLDER)) return {};
  const std::string log = read_file(home.paths().LFOLDER);
  // An entry starts at a line opening with " $<number> $"; lines that do not
  // continue the entry before them.
  static const std::regex entry_start(R"((^|\n) \$\d+ \$)");
  std::vector<size_t> starts;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), entry_start); it != std::sregex_iterator(); ++it)
    starts.push_back(static_cast<size_t>(it->position() + it->length()));
  std::vector<LogEntry> entries;
  for (size_t i = 0; i < starts.size(); ++i) {
    // An entry ends at the last newline before the next marker; the last entry drops the log's
    // final character as its line end.
    size_t end = i + 1 < starts.size() ? log.rfind('\n', starts[i + 1] - 1) : log.size() - 1;  // the line end
    const std::string text = log.substr(starts[i], end - starts[i]);
    const size_t file_end = text.find(" $");
    const size_t info_end = text.find("  $", file_end + 2);
    // file ends at the first " $", info at the next "  $" (two spaces), and other at the last "
    // $". For "py $sent dicts  $[] $False" this gives py, sent dicts, [] and False.
    const size_t other_end = text.rfind(" $");
    entries.push_back({text.substr(0, file_end), text.substr(file_end + 2, info_end - file_end - 2),
                       text.substr(info_end + 3, other_end - info_end - 3), text.substr(other_end + 2)});
  }
  return entries;
}

}  // namespace quorvel::testing
