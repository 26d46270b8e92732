/*
 * Covers the pickers on Windows, macOS and an unknown system, each chosen by the system name
 * passed to the PickerTest constructor. Windows runs a PowerShell script passed after -Command,
 * and macOS runs an AppleScript passed to osascript after -e. The unknown system goes straight to
 * the console. The tests check the exact scripts, how output and exit status become a path, null
 * or a list, and when each system falls back to the console.
 */
#include <functional>

#include "pickers/pickers.h"
#include "picker_fixture.h"

namespace quorvel::testing {
namespace {

using namespace quorvel::pickers;
using Arguments = std::vector<std::string>;

const std::string kPatterns = "*.jpeg *.jpg *.png *.bmp *.svg *.webp *.tiff *.tif";

// A single-result picker and the words its console prompt uses.
struct Picker {
  const char* name;
  std::function<json()> pick;
  std::string asks_for;
};

std::vector<Picker> single_result_pickers() {
  return {
      {"folder", open_native_folder_dialog, "folder path"},
      {"file", open_native_file_dialog, "file path"},
      {"picture", open_native_pic_file_dialog, "image file path (" + kPatterns + ")"},
      {"several files, one wanted", [] { return open_native_file_ports_dialog(false); }, "file path"},
  };
}

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class WindowsPickerTest : public PickerTest {
 protected:
  WindowsPickerTest() : PickerTest("Windows") {}
  // Returns the script sent to PowerShell after checking that -Command and the script were the
  // only two arguments.
  std::string script() const {
    Arguments arguments = programs_.arguments_of("powershell");
    EXPECT_EQ(arguments.size(), 2u);
    EXPECT_EQ(arguments.at(0), "-Command");
    return arguments.at(1);
  }
};

TEST_F(WindowsPickerTest, RunsAWindowsFormsDialogThroughPowerShell) {
  add_answering("powershell", "C:\\\\Users\\\\u\\\\chosen\\r\\n");
  const std::string loads_forms = "Add-Type -AssemblyName System.Windows.Forms\n";
  EXPECT_EQ(open_native_folder_dialog(), "C:\\Users\\u\\chosen");
  EXPECT_EQ(script(), loads_forms +
                          "$dialog = New-Object System.Windows.Forms.FolderBrowserDialog\n"
                          "if ($dialog.ShowDialog() -eq 'OK') { Write-Output $dialog.SelectedPath }\n");
  // The file picker and the several-files picker asked for one file send the same script.
  const std::string file_dialog_script = loads_forms +
                                         "$dialog = New-Object System.Windows.Forms.OpenFileDialog\n"
                                         "if ($dialog.ShowDialog() -eq 'OK') { Write-Output $dialog.FileName }\n";
  EXPECT_EQ(open_native_file_dialog(), "C:\\Users\\u\\chosen");
  EXPECT_EQ(script(), file_dialog_script);
  EXPECT_EQ(open_native_file_ports_dialog(false), "C:\\Users\\u\\chosen");
  EXPECT_EQ(script(), file_dialog_script);
  EXPECT_EQ(open_native_pic_file_dialog(), "C:\\Users\\u\\chosen");
  // The picture picker adds a filter with the image patterns and an all-files choice.
  EXPECT_EQ(script(), loads_forms +
                          "$dialog = New-Object System.Windows.Forms.OpenFileDialog\n"
                          "$dialog.Filter = 'Image files|" + kPatterns + "|All files|*.*'\n"
                          "if ($dialog.ShowDialog() -eq 'OK') { Write-Output $dialog.FileName }\n");
  EXPECT_EQ(printed(), "");
}

TEST_F(WindowsPickerTest, NoOutputOrAStatusButZeroIsACancel) {
  for (const Picker& picker : single_result_pickers()) {
    SCOPED_TRACE(picker.name);
    // Whitespace-only output counts as a cancel here even with status zero, unlike zenity on
    // Linux, where it gives the empty text.
    add_answering("powershell", " \\r\\n", 0);
    EXPECT_EQ(picker.pick(), nullptr);
    add_answering("powershell", "C:\\\\x", 1);
    EXPECT_EQ(picker.pick(), nullptr);
  }
}

TEST_F(WindowsPickerTest, WhenPowerShellCannotRunOrAnswersBadBytesThePickerAsksOnTheConsole) {
  for (const Picker& picker : single_result_pickers()) {
    SCOPED_TRACE(picker.name);
    // Without PowerShell, the picker asks on the console and names the failure in its prompt.
    std::filesystem::remove(programs_.path_of("powershell"));
    type("C:\\typed\n");
    printed_.str("");
    EXPECT_EQ(picker.pick(), "C:\\typed");
    EXPECT_EQ(printed(), "Failed to open native dialog. Please enter " + picker.asks_for + ":\n");

    // Undecodable bytes also lead to the console here, where on Linux they throw.
    add_answering("powershell", "C:\\\\bad\\377");
    type("C:\\typed instead\n");
    EXPECT_EQ(picker.pick(), "C:\\typed instead");
  }
}

TEST_F(WindowsPickerTest, SeveralFilesComeAsLinesOfOneOutput) {
  // The file names come back joined by newlines; they are split into lines, and the carriage
  // returns are trimmed.
  add_answering("powershell", "C:\\\\a.txt\\r\\nC:\\\\b c.txt\\r\\n");
  EXPECT_EQ(open_native_file_ports_dialog(true), json({"C:\\a.txt", "C:\\b c.txt"}));
  const std::string sent = script();
  EXPECT_TRUE(holds(sent, "$dialog.Multiselect = $true\n")) << sent;
  EXPECT_TRUE(holds(sent, "Write-Output ($dialog.FileNames -join \"`n\")")) << sent;
  add_answering("powershell", "", 0);
  // Empty output for several files is a cancel.
  EXPECT_EQ(open_native_file_ports_dialog(true), nullptr);
}

class MacPickerTest : public PickerTest {
 protected:
  MacPickerTest() : PickerTest("Darwin") {}
};

TEST_F(MacPickerTest, RunsAnAppleScriptThroughOsascript) {
  // The picture picker sends the same script as the file picker; its image check runs on the
  // answer.
  const std::pair<std::function<json()>, std::string> cases[] = {
      {open_native_folder_dialog, "POSIX path of (choose folder)"},
      {open_native_file_dialog, "POSIX path of (choose file)"},
      {open_native_pic_file_dialog, "POSIX path of (choose file)"},
      {[] { return open_native_file_ports_dialog(false); }, "POSIX path of (choose file)"},
  };
  for (const auto& [pick, apple_script] : cases) {
    SCOPED_TRACE(apple_script);
    add_answering("osascript", "/Users/u/Pictures/photo.png\\n");
    EXPECT_EQ(pick(), "/Users/u/Pictures/photo.png");
    EXPECT_EQ(programs_.arguments_of("osascript"), (Arguments{"-e", apple_script}));
    add_answering("osascript", "", 1);
    EXPECT_EQ(pick(), nullptr);
    // This answer stays queued for the next call, so after the loop the folder picker returns
    // status zero with no output as the empty text.
    add_answering("osascript", "", 0);
  }
  EXPECT_EQ(open_native_folder_dialog(), "");
}

TEST_F(MacPickerTest, ThePicturePickerAcceptsOnlyImageSuffixesInAnyCase) {
  // Only the last suffix counts and case is ignored. So photo.JPG passes, while a.png.zip and a
  // path without a dot are refused.
  const std::pair<const char*, bool> cases[] = {
      {"/p/photo.JPG", true},  {"/p/a.jpeg", true}, {"/p/a.Png", true},   {"/p/a.bmp", true},
      {"/p/a.svg", true},      {"/p/a.webp", true}, {"/p/a.TIFF", true},  {"/p/a.tif", true},
      {"/p/notes.txt", false}, {"/p/png", false},   {"/p/a.png.zip", false},
  };
  for (auto [path, accepted] : cases) {
    SCOPED_TRACE(path);
    printed_.str("");
    add_answering("osascript", std::string(path) + "\\n");
    // A refused file gives null and prints the supported patterns.
    EXPECT_EQ(open_native_pic_file_dialog(), accepted ? json(path) : json(nullptr));
    EXPECT_EQ(printed(), accepted ? "" : "Selected file is not a supported image format (" + kPatterns + ")\n");
  }
}

TEST_F(MacPickerTest, WhenOsascriptCannotRunThePickerAsksOnTheConsole) {
  for (const Picker& picker : single_result_pickers()) {
    SCOPED_TRACE(picker.name);
    type("/typed/anything.txt\n");
    printed_.str("");
    // A console answer is taken as typed, even by the picture picker, so a .txt path comes back.
    EXPECT_EQ(picker.pick(), "/typed/anything.txt");
    EXPECT_EQ(printed(), "Failed to open native dialog. Please enter " + picker.asks_for + ":\n");
  }
}

TEST_F(MacPickerTest, SeveralFilesComeAsOneListText) {
  // AppleScript prints the chosen list as one text with a comma and a space between items, and
  // that is where it is split.
  add_answering("osascript", "/a/one.txt, /b/two, three.txt\\n");
  EXPECT_EQ(open_native_file_ports_dialog(true), json({"/a/one.txt", "/b/two", "three.txt"}));
  const Arguments arguments = programs_.arguments_of("osascript");
  ASSERT_EQ(arguments.size(), 2u);
  EXPECT_EQ(arguments[0], "-e");
  EXPECT_TRUE(holds(arguments[1], "choose file with multiple selections allowed")) << arguments[1];
  EXPECT_TRUE(holds(arguments[1], "POSIX path of")) << arguments[1];
  // A bare newline with status zero is a cancel, and so is a non-zero status.
  add_answering("osascript", "\\n", 0);
  EXPECT_EQ(open_native_file_ports_dialog(true), nullptr);
  add_answering("osascript", "/a", 1);
  EXPECT_EQ(open_native_file_ports_dialog(true), nullptr);
}

class UnknownSystemPickerTest : public PickerTest {
 protected:
  UnknownSystemPickerTest() : PickerTest("FreeBSD") {}
};

TEST_F(UnknownSystemPickerTest, AsksOnTheConsoleWithoutTryingAnyProgram) {
  for (const Picker& picker : single_result_pickers()) {
    SCOPED_TRACE(picker.name);
    // zenity is installed but must not run, since the unknown system goes straight to the console.
    // An empty typed line gives the empty text.
    add_answering("zenity", "/never");
    type("\n");
    printed_.str("");
    EXPECT_EQ(picker.pick(), "");
    EXPECT_EQ(printed(), "Unknown system. Please enter " + picker.asks_for + ":\n");
    EXPECT_FALSE(programs_.ran("zenity"));
  }
}

}  // namespace
}  // namespace quorvel::testing
