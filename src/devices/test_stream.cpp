#include "devices/test_stream.h"

#include "common/page_calls.h"
#include "devices/sequence.h"

namespace quorvel::devices {

json test() {
  for (int pass = 0; pass < kTestPasses; ++pass) {
    // Both numbers are drawn before either line goes out.
    const std::string output = numbered_line(next_id(), "Test output");
    const std::string fail = numbered_line(next_id(), "Test fail");
    page::Out(output);
    page::Out_error(fail);
  }
  return nullptr;
}

}  // namespace quorvel::devices
