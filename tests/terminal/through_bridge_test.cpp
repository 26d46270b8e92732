// The terminal operations as the page reaches them, in a real host.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/host_process.h"
#include "support/temp_home.h"

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

TEST(TerminalThroughTheBridge, StartsInTheHostsFolderAndMovesOnlyByFolderChanges) {
  TempHome home;
  const std::string start = home.scratch("started here");
  fs::create_directories(start + "/project");
  // The host runs with SHELL set to bash and starts in a folder whose name holds a space; the
  // terminal's first folder comes from that working folder.
  HostProcess host(home.home(), {.environment = {{"SHELL", "/bin/bash"}}, .working_folder = start});
  BridgeClient page(host);

  EXPECT_EQ(page.value("get_cwd"), start);
  EXPECT_EQ(page.value("run_command", {"readlink /proc/$$/exe"}),
            (json{{"ok", true}, {"output", fs::canonical("/bin/sh").string()}}));  // no shell chosen yet
  EXPECT_EQ(page.value("run_command", {"cd project"}), (json{{"ok", true}, {"output", start + "/project"}}));
  // A non-zero exit status gives ok false, and the text written to standard error is included in
  // the output.
  EXPECT_EQ(page.value("run_command", {"pwd; echo oops >&2; exit 4"}),
            (json{{"ok", false}, {"output", start + "/project\noops"}}));
  // The second argument is fed to the command's standard input, and only its length, 7, is echoed
  // back.
  EXPECT_EQ(page.value("run_command", {"sudo=1; read secret; echo \"${#secret}\"", "hunter2"}),
            (json{{"ok", true}, {"output", "7"}}));

  EXPECT_EQ(page.value("startshell", {start}), nullptr);
  EXPECT_EQ(page.value("get_cwd"), start);
  EXPECT_EQ(page.value("run_command", {"echo ${BASH_VERSION:+bash}"}), (json{{"ok", true}, {"output", "bash"}}));
  EXPECT_TRUE(home.log_lines().back().ends_with(" $py $SHELL  $/bin/bash $False"));

  // A command that is not text gives ok false, read through call rather than value, and leaves the
  // folder as it was.
  EXPECT_EQ(page.call("run_command", {42})["ok"], false);
  EXPECT_EQ(page.value("get_cwd"), start);
}

}  // namespace
}  // namespace quorvel::testing
