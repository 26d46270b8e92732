/*
 * Tests run_command with ordinary commands. Standard output and standard error come back merged
 * and trimmed, ok is true only for status zero, and the command runs in the terminal's virtual
 * folder with the host's environment and standard input. Output that is not UTF-8, arguments that
 * are not strings, a shell that cannot start and a folder that is gone all make the call throw.
 * Some cases also run the privileged path for comparison.
 */
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "common/failure.h"
#include "common/text.h"
#include "support/fake_programs.h"
#include "terminal/terminal.h"
#include "terminal_fixture.h"

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;
using terminal::run_command;

json reply(bool ok, const std::string& output) { return {{"ok", ok}, {"output", output}}; }

using RunCommandTest = TerminalTest;

TEST_F(RunCommandTest, RepliesTheMergedTrimmedOutputAndWhetherTheStatusWasZero) {
  // Output is merged in the order it was written, and a command killed by a signal keeps its
  // output, unlike the privileged path. The printf case shows that control characters at the ends
  // are trimmed and that a lone \r inside becomes a line break ("y\rz" gives "y\nz"). The
  // multi-byte sequences at the ends are removed while the double space inside stays. The
  // unmatched *.txt stays literal.
  const std::pair<const char*, json> cases[] = {
      {"echo out; echo err >&2; echo more", reply(true, "out\nerr\nmore")},
      {"echo partial; exit 3", reply(false, "partial")},
      {"echo gone; kill -9 $$", reply(false, "gone")},
      {"printf '\\n  x\\r\\ny\\rz\\r\\n\\n\\037\\t '", reply(true, "x\ny\nz")},
      {"printf '\\342\\200\\203inner  space\\342\\200\\250'", reply(true, "inner  space")},
      {"true", reply(true, "")},
      {"pwd", reply(true, work_)},
      {"echo *.txt | tr a-z A-Z", reply(true, "*.TXT")},
  };
  for (const auto& [command, expected] : cases) {
    SCOPED_TRACE(command);
    EXPECT_EQ(run_command(command, ""), expected);
  }
}

TEST_F(RunCommandTest, ACommandTheShellCannotFindFailsWithTheShellsOwnText) {
  json answer = run_command("no_such_command_quorvel", "");
  EXPECT_EQ(answer["ok"], false);
  EXPECT_NE(answer["output"].get<std::string>().find("no_such_command_quorvel: not found"), std::string::npos)
      << answer;
}

TEST_F(RunCommandTest, RunsInTheTerminalsFolderWithTheHostsEnvironment) {
  fs::create_directories(work_ + "/inner");
  write_file(work_ + "/inner/a.txt", "");
  // The variable is set in the test process, which the command inherits; the cd moves the virtual
  // folder, so ls lists inner.
  ScopedEnvironment probe("QUORVEL_PROBE", "from the host");
  ASSERT_TRUE(run_command("cd inner", "")["ok"]);
  EXPECT_EQ(run_command("echo $QUORVEL_PROBE; ls", ""), reply(true, "from the host\na.txt"));
}

TEST_F(RunCommandTest, GathersMegabytesOfOutput) {
  // 6000000 bytes of 'a', then the newline from echo, then "tail" from standard error, whose own
  // final line feed is trimmed.
  json answer = run_command("head -c 6000000 /dev/zero | tr '\\000' a; echo; echo tail >&2", "");
  EXPECT_EQ(answer["ok"], true);
  EXPECT_EQ(answer["output"], std::string(6000000, 'a') + "\ntail");
}

TEST_F(RunCommandTest, OutputThatIsNotUtf8FailsTheCall) {
  // The byte \377 never occurs in UTF-8, and both paths throw.
  EXPECT_THROW(run_command("printf 'a\\377b'", ""), DecodeError);
  EXPECT_THROW(run_command("sudo=1; printf 'a\\377b'", ""), DecodeError);
}

