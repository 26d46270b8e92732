/*
 * Holds the table from file extensions to the shell command templates that GetCmdForFile fills in.
 * The lookup scans top to bottom for the first row whose space-separated list holds the extension
 * exactly. Templates mark the file with <name> and <stem> and put echo messages in single quotes,
 * the two things fill_command_template looks for. Types that cannot be run get an echo saying why,
 * and an extension in no row, or written in upper case, gets kDefaultCommand.
 */
#include "workspace/run_command_table.h"

#include <array>

#include "workspace/extension_list.h"

namespace quorvel::workspace {
namespace {

struct CommandRow {
  std::string_view extensions;  // separated by single spaces
  std::string_view command_template;
};

// For "hello.c", <name> is "hello.c" and <stem> is "hello". A compiled language builds the program
// under the stem and runs it as ./<stem> from the shell's working folder. Placeholders inside an
// echo message, as in the html and vue rows, are filled inside the quotes.
constexpr std::array kRunCommandTable = {
    CommandRow{"py pyw", "python3 <name>"},
    CommandRow{"js mjs cjs", "node <name>"},
    CommandRow{"ts mts cts", "ts-node <name>"},
    CommandRow{"jsx", "echo 'JSX files need a bundler like Vite/React to run'"},
    CommandRow{"tsx", "echo 'TSX files need a bundler like Vite/React to run'"},
    CommandRow{"java", "javac <name> && java <stem>"},
    CommandRow{"c", "gcc <name> -o <stem> && ./<stem>"},
    CommandRow{"cpp cc cxx hpp hh hxx", "g++ <name> -o <stem> && ./<stem>"},
    CommandRow{"cs", "csc <name> && ./<stem>"},
    CommandRow{"go", "go run <name>"},
    CommandRow{"rs", "rustc <name> -o <stem> && ./<stem>"},
    CommandRow{"kt kts", "kotlinc <name> -include-runtime -d <stem>.jar && java -jar <stem>.jar"},
    CommandRow{"swift", "swift <name>"},
    CommandRow{"rb", "ruby <name>"},
    CommandRow{"php", "php <name>"},
    CommandRow{"pl pm", "perl <name>"},
    CommandRow{"sh bash zsh ksh", "bash <name>"},
    CommandRow{"ps1", "pwsh <name>"},
    CommandRow{"bat", "echo 'Cannot run .bat natively on Linux; use Wine or Windows'"},
    CommandRow{"html htm", "echo 'Open <name> in a browser'"},
    CommandRow{"css scss sass less", "echo 'Stylesheets cannot be run'"},
    CommandRow{"json xml yaml yml md markdown mkd mdown ini toml conf txt log",
               "echo 'File is data/document; cannot be executed'"},
    CommandRow{"vue svelte", "echo '<name> needs a JS bundler to run'"},
    CommandRow{"r", "Rscript <name>"},
    CommandRow{"lua", "lua <name>"},
    CommandRow{"dart", "dart run <name>"},
    CommandRow{"elm", "elm make <name> --output=<stem>.js && node <stem>.js"},
    CommandRow{"hs", "runhaskell <name>"},
    CommandRow{"erl hrl", "erl -noshell -s <stem> start -s init stop"},
    CommandRow{"ex exs", "elixir <name>"},
    CommandRow{"clj cljs", "clj <name>"},
    CommandRow{"f f90 f95", "gfortran <name> -o <stem> && ./<stem>"},
    CommandRow{"fs fsi", "fsharpc <name> -o <stem> && ./<stem>"},
    CommandRow{"ada", "gnatmake <name> -o <stem> && ./<stem>"},
    CommandRow{"asm", "nasm -f elf64 <name> -o <stem>.o && ld <stem>.o -o <stem> && ./<stem>"},
    // dmd takes the output file glued to -of; the program is then run as built.
    CommandRow{"d", "dmd <name> -of<stem> && ./<stem>"},
    CommandRow{"jl", "julia <name>"},
    CommandRow{"vb", "vbnc <name> && mono <stem>.exe"},
    CommandRow{"sql", "echo 'SQL files need a database engine to run'"},
};

// Also what a name ending in a dot gets, such as "a.": its extension is "", and extension_listed
// rejects that.
constexpr std::string_view kDefaultCommand = "echo 'Unknown file type; cannot run'";

}  // namespace

// Templates are views into static storage, so the returned view stays valid after the call.
std::string_view command_template_for_extension(std::string_view extension) {
  for (const CommandRow& row : kRunCommandTable)
    if (extension_listed(row.extensions, extension)) return row.command_template;
  return kDefaultCommand;
}

}  // namespace quorvel::workspace
