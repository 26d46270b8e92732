/*
 * Tests UploadToDevice. It looks up a chip's upload_command template in mcu.json under DAFOLDER,
 * fills in {port} and {file} with shell-quoted values, and writes the finished command to the log.
 * The fixture writes templates, then recovers the command from the new log entry, and a real POSIX
 * shell splits it into words. This proves each hostile value stays one literal word, whatever
 * quoting the template puts around it. Further tests cover whoami substitution for the RP2040 key,
 * and bad templates or arguments, which throw without logging.
 */
#include "devices/upload_command.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "common/path_join.h"
#include "prefs/data_file.h"
#include "support/temp_home.h"

namespace quorvel::devices {
namespace {

// The words a POSIX shell makes of a command line: handed to set -- instead of run.
std::vector<std::string> shell_words(const std::string& command) {
  // printf ends each word with NUL, so words holding spaces or newlines come back exactly; any
  // value that escaped its quotes would be split, expanded or run here and change the printed
  // words.
  const std::string script = "set -- " + command + "\nprintf '%s\\0' \"$@\"";
  FILE* shell = ::popen(script.c_str(), "r");  // runs /bin/sh -c script
  if (!shell) throw std::runtime_error("popen failed");
  std::string output;
  char block[4096];
  // Reads until fread returns nothing, however many blocks the output takes.
  for (size_t n; (n = std::fread(block, 1, sizeof block, shell)) > 0;) output.append(block, n);
  // A non-zero exit, for example from unbalanced quotes, means the command was not valid shell.
  if (::pclose(shell) != 0) throw std::runtime_error("the shell rejected: " + command);
  std::vector<std::string> words;
  // Each word ends at a NUL, so the text after the last NUL, which is empty, is not taken as a
  // word.
  for (size_t start = 0, end; (end = output.find('\0', start)) != std::string::npos; start = end + 1)
    words.push_back(output.substr(start, end - start));
  return words;
}

// The login as the id tool prints it, to compare with login_name().
std::string login_from_id() {
  FILE* id = ::popen("id -un", "r");
  char name[256] = {};
  std::fgets(name, sizeof name, id);
  ::pclose(id);
  std::string login = name;
  // fgets keeps the trailing newline, which is dropped here.
  if (!login.empty() && login.back() == '\n') login.pop_back();
  return login;
}

class UploadCommand : public ::testing::Test {
 protected:
  void write_templates(const json& mcu) const {
    // The JSON goes through data_file_text, so the file is written in the form the data-file
    // reader expects.
    testing::write_file(join_path(home.paths().DAFOLDER, "mcu.json"), prefs::data_file_text(mcu));
  }
  // The finished command, taken from its log entry.
  std::string logged_command(const json& chip, const std::string& port, const std::string& firmware) const {
    // The log file may not exist before its first entry; that counts as empty text.
    const auto log_text = [&] { return testing::exists(home.paths().LFOLDER) ? testing::read_file(home.paths().LFOLDER) : ""; };
    // Only the text this call appends is examined, so earlier cases cannot match.
    const size_t before = log_text().size();
    EXPECT_EQ(UploadToDevice(chip, port, firmware), nullptr);
    const std::string entry = log_text().substr(before);
    // A command entry holds the command between this head and this tail.
    const std::string head = " $py $COMMAND:  $", tail = " $False\n";
    const size_t start = entry.find(head);
    if (start == std::string::npos || !entry.ends_with(tail)) throw std::runtime_error("no command entry: " + entry);
    // The length removes the head and everything before it, plus the tail.
    return entry.substr(start + head.size(), entry.size() - tail.size() - start - head.size());
  }