TEST_F(RunCommandTest, ArgumentsThatAreNotTextFailTheCall) {
  // Both the command and the password must be strings; numbers, null and arrays throw, even for a
  // cd.
  const std::pair<json, json> cases[] = {{5, ""}, {nullptr, ""}, {"echo hi", 5}, {"cd /", json::array()}};
  for (const auto& [cmd, password] : cases)
    EXPECT_THROW(run_command(cmd, password), std::invalid_argument) << cmd << " " << password;
}

// A missing program and a file without execute permission give errno-style messages naming the
// program. Folder changes still work because they start no shell, and set_virtual_cwd resets the
// folder before the next case.
TEST_F(RunCommandTest, AShellThatCannotStartFailsTheCallButFolderChangesStillWork) {
  fs::create_directories(work_ + "/sub");
  write_file(work_ + "/not-executable", "#!/bin/sh\n");
  const std::pair<std::string, std::string> cases[] = {
      {"/no/such/shell", "[Errno 2] No such file or directory: '/no/such/shell'"},
      {work_ + "/not-executable", "[Errno 13] Permission denied: '" + work_ + "/not-executable'"},
  };
  for (const auto& [program, message] : cases) {
    terminal::set_shell(program);
    for (const char* command : {"echo hi", "sudo=1; echo hi"}) {
      try {
        run_command(command, "");
        ADD_FAILURE() << command << " ran through " << program;
      } catch (const OsError& failure) {
        EXPECT_EQ(failure_text(failure), message);
      }
    }
    EXPECT_EQ(run_command("cd sub", ""), reply(true, work_ + "/sub"));
    terminal::set_virtual_cwd(work_);
  }
}

TEST_F(RunCommandTest, AWorkingFolderThatIsGoneFailsTheCallNamingIt) {
  // The call throws an OsError naming the removed folder, and the virtual folder keeps that name
  // afterwards.
  const std::string gone = work_ + "/gone";
  fs::create_directories(gone);
  terminal::set_virtual_cwd(gone);
  fs::remove(gone);
  try {
    run_command("echo hi", "");
    ADD_FAILURE() << "ran in a removed folder";
  } catch (const OsError& failure) {
    EXPECT_EQ(failure_text(failure), "[Errno 2] No such file or directory: '" + gone + "'");
  }
  EXPECT_EQ(terminal::virtual_cwd(), gone);
}

// The host's own standard input, for the length of a test.
class HostInput {
 public:
  // saved_ keeps the real standard input for the destructor. The bytes are written before any
  // reader runs, so they must fit in the pipe. The write end is closed so that a reader gets end
  // of file after them.
  explicit HostInput(const std::string& bytes) : saved_(::dup(STDIN_FILENO)) {
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    EXPECT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(ends[1]);
    ::dup2(ends[0], STDIN_FILENO);
    ::close(ends[0]);
  }
  ~HostInput() {
    ::dup2(saved_, STDIN_FILENO);
    ::close(saved_);
  }

 private:
  int saved_;
};

TEST_F(RunCommandTest, AnOrdinaryCommandReadsTheHostsStandardInput) {
  HostInput input("typed by the user\n");
  // The command reads the line placed on the host's standard input, and the empty password plays
  // no part.
  EXPECT_EQ(run_command("read line; echo \"got: $line\"", ""), reply(true, "got: typed by the user"));
}

TEST_F(RunCommandTest, TheProcessInheritsNoDescriptorBeyondTheStandardStreams) {
  const std::string file = work_ + "/held-open";
  write_file(file, "");
  // The probe checks /proc/$$/fd in the shell, so "closed" means the descriptor did not survive
  // into the command.
  int held = ::open(file.c_str(), O_RDONLY);  // deliberately without O_CLOEXEC
  ASSERT_GE(held, 0);
  const std::string probe = "test -e /proc/$$/fd/" + std::to_string(held) + " && echo inherited || echo closed";
  EXPECT_EQ(run_command(probe, ""), reply(true, "closed"));
  EXPECT_EQ(run_command("sudo=1; " + probe, ""), reply(true, "closed"));
  ::close(held);
}

}  // namespace
}  // namespace quorvel::testing
