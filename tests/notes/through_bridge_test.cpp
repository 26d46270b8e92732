// The note and dictionary operations as the page reaches them: through the
// real host's bridge.
#include <gtest/gtest.h>

#include "support/host_process.h"
#include "support/temp_home.h"

namespace quorvel::testing {
namespace {

// Members are built in declaration order, so the home exists before the host starts on it, and the
// host exists before the page client is given it.
class NotesThroughTheBridge : public ::testing::Test {
 protected:
  TempHome home;
  HostProcess host{home.home()};
  BridgeClient page{host};
};

TEST_F(NotesThroughTheBridge, OperationsAndCommandsAnswerInTheirShapes) {
  EXPECT_EQ(page.value("newDict", {"d"}), (json{{"success", true}}));
  EXPECT_EQ(page.value("saveDict", {"d", ""}), (json{{"success", true}}));
  // Commands reached through idecmds answer with a numeric success plus the fields a and b, unlike
  // the operations' boolean success.
  EXPECT_EQ(page.value("idecmds", {"dict", "push", "d", "print()", "to output"}),
            (json{{"success", 1}, {"a", ""}, {"b", nullptr}}));
  EXPECT_EQ(page.value("idecmds", {"dict", "pull", "d"}),
            (json{{"success", 1}, {"a", {{"print()", "to output"}}}, {"b", nullptr}}));
  EXPECT_EQ(page.value("listDict"),
            (json{{"success", true}, {"Dict", {{{"name", "d"}, {"path", home.paths().DFOLDER + "/d"}}}}}));
  EXPECT_EQ(page.value("newNote", {""}), (json{{"success", false}, {"error", "No file name provided"}}));
  EXPECT_EQ(page.value("idecmds", {"note", "pull", "absent", "x"}), (json{{"success", 2}}));
  // The command group is matched with its case, so Note fails at the bridge itself, seen as ok
  // false in the full envelope that call returns.
  EXPECT_EQ(page.call("idecmds", {"Note", "pull", "absent", "x"})["ok"], false);
  // A group alone, without a method, is refused the same way.
  EXPECT_EQ(page.call("idecmds", {"note"})["ok"], false);
  EXPECT_EQ(page.value("listNotes"), (json{{"success", true}, {"Notes", json::array()}}));
}

TEST_F(NotesThroughTheBridge, ClossAppWithAnArgumentKeepsTheHostRunning) {
  // An extra argument makes clossApp fail with success 3 and the message under e; the listNotes
  // call after it shows the host still answers.
  EXPECT_EQ(page.value("idecmds", {"sys", "clossApp", "now"}),
            (json{{"success", 3}, {"e", "clossApp() takes 0 positional arguments but 1 was given"}}));
  EXPECT_EQ(page.value("listNotes")["success"], true);
  // With a zero wait, -1 means the host has not exited.
  EXPECT_EQ(host.wait_for_exit(0), -1);
}

TEST_F(NotesThroughTheBridge, ClossAppClosesThePageWindowAndEndsTheHostWithZero) {
  // No reply comes: the host ends inside the call.
  page.send_text(json{{"id", 900}, {"op", "idecmds"}, {"args", {"sys", "clossApp"}}}.dump());
  // The page is told to close its window before the host exits with status 0.
  ASSERT_TRUE(page.wait_for_page_calls(1));
  EXPECT_EQ(page.page_calls().front(), (json{{"fn", "closewindow"}, {"args", json::array()}}));
  EXPECT_EQ(host.wait_for_exit(10000), 0);
}

}  // namespace
}  // namespace quorvel::testing
