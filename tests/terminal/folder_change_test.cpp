/*
 * Tests how run_command handles text of the form "cd <path>". The path is read literally, relative
 * to the virtual folder or to HOME through ~, and is accepted only when it names an existing
 * folder; a refusal leaves the folder unchanged. Other spellings go through the shell. The fixture
 * creates nested folders, a folder with a space, a plain file and a symlink under work_, and
 * points HOME at the temporary home.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/fake_programs.h"
#include "terminal/folder_change.h"
#include "terminal/terminal.h"
#include "terminal_fixture.h"

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;
using terminal::get_cwd;
using terminal::run_command;

class FolderChangeTest : public TerminalTest {
 protected:
  FolderChangeTest() {
    fs::create_directories(work_ + "/sub/deeper");
    fs::create_directories(work_ + "/with space");
    write_file(work_ + "/plain.txt", "text");
    fs::create_directory_symlink(work_ + "/sub", work_ + "/link_to_sub");
  }
  // Declared in the derived class, so HOME is set after the base fixture is built and put back
  // before the base is torn down.
  ScopedEnvironment home_variable_{"HOME", home_.home()};
};

struct FolderCase {
  const char* command;
  bool ok;
  std::string output;  // with {work} and {home} filled in
};

// Replaces every occurrence of each token, resuming after the inserted value. With work "/tmp/w",
// "cd {work}/sub" becomes "cd /tmp/w/sub".
std::string filled(std::string text, const std::string& work, const std::string& home) {
  for (auto [token, value] : {std::pair<std::string, std::string>{"{work}", work}, {"{home}", home}}) {
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
      text.replace(at, token.size(), value);
  }
  return text;
}

TEST_F(FolderChangeTest, FollowsTheTextAfterCdAsAPathWithoutShellSyntax) {
  fs::create_directories(home_.home() + "/projects");
  // Successes show spaces inside the path kept, spaces at the ends dropped, and a symlink's own
  // name kept rather than resolved. Failures show that quotes, && and $HOME are not interpreted,
  // and the message names the joined path before normalising, as "sub/../nosuch/.." shows.
  const FolderCase cases[] = {
      {"cd sub", true, "{work}/sub"},
      {"cd    sub/deeper   ", true, "{work}/sub/deeper"},
      {"cd with space", true, "{work}/with space"},
      {"cd sub/../sub/./deeper//", true, "{work}/sub/deeper"},
      {"cd link_to_sub", true, "{work}/link_to_sub"},
      {"cd {work}/sub", true, "{work}/sub"},
      {"cd ~", true, "{home}"},
      {"cd ~/projects", true, "{home}/projects"},
      {"cd    ", true, "{work}"},
      {"cd nosuch", false, "No such directory: {work}/nosuch"},
      {"cd plain.txt", false, "No such directory: {work}/plain.txt"},
      {"cd sub/../nosuch/..", false, "No such directory: {work}/sub/../nosuch/.."},
      {"cd \"sub\"", false, "No such directory: {work}/\"sub\""},
      {"cd sub && echo hi", false, "No such directory: {work}/sub && echo hi"},
      {"cd $HOME", false, "No such directory: {work}/$HOME"},
      {"cd ~/nosuch", false, "No such directory: {home}/nosuch"},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.command);
    // Each case starts from work_, because a successful case moves the folder.
    terminal::set_virtual_cwd(work_);
    const std::string expected = filled(c.output, work_, home_.home());
    EXPECT_EQ(run_command(filled(c.command, work_, home_.home()), ""), (json{{"ok", c.ok}, {"output", expected}}));
    EXPECT_EQ(get_cwd(), c.ok ? expected : work_);
  }
}

TEST_F(FolderChangeTest, ParentOfTheRootFolderIsTheRootFolder) {
  terminal::set_virtual_cwd("/");
  EXPECT_EQ(run_command("cd ..", ""), (json{{"ok", true}, {"output", "/"}}));
  EXPECT_EQ(get_cwd(), "/");
}

TEST_F(FolderChangeTest, NormalisesPathsAsText) {
  // Empty segments and trailing slashes are dropped, and ".." above the root stays at the root, so
  // "/a/b/..//../../c/." gives "/c".
  const std::pair<const char*, const char*> cases[] = {
      {"/", "/"},          {"//a//b/", "/a/b"}, {"/a/./b/../c", "/a/c"},
      {"/..", "/"},        {"/a/b/../..", "/"}, {"/a/b/..//../../c/.", "/c"},
  };
  for (auto [path, expected] : cases) EXPECT_EQ(terminal::normalised_path(path), expected) << path;
}

// These are no folder changes: they run through the shell, and whatever
// folder change happens inside ends with the shell.
TEST_F(FolderChangeTest, OtherSpellingsOfCdRunThroughTheShell) {
  // A bare "cd", a leading space, a tab or upper case all go to the shell; "CD sub" fails there.
  const std::pair<const char*, bool> cases[] = {
      {"cd", true}, {" cd sub", true}, {"cd\tsub", true}, {"CD sub", false},
  };
  for (auto [command, ok] : cases) {
    SCOPED_TRACE(command);
    json reply = run_command(command, "");
    EXPECT_EQ(reply["ok"], ok);
    EXPECT_EQ(get_cwd(), work_);
  }
  // A cd inside the shell lasts only for the rest of that command, as pwd shows, and the
  // terminal's folder stays the same.
  EXPECT_EQ(run_command("cd\tsub; pwd", ""), (json{{"ok", true}, {"output", work_ + "/sub"}}));
  EXPECT_EQ(get_cwd(), work_);
}

TEST_F(FolderChangeTest, KeepsARemovedWorkingFolderUntilAChangeIsAccepted) {
  // Once the folder is gone, "cd .." is refused because the path runs through the removed folder,
  // while an absolute path is still accepted.
  ASSERT_TRUE(run_command("cd sub/deeper", "")["ok"]);
  fs::remove(work_ + "/sub/deeper");
  EXPECT_EQ(get_cwd(), work_ + "/sub/deeper");
  EXPECT_EQ(run_command("cd ..", "")["ok"], false);
  EXPECT_EQ(run_command("cd " + work_, "")["ok"], true);
  EXPECT_EQ(get_cwd(), work_);
}

}  // namespace
}  // namespace quorvel::testing
