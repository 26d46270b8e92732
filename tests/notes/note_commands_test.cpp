/*
 * Tests the note commands on YAML files that hold a sequence of name and content mappings. pull
 * answers every note's name and content once the asked-for name exists; push appends; clear
 * removes the first match; clearAll empties the file and delete removes it. Replies use success 1,
 * 2, 3 and 4 as in the dict tests, and pull failures also write an "HJFBDSUFGYKF" log entry.
 * Further checks: no command creates a file, rewrites follow symlinks and keep permission bits,
 * and a clear that finds nothing leaves the file byte for byte.
 */
#include "notes/note_files.h"
#include "notes/yaml_document.h"
#include "notes_fixture.h"

namespace quorvel::notes::testing {
namespace {

using quorvel::testing::exists;
using quorvel::testing::read_file;
using quorvel::testing::write_file;

// The file is parsed, so comparisons are by structure and not by formatting.
json notes_in(const std::string& path) { return read_yaml_document(read_file(path)); }

TEST_F(NotesTest, NotePullAnswersAllNotesWhenTheNameExists) {
  write_file(note_path("n"), "- name: first\n  content: one\n- name: second\n  content: two\n");
  // Finding "second" answers all names and contents in file order, not just that note.
  EXPECT_EQ(run("note", "pull", {"n", "second"}),
            json({{"success", 1}, {"a", {"first", "second"}}, {"b", {"one", "two"}}}));
  EXPECT_EQ(run("note", "pull", {"n", "third"}), json({{"success", 4}}));
  // Neither a success nor a missing name writes a log entry.
  EXPECT_TRUE(home.log_lines().empty());
}

TEST_F(NotesTest, NotePullOnMissingAndEmptyFiles) {
  EXPECT_EQ(run("note", "pull", {"absent", "x"}), json({{"success", 2}}));
  std::filesystem::create_directory(note_path("folder"));
  // A folder in place of the file counts as missing.
  EXPECT_EQ(run("note", "pull", {"folder", "x"}), json({{"success", 2}}));
  // Each of these documents holds no notes, so any name answers 4.
  for (const char* empty : {"", "---\n", "[]", "{}", "null", "false", "0", "''", "# only a comment\n"}) {
    SCOPED_TRACE(empty);
    write_file(note_path("e"), empty);
    EXPECT_EQ(run("note", "pull", {"e", "x"}), json({{"success", 4}}));
  }
}

TEST_F(NotesTest, NotePullFailuresAnswerThreeAndWriteTheirEntry) {
  // Each file breaks the format in its own way: template text, a mapping, a note without content,
  // a bare scalar, a YAML syntax error, and a byte that is not UTF-8; "../x" reaches outside the
  // notes folder.
  newNote("templated");
  write_file(note_path("mapping"), "a: 1\n");
  write_file(note_path("no_content"), "- name: x\n");
  write_file(note_path("scalar_note"), "- just text\n");
  write_file(note_path("broken"), "- [unclosed\n");
  write_file(note_path("latin1"), "- name: caf\xe9\n  content: x\n");
  for (const char* name : {"templated", "mapping", "no_content", "scalar_note", "broken", "latin1", "../x"}) {
    SCOPED_TRACE(name);
    const json reply = run("note", "pull", {name, "x"});
    ASSERT_EQ(reply["success"], 3);
    const std::string text = reply["e"];
    EXPECT_FALSE(text.empty());
    const auto entries = entries_with("HJFBDSUFGYKF");
    ASSERT_FALSE(entries.empty());
    // The entry repeats the reply's text after a "HERE: " prefix.
    EXPECT_EQ(unnumbered(entries.back()), " $py $HJFBDSUFGYKF  $HERE: " + text + " $False");
  }
}

TEST_F(NotesTest, NotePushAppendsEvenDuplicatesAndClearRemovesTheFirst) {
  write_file(note_path("n"), "");
  EXPECT_EQ(run("note", "push", {"n", "dup", "first"}), kDone);
  // Content may be any JSON, here an object.
  EXPECT_EQ(run("note", "push", {"n", "other", {{"any", "json"}}}), kDone);
  EXPECT_EQ(run("note", "push", {"n", "dup", "second"}), kDone);
  EXPECT_EQ(notes_in(note_path("n")), json({{{"name", "dup"}, {"content", "first"}},
                                            {{"name", "other"}, {"content", {{"any", "json"}}}},
                                            {{"name", "dup"}, {"content", "second"}}}));
  // Only the first "dup" goes; the later one stays.
  EXPECT_EQ(run("note", "clear", {"n", "dup"}), kDone);
  EXPECT_EQ(notes_in(note_path("n")), json({{{"name", "other"}, {"content", {{"any", "json"}}}},
                                            {{"name", "dup"}, {"content", "second"}}}));
}

TEST_F(NotesTest, NoteClearWithoutAMatchLeavesTheFileByteForByte) {
  // Flow style and a comment would be lost on a rewrite, so an unchanged file shows that no match
  // means no rewrite.
  const std::string text = "# my notes\n- {name: a, content: b}\n";
  write_file(note_path("n"), text);
  EXPECT_EQ(run("note", "clear", {"n", "zzz"}), json({{"success", 4}}));
  EXPECT_EQ(read_file(note_path("n")), text);
}

TEST_F(NotesTest, NoteClearMatchesANamelessNoteOnlyWithNull) {
  write_file(note_path("n"), "- content: nameless\n- name: null\n  content: named null\n");
  // "content" is not a name, so it matches nothing; null matches the note that has no name, which
  // comes first.
  EXPECT_EQ(run("note", "clear", {"n", "content"}), json({{"success", 4}}));
  EXPECT_EQ(run("note", "clear", {"n", nullptr}), kDone);
  EXPECT_EQ(notes_in(note_path("n")), json({{{"name", nullptr}, {"content", "named null"}}}));
}

TEST_F(NotesTest, NoteClearOfTheLastNoteLeavesAnEmptySequence) {
  write_file(note_path("n"), "- name: only\n  content: x\n");
  EXPECT_EQ(run("note", "clear", {"n", "only"}), kDone);
  // Removing the only note writes an empty sequence, not an empty file.
  EXPECT_EQ(read_file(note_path("n")), "[]\n");
  EXPECT_EQ(run("note", "pull", {"n", "only"}), json({{"success", 4}}));
}

TEST_F(NotesTest, NoteClearFailsOnANonMappingBeforeTheMatch) {
  const std::string text = "- loose text\n- name: a\n  content: b\n";
  write_file(note_path("n"), text);
  // The loose text comes before the match, so clear fails with 3 even though "a" exists later.
  EXPECT_EQ(run("note", "clear", {"n", "a"})["success"], 3);
  EXPECT_EQ(read_file(note_path("n")), text);
}

TEST_F(NotesTest, TemplateNotesRefuseItemCommandsButCanBeEmptiedAndDeleted) {
  newNote("t");
  const std::string before = read_file(note_path("t"));
  EXPECT_EQ(run("note", "push", {"t", "a", "b"})["success"], 3);
  EXPECT_EQ(run("note", "clear", {"t", "a"})["success"], 3);
  EXPECT_EQ(read_file(note_path("t")), before);
  // clearAll works on a template and leaves an empty file, which push then treats like any empty
  // note file.
  EXPECT_EQ(run("note", "clearAll", {"t"}), kDone);
  EXPECT_EQ(read_file(note_path("t")), "");
  EXPECT_EQ(run("note", "push", {"t", "first", "x"}), kDone);
  EXPECT_EQ(notes_in(note_path("t")), json({{{"name", "first"}, {"content", "x"}}}));
  EXPECT_EQ(run("note", "delete", {"t"}), kDone);
  EXPECT_FALSE(exists(note_path("t")));
  // A second delete finds nothing and answers 2.
  EXPECT_EQ(run("note", "delete", {"t"}), json({{"success", 2}}));
}

TEST_F(NotesTest, NoCommandCreatesAFile) {
  for (const char* method : {"push", "clear", "clearAll", "delete"}) {
    Arguments args = {"ghost"};
    // Each command gets the argument count it needs, so the answer 2 comes from the missing file
    // and not from the count.
    if (std::string(method) == "push") args = {"ghost", "n", "v"};
    if (std::string(method) == "clear") args = {"ghost", "n"};
    EXPECT_EQ(run("note", method, args), json({{"success", 2}})) << method;
  }
  // None of the four calls made the file.
  EXPECT_FALSE(exists(note_path("ghost")));
}

TEST_F(NotesTest, AFileNameThatIsNotTextIsAFailure) {
  // The file name must be text.
  EXPECT_EQ(run("note", "push", {7, "n", "v"})["success"], 3);
  EXPECT_EQ(run("dict", "pull", {json::array()})["success"], 3);
}

TEST_F(NotesTest, ALinkedNoteFileIsFollowedByRewritesAndRemovedAlone) {
  const std::string target = home.scratch("elsewhere.yaml");
  write_file(target, "");
  std::filesystem::create_symlink(target, note_path("linked"));
  EXPECT_EQ(run("note", "push", {"linked", "a", "b"}), kDone);
  // The rewrite went through the link into the target, and the link is still a link.
  EXPECT_TRUE(std::filesystem::is_symlink(note_path("linked")));
  EXPECT_EQ(notes_in(target), json({{{"name", "a"}, {"content", "b"}}}));
  EXPECT_EQ(run("note", "delete", {"linked"}), kDone);
  EXPECT_FALSE(exists(note_path("linked")));
  // Deleting removes only the link, and the target stays.
  EXPECT_TRUE(exists(target));
}

TEST_F(NotesTest, RewritesKeepPermissionBits) {
  write_file(note_path("n"), "[]");
  // Owner-only bits, so a rewrite through a fresh file with default bits would show.
  std::filesystem::permissions(note_path("n"), std::filesystem::perms(0600));
  EXPECT_EQ(run("note", "push", {"n", "a", "b"}), kDone);
  EXPECT_EQ(std::filesystem::status(note_path("n")).permissions(), std::filesystem::perms(0600));
}

}  // namespace
}  // namespace quorvel::notes::testing
