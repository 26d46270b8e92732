/*
 * Checks fileInfo, which maps a path's extension to a language and an icon, and GetCmdForFile,
 * which fills a run-command template with the shell-quoted file name and stem. Both are compared
 * against copies of their tables held here. The simple tests compare answers and log entries
 * directly. The later tests have RecordingShell run each produced line through /bin/sh with every
 * program replaced by a recording stub. intended_commands splits the same template into the words
 * it should mean, and prepare_programs creates the stubs a line needs first, so a name full of
 * quotes, dollars, newlines and globs must come back word for word.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/path_join.h"
#include "log_entries.h"
#include "support/temp_home.h"
#include "workspace/file_types.h"

namespace quorvel::workspace {
namespace {

using testing::LogEntry;
using testing::TempHome;

// One row of the language table as fileInfo should give it: the extension in lower case, the
// language name and the icon class text, which is empty for plain text.
struct LanguageCase {
  const char* extension;
  const char* language;
  const char* icon;
};

// Every extension of the language table, one line each.
const LanguageCase kLanguages[] = {
    {"py", "python", "devicon-python-plain colored"},
    {"pyw", "python", "devicon-python-plain colored"},
    {"js", "javascript", "devicon-javascript-plain colored"},
    {"mjs", "javascript", "devicon-javascript-plain colored"},
    {"cjs", "javascript", "devicon-javascript-plain colored"},
    {"ts", "typescript", "devicon-typescript-plain colored"},
    {"mts", "typescript", "devicon-typescript-plain colored"},
    {"cts", "typescript", "devicon-typescript-plain colored"},
    {"jsx", "javascript", "devicon-react-original colored"},
    {"tsx", "typescript", "devicon-react-original colored"},
    {"java", "java", "devicon-java-plain colored"},
    {"cs", "csharp", "devicon-csharp-plain colored"},
    {"c", "c", "devicon-c-original colored"},
    {"cpp", "cpp", "devicon-cplusplus-plain colored"},
    {"cc", "cpp", "devicon-cplusplus-plain colored"},
    {"cxx", "cpp", "devicon-cplusplus-plain colored"},
    {"hpp", "cpp", "devicon-cplusplus-plain colored"},
    {"hh", "cpp", "devicon-cplusplus-plain colored"},
    {"hxx", "cpp", "devicon-cplusplus-plain colored"},
    {"go", "go", "devicon-go-plain colored"},
    {"rs", "rust", "devicon-rust-original colored"},
    {"kt", "kotlin", "devicon-kotlin-plain colored"},
    {"kts", "kotlin", "devicon-kotlin-plain colored"},
    {"swift", "swift", "devicon-swift-plain colored"},
    {"rb", "ruby", "devicon-ruby-plain colored"},
    {"php", "php", "devicon-php-plain colored"},
    {"pl", "perl", "devicon-perl-plain colored"},
    {"pm", "perl", "devicon-perl-plain colored"},
    {"sh", "shell", "devicon-bash-plain colored"},
    {"bash", "shell", "devicon-bash-plain colored"},
    {"zsh", "shell", "devicon-bash-plain colored"},
    {"ksh", "shell", "devicon-bash-plain colored"},
    {"ps1", "powershell", "devicon-powershell-plain colored"},
    {"bat", "bat", "devicon-windows8-original colored"},
    {"html", "html", "devicon-html5-plain colored"},
    {"htm", "html", "devicon-html5-plain colored"},
    {"css", "css", "devicon-css3-plain colored"},
    {"json", "json", "devicon-json-plain colored"},
    {"xml", "xml", "devicon-xml-plain colored"},
    {"yaml", "yaml", "devicon-yaml-plain colored"},
    {"yml", "yaml", "devicon-yaml-plain colored"},
    {"md", "markdown", "devicon-markdown-original colored"},
    {"markdown", "markdown", "devicon-markdown-original colored"},
    {"mkd", "markdown", "devicon-markdown-original colored"},
    {"mdown", "markdown", "devicon-markdown-original colored"},
    {"vue", "vue", "devicon-vuejs-plain colored"},
    {"svelte", "svelte", "devicon-svelte-plain colored"},
    {"less", "less", "devicon-less-plain-wordmark colored"},
    {"scss", "scss", "devicon-sass-original colored"},
    {"sass", "scss", "devicon-sass-original colored"},
    {"toml", "toml", "fas fa-code"},
    {"ini", "ini", "fas fa-cog"},
    {"conf", "properties", "fas fa-code"},
    {"r", "r", "devicon-r-plain colored"},
    {"lua", "lua", "devicon-lua-plain colored"},
    {"dart", "dart", "devicon-dart-plain colored"},
    {"elm", "elm", "devicon-elm-plain colored"},
    {"hs", "haskell", "devicon-haskell-plain colored"},
    {"erl", "erlang", "devicon-erlang-plain colored"},
    {"hrl", "erlang", "devicon-erlang-plain colored"},
    {"ex", "elixir", "devicon-elixir-plain colored"},
    {"exs", "elixir", "devicon-elixir-plain colored"},
    {"clj", "clojure", "devicon-clojure-line colored"},
    {"cljs", "clojure", "devicon-clojure-line colored"},
    {"f", "fortran", "devicon-fortran-original colored"},
    {"f90", "fortran", "devicon-fortran-original colored"},
    {"f95", "fortran", "devicon-fortran-original colored"},
    {"fs", "fsharp", "devicon-fsharp-plain colored"},
    {"fsi", "fsharp", "devicon-fsharp-plain colored"},
    {"ada", "ada", "fas fa-code"},
    {"asm", "asm", "fas fa-code"},
    {"d", "d", "devicon-d-plain colored"},
    {"jl", "julia", "devicon-julia-plain colored"},
    {"vb", "vb", "devicon-visualbasic-plain colored"},
    {"log", "log", "fas fa-code"},
    {"txt", "text", ""},
    {"sql", "sql", "devicon-azuresqldatabase-plain colored"},
};

// Every extension of the run-command table with its template; "d" as it can work.
const std::map<std::string, std::string> kCommandTemplates = {
    {"py", "python3 <name>"},
    {"pyw", "python3 <name>"},
    {"js", "node <name>"},
    {"mjs", "node <name>"},
    {"cjs", "node <name>"},
    {"ts", "ts-node <name>"},
    {"mts", "ts-node <name>"},
    {"cts", "ts-node <name>"},
    {"jsx", "echo 'JSX files need a bundler like Vite/React to run'"},
    {"tsx", "echo 'TSX files need a bundler like Vite/React to run'"},
    {"java", "javac <name> && java <stem>"},
    {"c", "gcc <name> -o <stem> && ./<stem>"},
    {"cpp", "g++ <name> -o <stem> && ./<stem>"},
    {"cc", "g++ <name> -o <stem> && ./<stem>"},
    {"cxx", "g++ <name> -o <stem> && ./<stem>"},
    {"hpp", "g++ <name> -o <stem> && ./<stem>"},
    {"hh", "g++ <name> -o <stem> && ./<stem>"},
    {"hxx", "g++ <name> -o <stem> && ./<stem>"},
    {"cs", "csc <name> && ./<stem>"},
    {"go", "go run <name>"},
    {"rs", "rustc <name> -o <stem> && ./<stem>"},
    {"kt", "kotlinc <name> -include-runtime -d <stem>.jar && java -jar <stem>.jar"},
    {"kts", "kotlinc <name> -include-runtime -d <stem>.jar && java -jar <stem>.jar"},
    {"swift", "swift <name>"},
    {"rb", "ruby <name>"},
    {"php", "php <name>"},
    {"pl", "perl <name>"},
    {"pm", "perl <name>"},
    {"sh", "bash <name>"},
    {"bash", "bash <name>"},
    {"zsh", "bash <name>"},
    {"ksh", "bash <name>"},
    {"ps1", "pwsh <name>"},
    {"bat", "echo 'Cannot run .bat natively on Linux; use Wine or Windows'"},
    {"html", "echo 'Open <name> in a browser'"},
    {"htm", "echo 'Open <name> in a browser'"},
    {"css", "echo 'Stylesheets cannot be run'"},
    {"scss", "echo 'Stylesheets cannot be run'"},
    {"sass", "echo 'Stylesheets cannot be run'"},
    {"less", "echo 'Stylesheets cannot be run'"},
    {"json", "echo 'File is data/document; cannot be executed'"},
    {"xml", "echo 'File is data/document; cannot be executed'"},
    {"yaml", "echo 'File is data/document; cannot be executed'"},
    {"yml", "echo 'File is data/document; cannot be executed'"},
    {"md", "echo 'File is data/document; cannot be executed'"},
    {"markdown", "echo 'File is data/document; cannot be executed'"},
    {"mkd", "echo 'File is data/document; cannot be executed'"},
    {"mdown", "echo 'File is data/document; cannot be executed'"},
    {"ini", "echo 'File is data/document; cannot be executed'"},
    {"toml", "echo 'File is data/document; cannot be executed'"},
    {"conf", "echo 'File is data/document; cannot be executed'"},
    {"txt", "echo 'File is data/document; cannot be executed'"},
    {"log", "echo 'File is data/document; cannot be executed'"},
    {"vue", "echo '<name> needs a JS bundler to run'"},
    {"svelte", "echo '<name> needs a JS bundler to run'"},
    {"r", "Rscript <name>"},
    {"lua", "lua <name>"},
    {"dart", "dart run <name>"},
    {"elm", "elm make <name> --output=<stem>.js && node <stem>.js"},
    {"hs", "runhaskell <name>"},
    {"erl", "erl -noshell -s <stem> start -s init stop"},
    {"hrl", "erl -noshell -s <stem> start -s init stop"},
    {"ex", "elixir <name>"},
    {"exs", "elixir <name>"},
    {"clj", "clj <name>"},
    {"cljs", "clj <name>"},
    {"f", "gfortran <name> -o <stem> && ./<stem>"},
    {"f90", "gfortran <name> -o <stem> && ./<stem>"},
    {"f95", "gfortran <name> -o <stem> && ./<stem>"},
    {"fs", "fsharpc <name> -o <stem> && ./<stem>"},
    {"fsi", "fsharpc <name> -o <stem> && ./<stem>"},
    {"ada", "gnatmake <name> -o <stem> && ./<stem>"},
    {"asm", "nasm -f elf64 <name> -o <stem>.o && ld <stem>.o -o <stem> && ./<stem>"},
    {"d", "dmd <name> -of<stem> && ./<stem>"},
    {"jl", "julia <name>"},
    {"vb", "vbnc <name> && mono <stem>.exe"},
    {"sql", "echo 'SQL files need a database engine to run'"},
};

// What GetCmdForFile answers for an extension that is absent from the command table, or for a name
// with no usable extension.
const std::string kDefaultCommand = "echo 'Unknown file type; cannot run'";

// Replaces every occurrence of placeholder, resuming the search just past the inserted value so a
// value that contains the placeholder is not replaced again. For example, <stem> replaced by
// 'main' in "-o <stem> && ./<stem>" gives "-o 'main' && ./'main'".
std::string replaced(std::string text, const std::string& placeholder, const std::string& value) {
  for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
    text.replace(at, placeholder.size(), value);
  return text;
}

// Both tables have 77 rows, and every language extension must also have a command template.
TEST(FileTypeTables, BothTablesHoldTheSameSeventySevenExtensions) {
  ASSERT_EQ(std::size(kLanguages), 77u);
  ASSERT_EQ(kCommandTemplates.size(), 77u);
  for (const auto& row : kLanguages) EXPECT_TRUE(kCommandTemplates.contains(row.extension)) << row.extension;
}

TEST(FileInfo, GivesLanguageAndIconForEveryExtensionInAnyLetterCase) {
  TempHome home;
  for (const auto& row : kLanguages) {
    std::string upper = row.extension;
    // Upper-casing through unsigned char keeps negative char values away from toupper.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Each extension is tried in lower case in a bare name and in upper case under a folder, such
    // as main.cpp and src/Main.CPP, and both must give the same row.
    for (const std::string& name : {"main." + std::string(row.extension), "src/Main." + upper}) {
      EXPECT_EQ(fileInfo(name), (json{{"success", true}, {"lang", row.language}, {"ico", row.icon}})) << name;
    }
  }
}

TEST(FileInfo, TakesTheExtensionFromTheBaseNameOnly) {
  TempHome home;
  struct Case {
    const char* path;
    const char* language;
    const char* icon;
    const char* logged;
  };
  // The logged column is the extension found, a space, then the language, with the extension
  // lowered as main.PY shows; no extension leaves only the leading space, while .bashrc gives
  // bashrc and app.test.js uses its last dot.
  const Case cases[] = {
      {"Makefile", "text", "", " text"},                        // no dot
      {"c", "text", "", " text"},                               // a name that equals an extension
      {"notes.", "text", "", " text"},                          // trailing dot: empty extension
      {".bashrc", "text", "", "bashrc text"},                   // leading dot
      {"app.test.js", "javascript", "devicon-javascript-plain colored", "js javascript"},
      {"src.old/run", "text", "", " text"},                     // dotted folder, plain name
      {"/home/u/proj.v2/main.PY", "python", "devicon-python-plain colored", "py python"},
      {"notes.txt", "text", "", "txt text"},
      {"server.log", "log", "fas fa-code", "log log"},
      {"archive.zip", "text", "", "zip text"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fileInfo(c.path), (json{{"success", true}, {"lang", c.language}, {"ico", c.icon}})) << c.path;
    const auto entries = testing::log_entries(home);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().info, "extension");
    EXPECT_EQ(entries.back().other, c.logged) << c.path;
    EXPECT_EQ(entries.back().err, "False");
  }
}

TEST(FileInfo, FailsTheCallForAPathThatIsNotText) {
  TempHome home;
  // A number or null as the path throws instead of answering success false.
  EXPECT_ANY_THROW(fileInfo(json(3)));
  EXPECT_ANY_THROW(fileInfo(json(nullptr)));
}

TEST(GetCmdForFile, FillsEveryRowWithQuotedNames) {
  TempHome home;
  for (const auto& [extension, command_template] : kCommandTemplates) {
    const std::string name = "main." + extension;
    // Names stand quoted as words, and bare inside the single-quoted messages.
    const bool message_row = command_template.starts_with("echo '");
    // For a message row such as html, the name goes in bare: echo 'Open main.html in a browser'.
    std::string expected = replaced(command_template, "<name>", message_row ? name : "'" + name + "'");
    expected = replaced(expected, "<stem>", "'main'");
    EXPECT_EQ(GetCmdForFile(name), expected) << extension;
  }
}

TEST(GetCmdForFile, TakesTheExtensionFromTheWholeNameWithCaseKept) {
  TempHome home;
  struct Case {
    const char* filename;
    std::string expected;
  };
  // Here the extension is whatever follows the last dot of the whole text, with its case kept. So
  // main.PY is unknown, a bare c runs as C with stem c, src.old/run has the extension old/run,
  // which no row has, and src/main.c keeps its folder in the stem src/main. In it's.vue, the quote
  // inside the message is written as '\'' (close the quote, an escaped quote, reopen).
  const Case cases[] = {
      {"main.PY", kDefaultCommand},
      {"Makefile", kDefaultCommand},
      {"c", "gcc 'c' -o 'c' && ./'c'"},
      {"run.", kDefaultCommand},
      {".bashrc", kDefaultCommand},
      {"app.test.js", "node 'app.test.js'"},
      {"src.old/run", kDefaultCommand},
      {"src/main.c", "gcc 'src/main.c' -o 'src/main' && ./'src/main'"},
      {"prog.d", "dmd 'prog.d' -of'prog' && ./'prog'"},
      {"App.kt", "kotlinc 'App.kt' -include-runtime -d 'App'.jar && java -jar 'App'.jar"},
      {"page.html", "echo 'Open page.html in a browser'"},
      {"it's.vue", "echo 'it'\\''s.vue needs a JS bundler to run'"},
      {"", kDefaultCommand},
  };
  for (const Case& c : cases) EXPECT_EQ(GetCmdForFile(c.filename), c.expected) << c.filename;
}

TEST(GetCmdForFile, LogsTheFilenameFirstAndAnswersNullForValuesThatAreNotText) {
  TempHome home;
  struct Case {
    json filename;
    const char* logged;
  };
  // Values that are not text are logged in their printed form, such as null as None and true as
  // True, and the answer is null.
  const Case cases[] = {{nullptr, "None"}, {42, "42"}, {json::array({"a.py"}), R"(["a.py"])"}, {true, "True"}};
  for (const Case& c : cases) {
    EXPECT_EQ(GetCmdForFile(c.filename), nullptr);
    const auto entries = testing::log_entries(home);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().info, "filename");
    EXPECT_EQ(entries.back().other, c.logged);
  }
  // A text filename is logged as it is, without quotes.
  GetCmdForFile("main.rs");
  EXPECT_EQ(testing::log_entries(home).back().other, "main.rs");
}

// Runs command lines through /bin/sh with every program replaced by a stub
// that records the words it was given, so a test sees exactly what the shell
// made of a line, and nothing real is ever run.
class RecordingShell {
 public:
  // bin_ is the only folder on the search path for the lines this shell runs, and record_ is the
  // file every stub appends to.
  explicit RecordingShell(const std::string& folder) : folder_(folder), bin_(join_path(folder, "bin")) {
    std::filesystem::create_directories(bin_);
    record_ = join_path(folder, "record");
  }

  void add_program(const std::string& path) {
    // A stub already written for an earlier row is kept as it is.
    if (testing::exists(path)) return;
    // Each stub writes its own path and its arguments as NUL-terminated words, then one empty word
    // to end the command, so words holding spaces or newlines stay apart.
    testing::write_file(path, "#!/bin/sh\nfor word in \"$0\" \"$@\"; do printf '%s\\0' \"$word\"; done >> \"$RECORD\"\n"
                              "printf '\\0' >> \"$RECORD\"\n");
    ::chmod(path.c_str(), 0755);
  }

  void add_command(const std::string& word) { add_program(join_path(bin_, word)); }
  // A program the line runs from the working folder, like ./<stem>.
  void add_local_program(const std::string& name) { add_program(join_path(folder_, name)); }

  // The commands the line ran, each as its words; programs found on the
  // search path by their names.
  std::vector<std::vector<std::string>> run(const std::string& line) {
    // The record is removed first so that each run sees only its own commands.
    std::filesystem::remove(record_);
    // echo is a shell builtin, which a stub on the search path would not replace, so a function of
    // the same name records its words instead; the line to test follows on its own line.
    const std::string script = "echo() { for word in echo \"$@\"; do printf '%s\\0' \"$word\"; done >> \"$RECORD\"; "
                               "printf '\\0' >> \"$RECORD\"; }\n" + line + "\n";
    const pid_t child = ::fork();
    if (child == 0) {
      // The child works in folder_ so that ./ programs added with add_local_program are found;
      // exit code 127 marks a failed chdir or exec.
      if (::chdir(folder_.c_str()) != 0) ::_exit(127);
      const std::string path_variable = "PATH=" + bin_;
      const std::string record_variable = "RECORD=" + record_;
      // The environment holds only PATH and RECORD, so no program outside bin_ can be reached by
      // bare name.
      char* const environment[] = {const_cast<char*>(path_variable.c_str()),
                                   const_cast<char*>(record_variable.c_str()), nullptr};
      char* const arguments[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                                 const_cast<char*>(script.c_str()), nullptr};
      ::execve("/bin/sh", arguments, environment);
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A non-zero exit fails the check for that line, such as the 127 the shell gives for a missing
    // stub.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << line;
    std::vector<std::vector<std::string>> commands;
    // A line that recorded nothing leaves no file, which gives an empty list.
    if (!testing::exists(record_)) return commands;
    const std::string recorded = testing::read_file(record_);
    std::vector<std::string> words;
    // Splits the record at each NUL, and an empty word closes the current command; for example,
    // the bytes echo NUL hi NUL NUL give one command {echo, hi}.
    for (size_t at = 0; at < recorded.size();) {
      const size_t end = recorded.find('\0', at);
      std::string word = recorded.substr(at, end - at);
      at = end + 1;
      if (word.empty()) {
        commands.push_back(std::move(words));
        words.clear();
      } else {
        // A stub found on the search path sees its full path in $0, so the bin folder is cut off
        // to leave the bare program name, while ./ programs keep their ./ path.
        if (word.starts_with(bin_ + "/")) word = word.substr(bin_.size() + 1);
        words.push_back(std::move(word));
      }
    }
    return commands;
  }

 private:
  std::string folder_;
  std::string bin_;
  std::string record_;
};

// What a template means, word by word, with the names filled in as they are.
std::vector<std::vector<std::string>> intended_commands(const std::string& command_template, const std::string& name,
                                                        const std::string& stem) {
  std::vector<std::vector<std::string>> commands;
  // A message row becomes one echo whose text lies inside the outer single quotes, cut by dropping
  // the six-character prefix echo ' and the final quote; names go in raw, as the shell should
  // deliver them.
  if (command_template.starts_with("echo '")) {
    std::string message = command_template.substr(6, command_template.size() - 7);
    commands.push_back({"echo", replaced(replaced(message, "<name>", name), "<stem>", stem)});
    return commands;
  }
  // Appending " && " lets the loop treat the last command like the others. Each pass takes the
  // text before the next separator and splits it at single spaces, filling in the names only after
  // splitting so that a space in a name stays inside one word. For example, the c row gives {gcc,
  // name, -o, stem} and {./stem}.
  std::string rest = command_template + " && ";
  for (size_t end; (end = rest.find(" && ")) != std::string::npos; rest = rest.substr(end + 4)) {
    std::vector<std::string> words;
    std::string command = rest.substr(0, end) + " ";
    for (size_t space; (space = command.find(' ')) != std::string::npos; command = command.substr(space + 1))
      words.push_back(replaced(replaced(command.substr(0, space), "<name>", name), "<stem>", stem));
    commands.push_back(words);
  }
  return commands;
}

// A first word starting with ./ becomes a stub in the working folder, echo is left to the
// recording function, and any other first word becomes a stub on the search path; the kt row, for
// example, needs kotlinc and java.
void prepare_programs(RecordingShell& shell, const std::vector<std::vector<std::string>>& commands) {
  for (const auto& words : commands) {
    if (words[0].starts_with("./"))
      shell.add_local_program(words[0].substr(2));
    else if (words[0] != "echo")
      shell.add_command(words[0]);
  }
}

TEST(GetCmdForFile, TheShellReadsHostileNamesBackUnchangedInEveryRow) {
  TempHome home;
  RecordingShell shell(home.scratch("shell"));
  // The stem mixes a space, a variable, a command separator, single and double quotes, backquotes,
  // a backslash followed by n, a real newline and a glob, and every template must hand it back
  // unchanged.
  const std::string stem = "my prog $HOME;rm -rf x'q`id`\"\\n\nz*";
  for (const auto& [extension, command_template] : kCommandTemplates) {
    const std::string name = stem + "." + extension;
    const auto intended = intended_commands(command_template, name, stem);
    prepare_programs(shell, intended);
    // get<std::string> throws if the answer is not text, which also fails the row.
    EXPECT_EQ(shell.run(GetCmdForFile(name).get<std::string>()), intended) << extension;
  }
}

TEST(GetCmdForFile, EachHostileCharacterSurvivesInWordsAndMessages) {
  TempHome home;
  RecordingShell shell(home.scratch("shell"));
  // Each stem isolates one kind of character, including a leading dash and a name made of two
  // quotes.
  const std::string stems[] = {"two words", "cost$PATH", "a;b", "it's", "back`tick`", "line\nbreak",
                               "glob*?[x]", "-dash",     "x\\y", "amp && more", "$(date)", "''"};
  for (const std::string& stem : stems) {
    // These extensions cover a compile-and-run row, a row using <stem>.jar, two message rows, a
    // three-step row, and the -of<stem> row, where the quoted stem is glued to an option.
    for (const std::string extension : {"c", "kt", "html", "vue", "asm", "d"}) {
      const std::string name = stem + "." + extension;
      const auto intended = intended_commands(kCommandTemplates.at(extension), name, stem);
      prepare_programs(shell, intended);
      EXPECT_EQ(shell.run(GetCmdForFile(name).get<std::string>()), intended) << name;
    }
  }
}

}  // namespace
}  // namespace quorvel::workspace
