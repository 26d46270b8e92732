/*
 * Holds the table from file extensions to the editor's language id and the tree's icon class,
 * searched top to bottom by language_for_extension. Each row lists its extensions in one
 * space-separated string, which extension_listed compares word by word and exactly. The lookup
 * therefore never changes letter case, and the first row naming an extension wins. An extension
 * that no row lists, including the empty one, gets the text language with an empty icon class.
 */
#include "workspace/language_table.h"

#include <array>

#include "workspace/extension_list.h"

namespace quorvel::workspace {
namespace {

// One table row, so several extensions can share one language and icon.
struct LanguageRow {
  std::string_view extensions;  // separated by single spaces
  Language language;
};

// A linear scan over 50 rows, all written in lower case. jsx and tsx keep the javascript and
// typescript ids but get their own icon, and conf maps to the id "properties". The txt row gives
// the same value as kDefaultLanguage.
constexpr std::array kLanguageTable = {
    LanguageRow{"py pyw", {"python", "devicon-python-plain colored"}},
    LanguageRow{"js mjs cjs", {"javascript", "devicon-javascript-plain colored"}},
    LanguageRow{"ts mts cts", {"typescript", "devicon-typescript-plain colored"}},
    LanguageRow{"jsx", {"javascript", "devicon-react-original colored"}},
    LanguageRow{"tsx", {"typescript", "devicon-react-original colored"}},
    LanguageRow{"java", {"java", "devicon-java-plain colored"}},
    LanguageRow{"cs", {"csharp", "devicon-csharp-plain colored"}},
    LanguageRow{"c", {"c", "devicon-c-original colored"}},
    LanguageRow{"cpp cc cxx hpp hh hxx", {"cpp", "devicon-cplusplus-plain colored"}},
    LanguageRow{"go", {"go", "devicon-go-plain colored"}},
    LanguageRow{"rs", {"rust", "devicon-rust-original colored"}},
    LanguageRow{"kt kts", {"kotlin", "devicon-kotlin-plain colored"}},
    LanguageRow{"swift", {"swift", "devicon-swift-plain colored"}},
    LanguageRow{"rb", {"ruby", "devicon-ruby-plain colored"}},
    LanguageRow{"php", {"php", "devicon-php-plain colored"}},
    LanguageRow{"pl pm", {"perl", "devicon-perl-plain colored"}},
    LanguageRow{"sh bash zsh ksh", {"shell", "devicon-bash-plain colored"}},
    LanguageRow{"ps1", {"powershell", "devicon-powershell-plain colored"}},
    LanguageRow{"bat", {"bat", "devicon-windows8-original colored"}},
    LanguageRow{"html htm", {"html", "devicon-html5-plain colored"}},
    LanguageRow{"css", {"css", "devicon-css3-plain colored"}},
    LanguageRow{"json", {"json", "devicon-json-plain colored"}},
    LanguageRow{"xml", {"xml", "devicon-xml-plain colored"}},
    LanguageRow{"yaml yml", {"yaml", "devicon-yaml-plain colored"}},
    LanguageRow{"md markdown mkd mdown", {"markdown", "devicon-markdown-original colored"}},
    LanguageRow{"vue", {"vue", "devicon-vuejs-plain colored"}},
    LanguageRow{"svelte", {"svelte", "devicon-svelte-plain colored"}},
    LanguageRow{"less", {"less", "devicon-less-plain-wordmark colored"}},
    LanguageRow{"scss sass", {"scss", "devicon-sass-original colored"}},
    LanguageRow{"toml", {"toml", "fas fa-code"}},
    LanguageRow{"ini", {"ini", "fas fa-cog"}},
    LanguageRow{"conf", {"properties", "fas fa-code"}},
    LanguageRow{"r", {"r", "devicon-r-plain colored"}},
    LanguageRow{"lua", {"lua", "devicon-lua-plain colored"}},
    LanguageRow{"dart", {"dart", "devicon-dart-plain colored"}},
    LanguageRow{"elm", {"elm", "devicon-elm-plain colored"}},
    LanguageRow{"hs", {"haskell", "devicon-haskell-plain colored"}},
    LanguageRow{"erl hrl", {"erlang", "devicon-erlang-plain colored"}},
    LanguageRow{"ex exs", {"elixir", "devicon-elixir-plain colored"}},
    LanguageRow{"clj cljs", {"clojure", "devicon-clojure-line colored"}},
    LanguageRow{"f f90 f95", {"fortran", "devicon-fortran-original colored"}},
    LanguageRow{"fs fsi", {"fsharp", "devicon-fsharp-plain colored"}},
    LanguageRow{"ada", {"ada", "fas fa-code"}},
    LanguageRow{"asm", {"asm", "fas fa-code"}},
    LanguageRow{"d", {"d", "devicon-d-plain colored"}},
    LanguageRow{"jl", {"julia", "devicon-julia-plain colored"}},
    LanguageRow{"vb", {"vb", "devicon-visualbasic-plain colored"}},
    LanguageRow{"log", {"log", "fas fa-code"}},
    LanguageRow{"txt", {"text", ""}},
    LanguageRow{"sql", {"sql", "devicon-azuresqldatabase-plain colored"}},
};

// Returned for every extension that no row lists; it equals the txt row.
constexpr Language kDefaultLanguage{"text", ""};

}  // namespace

// extension_listed is false for an empty extension, so a name without a dot (which fileInfo turns
// into "") falls through to the default.
Language language_for_extension(std::string_view extension) {
  for (const LanguageRow& row : kLanguageTable)
    if (extension_listed(row.extensions, extension)) return row.language;
  return kDefaultLanguage;
}

}  // namespace quorvel::workspace