  testing::TempHome home;
};

// The port value carries a space, a semicolon, a command and the other placeholder.
const std::string kHostilePort = "/dev/tty USB0; echo INJECTED {file}";
// The path carries both kinds of quotes, $(), backticks, a backslash, $HOME, {port} and a newline.
const std::string kHostilePath =
    "/tmp/it's a \"file\" $(echo INJECTED) `echo X` \\ $HOME {port} $(whoami)\nsecond line.bin";

TEST_F(UploadCommand, EveryValueStandsAsOneLiteralWord) {
  struct Case {
    std::string command_template;
    std::vector<std::string> words;
  };
  const std::string& p = kHostilePort;
  const std::string& f = kHostilePath;
  const std::vector<Case> cases = {
      {"flash -p {port} {file}", {"flash", "-p", p, f}},
      {"flash -p {port} -p {port}", {"flash", "-p", p, "-p", p}},
      {"flash --file={file}.hex", {"flash", "--file=" + f + ".hex"}},
      // The template's own quotes keep joining their text to the value.
      {"flash -p '{port}' --file=\"{file}\"", {"flash", "-p", p, "--file=" + f}},
      {"cp {file} \"/media/some one/{port}/\"", {"cp", f, "/media/some one/" + p + "/"}},
      {"say \"it's {file}\" 'a \"{port}\" b'", {"say", "it's " + f, "a \"" + p + "\" b"}},
      // An escaped quote opens nothing; a backslash before a placeholder is left out.
      {"say \\'{file} \\{port}", {"say", "'" + f, p}},
      {"say {port}", {"say", p}},
  };
  for (const auto& [command_template, words] : cases) {
    // The extra notes key checks that other keys in a board's entry are ignored.
    write_templates({{"board", {{"upload_command", command_template}, {"notes", "not read"}}}});
    EXPECT_EQ(shell_words(logged_command("board", p, f)), words) << command_template;
  }
  write_templates({{"board", {{"upload_command", "say {port} {file}"}}}});
  // Empty values still stand as empty words and do not vanish.
  EXPECT_EQ(shell_words(logged_command("board", "", "")), (std::vector<std::string>{"say", "", ""}));
}

TEST_F(UploadCommand, ATemplateWithoutPlaceholdersIsLoggedUnchanged) {
  const std::string command_template = "make upload 'PORT=$(whoami)' \"x\"";
  write_templates({{"board", {{"upload_command", command_template}}}});
  // With no placeholder nothing is quoted, so the template's own $(whoami) is logged byte for
  // byte.
  EXPECT_EQ(logged_command("board", kHostilePort, kHostilePath), command_template);
}

TEST_F(UploadCommand, WhoamiIsFilledInForRp2040Only) {
  // $(whoami) appears both inside double quotes and bare, and both places get the login.
  const std::string command_template = "cp {file} \"/media/$(whoami)/RPI-RP2\" $(whoami)";
  write_templates({{"RP2040", {{"upload_command", command_template}}}, {"rp2040", {{"upload_command", command_template}}}});
  const std::string login = login_from_id();
  EXPECT_EQ(login_name(), login);
  // For the RP2040 key the template's $(whoami) becomes the login, while the same text inside the
  // firmware value stays literal.
  EXPECT_EQ(shell_words(logged_command("RP2040", "/dev/ttyACM0", "$(whoami).uf2")),
            (std::vector<std::string>{"cp", "$(whoami).uf2", "/media/" + login + "/RPI-RP2", login}));
  // The key lookup is case-sensitive, so "rp2040" keeps $(whoami) untouched, and only the file
  // value is single-quoted.
  EXPECT_EQ(logged_command("rp2040", "/dev/ttyACM0", "fw.uf2"),
            "cp 'fw.uf2' \"/media/$(whoami)/RPI-RP2\" $(whoami)");
}

TEST_F(UploadCommand, FailsWithoutLoggingOnBadTemplatesOrArguments) {
  struct Case {
    std::string what;
    std::string mcu_text;
    json chip, port, firmware;
  };
  // Each case breaks one thing while the rest stays as in this good template.
  const std::string good = R"({"board": {"upload_command": "flash {port} {file}"}})";
  for (const auto& [what, mcu_text, chip, port, firmware] : std::vector<Case>{
           {"chip not in the file", good, "other", "p", "f"},
           {"chip differs in case", good, "Board", "p", "f"},
           {"chip not text", good, 1, "p", "f"},
           {"port not text", good, "board", nullptr, "f"},
           {"firmware not text", good, "board", "p", json::array()},
           {"entry not an object", R"({"board": "flash"})", "board", "p", "f"},
           {"no upload_command", R"({"board": {"command": "x"}})", "board", "p", "f"},
           {"template not text", R"({"board": {"upload_command": ["x"]}})", "board", "p", "f"},
           {"not JSON", R"({"board": )", "board", "p", "f"},
       }) {
    // Raw text is written instead of data_file_text, so malformed JSON can be supplied.
    testing::write_file(join_path(home.paths().DAFOLDER, "mcu.json"), mcu_text);
    EXPECT_THROW(UploadToDevice(chip, port, firmware), std::exception) << what;
  }
  std::filesystem::remove(join_path(home.paths().DAFOLDER, "mcu.json"));
  // With mcu.json gone the call must also throw.
  EXPECT_THROW(UploadToDevice("board", "p", "f"), std::exception) << "mcu.json missing";
  // No failing call left a log entry.
  EXPECT_TRUE(home.log_lines().empty());
}

TEST(FillTemplate, ValuesAreNotSearchedForPlaceholders) {
  // Filling happens in one pass: a value that contains a placeholder is not filled again, and each
  // value is single-quoted.
  EXPECT_EQ(fill_template("{port}|{file}", {{"{port}", "{file}"}, {"{file}", "{port}"}}), "'{file}'|'{port}'");
  // Inside the template's single quotes the value is closed out and reopened: ' then the quoted
  // 'it'\''s' then ', giving '''it'\''s''' between the template's quotes.
  EXPECT_EQ(fill_template("x '{port}'", {{"{port}", "it's"}}), "x '''it'\\''s'''");
}

}  // namespace
}  // namespace quorvel::devices
