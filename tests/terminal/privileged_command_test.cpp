/*
 * Tests commands whose text begins with "sudo": the password and a line feed are written to the
 * command's standard input, and the reply carries standard output on success and standard error on
 * failure. The fixture puts a fake sudo on PATH. It reads one line, refuses anything but "right"
 * with an error message, drops its first argument and runs the rest, after writing a note to
 * standard error that a successful reply must not contain.
 */
#include <filesystem>

#include "support/fake_programs.h"
#include "terminal/terminal.h"
#include "terminal_fixture.h"

namespace quorvel::testing {
namespace {

using terminal::run_command;

json reply(bool ok, const std::string& output) { return {{"ok", ok}, {"output", output}}; }

class PrivilegedCommandTest : public TerminalTest {
 protected:
  // A sudo that wants "right" on its input, as sudo -S does.
  PrivilegedCommandTest() {
    programs_.add("sudo",
                  "IFS= read -r password\n"
                  "if [ \"$password\" != right ]; then echo 'Sorry, try again.' >&2; exit 1; fi\n"
                  "shift\n"
                  "echo 'a note on standard error' >&2\n"
                  "exec \"$@\"");
  }
  // home_ belongs to the base fixture and is built first, and programs_ is built before the
  // constructor body calls add.
  FakePrograms programs_{home_.scratch("bin")};
};

TEST_F(PrivilegedCommandTest, WritesThePasswordAndALineFeedToTheCommandsInput) {
  EXPECT_EQ(run_command("sudo -S echo done", "right"), reply(true, "done"));
  // The fake exits 1 for a wrong password, so the reply holds only its standard error.
  EXPECT_EQ(run_command("sudo -S echo done", "wrong"), reply(false, "Sorry, try again."));
  // "sudo=1; ..." also counts as privileged, and the result shows that the password reaches the
  // command without trimming.
  EXPECT_EQ(run_command("sudo=1; IFS= read -r line; printf '[%s]' \"$line\"", " spaced out "),
            reply(true, "[ spaced out ]"));
}

TEST_F(PrivilegedCommandTest, RepliesStandardOutputOnSuccessAndStandardErrorOnFailure) {
  // On success standard error is dropped; on failure standard output is dropped, so a command
  // killed by a signal replies with empty output.
  const std::pair<const char*, json> cases[] = {
      {"sudo=1; echo out; echo err >&2", reply(true, "out")},
      {"sudo=1; echo out; echo err >&2; exit 2", reply(false, "err")},
      {"sudo=1; echo out; kill -9 $$", reply(false, "")},
  };
  for (const auto& [command, expected] : cases) EXPECT_EQ(run_command(command, ""), expected) << command;
}

TEST_F(PrivilegedCommandTest, AnyTextBeginningWithSudoIsPrivilegedEvenWithoutASpace) {
  // The text goes to the shell, which cannot find the program, and because the status is non-zero
  // its message is the reply.
  json answer = run_command("sudoers_quorvel_missing", "");
  EXPECT_EQ(answer["ok"], false);
  EXPECT_NE(answer["output"].get<std::string>().find("sudoers_quorvel_missing: not found"), std::string::npos)
      << answer;
  EXPECT_EQ(run_command("sudoX=1; read line; echo \"$line\"", "typed"), reply(true, "typed"));
}

TEST_F(PrivilegedCommandTest, TheHostKeepsNoTraceOfThePassword) {
  // Neither reply contains the password, and the event log stays empty.
  json answer = run_command("sudo -S true", "right");
  EXPECT_EQ(answer, reply(true, ""));
  answer = run_command("sudo -S true", "right-but-wrong");
  EXPECT_EQ(answer["output"].get<std::string>().find("right"), std::string::npos);
  EXPECT_TRUE(home_.log_lines().empty());
}

TEST_F(PrivilegedCommandTest, ACommandThatNeverReadsItsInputIsNoFailure) {
  // A 1 MiB password is more than the pipe holds, so writing it must not block or fail when the
  // command exits without reading.
  const std::string long_password(1 << 20, 'p');  // more than a pipe holds
  EXPECT_EQ(run_command("sudo=1; echo ignored the input", long_password), reply(true, "ignored the input"));
  // This command closes its input first, so the write meets a pipe with no reader.
  EXPECT_EQ(run_command("sudo=1; exec 0<&-; sleep 0.1; echo closed it", long_password), reply(true, "closed it"));
}

// A reader that drained one pipe before the other would stall this command:
// it fills standard error while standard output is still open, and the reverse.
TEST_F(PrivilegedCommandTest, ReadsBothOutputsAtOnce) {
  // Each output gets 10 rounds of 300000 bytes, which is 3000000 bytes in all.
  const char* command =
      "sudo=1; for i in 1 2 3 4 5 6 7 8 9 10; do "
      "head -c 300000 /dev/zero | tr '\\000' o; head -c 300000 /dev/zero | tr '\\000' e >&2; done";
  EXPECT_EQ(run_command(command, ""), reply(true, std::string(3000000, 'o')));
  EXPECT_EQ(run_command(std::string(command) + "; exit 1", ""), reply(false, std::string(3000000, 'e')));
}

}  // namespace
}  // namespace quorvel::testing
