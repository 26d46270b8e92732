/*
 * Tests openFolder, openFile and displayPic against fake zenity scripts. Each test checks the
 * reply, the LastWorkspace member of info.json, the picture folder and the event log.
 * PickerOperationsTest adds readers for the log, the info file and the picture folder's names. The
 * log reader masks each entry's process-wide number so expected lines can be written literally.
 * DisplayPicTest adds a maker for a picture with chosen content and mode, and a zenity script that
 * answers with that picture's path. gtest builds a fresh fixture for each test, so every test gets
 * its own temporary home and program folder.
 */
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "pickers/picker_operations.h"
#include "prefs/data_file.h"
#include "picker_fixture.h"

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;
using namespace quorvel::pickers;

class PickerOperationsTest : public PickerTest {
 protected:
  // The log lines with each entry's number written as <n>: the counter is the process's.
  std::vector<std::string> logged() const {
    // Entries begin " $" followed by their number. For example, " $17 $py $..." finds its first
    // non-digit at index 4, so the two digits are replaced and the line becomes " $<n> $py $...".
    std::vector<std::string> lines = home_.log_lines();
    for (std::string& line : lines) {
      size_t digits = line.find_first_not_of("0123456789", 2);
      // A continuation line such as " $False" also starts with " $", but its first non-digit is at
      // index 2, so the digits > 2 test leaves it untouched.
      if (line.starts_with(" $") && digits > 2 && digits != std::string::npos) line.replace(2, digits - 2, "<n>");
    }
    return lines;
  }
  // Reads the raw text rather than parsed JSON, so tests can compare it byte for byte with
  // data_file_text.
  std::string info_json() const { return read_file(home_.paths().DAFOLDER + "/info.json"); }
  std::vector<std::string> pictures() const {
    std::vector<std::string> names;
    // Directory iteration order is unspecified, which is why tests compare this list only when it
    // holds zero or one name.
    for (const auto& entry : fs::directory_iterator(home_.paths().IFOLDER)) names.push_back(entry.path().filename());
    return names;
  }
};

// The starting info places LastWorkspace between two other members, so each round also shows the
// pick is stored in place and the neighbours are kept.
TEST_F(PickerOperationsTest, OpenFolderRemembersThePickAndLogsTheChangedInfo) {
  write_file(home_.paths().DAFOLDER + "/info.json",
             prefs::data_file_text({{"Before", 1}, {"LastWorkspace", "/old"}, {"After", true}}));
  // Three answers: a printed path, a cancel (status 1) that picks null, and a successful run with
  // no output that picks the empty string.
  const std::pair<const char*, json> cases[] = {
      {"printf '/home/u/project\\n'; exit 0", "/home/u/project"},
      {"exit 1", nullptr},
      {"exit 0", ""},
  };
  for (const auto& [answer, picked] : cases) {
    SCOPED_TRACE(answer);
    // Each round installs its own script under the same program name.
    programs_.add("zenity", answer);
    // Counting first lets each round check only the two entries its own call adds.
    const size_t logged_before = home_.log_lines().size();
    EXPECT_EQ(openFolder(), (json{{"success", true}, {"path", picked}}));
    const json remembered = {{"Before", 1}, {"LastWorkspace", picked}, {"After", true}};
    EXPECT_EQ(info_json(), prefs::data_file_text(remembered));
    const auto lines = logged();
    ASSERT_EQ(lines.size(), logged_before + 2);
    // The first entry has an empty info field, and its other field is the whole changed info
    // document as compact JSON.
    EXPECT_EQ(lines[logged_before], " $<n> $py $  $" + remembered.dump() + " $False");
    // A null pick is logged as None. For example, the "exit 1" round expects "successfully gave
    // None".
    const std::string gave = picked.is_null() ? "None" : picked.get<std::string>();
    EXPECT_EQ(lines[logged_before + 1], " $<n> $py $successfully gave " + gave + "  $ $False");
  }
}

// When info.json lacks LastWorkspace, the member is added after the existing ones.
TEST_F(PickerOperationsTest, OpenFolderAddsTheMemberWhenInfoLacksIt) {
  write_file(home_.paths().DAFOLDER + "/info.json", R"({"Other": "kept"})");
  add_answering("zenity", "/p");
  openFolder();
  EXPECT_EQ(info_json(), prefs::data_file_text({{"Other", "kept"}, {"LastWorkspace", "/p"}}));
}

