/*
 * Drives the note and dictionary file operations against a temporary home and checks the JSON
 * replies, the files on disk and the log. Creating a note or dictionary writes a fixed template
 * and never replaces an existing file. Saving replaces the whole text, and listing reports each
 * folder entry with its joined path. Failures answer under "error", except the save operations,
 * which answer under "w". The log checks strip the leading number with unnumbered() and compare
 * the remaining " $py $<info>  $<other> $<err>" fields.
 */
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "notes/note_files.h"
#include "notes_fixture.h"

namespace quorvel::notes::testing {
namespace {

using quorvel::testing::exists;
using quorvel::testing::read_file;
using quorvel::testing::write_file;

// A note's template ends by quoting the name inside notes.bring(...), and a successful creation
// leaves the log empty.
TEST_F(NotesTest, NewNoteWritesTheTemplateWithTheNameQuoted) {
  EXPECT_EQ(newNote("ideas"), json({{"success", true}}));
  EXPECT_EQ(read_file(note_path("ideas")),
            "Write anything here then copy it to your many project (anytime, anywhere) by writing\n"
            " notes.bring('ideas')");
  EXPECT_TRUE(home.log_lines().empty());
}

// The dictionary template spans five lines and names the dictionary without quotes in
// notes.info(words).
TEST_F(NotesTest, NewDictWritesFiveLinesWithTheNameBare) {
  EXPECT_EQ(newDict("words"), json({{"success", true}}));
  EXPECT_EQ(read_file(dict_path("words")),
            "Use the syntax\nfunction() | description\nto make your dictionaries then insert them for example\n"
            "print() | to output\nthen you can use notes.info(words) to get the dicts");
}

TEST_F(NotesTest, NewNoteWithoutANameTouchesNothingAndLogsNothing) {
  // Both the empty text and a JSON null count as no name, and both are refused before any file is
  // touched, so the note folder stays empty.
  for (const json& name : {json(""), json(nullptr)}) {
    EXPECT_EQ(newNote(name), json({{"success", false}, {"error", "No file name provided"}}));
  }
  EXPECT_TRUE(std::filesystem::is_empty(home.paths().NFOLDER));
  EXPECT_TRUE(home.log_lines().empty());
}

// newDict gets no such check for an empty name. Joining an empty name to the folder yields the
// folder itself, so opening it fails with the system's Is a directory error. That text also fills
// the log entry's second field, with True as the last field.
TEST_F(NotesTest, NewDictWithAnEmptyNameFailsWithItsOwnEntry) {
  const json reply = newDict("");
  ASSERT_EQ(reply["success"], false);
  const std::string text = reply["error"];
  EXPECT_EQ(text, "[Errno 21] Is a directory: '" + home.paths().DFOLDER + "'");
  const auto lines = home.log_lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(unnumbered(lines[0]), " $py $at newDict  $" + text + " $True");
}

TEST_F(NotesTest, CreatingNeverOverwritesAnExistingFile) {
  write_file(note_path("kept"), "mine");
  write_file(dict_path("kept"), "mine too");
  const json note_reply = newNote("kept");
  const json dict_reply = newDict("kept");
  EXPECT_EQ(note_reply["success"], false);
  EXPECT_EQ(note_reply["error"], "[Errno 17] File exists: '" + note_path("kept") + "'");
  EXPECT_EQ(dict_reply["success"], false);
  EXPECT_EQ(read_file(note_path("kept")), "mine");
  EXPECT_EQ(read_file(dict_path("kept")), "mine too");
  // Only the dictionary failure is counted; entries_with matches on the info field, so exactly one
  // logged line names newDict.
  EXPECT_EQ(entries_with("at newDict").size(), 1u);
}

// Names that are not plain file names in the folder reach nowhere.
TEST_F(NotesTest, NamesOutsideTheFolderAreRefusedByEveryOperation) {
  // This absolute path lies outside the folder, and the checks at the end confirm it was never
  // created.
  const std::string outside = home.scratch("escaped");
  for (const std::string& name : {std::string("../escaped"), outside, std::string("a/b"), std::string("."),
                                 std::string(".."), std::string("nul\0x", 5)}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(newNote(name)["success"], false);
    EXPECT_EQ(newDict(name)["success"], false);
    EXPECT_EQ(saveNote(name, "x")["success"], false);
    // saveDict's failure is checked through the text it places under "w".
    EXPECT_TRUE(saveDict(name, "x")["w"].is_string());
  }
  // Whatever each operation did with these names, nothing may appear outside the folder, beside
  // it, or as a subfolder of the note folder.
  EXPECT_FALSE(exists(outside));
  EXPECT_FALSE(exists(join_path(home.paths().FOLDER, "escaped")));
  EXPECT_FALSE(exists(join_path(home.paths().NFOLDER, "a")));
}

TEST_F(NotesTest, SaveReplacesTheWholeTextOrCreatesTheFile) {
  EXPECT_EQ(saveNote("n", "first\nsecond"), json({{"success", true}}));
  EXPECT_EQ(read_file(note_path("n")), "first\nsecond");
  // Saving an empty text truncates the file rather than leaving the old content.
  EXPECT_EQ(saveNote("n", ""), json({{"success", true}}));
  EXPECT_EQ(read_file(note_path("n")), "");
  EXPECT_EQ(saveDict("d", "word: text"), json({{"success", true}}));
  EXPECT_EQ(read_file(dict_path("d")), "word: text");
}

TEST_F(NotesTest, SaveKeepsTheOldContentWhenItFails) {
  write_file(note_path("n"), "old");
  // Content that is not text, here the number 42, makes the save fail and leaves the file as it
  // was.
  const json reply = saveNote("n", 42);
  EXPECT_EQ(reply["success"], false);
  EXPECT_TRUE(reply["w"].is_string());
  EXPECT_EQ(read_file(note_path("n")), "old");
}

TEST_F(NotesTest, SaveFailuresAnswerUnderWAndWriteTheErrorEntry) {
  // Removing the dictionary folder makes the write fail with No such file or directory.
  std::filesystem::remove_all(home.paths().DFOLDER);
  const json reply = saveDict("d", "x");
  ASSERT_FALSE(reply.contains("error"));
  const std::string text = reply["w"];
  EXPECT_NE(text.find("[Errno 2] No such file or directory"), std::string::npos);
  const auto lines = home.log_lines();
  ASSERT_FALSE(lines.empty());
  // rfind with position 0 is a prefix test. Here the error text fills the info field and the next
  // field starts with Trace, unlike the newDict entry, where the error sits in the second field.
  EXPECT_EQ(unnumbered(lines[0]).rfind(" $py $" + text + "  $Trace", 0), 0u);
}

TEST_F(NotesTest, ListingGivesEveryEntryUnfilteredWithItsPath) {
  // An empty folder lists as an empty array, not as a failure.
  EXPECT_EQ(listNotes(), json({{"success", true}, {"Notes", json::array()}}));
  write_file(note_path("a"), "");
  write_file(note_path(".hidden"), "");
  std::filesystem::create_directory(note_path("sub"));
  const json reply = listNotes();
  ASSERT_EQ(reply["success"], true);
  // The order of directory entries is not fixed, so name and path pairs are compared as sets.
  // Hidden files and subdirectories must be listed too.
  std::set<std::pair<std::string, std::string>> listed;
  for (const auto& entry : reply["Notes"]) listed.emplace(entry["name"], entry["path"]);
  const std::set<std::pair<std::string, std::string>> expected = {
      {"a", note_path("a")}, {".hidden", note_path(".hidden")}, {"sub", note_path("sub")}};
  EXPECT_EQ(listed, expected);
  write_file(dict_path("w"), "");
  // With a single entry, order cannot differ, so the whole reply is compared exactly.
  EXPECT_EQ(listDict(), json({{"success", true}, {"Dict", {{{"name", "w"}, {"path", dict_path("w")}}}}}));
}

TEST_F(NotesTest, ListingAMissingFolderFailsWithTheErrorEntry) {
  std::filesystem::remove_all(home.paths().DFOLDER);
  const json reply = listDict();
  // The missing folder's path appears quoted at the end of the error text, and the same text heads
  // the first log line.
  EXPECT_EQ(reply, json({{"success", false},
                         {"error", "[Errno 2] No such file or directory: '" + home.paths().DFOLDER + "'"}}));
  const auto lines = home.log_lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(unnumbered(lines[0]).rfind(" $py $[Errno 2] No such file or directory", 0), 0u);
}

}  // namespace
}  // namespace quorvel::notes::testing
