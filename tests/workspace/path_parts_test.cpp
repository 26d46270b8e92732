/*
 * Checks folder_part and without_trailing_separators on a table of paths, including "/" and "".
 */
#include "workspace/path_parts.h"

#include <gtest/gtest.h>

namespace quorvel::workspace {
namespace {

TEST(PathParts, FolderPartAndTrailingSeparators) {
  struct Case {
    const char* path;
    const char* folder;
    const char* trimmed;
  };
  // "/" keeps its separator in both, while "a//" loses one separator in folder_part and all of
  // them when trimmed.
  const Case cases[] = {
      {"a/b/c.txt", "a/b", "a/b/c.txt"}, {"c.txt", "", "c.txt"}, {"/c.txt", "/", "/c.txt"},
      {"/a/b/", "/a/b", "/a/b"},         {"a//", "a/", "a"},     {"/", "/", "/"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(folder_part(c.path), c.folder) << c.path;
    EXPECT_EQ(without_trailing_separators(c.path), c.trimmed) << c.path;
  }
}

}  // namespace
}  // namespace quorvel::workspace
