/*
 * Tests renameFile and moveFile inside a temporary home with a "ws" working folder. renameFile
 * answers with success and newPath, or a message, and logs its steps; logged() reads these back as
 * info and other pairs. moveFile answers with a number: 1 when moved, 2 when the target is not a
 * folder, and 3 with a message when the move fails. It logs only on failure. The cross-file-system
 * tests need /dev/shm on a separate device and skip otherwise.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/path_join.h"
#include "log_entries.h"
#include "support/temp_home.h"
#include "workspace/file_operations.h"

namespace quorvel::workspace {
namespace {

namespace fs = std::filesystem;
using testing::exists;
using testing::read_file;
using testing::TempHome;
using testing::write_file;

class RenameAndMoveTest : public ::testing::Test {
 protected:
  TempHome home;
  // Declared after home because its initializer calls home.scratch.
  std::string dir = home.scratch("ws");

  void SetUp() override { fs::create_directories(dir); }
  std::string at(const std::string& name) const { return join_path(dir, name); }

  std::vector<std::pair<std::string, std::string>> logged() const {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& entry : testing::log_entries(home)) pairs.emplace_back(entry.info, entry.other);
    return pairs;
  }
};

using Logged = std::vector<std::pair<std::string, std::string>>;

// ---- renameFile

TEST_F(RenameAndMoveTest, RenamesAnEntryInItsFolderAndLogsEachStep) {
  write_file(at("old.txt"), "content");
  // With an empty oldName, oldPath names the entry itself, and the new name goes into that entry's
  // folder.
  EXPECT_EQ(renameFile("new.txt", at("old.txt"), ""), (json{{"success", true}, {"newPath", at("new.txt")}}));
  EXPECT_EQ(read_file(at("new.txt")), "content");
  EXPECT_FALSE(exists(at("old.txt")));
  // The arguments are logged as newName, oldName, oldPath, and then the new path is logged twice
  // with empty info.
  EXPECT_EQ(logged(), (Logged{{"rename", "Came"},
                              {"rename got", "new.txt, , " + at("old.txt")},
                              {"", at("new.txt")},
                              {"", at("new.txt")}}));
}

TEST_F(RenameAndMoveTest, RenamesFoldersInPlaceAndAcceptsSeparatorsInTheNewName) {
  fs::create_directories(at("pkg/inner"));
  fs::create_directories(at("dest"));
  // The new name is joined to the folder part of oldPath, so "dest/pkg2" moves pkg into the
  // existing dest as it renames it.
  EXPECT_EQ(renameFile("dest/pkg2", at("pkg"), "pkg"), (json{{"success", true}, {"newPath", at("dest/pkg2")}}));
  EXPECT_TRUE(fs::is_directory(at("dest/pkg2/inner")));
}

TEST_F(RenameAndMoveTest, TheNotesAndDictionaryTokensRenameInsideTheirFolders) {
  struct Case {
    const char* token;
    std::string folder;
  };
  // The tokens NFOLDER and DFOLDER stand for the folders home.paths() gives under those names, and
  // oldName names the entry inside them.
  for (const Case& c : {Case{"NFOLDER", home.paths().NFOLDER}, Case{"DFOLDER", home.paths().DFOLDER}}) {
    write_file(join_path(c.folder, "a.yaml"), "x: 1\n");
    // The log is cleared for each case so logged() sees only this call.
    fs::remove(home.paths().LFOLDER);
    const std::string new_path = join_path(c.folder, "b.yaml");
    EXPECT_EQ(renameFile("b.yaml", c.token, "a.yaml"), (json{{"success", true}, {"newPath", new_path}}));
    EXPECT_EQ(read_file(new_path), "x: 1\n");
    EXPECT_FALSE(exists(join_path(c.folder, "a.yaml")));
    // For a token, the third entry is "dict" with the folder, in place of the first bare new path.
    EXPECT_EQ(logged(), (Logged{{"rename", "Came"},
                                {"rename got", std::string("b.yaml, a.yaml, ") + c.token},
                                {"dict", c.folder},
                                {"", new_path}}));
  }
}

TEST_F(RenameAndMoveTest, ATokenInOtherLetterCaseIsAPath) {
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  write_file(at("a.yaml"), "");
  fs::create_directories(at("nfolder"));
  // Tokens match only in their exact case. "nfolder" is a plain path with an empty folder part, so
  // the rename lands beside it as "b.yaml", and oldName plays no part.
  const json reply = renameFile("b.yaml", "nfolder", "a.yaml");
  fs::current_path(before);
  // "nfolder" names an entry of the working folder, renamed to b.yaml beside it.
  EXPECT_EQ(reply, (json{{"success", true}, {"newPath", "b.yaml"}}));
  EXPECT_TRUE(fs::is_directory(at("b.yaml")));
}

TEST_F(RenameAndMoveTest, APathWithoutSeparatorRenamesInTheWorkingFolder) {
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  write_file(at("here.txt"), "h");
  // "here.txt" has no folder part, so the reply's newPath is the bare new name, relative to the
  // working folder.
  const json reply = renameFile("there.txt", "here.txt", "");
  fs::current_path(before);
  EXPECT_EQ(reply, (json{{"success", true}, {"newPath", "there.txt"}}));
  EXPECT_EQ(read_file(at("there.txt")), "h");
}

TEST_F(RenameAndMoveTest, RenameFailuresAnswerWithoutTheErrorEntryAndChangeNothing) {
  write_file(at("a.txt"), "A");
  write_file(at("b.txt"), "B");
  write_file(join_path(home.paths().NFOLDER, "n.yaml"), "N");
  struct Case {
    json new_name;
    json old_path;
    json old_name;
    std::string failure;
  };
  const std::string notes = home.paths().NFOLDER;
  // An existing target is refused, not overwritten. NFOLDER with an empty oldName names the notes
  // folder itself, with a trailing separator, and renaming it into itself is invalid.
  const Case cases[] = {
      {"b.txt", at("a.txt"), "", "[Errno 17] File exists: '" + at("a.txt") + "' -> '" + at("b.txt") + "'"},
      {"c.txt", at("missing.txt"), "",
       "[Errno 2] No such file or directory: '" + at("missing.txt") + "' -> '" + at("c.txt") + "'"},
      {"renamed", "NFOLDER", "",
       "[Errno 22] Invalid argument: '" + notes + "/' -> '" + join_path(notes, "renamed") + "'"},
      {json(5), at("a.txt"), "", "newName must be text, not number"},
  };
  for (const Case& c : cases) {
    fs::remove(home.paths().LFOLDER);
    // Rename failures answer under "message", where listFiles uses "error".
    EXPECT_EQ(renameFile(c.new_name, c.old_path, c.old_name), (json{{"success", false}, {"message", c.failure}}));
    // Every entry keeps err "False" even on failure, unlike moveFile.
    for (const auto& entry : testing::log_entries(home)) EXPECT_EQ(entry.err, "False") << entry.info;
  }
  EXPECT_EQ(read_file(at("a.txt")), "A");
  EXPECT_EQ(read_file(at("b.txt")), "B");
  EXPECT_EQ(read_file(join_path(notes, "n.yaml")), "N");
}

TEST_F(RenameAndMoveTest, RenameLogsValuesThatAreNotTextInTheLogForm) {
  // Values that are not text are logged as 5, False and None, in the order newName, oldName,
  // oldPath.
  renameFile(json(5), nullptr, json(false));
  const auto entries = logged();
  ASSERT_GE(entries.size(), 2u);
  // Entry 0 is the "rename" arrival entry, so the arguments are entry 1.
  EXPECT_EQ(entries[1], (std::pair<std::string, std::string>{"rename got", "5, False, None"}));
}

// ---- moveFile

TEST_F(RenameAndMoveTest, MovesFilesFoldersAndLinksIntoAFolder) {
  fs::create_directories(at("target"));
  fs::create_directories(at("pkg/sub"));
  write_file(at("pkg/sub/x.txt"), "x");
  write_file(at("a.txt"), "a");
  fs::create_symlink("a.txt", at("alias"));
  EXPECT_EQ(moveFile(at("a.txt"), at("target")), (json{{"success", 1}}));
  EXPECT_EQ(moveFile(at("pkg/"), at("target")), (json{{"success", 1}}));  // trailing separator ignored
  EXPECT_EQ(moveFile(at("alias"), at("target/")), (json{{"success", 1}}));
  EXPECT_EQ(read_file(at("target/a.txt")), "a");
  EXPECT_EQ(read_file(at("target/pkg/sub/x.txt")), "x");
  EXPECT_EQ(fs::read_symlink(at("target/alias")), "a.txt");  // a link moves as the link
  EXPECT_FALSE(exists(at("a.txt")));
  EXPECT_FALSE(exists(at("pkg")));
  // A successful move writes nothing to the log.
  EXPECT_TRUE(testing::log_entries(home).empty());
}

TEST_F(RenameAndMoveTest, ATargetThatIsNotAFolderAnswersTwoAndMovesNothing) {
  write_file(at("a.txt"), "a");
  write_file(at("file"), "");
  fs::create_symlink("nowhere", at("broken"));
  // A regular file, a missing path and a broken link all answer 2, because only a path that
  // resolves to a folder counts.
  for (const std::string target : {"file", "missing", "broken"}) {
    EXPECT_EQ(moveFile(at("a.txt"), at(target)), (json{{"success", 2}})) << target;
  }
  EXPECT_EQ(read_file(at("a.txt")), "a");
  EXPECT_TRUE(testing::log_entries(home).empty());
}

TEST_F(RenameAndMoveTest, ALinkToAFolderCountsAsAFolderTarget) {
  fs::create_directories(at("real"));
  fs::create_symlink("real", at("via"));
  write_file(at("a.txt"), "a");
  EXPECT_EQ(moveFile(at("a.txt"), at("via")), (json{{"success", 1}}));
  EXPECT_EQ(read_file(at("real/a.txt")), "a");
}

TEST_F(RenameAndMoveTest, MoveFailuresAnswerThreeWithTheErrorEntryAndChangeNothing) {
  fs::create_directories(at("target"));
  fs::create_directories(at("pkg/sub"));
  write_file(at("a.txt"), "new");
  write_file(at("target/a.txt"), "old");
  struct Case {
    std::string entry;
    std::string folder;
    std::string failure;
  };
  // The cases are a missing source, a name already taken in the target, a source already in the
  // target, and a folder moved into its own subfolder.
  const Case cases[] = {
      {at("missing"), at("target"), "[Errno 2] No such file or directory: '" + at("missing") + "'"},
      {at("a.txt"), at("target"), "[Errno 17] File exists: '" + at("a.txt") + "' -> '" + at("target/a.txt") + "'"},
      {at("target/a.txt"), at("target"),
       "[Errno 17] File exists: '" + at("target/a.txt") + "' -> '" + at("target/a.txt") + "'"},
      {at("pkg"), at("pkg/sub"), "[Errno 22] Invalid argument: '" + at("pkg") + "' -> '" + at("pkg/sub/pkg") + "'"},
  };
  for (const Case& c : cases) {
    // Each failure answers 3 with the message. The last log entry repeats it with err "True" and
    // names moveFile in its trace.
    EXPECT_EQ(moveFile(c.entry, c.folder), (json{{"success", 3}, {"message", c.failure}})) << c.failure;
    const auto entries = testing::log_entries(home);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().info, c.failure);
    EXPECT_EQ(entries.back().err, "True");
    EXPECT_NE(entries.back().other.find("moveFile"), std::string::npos);
  }
  EXPECT_EQ(read_file(at("a.txt")), "new");
  EXPECT_EQ(read_file(at("target/a.txt")), "old");
  EXPECT_TRUE(fs::is_directory(at("pkg/sub")));
  EXPECT_FALSE(exists(at("pkg/sub/pkg")));
}

TEST_F(RenameAndMoveTest, AFolderMovedOntoItselfStaysAndAnswersOne) {
  fs::create_directories(at("same/inner"));
  // Unlike moving pkg into pkg/sub, moving a folder onto itself answers 1 and creates nothing.
  EXPECT_EQ(moveFile(at("same"), at("same")), (json{{"success", 1}}));
  EXPECT_TRUE(fs::is_directory(at("same/inner")));
  EXPECT_FALSE(exists(at("same/same")));
}

// Another file system to move across: /dev/shm when it is one.
std::string other_file_system_folder(const std::string& here) {
  struct stat mine {}, theirs {};
  // Returns "" if either stat fails or both paths share a device, and the callers skip on "".
  if (::stat(here.c_str(), &mine) != 0 || ::stat("/dev/shm", &theirs) != 0 || mine.st_dev == theirs.st_dev) return "";
  std::string pattern = "/dev/shm/quorvel-move-XXXXXX";
  // mkdtemp replaces the six X characters with a unique suffix and creates the folder in place in
  // the string's buffer.
  if (!::mkdtemp(pattern.data())) return "";
  return pattern;
}

TEST_F(RenameAndMoveTest, AcrossFileSystemsCopiesContentTimesBitsAndLinksThenRemovesTheSource) {
  const std::string away = other_file_system_folder(dir);
  if (away.empty()) GTEST_SKIP() << "no second file system at /dev/shm";
  fs::create_directories(at("pkg/sub"));
  write_file(at("pkg/run.sh"), "#!/bin/sh\necho hi\n");
  write_file(at("pkg/sub/data.bin"), std::string("\0\1\2binary", 9));
  fs::create_symlink("../run.sh", at("pkg/sub/run_link"));
  fs::create_symlink("/nowhere/at/all", at("pkg/dangling"));
  ::chmod(at("pkg/run.sh").c_str(), 0751);
  ::chmod(at("pkg/sub").c_str(), 0710);
  // Entry 0 is the access time and entry 1 the modification time; only the modification time is
  // checked later, down to its nanoseconds.
  const struct timespec old_times[2] = {{1000000000, 0}, {1200000000, 123456789}};
  ::utimensat(AT_FDCWD, at("pkg/run.sh").c_str(), old_times, 0);
  ::utimensat(AT_FDCWD, at("pkg/sub").c_str(), old_times, 0);

  // Across devices the tree must arrive copied with its content, mode bits, modification times and
  // link targets, including a dangling absolute link, and the source must be gone.
  EXPECT_EQ(moveFile(at("pkg"), away), (json{{"success", 1}}));
  const std::string moved = join_path(away, "pkg");
  struct stat script {}, sub {};
  ::stat(join_path(moved, "run.sh").c_str(), &script);
  ::stat(join_path(moved, "sub").c_str(), &sub);
  EXPECT_EQ(read_file(join_path(moved, "run.sh")), "#!/bin/sh\necho hi\n");
  EXPECT_EQ(read_file(join_path(moved, "sub/data.bin")), std::string("\0\1\2binary", 9));
  // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the file type.
  EXPECT_EQ(script.st_mode & 07777, 0751u);
  EXPECT_EQ(sub.st_mode & 07777, 0710u);
  EXPECT_EQ(script.st_mtim.tv_sec, 1200000000);
  EXPECT_EQ(script.st_mtim.tv_nsec, 123456789);
  EXPECT_EQ(sub.st_mtim.tv_sec, 1200000000);
  // A relative link keeps its stored text and is not resolved against its new place.
  EXPECT_EQ(fs::read_symlink(join_path(moved, "sub/run_link")), "../run.sh");
  EXPECT_EQ(fs::read_symlink(join_path(moved, "dangling")), "/nowhere/at/all");
  EXPECT_FALSE(exists(at("pkg")));

  // A single file comes back the same way.
  EXPECT_EQ(moveFile(join_path(moved, "run.sh"), dir), (json{{"success", 1}}));
  EXPECT_EQ(read_file(at("run.sh")), "#!/bin/sh\necho hi\n");
  EXPECT_EQ(fs::status(at("run.sh")).permissions(), fs::perms(0751));
  std::error_code ignored;
  // Removal errors are ignored, so the cleanup itself cannot fail the test.
  fs::remove_all(away, ignored);
}

TEST_F(RenameAndMoveTest, AcrossFileSystemsAnExistingEntryIsNotReplaced) {
  const std::string away = other_file_system_folder(dir);
  if (away.empty()) GTEST_SKIP() << "no second file system at /dev/shm";
  write_file(at("a.txt"), "new");
  write_file(join_path(away, "a.txt"), "old");
  const std::string failure =
      "[Errno 17] File exists: '" + at("a.txt") + "' -> '" + join_path(away, "a.txt") + "'";
  // Across devices too, a name already taken answers 3 and leaves both files unchanged.
  EXPECT_EQ(moveFile(at("a.txt"), away), (json{{"success", 3}, {"message", failure}}));
  EXPECT_EQ(read_file(join_path(away, "a.txt")), "old");
  EXPECT_EQ(read_file(at("a.txt")), "new");
  std::error_code ignored;
  fs::remove_all(away, ignored);
}

}  // namespace
}  // namespace quorvel::workspace
