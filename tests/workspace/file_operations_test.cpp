/*
 * Tests the workspace file operations against real files in a temporary home: saving, loading and
 * reading text, making a file or a NewFolder, and deleting. Each operation answers a json object
 * with success. On a failure it adds a message (for readFile, an error) built from errno-style
 * text and writes an error log entry, which the fixture's expect_error_entry checks. Cases that
 * depend on permission bits run through run_obeying_permissions. Cases with symbolic links check
 * that a folder outside the work folder keeps its file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/path_join.h"
#include "log_entries.h"
#include "restricted_child.h"
#include "support/temp_home.h"
#include "workspace/file_operations.h"

namespace quorvel::workspace {
namespace {

namespace fs = std::filesystem;
using testing::exists;
using testing::read_file;
using testing::TempHome;
using testing::write_file;

// Builds the errno 2 text that the operations give for a missing path, with the path in single
// quotes.
std::string no_such(const std::string& path) { return "[Errno 2] No such file or directory: '" + path + "'"; }

// Returns only the permission bits by masking off the file-type bits of st_mode; for example, a
// regular file set to 0750 gives 0750. A failed stat is reported as a test failure and yields 0
// from the zeroed struct.
mode_t mode_of(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// Each test gets its own temporary home with a ws work folder inside it; at joins a name onto that
// folder.
class FileOperationsTest : public ::testing::Test {
 protected:
  TempHome home;
  std::string dir = home.scratch("ws");

  void SetUp() override { fs::create_directories(dir); }
  std::string at(const std::string& name) const { return join_path(dir, name); }

  // The last log entry is the error entry of operation with this failure text.
  void expect_error_entry(const std::string& operation, const std::string& failure) {
    const auto entries = testing::log_entries(home);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().file, "py");
    EXPECT_EQ(entries.back().info, failure);
    // The operation name only has to appear somewhere in the other field; it need not match it.
    EXPECT_NE(entries.back().other.find(operation), std::string::npos) << entries.back().other;
    EXPECT_EQ(entries.back().err, "True");
  }
};

// ---- saveFile

TEST_F(FileOperationsTest, SaveFileCreatesOrReplacesAndKeepsPermissionBits) {
  // A new file answers success with no message key.
  EXPECT_EQ(saveFile("one\ntwo\n", at("new.txt")), (json{{"success", true}}));
  EXPECT_EQ(read_file(at("new.txt")), "one\ntwo\n");

  write_file(at("script.sh"), "old content that is longer\n");
  ::chmod(at("script.sh").c_str(), 0750);
  EXPECT_EQ(saveFile("echo hi\n", at("script.sh")), (json{{"success", true}}));
  EXPECT_EQ(read_file(at("script.sh")), "echo hi\n");
  EXPECT_EQ(mode_of(at("script.sh")), 0750u);
  // A successful save writes no log entry.
  EXPECT_TRUE(testing::log_entries(home).empty());
}

TEST_F(FileOperationsTest, SaveFileThroughALinkWritesTheTargetAndKeepsTheLink) {
  write_file(at("real.txt"), "before");
  // The relative link target resolves next to the link itself, inside ws.
  fs::create_symlink("real.txt", at("link.txt"));
  EXPECT_EQ(saveFile("after", at("link.txt")), (json{{"success", true}}));
  // The link must still be a link afterwards, so the save writes through it instead of replacing
  // it with a plain file.
  EXPECT_TRUE(fs::is_symlink(at("link.txt")));
  EXPECT_EQ(read_file(at("real.txt")), "after");
}

TEST_F(FileOperationsTest, SaveFileFailuresLeaveTheFormerContent) {
  write_file(at("keep.txt"), "precious");
  fs::create_directories(at("folder"));
  struct Case {
    json content;
    std::string path;
    std::string failure;
  };
  // The cases are a number and null as content, text holding a byte that is not valid UTF-8 at
  // index 4 (after the four bytes of "bad "), a file under a missing folder, and a folder as the
  // target.
  const Case cases[] = {
      {json(12), at("keep.txt"), "content must be text, not number"},
      {json(nullptr), at("keep.txt"), "content must be text, not null"},
      {json(std::string("bad \xff byte")), at("keep.txt"),
       "'utf-8' codec can't decode byte 0xff in position 4: invalid start byte"},
      {"text", at("missing/new.txt"), no_such(at("missing/new.txt"))},
      {"text", at("folder"), "[Errno 21] Is a directory: '" + at("folder") + "'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(saveFile(c.content, c.path), (json{{"success", false}, {"message", c.failure}})) << c.failure;
    expect_error_entry("saveFile", c.failure);
    // keep.txt is itself the target of the first three cases, so rejected content never truncates
    // it.
    EXPECT_EQ(read_file(at("keep.txt")), "precious");
  }
  // No partial file is left in the folder that was the target, and the missing parent is not
  // created.
  EXPECT_EQ(fs::directory_iterator(at("folder")), fs::directory_iterator());
  EXPECT_FALSE(exists(at("missing")));
}

TEST_F(FileOperationsTest, SaveFileRefusesAFileTheUserMayNotWrite) {
  write_file(at("readonly.txt"), "locked");
  ::chmod(at("readonly.txt").c_str(), 0444);
  // The call runs under run_obeying_permissions so that the 0444 bits apply, and its answer comes
  // back as dumped JSON text that is parsed again here.
  const json reply = json::parse(
      testing::run_obeying_permissions([&] { return saveFile("new", at("readonly.txt")).dump(); }));
  const std::string failure = "[Errno 13] Permission denied: '" + at("readonly.txt") + "'";
  EXPECT_EQ(reply, (json{{"success", false}, {"message", failure}}));
  expect_error_entry("saveFile", failure);
  EXPECT_EQ(read_file(at("readonly.txt")), "locked");
}

// ---- loadFile and readFile

TEST_F(FileOperationsTest, LoadFileAndReadFileGiveTheSameTextWithLineEndsAsLineFeeds) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  // The cases are CRLF, lone CR, a CR followed by CRLF (two line ends, so one empty line), plain
  // LF, an empty file, and multi-byte UTF-8 text that must pass through unchanged.
  const Case cases[] = {{"a\r\nb\r\n", "a\nb\n"}, {"a\rb\r", "a\nb\n"},       {"a\r\r\nb", "a\n\nb"},
                        {"plain\n", "plain\n"},   {"", ""},                   {"h\xc3\xa9llo \xe2\x82\xac", "h\xc3\xa9llo \xe2\x82\xac"}};
  for (const Case& c : cases) {
    write_file(at("f.txt"), c.bytes);
    EXPECT_EQ(loadFile(at("f.txt")), (json{{"success", true}, {"content", c.text}}));
    // readFile's second argument plays no part in the result.
    EXPECT_EQ(readFile(at("f.txt"), "ignored"), (json{{"success", true}, {"content", c.text}}));
  }
}

TEST_F(FileOperationsTest, ReadFileLogsHereThenTheText) {
  write_file(at("f.txt"), "x = 1\r\n");
  // Even with null as the second argument, readFile logs exactly two entries: the word here, then
  // the text after line ends are turned into LF.
  readFile(at("f.txt"), nullptr);
  const auto entries = testing::log_entries(home);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].info, "");
  EXPECT_EQ(entries[0].other, "here");
  EXPECT_EQ(entries[1].info, "");
  EXPECT_EQ(entries[1].other, "x = 1\n");
  EXPECT_EQ(entries[1].err, "False");
}

// The same failures answer under message for loadFile and under error for readFile.
TEST_F(FileOperationsTest, ReadFailuresAnswerUnderTheirOwnKeys) {
  fs::create_directories(at("folder"));
  write_file(at("latin1.txt"), "caf\xe9");
  struct Case {
    json path;
    std::string failure;
  };
  const Case cases[] = {
      {at("missing.txt"), no_such(at("missing.txt"))},
      {at("folder"), "[Errno 21] Is a directory: '" + at("folder") + "'"},
      {at("latin1.txt"), "'utf-8' codec can't decode byte 0xe9 in position 3: unexpected end of data"},
      {json::array(), "path must be text, not array"},
  };
  for (const Case& c : cases) {
    std::string load_failure = c.failure;
    // Only the type error names the parameter, and the name differs: file_path for loadFile, path
    // for readFile.
    if (c.path.is_array()) load_failure = "file_path must be text, not array";
    EXPECT_EQ(loadFile(c.path), (json{{"success", false}, {"message", load_failure}}));
    expect_error_entry("loadFile", load_failure);
    EXPECT_EQ(readFile(c.path, ""), (json{{"success", false}, {"error", c.failure}}));
    expect_error_entry("readFile", c.failure);
  }
}

// ---- makeFile

TEST_F(FileOperationsTest, MakeFileWritesThePlaceholderAndLogsThePath) {
  // makeFile joins the folder and the name, writes fixed placeholder text and logs one entry whose
  // other field is the joined path.
  EXPECT_EQ(makeFile(dir, "main.py"), (json{{"success", true}}));
  EXPECT_EQ(read_file(at("main.py")), "Lets get to coding!");
  const auto entries = testing::log_entries(home);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].info, "Made file at:");
  EXPECT_EQ(entries[0].other, at("main.py"));
  // A trailing slash on the folder gives the same joined path without a doubled slash: ws/ plus
  // second.py gives ws/second.py.
  EXPECT_EQ(makeFile(dir + "/", "second.py"), (json{{"success", true}}));
  EXPECT_EQ(testing::log_entries(home).back().other, at("second.py"));
}

TEST_F(FileOperationsTest, MakeFileFailuresChangeNothing) {
  write_file(at("mine.c"), "int main() {}");
  struct Case {
    json folder;
    json name;
    std::string failure;
  };
  // An existing name is refused rather than overwritten, a missing folder yields errno 2 for the
  // joined path, and a name that is not text is refused by its type.
  const Case cases[] = {
      {dir, "mine.c", "[Errno 17] File exists: '" + at("mine.c") + "'"},
      {at("missing"), "a.c", no_such(at("missing/a.c"))},
      {dir, json(1), "fileName must be text, not number"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(makeFile(c.folder, c.name), (json{{"success", false}, {"message", c.failure}}));
    expect_error_entry("makeFile", c.failure);
  }
  // The existing mine.c keeps its content after the refused make.
  EXPECT_EQ(read_file(at("mine.c")), "int main() {}");
}

// ---- makeFolder

TEST_F(FileOperationsTest, MakeFolderCreatesNewFolderWithMissingParentsAndToleratesAnExistingOne) {
  // The folder made is named NewFolder inside the given path, and a second call on the same path
  // still succeeds.
  EXPECT_EQ(makeFolder(dir), (json{{"success", true}}));
  EXPECT_EQ(makeFolder(dir), (json{{"success", true}}));
  EXPECT_TRUE(fs::is_directory(at("NewFolder")));
  // The missing parents x and x/y are created along the way.
  EXPECT_EQ(makeFolder(at("x/y")), (json{{"success", true}}));
  EXPECT_TRUE(fs::is_directory(at("x/y/NewFolder")));
  EXPECT_TRUE(testing::log_entries(home).empty());
}

TEST_F(FileOperationsTest, MakeFolderFailsWhereAFileStands) {
  fs::create_directories(at("p"));
  write_file(at("p/NewFolder"), "a file");
  write_file(at("plain"), "");
  struct Case {
    std::string path;
    std::string failure;
  };
  // Both a file standing at p/NewFolder and a file given as the parent report Not a directory for
  // the full NewFolder path.
  for (const Case& c : {Case{at("p"), "[Errno 20] Not a directory: '" + at("p/NewFolder") + "'"},
                        Case{at("plain"), "[Errno 20] Not a directory: '" + at("plain/NewFolder") + "'"}}) {
    EXPECT_EQ(makeFolder(c.path), (json{{"success", false}, {"message", c.failure}}));
    expect_error_entry("makeFolder", c.failure);
  }
  EXPECT_EQ(read_file(at("p/NewFolder")), "a file");
}

// ---- deleteFile

TEST_F(FileOperationsTest, DeleteFileRemovesFilesLinksAndWholeFoldersWithoutFollowingLinks) {
  const std::string outside = home.scratch("outside");
  fs::create_directories(outside);
  write_file(join_path(outside, "keep.txt"), "kept");
  write_file(at("f.txt"), "");
  fs::create_directories(at("tree/sub"));
  write_file(at("tree/sub/x"), "");
  // The links inside the tree and at the top level point outside ws, so the test checks that
  // removal deletes the links and not what they point to.
  fs::create_symlink(outside, at("tree/sub/to_outside"));
  fs::create_symlink(outside, at("link_to_folder"));

  // A file, a link to a folder, and a tree holding a subfolder and a link each go with one call.
  for (const std::string name : {"f.txt", "link_to_folder", "tree"}) {
    EXPECT_EQ(deleteFile(at(name)), (json{{"success", true}})) << name;
    EXPECT_FALSE(exists(at(name))) << name;
  }
  EXPECT_EQ(read_file(join_path(outside, "keep.txt")), "kept");
  // Successful deletes log nothing.
  EXPECT_TRUE(testing::log_entries(home).empty());
}

TEST_F(FileOperationsTest, DeleteFileFailuresAnswerWithTheErrorEntry) {
  const std::string outside = home.scratch("outside");
  fs::create_directories(outside);
  write_file(join_path(outside, "keep.txt"), "kept");
  fs::create_symlink(outside, at("link"));
  struct Case {
    json path;
    std::string failure;
  };
  // The reported path keeps the trailing slash exactly as given.
  const Case cases[] = {
      {at("gone"), no_such(at("gone"))},
      {at("link") + "/", "[Errno 20] Not a directory: '" + at("link") + "/'"},  // never the folder behind it
      {json(nullptr), "path must be text, not null"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(deleteFile(c.path), (json{{"success", false}, {"message", c.failure}}));
    expect_error_entry("deleteFile", c.failure);
  }
  // After the failures, the folder behind the link still holds its file.
  EXPECT_EQ(read_file(join_path(outside, "keep.txt")), "kept");
}

TEST_F(FileOperationsTest, DeleteFileLetsAFailureInsideAFolderThrough) {
  fs::create_directories(at("tree/locked"));
  write_file(at("tree/locked/x"), "");
  // Without write permission on tree/locked, removing x inside it fails partway through the tree.
  fs::permissions(at("tree/locked"), fs::perms::owner_read | fs::perms::owner_exec);
  // The lambda reports whether deleteFile replied or threw as a string, since only its returned
  // text comes back.
  const std::string outcome = testing::run_obeying_permissions([&] {
    try {
      deleteFile(at("tree"));
      return std::string("replied");
    } catch (const std::exception&) {
      return std::string("thrown");
    }
  });
  // Write permission is restored before the checks so that the locked folder does not block
  // cleanup of the temporary home.
  fs::permissions(at("tree/locked"), fs::perms::owner_all);
  EXPECT_EQ(outcome, "thrown");
  EXPECT_TRUE(exists(at("tree/locked/x")));
  // A failure inside a folder is thrown instead of being turned into an error answer, so no error
  // entry is logged.
  for (const auto& entry : testing::log_entries(home)) EXPECT_NE(entry.err, "True");
}

}  // namespace
}  // namespace quorvel::workspace
