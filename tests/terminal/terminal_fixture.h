#pragma once
// A terminal that starts in a fresh work folder, with the shell unset, in a
// temporary home; the terminal's shared values are put back afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "common/system_info.h"
#include "support/temp_home.h"
#include "terminal/terminal_state.h"

namespace quorvel::testing {

class TerminalTest : public ::testing::Test {
 protected:
  TerminalTest() : work_(home_.scratch("work")) {
    std::filesystem::create_directories(work_);
    terminal::set_virtual_cwd(work_);
    terminal::set_shell(std::nullopt);
  }
  ~TerminalTest() override {
    terminal::set_virtual_cwd(former_cwd_);
    terminal::set_shell(former_shell_);
    set_operating_system_name_for_testing(std::nullopt);
  }

  std::string former_cwd_ = terminal::virtual_cwd();
  std::optional<std::string> former_shell_ = terminal::shell();
  TempHome home_;
  std::string work_;
};

}  // namespace quorvel::testing