TEST_F(PickerOperationsTest, OpenFolderFailsWithoutChangingInfoWhenThePickerOrInfoFails) {
  const std::string before = info_json();
  // With no zenity on the path, the operation falls back to the console, whose empty input ends
  // the read; the call throws and info.json keeps its text.
  type("");  // no program and no console line
  EXPECT_THROW(openFolder(), std::runtime_error);
  EXPECT_EQ(info_json(), before);

  // Here the pick succeeds, but info.json is first not an object and then missing; both failures
  // throw.
  add_answering("zenity", "/p");
  write_file(home_.paths().DAFOLDER + "/info.json", "[not an object");
  EXPECT_THROW(openFolder(), std::exception);
  fs::remove(home_.paths().DAFOLDER + "/info.json");
  EXPECT_THROW(openFolder(), std::exception);
  // None of the three failed calls wrote a log entry.
  EXPECT_TRUE(home_.log_lines().empty());
}

TEST_F(PickerOperationsTest, OpenFileRepliesThePickOrTheFailure) {
  add_answering("zenity", "/home/u/notes.md");
  EXPECT_EQ(openFile(), (json{{"success", true}, {"path", "/home/u/notes.md"}}));
  // An empty answer with status 5 comes back as a null path, not as a failure.
  add_answering("zenity", "", 5);
  EXPECT_EQ(openFile(), (json{{"success", true}, {"path", nullptr}}));
  EXPECT_EQ(logged(), (std::vector<std::string>{" $<n> $py $successfully gave /home/u/notes.md  $ $False",
                                                " $<n> $py $successfully gave None  $ $False"}));

  // Removing the script sends the pick to the console, where empty input makes the reply a failure
  // message instead of an exception.
  fs::remove(programs_.path_of("zenity"));
  type("");
  EXPECT_EQ(openFile(), (json{{"success", false}, {"message", "EOF when reading a line"}}));
  const auto lines = logged();
  // The error entry can span several lines, so the test checks only where it starts and that its
  // last line ends with the True error flag.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_TRUE(lines[2].starts_with(" $<n> $py $EOF when reading a line  $")) << lines[2];
  EXPECT_TRUE(lines.back().ends_with(" $True")) << lines.back();
}

TEST_F(PickerOperationsTest, OpenFileFailsWhenEvenItsErrorEntryCannotBeWritten) {
  add_answering("zenity", "/home/u/notes.md");
  // Without settings.json the log level cannot be read, so even the error entry fails to write and
  // the call throws.
  fs::remove(home_.paths().DAFOLDER + "/settings.json");
  EXPECT_THROW(openFile(), std::exception);
}

class DisplayPicTest : public PickerOperationsTest {
 protected:
  // The mode is set after writing so the copy's permission bits can be compared with a value the
  // test chose.
  std::string picture(const std::string& name, const std::string& content, mode_t mode = 0644) const {
    const std::string path = home_.scratch(name);
    write_file(path, content);
    ::chmod(path.c_str(), mode);
    return path;
  }
  // The backslash-n reaches printf as a newline, so the operation must drop the trailing line feed
  // from the answer.
  void answer(const std::string& path) const { add_answering("zenity", path + "\\n"); }
};

TEST_F(DisplayPicTest, CopiesThePickedPictureIntoAnEmptiedPictureFolder) {
  write_file(home_.paths().IFOLDER + "/shown before.png", "old");
  // The name holds a space, so the reply and the copy show it is kept whole.
  const std::string picked = picture("my holiday.png", "picture bytes", 0640);
  answer(picked);
  EXPECT_EQ(displayPic(), (json{{"success", true}, {"img", "img/my holiday.png"}}));
  const std::string copy = home_.paths().IFOLDER + "/my holiday.png";
  EXPECT_EQ(pictures(), std::vector<std::string>{"my holiday.png"});
  EXPECT_EQ(read_file(copy), "picture bytes");
  // The copy keeps the source's 0640 bits rather than taking a default mode.
  EXPECT_EQ(fs::status(copy).permissions(), fs::perms(0640));
  // The other field is a single line feed, so the entry spans two lines.
  EXPECT_EQ(logged(), (std::vector<std::string>{" $<n> $py $" + copy + "  $", " $False"}));
}

