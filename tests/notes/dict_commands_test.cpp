/*
 * Tests the dict commands pull, push, clear, clearAll and delete on YAML mapping files. Replies
 * carry success 1 when done (pull adds a and b), 2 for a missing file, 3 for a failure, and 4 when
 * there is nothing to change. A template file made by newDict reads as a single text, which pull
 * returns but the item commands refuse.
 */
#include "notes/note_files.h"
#include "notes/yaml_document.h"
#include "notes_fixture.h"

namespace quorvel::notes::testing {
namespace {

using quorvel::testing::exists;
using quorvel::testing::read_file;
using quorvel::testing::write_file;

TEST_F(NotesTest, DictPullOfAnEmptyFileIsAnEmptyMapping) {
  write_file(dict_path("d"), "");
  // An empty file pulls as an empty mapping with b null, while an absent file answers 2 alone.
  EXPECT_EQ(run("dict", "pull", {"d"}), json({{"success", 1}, {"a", json::object()}, {"b", nullptr}}));
  EXPECT_EQ(run("dict", "pull", {"absent"}), json({{"success", 2}}));
}

TEST_F(NotesTest, DictPullReadsTheTemplateAsOneText) {
  newDict("t");
  EXPECT_EQ(run("dict", "pull", {"t"}),
            json({{"success", 1},
                  {"a", "Use the syntax function() | description to make your dictionaries then insert them for "
                        "example print() | to output then you can use notes.info(t) to get the dicts"},
                  {"b", nullptr}}));
}

TEST_F(NotesTest, DictPushAddsAtTheEndAndReplacesInPlace) {
  write_file(dict_path("d"), "");
  EXPECT_EQ(run("dict", "push", {"d", "zeta", "last letter"}), kDone);
  EXPECT_EQ(run("dict", "push", {"d", "alpha", "first letter"}), kDone);
  EXPECT_EQ(run("dict", "push", {"d", "zeta", "renamed"}), kDone);
  // A new word is added at the end, while an existing word keeps its place and takes the new
  // description.
  EXPECT_EQ(read_file(dict_path("d")), "zeta: renamed\nalpha: first letter\n");
  // The dump compares the key order too, not just the contents.
  EXPECT_EQ(run("dict", "pull", {"d"})["a"].dump(), R"({"zeta":"renamed","alpha":"first letter"})");
}

TEST_F(NotesTest, DictPushOnANonMappingFailsAndKeepsTheFile) {
  newDict("t");
  const std::string before = read_file(dict_path("t"));
  // The template is text, not a mapping, so push answers 3, leaves the file, and writes no
  // note-pull entry.
  EXPECT_EQ(run("dict", "push", {"t", "w", "d"})["success"], 3);
  EXPECT_EQ(read_file(dict_path("t")), before);
  EXPECT_TRUE(entries_with("HJFBDSUFGYKF").empty());
}

TEST_F(NotesTest, DictClearBlanksTheDescriptionAndKeepsTheWord) {
  write_file(dict_path("d"), "a: one\nb: two\nc: null\n");
  EXPECT_EQ(run("dict", "clear", {"d", "a"}), kDone);
  // A null description is also blanked to "".
  EXPECT_EQ(run("dict", "clear", {"d", "c"}), kDone);
  EXPECT_EQ(run("dict", "pull", {"d"})["a"], json({{"a", ""}, {"b", "two"}, {"c", ""}}));
}

TEST_F(NotesTest, DictClearWithNothingToBlankAnswersFourAndKeepsTheFile) {
  // The comment shows that a clear with nothing to blank leaves the file byte for byte; an
  // already-empty description counts as nothing.
  const std::string text = "a: ''\nb: two # kept\n";
  write_file(dict_path("d"), text);
  write_file(dict_path("empty"), "");
  EXPECT_EQ(run("dict", "clear", {"d", "a"}), json({{"success", 4}}));
  EXPECT_EQ(run("dict", "clear", {"d", "missing"}), json({{"success", 4}}));
  EXPECT_EQ(run("dict", "clear", {"empty", "a"}), json({{"success", 4}}));
  EXPECT_EQ(read_file(dict_path("d")), text);
  EXPECT_EQ(read_file(dict_path("empty")), "");
}

TEST_F(NotesTest, DictClearOnATemplateFailsAndKeepsTheFile) {
  newDict("t");
  const std::string before = read_file(dict_path("t"));
  // A template has no words to blank, so clear fails with 3.
  EXPECT_EQ(run("dict", "clear", {"t", "Use"})["success"], 3);
  EXPECT_EQ(read_file(dict_path("t")), before);
}

TEST_F(NotesTest, DictClearAllAndDelete) {
  write_file(dict_path("d"), "a: b\n");
  EXPECT_EQ(run("dict", "clearAll", {"d"}), kDone);
  EXPECT_EQ(read_file(dict_path("d")), "");
  EXPECT_EQ(run("dict", "delete", {"d"}), kDone);
  EXPECT_FALSE(exists(dict_path("d")));
  // After deletion both commands see a missing file and answer 2.
  EXPECT_EQ(run("dict", "delete", {"d"}), json({{"success", 2}}));
  EXPECT_EQ(run("dict", "clearAll", {"d"}), json({{"success", 2}}));
}

TEST_F(NotesTest, WordsThatReadAsOtherScalarsBecomeTheirJsonSpelling) {
  // Keys 1, true and ~ read as a number, a boolean and null and become "1", "true" and "null"; the
  // value yes reads as true.
  write_file(dict_path("d"), "1: one\ntrue: yes\n~: nothing\n");
  EXPECT_EQ(run("dict", "pull", {"d"})["a"], json({{"1", "one"}, {"true", true}, {"null", "nothing"}}));
  // The number 1 as a word matches the key "1".
  EXPECT_EQ(run("dict", "push", {"d", 1, "uno"}), kDone);
  EXPECT_EQ(run("dict", "pull", {"d"})["a"]["1"], "uno");
  // An array cannot be a word, so push fails with 3.
  EXPECT_EQ(run("dict", "push", {"d", json::array(), "x"})["success"], 3);
}

}  // namespace
}  // namespace quorvel::notes::testing
