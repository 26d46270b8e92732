/*
 * Checks listFiles, which turns a folder into a JSON tree of file and folder nodes, against trees
 * built here with file_node and folder_node. Directory order is not specified, so listing_order
 * and in_listing_order put the expected children in the order the file system yields them, and a
 * tree matches only if listFiles keeps that order. Each ListFilesTest gets a temporary home with
 * an empty "proj" folder. expect_failure checks both the failure reply and the last event-log
 * entry read through log_entries. The tests cover empty folders, links, special files, how the
 * path is spelled, and whole-listing failures.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/path_join.h"
#include "log_entries.h"
#include "restricted_child.h"
#include "support/temp_home.h"
#include "workspace/file_operations.h"

namespace quorvel::workspace {
namespace {

namespace fs = std::filesystem;
using testing::TempHome;
using testing::write_file;

// Names in the order the directory listing yields them.
std::vector<std::string> listing_order(const std::string& folder) {
  std::vector<std::string> names;
  // directory_iterator skips "." and ".." and guarantees no order, so the order is captured here
  // rather than sorted; the tests count on an unchanged folder being walked the same way twice.
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  return names;
}

json file_node(const std::string& name, const std::string& path) {
  return {{"name", name}, {"type", "file"}, {"path", path}};
}

json folder_node(const std::string& name, const std::string& path, json children) {
  // Every expected folder node carries "expanded": false, and its children are already in listing
  // order.
  return {{"name", name}, {"type", "folder"}, {"path", path}, {"children", std::move(children)}, {"expanded", false}};
}

// The nodes expected in a folder, put in the folder's listing order.
json in_listing_order(const std::string& folder, const std::map<std::string, json>& nodes) {
  json ordered = json::array();
  for (const std::string& name : listing_order(folder))
    if (auto it = nodes.find(name); it != nodes.end()) ordered.push_back(it->second);
  return ordered;
}

void make_socket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // At most sizeof sun_path - 1 bytes are copied, so the zero-filled address keeps a terminating
  // NUL.
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  // Binding creates the socket file at path, and the file stays after the descriptor closes, which
  // is all the listing needs.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
  ::close(fd);
}

class ListFilesTest : public ::testing::Test {
 protected:
  // Declared before root because root's initializer calls home.scratch, and members initialise in
  // declaration order.
  TempHome home;
  std::string root = home.scratch("proj");

  void SetUp() override { fs::create_directories(root); }

  // A failure reply carries only success false and the error text. The last log entry must repeat
  // that text, have err "True" and name listFiles in its trace. No entry may be the "sent dicts"
  // success entry, so a failed listing logs no partial tree.
  void expect_failure(const json& reply, const std::string& failure_text) {
    EXPECT_EQ(reply, (json{{"success", false}, {"error", failure_text}}));
    const auto entries = testing::log_entries(home);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().info, failure_text);
    EXPECT_EQ(entries.back().err, "True");
    EXPECT_NE(entries.back().other.find("listFiles"), std::string::npos);
    for (const auto& entry : entries) EXPECT_NE(entry.info, "sent dicts");
  }
};

TEST_F(ListFilesTest, AnEmptyFolderGivesAnEmptyTreeAndLogsIt) {
  // An empty folder still succeeds, with one log entry whose other field is the dumped files array
  // "[]".
  EXPECT_EQ(listFiles(root), (json{{"success", true}, {"files", json::array()}}));
  const auto entries = testing::log_entries(home);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].file, "py");
  EXPECT_EQ(entries[0].info, "sent dicts");
  EXPECT_EQ(entries[0].other, "[]");
  EXPECT_EQ(entries[0].err, "False");
}

// Hidden files are included, a link to a file is a file node, and a link to a folder is followed
// with its children under the link's path. Broken links, pipes and sockets are omitted.
TEST_F(ListFilesTest, ListsFilesAndFoldersDepthFirstFollowingLinksAndSkippingTheRest) {
  const std::string src = join_path(root, "src");
  const std::string shared = home.scratch("shared");
  fs::create_directories(join_path(src, "empty"));
  fs::create_directories(shared);
  write_file(join_path(root, "main.py"), "print(1)\n");
  write_file(join_path(root, ".hidden"), "");
  write_file(join_path(src, "util.c"), "");
  write_file(join_path(shared, "lib.h"), "");
  fs::create_symlink(shared, join_path(root, "linked"));          // a link to a folder elsewhere
  fs::create_symlink("main.py", join_path(root, "alias.py"));     // a link to a file
  fs::create_symlink("missing", join_path(root, "broken"));       // a link to nothing
  fs::create_symlink("src", join_path(root, "src_again"));        // a second road to a sibling, not a loop
  ASSERT_EQ(::mkfifo(join_path(root, "pipe").c_str(), 0600), 0);
  // The socket inside src must not appear among src's children.
  make_socket(join_path(src, "sock"));

  const json src_children = in_listing_order(
      src, {{"util.c", file_node("util.c", join_path(src, "util.c"))},
            {"empty", folder_node("empty", join_path(src, "empty"), json::array())}});
  const std::string again = join_path(root, "src_again");
  // src_again resolves to src, so it takes src's listing order, but its paths are built under the
  // link's name.
  const json again_children = in_listing_order(
      src, {{"util.c", file_node("util.c", join_path(again, "util.c"))},
            {"empty", folder_node("empty", join_path(again, "empty"), json::array())}});
  const std::string linked = join_path(root, "linked");
  const json expected = in_listing_order(
      root, {{"main.py", file_node("main.py", join_path(root, "main.py"))},
             {".hidden", file_node(".hidden", join_path(root, ".hidden"))},
             {"alias.py", file_node("alias.py", join_path(root, "alias.py"))},
             {"src", folder_node("src", src, src_children)},
             {"src_again", folder_node("src_again", again, again_children)},
             {"linked", folder_node("linked", linked, json::array({file_node("lib.h", join_path(linked, "lib.h"))}))}});

  const json reply = listFiles(root);
  // Compared as text, so the order of keys counts too.
  EXPECT_EQ(reply.dump(), (json{{"success", true}, {"files", expected}}).dump());
  const auto entries = testing::log_entries(home);
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.back().info, "sent dicts");
  // The success entry logs only the files array as text, not the whole reply.
  EXPECT_EQ(entries.back().other, expected.dump());
}

// Node paths keep the spelling of the argument: a relative path stays relative, a leading "./" is
// kept, and "proj/" gives "proj/sub", not "proj//sub".
TEST_F(ListFilesTest, NodePathsBeginWithTheDirectoryAsWritten) {
  fs::create_directories(join_path(root, "sub"));
  write_file(join_path(root, "sub/a.txt"), "");
  const fs::path before = fs::current_path();
  // The working folder moves to the scratch area so "proj" resolves; it is put back once the cases
  // have run.
  fs::current_path(home.scratch());
  struct Case {
    std::string directory;
    std::string sub_path;
  };
  for (const Case& c : {Case{"proj", "proj/sub"}, Case{"proj/", "proj/sub"}, Case{"./proj", "./proj/sub"},
                        Case{root + "/", root + "/sub"}}) {
    const json reply = listFiles(c.directory);
    EXPECT_EQ(reply["files"], json::array({folder_node("sub", c.sub_path, json::array({file_node(
                                                            "a.txt", c.sub_path + "/a.txt")}))}))
        << c.directory;
  }
  fs::current_path(before);
}

// A missing path, a regular file, or an argument that is not text each fail the whole call, with
// the messages shown.
TEST_F(ListFilesTest, FailsWholeForAMissingPathOrAFile) {
  write_file(join_path(root, "file.txt"), "");
  struct Case {
    json directory;
    std::string failure;
  };
  const std::string missing = join_path(root, "missing");
  const std::string file = join_path(root, "file.txt");
  for (const Case& c : {Case{missing, "[Errno 2] No such file or directory: '" + missing + "'"},
                        Case{file, "[Errno 20] Not a directory: '" + file + "'"},
                        Case{json(7), "directory must be text, not number"}}) {
    expect_failure(listFiles(c.directory), c.failure);
  }
}

// a/b/up points at "../..", which is root, so following it would recurse without end; the error
// names the link's path and no tree is returned.
TEST_F(ListFilesTest, ALinkBackToAFolderAboveFailsTheWholeListing) {
  const std::string deep = join_path(root, "a/b");
  fs::create_directories(deep);
  write_file(join_path(root, "a/x.txt"), "");
  fs::create_symlink("../..", join_path(deep, "up"));
  const std::string loop = join_path(deep, "up");
  expect_failure(listFiles(root), "[Errno 40] Too many levels of symbolic links: '" + loop + "'");
}

TEST_F(ListFilesTest, ALinkToTheListedFolderItselfIsALoop) {
  // A link to "." leads back to root at once and fails the same way.
  fs::create_symlink(".", join_path(root, "self"));
  expect_failure(listFiles(root), "[Errno 40] Too many levels of symbolic links: '" + join_path(root, "self") + "'");
}

TEST_F(ListFilesTest, ASubFolderThatCannotBeListedFailsTheWholeListing) {
  const std::string locked = join_path(root, "a/locked");
  fs::create_directories(locked);
  write_file(join_path(root, "a/b.txt"), "");
  // With no permission bits, the subfolder cannot be opened, while a/b.txt beside it can.
  fs::permissions(locked, fs::perms::none);
  // As root the permission bits alone would not stop the listing; the child
  // gives up the override before it lists.
  const json reply = json::parse(testing::run_obeying_permissions([&] { return listFiles(root).dump(); }));
  // The error names the locked subfolder, not root, and the readable sibling is not returned
  // either.
  expect_failure(reply, "[Errno 13] Permission denied: '" + locked + "'");
  // Access is restored so the locked folder can be deleted afterwards.
  fs::permissions(locked, fs::perms::owner_all);
}

}  // namespace
}  // namespace quorvel::workspace
