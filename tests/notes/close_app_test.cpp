// clossApp ends the process: each check runs in a child process of its own.
#include <cstdio>

#include "common/page_calls.h"
#include "notes_fixture.h"

namespace quorvel::notes::testing {
namespace {

// Page calls and flushes are reported on stderr, which the death test reads.
void report_page_traffic() {
  page::set_sink([](std::string_view function, const json& args) {
    std::fprintf(stderr, "page call %.*s %s\n", static_cast<int>(function.size()), function.data(),
                 args.dump().c_str());
  });
  page::set_flusher([](std::chrono::milliseconds bound) {
    std::fprintf(stderr, "flushed within %lld ms\n", static_cast<long long>(bound.count()));
  });
}

TEST_F(NotesTest, ClossAppSendsClosewindowFlushesAndExitsWithZero) {
  EXPECT_EXIT(
      {
        report_page_traffic();
        run("sys", "clossApp");
      },
      ::testing::ExitedWithCode(0), "page call closewindow \\[\\]\nflushed within 500 ms\n");
}

TEST_F(NotesTest, ClossAppWithAnArgumentKeepsTheHostRunning) {
  report_page_traffic();
  EXPECT_EQ(run("sys", "clossApp", {1})["success"], 3);
  EXPECT_EQ(entries_with("dywrwm").size(), 1u);
  page::set_sink(nullptr);
  page::set_flusher(nullptr);
}

}  // namespace
}  // namespace quorvel::notes::testing
