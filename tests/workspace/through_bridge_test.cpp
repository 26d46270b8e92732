/*
 * Checks the workspace calls that a page makes through the bridge to a host process running in a
 * temporary home. Each test starts from a fixture holding a "ws" folder with src/main.c, then
 * compares replies: the tree listing, the error key each call family uses, file loading and
 * saving, and the lookup tables for language, icon and run command.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/path_join.h"
#include "support/host_process.h"
#include "support/temp_home.h"

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

class WorkspaceThroughTheBridge : public ::testing::Test {
 protected:
  TempHome home;
  // The host's working folder is the scratch root, so the relative path "ws" names this same
  // folder.
  std::string dir = home.scratch("ws");
  // The host runs in the scratch folder, so relative paths resolve there.
  HostProcess host{home.home(), {{}, home.scratch()}};
  BridgeClient page{host};

  void SetUp() override {
    fs::create_directories(join_path(dir, "src"));
    // The file is written with CRLF line ends, while the loadFile check below expects the content
    // back with a bare "\n".
    write_file(join_path(dir, "src/main.c"), "int main(void) { return 0; }\r\n");
  }
};

TEST_F(WorkspaceThroughTheBridge, TheTreeArrivesWithItsKeysInOrder) {
  const json expected = json::parse(R"([{"name": "src", "type": "folder", "path": "ws/src", "children": [
      {"name": "main.c", "type": "file", "path": "ws/src/main.c"}], "expanded": false}])");
  const json value = page.value("listFiles", {"ws"});
  // Comparing the dumped text rather than the values also makes key order part of what is checked.
  EXPECT_EQ(value.dump(), (json{{"success", true}, {"files", expected}}).dump());
}

TEST_F(WorkspaceThroughTheBridge, EachReplyFamilyCarriesItsFailureUnderItsOwnKey) {
  const std::string missing = join_path(dir, "missing");
  const std::string failure = "[Errno 2] No such file or directory: '" + missing + "'";
  EXPECT_EQ(page.value("listFiles", {missing}), (json{{"success", false}, {"error", failure}}));
  EXPECT_EQ(page.value("readFile", {missing, "x"}), (json{{"success", false}, {"error", failure}}));
  EXPECT_EQ(page.value("loadFile", {missing}), (json{{"success", false}, {"message", failure}}));
  EXPECT_EQ(page.value("deleteFile", {missing}), (json{{"success", false}, {"message", failure}}));
  // moveFile answers with numbers instead of booleans: 3 plus a message when the source is
  // missing, and 2 alone when the destination folder is missing.
  EXPECT_EQ(page.value("moveFile", {missing, dir}), (json{{"success", 3}, {"message", failure}}));
  EXPECT_EQ(page.value("moveFile", {join_path(dir, "src/main.c"), missing}), (json{{"success", 2}}));
  // The failure names the second argument as the source and resolves "b" next to it, giving dir/b
  // as the target.
  EXPECT_EQ(page.value("renameFile", {"b", missing}),  // oldName left out
            (json{{"success", false},
                   {"message", "[Errno 2] No such file or directory: '" + missing + "' -> '" +
                                   join_path(dir, "b") + "'"}}));
}

TEST_F(WorkspaceThroughTheBridge, FilesRoundTripAndTheTablesAnswerInTheirShapes) {
  const std::string file = join_path(dir, "src/main.c");
  EXPECT_EQ(page.value("loadFile", {file}), (json{{"success", true}, {"content", "int main(void) { return 0; }\n"}}));
  EXPECT_EQ(page.value("saveFile", {"int x;\n", file}), (json{{"success", true}}));
  EXPECT_EQ(read_file(file), "int x;\n");
  EXPECT_EQ(page.value("fileInfo", {file}),
            (json{{"success", true}, {"lang", "c"}, {"ico", "devicon-c-original colored"}}));
  EXPECT_EQ(page.value("GetCmdForFile", {"main.c"}), "gcc 'main.c' -o 'main' && ./'main'");
  EXPECT_EQ(page.value("GetCmdForFile", {nullptr}), nullptr);
  // call returns the raw envelope instead of the unwrapped value, so a failing fileInfo shows up
  // as ok being false.
  EXPECT_EQ(page.call("fileInfo", {42})["ok"], false);  // fileInfo lets its failure through
  EXPECT_EQ(page.value("makeFolder", {dir}), (json{{"success", true}}));
  // Given dir, makeFolder creates a folder named NewFolder inside it.
  EXPECT_TRUE(fs::is_directory(join_path(dir, "NewFolder")));
}

}  // namespace
}  // namespace quorvel::testing