// The second call empties the folder, so the first picture is gone.
TEST_F(DisplayPicTest, AfterTwoCallsOnlyTheSecondPictureIsThere) {
  answer(picture("first.png", "1"));
  displayPic();
  answer(picture("second.jpg", "2"));
  EXPECT_EQ(displayPic(), (json{{"success", true}, {"img", "img/second.jpg"}}));
  EXPECT_EQ(pictures(), std::vector<std::string>{"second.jpg"});
}

// The copy is a regular file with the target's bytes, named after the link rather than the target.
TEST_F(DisplayPicTest, ALinkIsCopiedAsTheFileItLeadsTo) {
  const std::string target = picture("target.png", "linked bytes");
  fs::create_symlink(target, home_.scratch("shortcut.png"));
  answer(home_.scratch("shortcut.png"));
  EXPECT_EQ(displayPic(), (json{{"success", true}, {"img", "img/shortcut.png"}}));
  EXPECT_FALSE(fs::is_symlink(home_.paths().IFOLDER + "/shortcut.png"));
  EXPECT_EQ(read_file(home_.paths().IFOLDER + "/shortcut.png"), "linked bytes");
}

// Both rounds reply Canceled request, yet old.png is still removed, so the folder is emptied
// whatever the picker answers.
TEST_F(DisplayPicTest, ACancelOrAnEmptyAnswerLeavesThePictureFolderEmpty) {
  for (const char* zenity : {"exit 1", "exit 0"}) {
    SCOPED_TRACE(zenity);
    write_file(home_.paths().IFOLDER + "/old.png", "old");
    programs_.add("zenity", zenity);
    EXPECT_EQ(displayPic(), (json{{"success", false}, {"error", "Canceled request"}}));
    EXPECT_TRUE(pictures().empty());
  }
  // Neither a cancel nor an empty answer writes a log entry.
  EXPECT_TRUE(home_.log_lines().empty());
}

TEST_F(DisplayPicTest, APictureFolderThatCannotBeEmptiedFailsBeforeThePickerOpens) {
  answer(picture("a.png", "a"));
  // A sub-folder makes the emptying fail.
  fs::create_directories(home_.paths().IFOLDER + "/sub-folder");
  EXPECT_THROW(displayPic(), std::exception);
  // Removing the whole folder makes the second call fail as well.
  fs::remove_all(home_.paths().IFOLDER);
  EXPECT_THROW(displayPic(), std::exception);
  // zenity never ran in either call, which shows the emptying comes before the picker.
  EXPECT_FALSE(programs_.ran("zenity"));
}

TEST_F(DisplayPicTest, APickThatCannotBeCopiedFailsTheCall) {
  // A folder named like a picture cannot be copied as a file.
  fs::create_directories(home_.scratch("folder.png"));
  for (const std::string& path : {home_.scratch("missing.png"), home_.scratch("folder.png")}) {
    SCOPED_TRACE(path);
    answer(path);
    EXPECT_THROW(displayPic(), std::exception);
    EXPECT_TRUE(pictures().empty());
  }
}

// The first picker stays open until released while a second call comes in;
// the second must not empty the folder under the first one's copy.
TEST_F(DisplayPicTest, OverlappingCallsTakeTurns) {
  const std::string first = picture("first.png", "1"), second = picture("second.png", "2");
  const std::string opened = home_.scratch("first-opened"), release = home_.scratch("release");
  // mkdir fails when the marker already exists, so only the first run creates it and waits for the
  // release file before answering with the first picture. Every later run answers with the second
  // picture at once.
  programs_.add("zenity", "if /bin/mkdir '" + opened + "' 2>/dev/null; then\n"
                          "  while [ ! -e '" + release + "' ]; do /bin/sleep 0.02; done\n"
                          "  printf '%s\\n' '" + first + "'\n"
                          "else printf '%s\\n' '" + second + "'; fi");
  json first_reply, second_reply;
  std::thread first_call([&] { first_reply = displayPic(); });
  // Polls every 10 ms, for up to 3000 tries (about 30 seconds), until the first picker has opened.
  for (int tries = 0; tries < 3000 && !exists(opened); ++tries) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::thread second_call([&] { second_reply = displayPic(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // room for the second call to overtake
  write_file(release, "");
  first_call.join();
  second_call.join();
  EXPECT_EQ(first_reply["success"], true);
  EXPECT_EQ(second_reply["success"], true);
  // Both calls succeed, and exactly one picture is left, whichever copy finished last.
  EXPECT_EQ(pictures().size(), 1u);
}

}  // namespace
}  // namespace quorvel::testing
