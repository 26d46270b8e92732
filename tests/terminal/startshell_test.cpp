/*
 * Checks how startshell chooses the terminal's shell from the operating system name, the Shell
 * setting, the SHELL variable and the programs on a fake search path, and how it moves the
 * terminal's folder. Each test runs on the TerminalTest fixture. It writes the setting into
 * settings.json under home_'s DAFOLDER path, calls startshell (which answers null on success),
 * then reads back terminal::shell, get_cwd and the last log line. Later tests use run_command to
 * show that the chosen shell, or /bin/sh when none is set, runs each line with -c. The last test
 * shows that an unreadable setting throws and leaves both the shell and the folder as they were.
 */
#include <filesystem>

#include "prefs/data_file.h"
#include "support/fake_programs.h"
#include "terminal/terminal.h"
#include "terminal_fixture.h"

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;
using terminal::run_command;
using terminal::startshell;

class StartShellTest : public TerminalTest {
 protected:
  // Reads the settings file back, replaces only terminal.Shell and writes the whole document
  // again, so every other key in the file is kept.
  void set_shell_setting(const json& value) const {
    const std::string settings = home_.paths().DAFOLDER + "/settings.json";
    json document = json::parse(read_file(settings));
    document["terminal"]["Shell"] = value;
    write_file(settings, prefs::data_file_text(document));
  }
};

// One row of the shell-choice table; an expected value of nullopt means startshell should leave no
// shell chosen.
struct ShellCase {
  const char* system;
  const char* setting;
  std::optional<std::string> login_shell;  // SHELL
  std::vector<std::string> programs;       // found on the search path
  std::optional<std::string> expected;     // a leading "bin:" stands for the fake program folder
};

TEST_F(StartShellTest, ChoosesTheShellBySystemAndSetting) {
  // As the rows show, on Linux and Darwin an auto setting in any letter case takes SHELL and falls
  // back to /bin/bash, and any other setting becomes /bin/<setting> with its case kept. On
  // Windows, auto tries pwsh, powershell and then cmd on the search path and ends at the System32
  // cmd.exe. A named cmd or bash, or a pwsh that is not found, goes to a fixed path. FreeBSD with
  // auto picks nothing.
  const ShellCase cases[] = {
      {"Linux", "auto", "/bin/dash", {}, "/bin/dash"},
      {"Linux", "AUTO", std::nullopt, {}, "/bin/bash"},
      {"Linux", "zsh", "/bin/dash", {}, "/bin/zsh"},
      {"Linux", "Zsh", "/bin/dash", {}, "/bin/Zsh"},
      {"Linux", "cmd", "/bin/dash", {"cmd"}, "/bin/cmd"},
      {"Linux", "PowerShell", "/bin/dash", {"PowerShell"}, "/bin/PowerShell"},
      {"Darwin", "Auto", "/bin/zsh", {}, "/bin/zsh"},
      {"Darwin", "auto", std::nullopt, {}, "/bin/bash"},
      {"Darwin", "pwsh", "/bin/zsh", {"pwsh"}, "/bin/pwsh"},
      {"Windows", "auto", std::nullopt, {"pwsh", "powershell", "cmd"}, "bin:pwsh"},
      {"Windows", "auto", std::nullopt, {"powershell", "cmd"}, "bin:powershell"},
      {"Windows", "AUTO", std::nullopt, {"cmd"}, "bin:cmd"},
      {"Windows", "auto", std::nullopt, {}, "C:\\Windows\\System32\\cmd.exe"},
      {"Windows", "CMD", std::nullopt, {"cmd"}, "C:\\Windows\\System32\\cmd.exe"},
      {"Windows", "powershell", std::nullopt, {"powershell", "pwsh"}, "bin:powershell"},
      {"Windows", "PWSH", std::nullopt, {"PWSH", "pwsh"}, "bin:PWSH"},
      {"Windows", "pwsh", std::nullopt, {"powershell"}, "C:\\Program Files\\PowerShell\\7\\pwsh.exe"},
      {"Windows", "bash", std::nullopt, {"bash"}, "C:\\Windows\\System32\\cmd.exe"},
      {"FreeBSD", "auto", "/bin/sh", {}, std::nullopt},
      {"FreeBSD", "zsh", "/bin/sh", {}, "/bin/zsh"},
      {"FreeBSD", "Cmd", "/bin/sh", {}, "/bin/Cmd"},
  };
  int case_number = 0;
  for (const ShellCase& c : cases) {
    SCOPED_TRACE(std::string(c.system) + " " + c.setting);
    // Each row gets its own numbered folder (bin1, bin2, ...), so programs added for an earlier
    // row are not in this row's folder.
    FakePrograms programs(home_.scratch("bin" + std::to_string(++case_number)), true);
    for (const std::string& name : c.programs) programs.add(name, "");
    ScopedEnvironment login_shell("SHELL", c.login_shell);
    set_operating_system_name_for_testing(c.system);
    set_shell_setting(c.setting);
    // The shell is cleared before each call so that a choice left by the previous row cannot pass
    // for this row's result.
    terminal::set_shell(std::nullopt);

    EXPECT_EQ(startshell(work_), nullptr);
    std::optional<std::string> expected = c.expected;
    // For example, the row expecting "bin:pwsh" becomes the full path of the fake pwsh in this
    // row's own folder, which differs from row to row.
    if (expected && expected->starts_with("bin:")) expected = programs.path_of(expected->substr(4));
    EXPECT_EQ(terminal::shell(), expected);
    const auto lines = home_.log_lines();
    ASSERT_FALSE(lines.empty());
    // The log line ends with the chosen shell, or None when there is none, as in the FreeBSD auto
    // row.
    EXPECT_TRUE(lines.back().ends_with(" $py $SHELL  $" + expected.value_or("None") + " $False")) << lines.back();
  }
}

