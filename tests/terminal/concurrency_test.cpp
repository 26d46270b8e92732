#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "terminal/terminal.h"
#include "terminal_fixture.h"

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;
using terminal::get_cwd;
using terminal::run_command;

// Waits (bounded, so a fault fails instead of hanging) until count files exist.
bool wait_for_files(const std::string& folder, size_t count) {
  for (int tries = 0; tries < 6000; ++tries) {
    size_t present = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++present;
    if (present >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

using ConcurrencyTest = TerminalTest;

// Twenty commands that each wait for a release file are all running at the
// same moment, and meanwhile get_cwd and folder changes answer; each command
// keeps the folder it started in.
TEST_F(ConcurrencyTest, CommandsRunSideBySideWhileTheTerminalAnswers) {
  const std::string started = home_.scratch("started"), release = home_.scratch("release");
  fs::create_directories(started);
  fs::create_directories(work_ + "/elsewhere");
  constexpr int kCommands = 20;
  std::vector<json> replies(kCommands);
  std::vector<std::thread> callers;
  for (int i = 0; i < kCommands; ++i) {
    callers.emplace_back([&, i] {
      const std::string command = "touch " + started + "/" + std::to_string(i) + "; while [ ! -e " + release +
                                  " ]; do sleep 0.02; done; echo " + std::to_string(i) + " in $(pwd)";
      replies[i] = i % 2 ? run_command(command, "") : run_command("sudo=1; " + command, "");
    });
  }
  const bool all_started = wait_for_files(started, kCommands);
  EXPECT_TRUE(all_started);
  EXPECT_EQ(get_cwd(), work_);
  EXPECT_EQ(run_command("cd elsewhere", "")["ok"], true);
  EXPECT_EQ(get_cwd(), work_ + "/elsewhere");
  write_file(release, "");
  for (std::thread& caller : callers) caller.join();
  for (int i = 0; i < kCommands; ++i)
    EXPECT_EQ(replies[i], (json{{"ok", true}, {"output", std::to_string(i) + " in " + work_}}));
}

}  // namespace
}  // namespace quorvel::testing
