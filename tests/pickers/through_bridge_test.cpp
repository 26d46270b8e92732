// The picker operations as the page reaches them, in a real host whose
// search path holds only the fake picker programs a test puts there.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/fake_programs.h"
#include "support/host_process.h"
#include "support/temp_home.h"

namespace quorvel::testing {
namespace {

class PickersThroughTheBridge : public ::testing::Test {
 protected:
  // The folder is created up front, so PATH names an existing folder even in tests that add no
  // program.
  PickersThroughTheBridge() { std::filesystem::create_directories(programs_); }
  HostProcess::Options options() const {
    HostProcess::Options options;
    options.environment["PATH"] = programs_;
    return options;
  }
  TempHome home_;
  std::string programs_ = home_.scratch("bin");
};

TEST_F(PickersThroughTheBridge, TheFolderPickedWithZenityIsRemembered) {
  write_file(programs_ + "/zenity", "#!/bin/sh\nprintf '/home/u/project\\n'\n");
  // The script needs the executable bit to be found and run from PATH.
  std::filesystem::permissions(programs_ + "/zenity", std::filesystem::perms(0755));
  HostProcess host(home_.home(), options());
  BridgeClient page(host);
  EXPECT_EQ(page.value("openFolder"), (json{{"success", true}, {"path", "/home/u/project"}}));
  // The folder stored by openFolder is what getLastWorkspace reads back in the same host.
  EXPECT_EQ(page.value("getLastWorkspace"), "/home/u/project");
}

TEST_F(PickersThroughTheBridge, WithoutPickerProgramsTheHostAsksOnItsConsole) {
  HostProcess host(home_.home(), options());
  BridgeClient page(host);
  // The typed path has spaces at both ends; the reply drops them but keeps the inner space.
  host.write_standard_input("  /typed/at the console \n");
  EXPECT_EQ(page.value("openFolder"), (json{{"success", true}, {"path", "/typed/at the console"}}));
  // The prompt follows the host's startup output, whose last line ends with the img folder.
  EXPECT_TRUE(host.standard_output().ends_with("/web/img\nNo native dialog available. Please enter folder path:\n"))
      << host.standard_output();

  // With input closed, openFile puts the failure in its value. displayPic instead fails the call
  // itself, so its reply has ok false.
  host.close_standard_input();
  EXPECT_EQ(page.value("openFile"), (json{{"success", false}, {"message", "EOF when reading a line"}}));
  EXPECT_EQ(page.call("displayPic")["ok"], false);
}

}  // namespace
}  // namespace quorvel::testing