// No row covers this system name; with auto the call keeps the shell set beforehand, whereas the
// FreeBSD row starts from an unset shell.
TEST_F(StartShellTest, AutoOnAnUnknownSystemKeepsTheEarlierChoice) {
  set_operating_system_name_for_testing("Haiku");
  set_shell_setting("auto");
  terminal::set_shell("/bin/earlier");
  EXPECT_EQ(startshell(work_), nullptr);
  EXPECT_EQ(terminal::shell(), "/bin/earlier");
  EXPECT_TRUE(home_.log_lines().back().ends_with(" $py $SHELL  $/bin/earlier $False"));
}

TEST_F(StartShellTest, MovesTheTerminalToAnExistingFolderOnly) {
  set_operating_system_name_for_testing("Linux");
  fs::create_directories(work_ + "/project");
  // The path with ../ is stored in its normalised form, and a folder that does not exist is
  // ignored without error while the earlier folder stays.
  EXPECT_EQ(startshell(work_ + "/project/../project"), nullptr);
  EXPECT_EQ(terminal::get_cwd(), work_ + "/project");
  EXPECT_EQ(startshell(work_ + "/missing"), nullptr);
  EXPECT_EQ(terminal::get_cwd(), work_ + "/project");
}

TEST_F(StartShellTest, CommandsRunThroughTheChosenShellWithDashC) {
  set_operating_system_name_for_testing("Linux");
  FakePrograms programs(home_.scratch("bin"));
  // The fake shell hands its arguments to /bin/sh, and arguments_of later shows the words it was
  // given, so the test sees both that SHELL was chosen and how run_command calls it.
  programs.add("recording-shell", "exec /bin/sh \"$@\"");
  ScopedEnvironment login_shell("SHELL", programs.path_of("recording-shell"));
  set_shell_setting("auto");
  startshell(work_);
  // The pipe and && are run by the shell as one -c argument, and the output loses its final
  // newline.
  EXPECT_EQ(run_command("echo one && echo two | tr a-z A-Z", ""), (json{{"ok", true}, {"output", "one\nTWO"}}));
  EXPECT_EQ(programs.arguments_of("recording-shell"),
            (std::vector<std::string>{"-c", "echo one && echo two | tr a-z A-Z"}));

  set_shell_setting("bash");
  startshell(work_);
  // The expansion prints bash only when BASH_VERSION is set, which shows that the named bash
  // setting now runs the line.
  EXPECT_EQ(run_command("echo ${BASH_VERSION:+bash}", "")["output"], "bash");
}

TEST_F(StartShellTest, WithTheShellUnsetOrEmptyCommandsRunThroughBinSh) {
  // canonical resolves /bin/sh through any links, because /proc/$$/exe names the real program
  // file.
  const std::string system_shell = fs::canonical("/bin/sh").string();
  for (std::optional<std::string> unset_or_empty : {std::optional<std::string>(), std::optional<std::string>("")}) {
    terminal::set_shell(unset_or_empty);
    // $$ is the running shell's own process, so its exe link shows which program ran the line, for
    // both the unset and the empty value.
    EXPECT_EQ(run_command("readlink /proc/$$/exe", "")["output"], system_shell);
  }
}

TEST_F(StartShellTest, AShellThatDoesNotExistShowsOnlyWhenACommandRuns) {
  set_operating_system_name_for_testing("Linux");
  set_shell_setting("no-such-shell-quorvel");
  fs::create_directories(work_ + "/sub");
  // startshell does not check that the named shell exists; it only builds /bin/<setting> and moves
  // the folder.
  EXPECT_EQ(startshell(work_ + "/sub"), nullptr);
  EXPECT_EQ(terminal::shell(), "/bin/no-such-shell-quorvel");
  EXPECT_EQ(terminal::get_cwd(), work_ + "/sub");
  // A bare cd succeeds and prints the new folder even though this shell cannot start, while an
  // ordinary command throws.
  EXPECT_EQ(run_command("cd ..", ""), (json{{"ok", true}, {"output", work_}}));
  EXPECT_THROW(run_command("echo hi", ""), std::exception);
}

TEST_F(StartShellTest, AnUnreadableSettingFailsTheCallAndChangesNothing) {
  set_operating_system_name_for_testing("Linux");
  fs::create_directories(work_ + "/sub");
  const std::string settings = home_.paths().DAFOLDER + "/settings.json";
  // A Shell value that is not text, a missing key, a missing terminal group and broken JSON must
  // each make startshell throw.
  const std::pair<const char*, std::string> cases[] = {
      {"setting not text", R"({"app": {"log": "all"}, "terminal": {"Shell": 5}})"},
      {"no Shell key", R"({"app": {"log": "all"}, "terminal": {}})"},
      {"no terminal group", R"({"app": {"log": "all"}})"},
      {"not JSON", "{"},
  };
  for (const auto& [name, content] : cases) {
    SCOPED_TRACE(name);
    write_file(settings, content);
    // The shell is set before each case so that the check afterwards can show it was left
    // untouched.
    terminal::set_shell("/bin/before");
    EXPECT_THROW(startshell(work_ + "/sub"), std::exception);
    EXPECT_EQ(terminal::shell(), "/bin/before");
    // The folder also stays at the fixture's work folder, so a failed read moves nothing.
    EXPECT_EQ(terminal::get_cwd(), work_);
  }
  // A settings file that is missing altogether fails in the same way.
  fs::remove(settings);
  EXPECT_THROW(startshell(work_ + "/sub"), std::exception);
  EXPECT_EQ(terminal::shell(), "/bin/before");
  EXPECT_EQ(terminal::get_cwd(), work_);
}

}  // namespace
}  // namespace quorvel::testing
