/*
 * Builds the PickerFrame for each native picker and hands it to run_picker. A frame holds the
 * zenity and kdialog arguments, a PowerShell Windows Forms script, an AppleScript and the console
 * prompt. Each dialog writes only the chosen path or paths, which the frame's read_answer turns
 * into the result. The multiple-file picker splits that output at its own dialog's separator.
 * kImagePatterns and kImageSuffixes list the same picture types and must change together.
 */
#include "pickers/pickers.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "pickers/console.h"
#include "pickers/picker_frame.h"

namespace quorvel::pickers {
namespace {

const std::string kImagePatterns = "*.jpeg *.jpg *.png *.bmp *.svg *.webp *.tiff *.tif";
const char* const kImageSuffixes[] = {".jpeg", ".jpg", ".png", ".bmp", ".svg", ".webp", ".tiff", ".tif"};

// Console answers are taken as given, so an empty line gives empty text.
json ask_one_path(const std::string& prompt) { return ask_line(prompt); }

// An empty first line means nothing was chosen, which gives null.
json ask_several_paths(const std::string& prompt) {
  std::vector<std::string> paths = ask_lines(prompt);
  if (paths.empty()) return nullptr;
  return paths;
}

// Every separator splits: "a:b" gives ["a","b"], "a:" gives ["a",""] and "" gives [""]. The
// separator must be non-empty for start to advance.
json split_at(const std::string& text, std::string_view separator) {
  json parts = json::array();
  for (size_t start = 0;;) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + separator.size();
  }
}

// An empty output gives null rather than [""].
json split_unless_empty(const std::string& text, std::string_view separator) {
  return text.empty() ? json(nullptr) : split_at(text, separator);
}

// PowerShell runs the script given after -Command. read_answer defaults to taking the output as
// the text.
ProgramCall powershell_running(const std::string& script, ReadAnswer read_answer = answer_as_text) {
  return {{"-Command", script}, std::move(read_answer)};
}

ProgramCall osascript_running(const std::string& script, ReadAnswer read_answer = answer_as_text) {
  return {{"-e", script}, std::move(read_answer)};
}

// A Windows Forms dialog shown from PowerShell; only the chosen value is written.
std::string forms_dialog_script(const std::string& dialog_class, const std::string& settings,
                                const std::string& chosen_value) {
  // settings must end with a line end, because it is joined straight onto the next statement.
  // Output appears only when ShowDialog returns OK, so a cancel writes nothing.
  return "Add-Type -AssemblyName System.Windows.Forms\n"
         "$dialog = New-Object System.Windows.Forms." + dialog_class + "\n" + settings +
         "if ($dialog.ShowDialog() -eq 'OK') { Write-Output " + chosen_value + " }\n";
}

bool has_image_suffix(const std::string& path) {
  std::string lowered = path;
  // Lowercases ASCII letters only, so "CAT.JPG" matches ".jpg".
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return std::any_of(std::begin(kImageSuffixes), std::end(kImageSuffixes),
                     [&](const char* suffix) { return lowered.ends_with(suffix); });
}

// Prints the refusal on the console and gives null, which callers take as cancelled.
json image_path_or_refusal(const std::string& path) {
  if (has_image_suffix(path)) return path;
  print_line("Selected file is not a supported image format (" + kImagePatterns + ")");
  return nullptr;
}

}  // namespace

json open_native_folder_dialog() {
  return run_picker({
      .zenity = {{"--file-selection", "--directory"}},
      .kdialog = {{"--getexistingdirectory"}},
      .powershell = powershell_running(forms_dialog_script("FolderBrowserDialog", "", "$dialog.SelectedPath")),
      .osascript = osascript_running("POSIX path of (choose folder)"),
      .asks_for = "folder path",
      .ask_console = ask_one_path,
  });
}

json open_native_file_dialog() {
  return run_picker({
      .zenity = {{"--file-selection"}},
      .kdialog = {{"--getopenfilename"}},
      .powershell = powershell_running(forms_dialog_script("OpenFileDialog", "", "$dialog.FileName")),
      .osascript = osascript_running("POSIX path of (choose file)"),
      .asks_for = "file path",
      .ask_console = ask_one_path,
  });
}

json open_native_pic_file_dialog() {
  return run_picker({
      .zenity = {{"--file-selection", "--file-filter=Images | " + kImagePatterns}},
      .kdialog = {{"--getopenfilename", ".", kImagePatterns}},
      .powershell = powershell_running(forms_dialog_script(
          "OpenFileDialog", "$dialog.Filter = 'Image files|" + kImagePatterns + "|All files|*.*'\n",
          "$dialog.FileName")),
      .osascript = osascript_running("POSIX path of (choose file)", image_path_or_refusal),
      .asks_for = "image file path (" + kImagePatterns + ")",
      .ask_console = ask_one_path,
  });
}

json open_native_file_ports_dialog(bool multiple) {
  // Without multiple, the reply is the single-path picker's text, not an array.
  if (!multiple) return open_native_file_dialog();
  return run_picker({
      .zenity = {{"--file-selection", "--multiple", "--separator=:"},
                 [](const std::string& output) { return split_at(output, ":"); }},
      .kdialog = {{"--getopenfilename", "--multiple", "--separate-output"},
                  [](const std::string& output) { return split_at(output, "\n"); }},
      .powershell = powershell_running(
          forms_dialog_script("OpenFileDialog", "$dialog.Multiselect = $true\n", "($dialog.FileNames -join \"`n\")"),
          [](const std::string& output) { return split_at(output, "\n"); }),
      .osascript = osascript_running(
          "set chosenFiles to choose file with multiple selections allowed\n"
          "set chosenPaths to {}\n"
          "repeat with chosenFile in chosenFiles\n"
          "set end of chosenPaths to POSIX path of chosenFile\n"
          "end repeat\n"
          "set AppleScript's text item delimiters to \", \"\n"
          "return chosenPaths as text",
          [](const std::string& output) { return split_unless_empty(output, ", "); }),
      .asks_for = "file paths (one per line, empty line to finish)",
      .ask_console = ask_several_paths,
  });
}

}  // namespace quorvel::pickers
