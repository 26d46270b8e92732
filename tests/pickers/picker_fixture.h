#pragma once
// Pickers on a stand-in system: the system name is set by the test, the only
// programs on PATH are the fake ones the test adds, and the console is a pair
// of string streams.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "common/system_info.h"
#include "pickers/console.h"
#include "support/fake_programs.h"
#include "support/temp_home.h"

namespace quorvel::testing {

class PickerTest : public ::testing::Test {
 protected:
  explicit PickerTest(const char* system = "Linux") {
    set_operating_system_name_for_testing(system);
    pickers::set_console_for_testing(&typed_, &printed_);
  }
  ~PickerTest() override {
    pickers::set_console_for_testing(nullptr, nullptr);
    set_operating_system_name_for_testing(std::nullopt);
  }

  // A fake program that answers with output (printf format) and status, and
  // writes noise on standard error that must never show.
  void add_answering(const std::string& name, const std::string& output, int status = 0) const {
    programs_.add(name, "printf '" + output + "'\necho 'diagnostic noise' >&2\nexit " + std::to_string(status));
  }
  void type(const std::string& lines) { typed_.str(lines); }
  std::string printed() const { return printed_.str(); }

  TempHome home_;
  FakePrograms programs_{home_.scratch("bin"), true};
  std::istringstream typed_;
  std::ostringstream printed_;
};

}  // namespace quorvel::testing
