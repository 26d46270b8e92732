#pragma once
#include <string_view>

namespace quorvel::workspace {

struct Language {
  std::string_view id;
  std::string_view icon_class;
};

// The editor's language and the file tree's icon for an extension, compared
// exactly (callers lower-case it first); "text" with no icon for any other.
Language language_for_extension(std::string_view extension);

}  // namespace quorvel::workspace
