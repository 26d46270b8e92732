/*
 * Covers the pickers on Linux, where zenity is tried first, kdialog when zenity is absent, and the
 * console when neither exists. Fake programs are installed through programs_. add_answering gives
 * each one an output written with backslash escapes, such as \\n or \\377, plus an exit status.
 * Each test then checks the returned value, the arguments each program received and whether the
 * other program ran.
 */
#include <functional>

#include "common/text.h"
#include "pickers/pickers.h"
#include "picker_fixture.h"

namespace quorvel::testing {
namespace {

using namespace quorvel::pickers;
using Arguments = std::vector<std::string>;

const std::string kPatterns = "*.jpeg *.jpg *.png *.bmp *.svg *.webp *.tiff *.tif";

// One picker, with the arguments zenity and kdialog must receive and the words its console prompt
// uses.
struct LinuxPicker {
  const char* name;
  std::function<json()> pick;
  Arguments zenity, kdialog;
  std::string asks_for;
};

// Asking for several files with false behaves as the plain file picker, down to its arguments.
std::vector<LinuxPicker> single_result_pickers() {
  return {
      {"folder", open_native_folder_dialog, {"--file-selection", "--directory"}, {"--getexistingdirectory"},
       "folder path"},
      {"file", open_native_file_dialog, {"--file-selection"}, {"--getopenfilename"}, "file path"},
      {"picture", open_native_pic_file_dialog, {"--file-selection", "--file-filter=Images | " + kPatterns},
       {"--getopenfilename", ".", kPatterns}, "image file path (" + kPatterns + ")"},
      {"several files, one wanted", [] { return open_native_file_ports_dialog(false); }, {"--file-selection"},
       {"--getopenfilename"}, "file path"},
  };
}

using LinuxPickerTest = PickerTest;

TEST_F(LinuxPickerTest, ZenityIsRunWithThePickersArgumentsAndItsTrimmedAnswerIsTheResult) {
  for (const LinuxPicker& picker : single_result_pickers()) {
    SCOPED_TRACE(picker.name);
    // Leading blanks and the trailing newline are trimmed, while the space inside the path stays.
    add_answering("zenity", "  /home/u/my file.png\\n");
    add_answering("kdialog", "/never");
    EXPECT_EQ(picker.pick(), "/home/u/my file.png");
    EXPECT_EQ(programs_.arguments_of("zenity"), picker.zenity);
    EXPECT_FALSE(programs_.ran("kdialog"));
  }
  EXPECT_EQ(printed(), "");
}

TEST_F(LinuxPickerTest, KdialogIsRunWhenZenityIsMissing) {
  for (const LinuxPicker& picker : single_result_pickers()) {
    SCOPED_TRACE(picker.name);
    add_answering("kdialog", "/home/u/picked\\r\\n");
    EXPECT_EQ(picker.pick(), "/home/u/picked");
    EXPECT_EQ(programs_.arguments_of("kdialog"), picker.kdialog);
  }
}

TEST_F(LinuxPickerTest, AnyStatusButZeroIsACancelAndStatusZeroWithoutOutputIsTheEmptyText) {
  for (const LinuxPicker& picker : single_result_pickers()) {
    SCOPED_TRACE(picker.name);
    // A non-zero status is a cancel even when the program wrote a path. Status zero with no output
    // gives the empty text, not null.
    add_answering("zenity", "/written/anyway", 1);
    EXPECT_EQ(picker.pick(), nullptr);
    add_answering("zenity", "", 0);
    EXPECT_EQ(picker.pick(), "");
  }
}

TEST_F(LinuxPickerTest, WithNeitherProgramThePickerAsksOnTheConsole) {
  for (const LinuxPicker& picker : single_result_pickers()) {
    SCOPED_TRACE(picker.name);
    // Only the first line is read, and its spaces and tab are trimmed.
    type("  /typed/path \t\nnext line\n");
    printed_.str("");
    EXPECT_EQ(picker.pick(), "/typed/path");
    EXPECT_EQ(printed(), "No native dialog available. Please enter " + picker.asks_for + ":\n");
  }
}

TEST_F(LinuxPickerTest, AProgramThatCannotRunOrAnswersBadBytesFailsThePicker) {
  programs_.add("kdialog", "");
  // A zenity whose interpreter is missing cannot start, and this throws instead of falling back to
  // kdialog. A 0xFF byte in the answer throws DecodeError.
  write_file(programs_.path_of("zenity"), "#!/no/such/interpreter\n");
  std::filesystem::permissions(programs_.path_of("zenity"), std::filesystem::perms(0755));
  EXPECT_THROW(open_native_folder_dialog(), std::exception);
  add_answering("zenity", "/bad\\377name");
  EXPECT_THROW(open_native_folder_dialog(), DecodeError);
  EXPECT_FALSE(programs_.ran("kdialog"));
}

TEST_F(LinuxPickerTest, SeveralFilesAreSplitAtTheSeparatorEachProgramWasAskedFor) {
  // zenity is asked to separate with a colon, so its one line is split there. Empty output with
  // status 0 gives a list holding one empty text.
  add_answering("zenity", "/a/one:/b/two:/c/three\\n");
  EXPECT_EQ(open_native_file_ports_dialog(true), json({"/a/one", "/b/two", "/c/three"}));
  EXPECT_EQ(programs_.arguments_of("zenity"), (Arguments{"--file-selection", "--multiple", "--separator=:"}));
  add_answering("zenity", "", 0);
  EXPECT_EQ(open_native_file_ports_dialog(true), json({""}));
  add_answering("zenity", "/a/one", 1);
  EXPECT_EQ(open_native_file_ports_dialog(true), nullptr);

  std::filesystem::remove(programs_.path_of("zenity"));
  // kdialog prints one path per line, so a colon inside a name is kept.
  add_answering("kdialog", "/a/one\\n/b/with: colon\\n");
  EXPECT_EQ(open_native_file_ports_dialog(true), json({"/a/one", "/b/with: colon"}));
  EXPECT_EQ(programs_.arguments_of("kdialog"), (Arguments{"--getopenfilename", "--multiple", "--separate-output"}));
}

}  // namespace
}  // namespace quorvel::testing
