/*
 * Tests how prefs data files are written and read. data_file_text must match python3's json.dumps
 * with indent=4 byte for byte. update_data_file must keep member order, leave the file untouched
 * when the change throws, keep permission bits, leave no temporary file beside the target and lose
 * no increments under concurrent writers. Read failures report an errno-style message that names
 * the path. python_form produces the reference text by running python3, so these tests need
 * python3 on PATH.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <thread>

#include "common/failure.h"
#include "common/path_join.h"
#include "prefs/data_file.h"
#include "support/temp_home.h"

namespace quorvel::prefs {
namespace {

using testing::read_file;
using testing::TempHome;
using testing::write_file;

// What python3's json module writes for the same document with indent=4
// (ASCII escapes on), the form the data files must have byte for byte.
std::string python_form(const std::string& json_text) {
  TempHome home(true);
  const std::string input = home.scratch("in.json"), output = home.scratch("out.json");
  write_file(input, json_text);
  // OrderedDict keeps the input's member order, and json.dumps escapes non-ASCII by default, which
  // gives the ASCII form the data files must match.
  std::string command = "python3 -c 'import json,sys,collections; d=json.load(open(sys.argv[1]), "
                        "object_pairs_hook=collections.OrderedDict); open(sys.argv[2],\"w\").write(json.dumps(d, indent=4))' " +
                        input + " " + output;
  // A failing command fails the test, but the function still returns whatever the output file
  // holds.
  EXPECT_EQ(std::system(command.c_str()), 0);
  return read_file(output);
}

TEST(DataFileText, MatchesPythonsIndentedAsciiFormByteForByte) {
  // The documents cover an empty object, empty and nested containers, escapes including a
  // surrogate pair and control characters, integers, fractions, exponents, 3.0, and keys that are
  // not sorted.
  const char* documents[] = {
      R"({})",
      R"({"app": {"log": "all", "theme": "dark"}, "terminal": {"Shell": "auto"}})",
      R"({"empty object": {}, "empty array": [], "nested": [[], {}, [1, [2, {"a": null}]]]})",
      R"({"text": "caf\u00e9 \u65e5\u672c \ud83d\ude00 tab\t nl\n quote\" back\\ del\u007f ctl\u0001"})",
      R"({"numbers": [0, -1, 12345678901234, 1.5, -0.25, 1e+100, 3.0], "flags": [true, false, null]})",
      R"({"z": 1, "a": 2, "m": {"y": 1, "b": 2}})",
  };
  for (const char* document : documents) {
    SCOPED_TRACE(document);
    EXPECT_EQ(data_file_text(json::parse(document)), python_form(document));
  }
}

TEST(DataFile, UpdateKeepsMemberOrderAndAddsNewMembersLast) {
  TempHome home;
  const std::string path = home.scratch("order.json");
  write_file(path, R"({"b": 1, "a": {"y": 1, "x": 2}, "c": 3})");
  update_data_file(path, [](json& document) {
    document["a"]["y"] = 10;
    document["d"] = 4;
    document.erase("b");
  });
  // The first member b is gone, d is appended last, and a keeps y before x. The text also shows
  // the four-space indentation at each nesting level.
  EXPECT_EQ(read_file(path), "{\n    \"a\": {\n        \"y\": 10,\n        \"x\": 2\n    },\n    \"c\": 3,\n    \"d\": 4\n}");
}

TEST(DataFile, FailedChangeLeavesTheFileAsItWas) {
  TempHome home;
  const std::string path = home.scratch("keep.json");
  write_file(path, R"({"a": 1})");
  // The exception from the change is passed on to the caller.
  EXPECT_THROW(update_data_file(path, [](json&) { throw std::runtime_error("no"); }), std::runtime_error);
  EXPECT_EQ(read_file(path), R"({"a": 1})");
}

TEST(DataFile, RewriteKeepsPermissionBitsAndLeavesNoTemporaryFile) {
  TempHome home;
  const std::string path = home.scratch("mode.json");
  write_file(path, "{}");
  std::filesystem::permissions(path, std::filesystem::perms(0640));
  update_data_file(path, [](json& document) { document["k"] = "v"; });
  EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
  size_t entries = 0;
  // The scratch folder must hold only mode.json after the rewrite, so a count of 1 shows no
  // temporary file was left beside it.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(home.scratch())) ++entries;
  EXPECT_EQ(entries, 1u);
}

TEST(DataFile, ReadFailuresNameThePath) {
  TempHome home;
  const std::string missing = home.scratch("missing.json");
  try {
    read_data_file(missing);
    FAIL() << "read of a missing file succeeded";
  } catch (const std::exception& failure) {
    EXPECT_EQ(failure_text(failure), "[Errno 2] No such file or directory: '" + missing + "'");
  }
  const std::string broken = home.scratch("broken.json");
  // Both truncated JSON and a byte that is not valid UTF-8 inside a string make the read throw.
  write_file(broken, "{\"a\": ");
  EXPECT_ANY_THROW(read_data_file(broken));
  write_file(broken, "{\"a\": \"\xff\"}");
  EXPECT_ANY_THROW(read_data_file(broken));
}

TEST(DataFile, ConcurrentUpdatesLoseNothing) {
  TempHome home;
  const std::string path = home.scratch("counter.json");
  write_file(path, R"({"count": 0})");
  std::vector<std::thread> writers;
  for (int t = 0; t < 8; ++t)
    writers.emplace_back([&] {
      // Eight threads each add 25, so the expected total is 200. Any read-modify-write that
      // overlapped another would lose an increment and leave a smaller count.
      for (int i = 0; i < 25; ++i) update_data_file(path, [](json& d) { d["count"] = d["count"].get<int>() + 1; });
    });
  for (auto& writer : writers) writer.join();
  EXPECT_EQ(read_data_file(path)["count"], 200);
}

}  // namespace
}  // namespace quorvel::prefs
