#pragma once
// A provisioned temp home with helpers to reach note and dictionary files
// and to call the command set as the page does.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/path_join.h"
#include "notes/commands.h"
#include "support/temp_home.h"

namespace quorvel::notes::testing {

// The reply of a command that is done and has nothing to give back.
inline const json kDone = {{"success", 1}, {"a", ""}, {"b", nullptr}};

class NotesTest : public ::testing::Test {
 protected:
  quorvel::testing::TempHome home;

  std::string note_path(const std::string& name) const { return join_path(home.paths().NFOLDER, name); }
  std::string dict_path(const std::string& name) const { return join_path(home.paths().DFOLDER, name); }

  static json run(const char* inner, const char* method, Arguments args = {}) { return idecmds(inner, method, args); }

  // A log line without its number: " $py $<info>  $<other> $<err>", or "" when
  // the line does not open with " $<n>".
  static std::string unnumbered(const std::string& line) {
    std::smatch match;
    static const std::regex numbered(R"(^ \$[0-9]+( \$.*)$)");
    return std::regex_match(line, match, numbered) ? match[1].str() : "";
  }

  // The log lines that carry info text (" $<n> $py $<info>  $...").
  std::vector<std::string> entries_with(const std::string& info) const {
    std::vector<std::string> found;
    for (const auto& line : home.log_lines())
      if (line.find(" $py $" + info + "  $") != std::string::npos) found.push_back(line);
    return found;
  }
};

}  // namespace quorvel::notes::testing
