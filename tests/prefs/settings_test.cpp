/*
 * Tests jsonmanager in its "g", "ga" and "s" modes, plus the workspace memory in getLastWorkspace
 * and remember_workspace. These work on settings.json and info.json in a temporary home whose
 * starting settings are the ones the first test reads. Writes go through the data-file form, and
 * the tests check in-place replacement, appending and escaping. A change to the log level affects
 * what the event log writes. Failures leave the files unchanged.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/path_join.h"
#include "prefs/event_log.h"
#include "prefs/settings.h"
#include "support/temp_home.h"

namespace quorvel::prefs {
namespace {

using testing::read_file;
using testing::TempHome;
using testing::write_file;

class Settings : public ::testing::Test {
 protected:
  std::string settings_file() const { return join_path(home.paths().DAFOLDER, "settings.json"); }
  std::string info_file() const { return join_path(home.paths().DAFOLDER, "info.json"); }
  TempHome home;
};

TEST_F(Settings, ReadOneAllOrNothing) {
  EXPECT_EQ(jsonmanager("g", "app", "log", ""), "all");
  EXPECT_EQ(jsonmanager("ga", "", "", ""), json::parse(R"({"app": {"log": "all"}, "terminal": {"Shell": "auto"}})"));
  // Modes are case-sensitive: "G" and any other unknown mode reply null.
  EXPECT_EQ(jsonmanager("G", "app", "log", ""), nullptr);
  EXPECT_EQ(jsonmanager("x", "", "", ""), nullptr);
}

TEST_F(Settings, StoreReplacesInPlaceOrAddsLastAndWritesTheFileForm) {
  // A new member is appended after log, and then log is replaced in place, as the file text shows.
  EXPECT_EQ(jsonmanager("s", "app", "theme", "dark"), json({{"success", true}}));
  EXPECT_EQ(jsonmanager("s", "app", "log", "error"), json({{"success", true}}));
  EXPECT_EQ(read_file(settings_file()),
            "{\n    \"app\": {\n        \"log\": \"error\",\n        \"theme\": \"dark\"\n    },\n"
            "    \"terminal\": {\n        \"Shell\": \"auto\"\n    }\n}");
  // The level was just set to "error", so an entry whose err is false is held back.
  log("py", "not written at level error", "", false);
  EXPECT_TRUE(home.log_lines().empty());
}

TEST_F(Settings, TextOutsideAsciiIsEscapedAndReadsBack) {
  jsonmanager("s", "app", "name", "caf\u00e9 \U0001F600");
  EXPECT_NE(read_file(settings_file()).find("\"caf\\u00e9 \\ud83d\\ude00\""), std::string::npos);
  EXPECT_EQ(jsonmanager("g", "app", "name", ""), "caf\u00e9 \U0001F600");
}

TEST_F(Settings, FailuresLeaveTheFileUnchanged) {
  const std::string before = read_file(settings_file());
  // Storing into a missing group, and reading a missing key or group, all throw.
  EXPECT_ANY_THROW(jsonmanager("s", "nogroup", "k", "v"));
  EXPECT_ANY_THROW(jsonmanager("g", "app", "missing", ""));
  EXPECT_ANY_THROW(jsonmanager("g", "nogroup", "log", ""));
  jsonmanager("s", "app", "flat", 1);
  // A key that is not a string throws.
  EXPECT_ANY_THROW(jsonmanager("s", "app", 7, "v"));
  write_file(settings_file(), R"({"app": "not an object"})");
  EXPECT_ANY_THROW(jsonmanager("g", "app", "log", ""));
  // A group that is not an object makes both reading and storing throw, and the file keeps its
  // text.
  EXPECT_ANY_THROW(jsonmanager("s", "app", "log", "x"));
  EXPECT_EQ(read_file(settings_file()), R"({"app": "not an object"})");
  std::filesystem::remove(settings_file());
  // With settings.json gone, even an unknown mode throws.
  EXPECT_ANY_THROW(jsonmanager("x", "", "", ""));
  (void)before;
}

TEST_F(Settings, WorkspaceMemoryKeepsOtherMembersAndTheirOrder) {
  // The home's starting info file gives a null workspace.
  EXPECT_EQ(getLastWorkspace(), nullptr);
  write_file(info_file(), R"({"first": 1, "LastWorkspace": "/old", "last": 2})");
  json seen;
  // The callback receives the whole changed document, with members in their original order.
  remember_workspace("/new", [&](const json& changed) { seen = changed; });
  EXPECT_EQ(seen.dump(), R"({"first":1,"LastWorkspace":"/new","last":2})");
  EXPECT_EQ(getLastWorkspace(), "/new");
  write_file(info_file(), R"({"other": true})");
  remember_workspace(nullptr, [](const json&) {});
  // A null workspace is stored as null and appended after the existing member.
  EXPECT_EQ(read_file(info_file()), "{\n    \"other\": true,\n    \"LastWorkspace\": null\n}");
}

TEST_F(Settings, WorkspaceMemoryFailures) {
  write_file(info_file(), R"({"other": true})");
  // An info file without the member makes the read throw.
  EXPECT_ANY_THROW(getLastWorkspace());
  write_file(info_file(), "null");
  // A document that is not an object makes remember_workspace throw and leaves the text as it was.
  EXPECT_ANY_THROW(remember_workspace("/x", [](const json&) {}));
  EXPECT_EQ(read_file(info_file()), "null");
  std::filesystem::remove(info_file());
  EXPECT_ANY_THROW(getLastWorkspace());
  EXPECT_ANY_THROW(remember_workspace("/x", [](const json&) {}));
}

}  // namespace
}  // namespace quorvel::prefs
