/*
 * Tests how calls are dispatched. Unknown class or command names throw CallError and log nothing,
 * while a wrong argument count answers 3 with a Python-style message and a matching "dywrwm" log
 * entry. Also checks that an operation built with operation_with_more passes its further arguments
 * on to the command.
 */
#include "notes_fixture.h"

namespace quorvel::notes::testing {
namespace {

using quorvel::testing::write_file;

TEST_F(NotesTest, UnknownClassesAndCommandsFailTheCallWithoutAnEntry) {
  write_file(note_path("n"), "");
  // Class and command names are case-sensitive.
  EXPECT_THROW(run("Note", "pull", {"n", "x"}), CallError);
  EXPECT_THROW(run("note", "Pull", {"n", "x"}), CallError);
  EXPECT_THROW(run("note", "missing", {}), CallError);
  // The sys class has no pull command.
  EXPECT_THROW(run("sys", "pull", {"n"}), CallError);
  // A class given as a number is not a known class either.
  EXPECT_THROW(idecmds(1, "pull", {"n", "x"}), CallError);
  EXPECT_TRUE(home.log_lines().empty());
}

// One bad call: its class, command, arguments and the message it must answer.
struct CountCase {
  const char* inner;
  const char* method;
  Arguments args;
  const char* failure;
};

TEST_F(NotesTest, AWrongArgumentCountAnswersThreeAndWritesDywrwm) {
  write_file(note_path("n"), "- name: x\n  content: y\n");
  const CountCase cases[] = {
      {"note", "pull", {"n"}, "pull() missing 1 required positional argument: 'note'"},
      {"note", "push", {}, "push() missing 3 required positional arguments: 'file', 'note', and 'val'"},
      {"dict", "clear", {}, "clear() missing 2 required positional arguments: 'file' and 'word'"},
      {"note", "clear", {"n", "x", "y"}, "clear() takes 2 positional arguments but 3 were given"},
      {"dict", "pull", {"a", "b"}, "pull() takes 1 positional argument but 2 were given"},
      {"sys", "clossApp", {"now"}, "clossApp() takes 0 positional arguments but 1 was given"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure);
    EXPECT_EQ(run(c.inner, c.method, c.args), json({{"success", 3}, {"e", c.failure}}));
    const auto entries = entries_with("dywrwm");
    ASSERT_FALSE(entries.empty());
    // After the number is stripped, the entry holds the message between the dywrwm head and a
    // False tail.
    EXPECT_EQ(unnumbered(entries.back()), std::string(" $py $dywrwm  $") + c.failure + " $False");
  }
  // Exactly one entry per case.
  EXPECT_EQ(entries_with("dywrwm").size(), std::size(cases));
  // No command ran, so no note-pull entry was written and the file is unchanged.
  EXPECT_TRUE(entries_with("HJFBDSUFGYKF").empty());
  EXPECT_EQ(quorvel::testing::read_file(note_path("n")), "- name: x\n  content: y\n");
}

TEST_F(NotesTest, TheBridgePassesFurtherArgumentsOnToTheCommand) {
  write_file(note_path("n"), "- name: x\n  content: y\n");
  // The bridge names inner and method, and every further argument goes on to the command.
  const Operation op = operation_with_more("idecmds", idecmds, {"inner", "method"});
  EXPECT_EQ(call_operation(op, {"note", "pull", "n", "x"}), json({{"success", 1}, {"a", {"x"}}, {"b", {"y"}}}));
  // Too few named arguments to the bridge throws CallError instead of answering 3.
  EXPECT_THROW(call_operation(op, {"note"}), CallError);
}

}  // namespace
}  // namespace quorvel::notes::testing
