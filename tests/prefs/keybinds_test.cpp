/*
 * Tests the keybinds operations s, addKey, deleteKey and getKeybinds on keybinds.json in a
 * temporary home. The fixture writes the file's exact text and reads it back parsed, so each case
 * sets the starting document and checks the result.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/path_join.h"
#include "prefs/keybinds.h"
#include "support/temp_home.h"

namespace quorvel::prefs {
namespace {

using testing::read_file;
using testing::TempHome;
using testing::write_file;

class Keybinds : public ::testing::Test {
 protected:
  std::string file() const { return join_path(home.paths().DAFOLDER, "keybinds.json"); }
  void holds(const char* document) const { write_file(file(), document); }
  json stored() const { return json::parse(read_file(file())); }
  TempHome home;
};

TEST_F(Keybinds, SetAndMergeRules) {
  struct Case {
    const char* before;
    json name, val, subgrp;
    const char* after;
  };
  // With an empty subgrp, an object val is merged one level deep into an object member, and a
  // nested object is replaced whole rather than merged. A non-object on either side replaces the
  // member. With a subgrp, val is set under that key, and a missing or non-object member becomes a
  // new object. A missing member is added last, while existing members keep their place. For
  // example, {"b": {"d": 2}} merged with {"b": {"c": 1}} becomes {"b": {"c": 1}}.
  const Case cases[] = {
      {R"({"e": {"a": 0, "b": 2}})", "e", {{"a", 1}}, "", R"({"e": {"a": 1, "b": 2}})"},
      {R"({"e": {"a": 0}})", "e", {{"z", 1}}, "", R"({"e": {"a": 0, "z": 1}})"},
      {R"({"e": {"b": {"d": 2}}})", "e", {{"b", {{"c", 1}}}}, "", R"({"e": {"b": {"c": 1}}})"},
      {R"({"e": "text"})", "e", {{"a", 1}}, "", R"({"e": {"a": 1}})"},
      {R"({"e": {"a": 1}})", "e", "text", "", R"({"e": "text"})"},
      {R"({"e": {"a": 1}})", "e", nullptr, "", R"({"e": null})"},
      {R"({"e": "text"})", "e", 5, "k", R"({"e": {"k": 5}})"},
      {R"({"x": 1})", "e", 5, "k", R"({"x": 1, "e": {"k": 5}})"},
      {R"({"e": {"k": 1, "j": 2}, "x": 1})", "e", 7, "k", R"({"e": {"k": 7, "j": 2}, "x": 1})"},
      {R"({"a": 1, "e": 2, "z": 3})", "e", 9, "", R"({"a": 1, "e": 9, "z": 3})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    holds(c.before);
    EXPECT_EQ(s(c.name, c.val, c.subgrp), nullptr);
    EXPECT_EQ(stored().dump(), json::parse(c.after).dump());
  }
}

TEST_F(Keybinds, AddKeyReplacesWholeInItsPlace) {
  holds("{}");
  EXPECT_EQ(addKey("save", "Ctrl+S", "file.save"), nullptr);
  // A new binding is written with keyBind before command, in the four-space form.
  EXPECT_EQ(read_file(file()), "{\n    \"save\": {\n        \"keyBind\": \"Ctrl+S\",\n        \"command\": \"file.save\"\n    }\n}");
  // addKey replaces the whole member, dropping its extra field, and keeps its place between a and
  // z.
  holds(R"({"a": 1, "run": {"command": "old", "extra": true, "keyBind": "F5"}, "z": 2})");
  addKey("run", "F6", "run.file");
  EXPECT_EQ(stored().dump(), R"({"a":1,"run":{"keyBind":"F6","command":"run.file"},"z":2})");
}

TEST_F(Keybinds, DeleteAndRead) {
  holds(R"({"a": 1, "b": 2, "c": 3})");
  EXPECT_EQ(deleteKey("b"), nullptr);
  EXPECT_EQ(getKeybinds().dump(), R"({"a":1,"c":3})");
  const std::string before = read_file(file());
  // Deleting a name that is not there throws and leaves the file's text as it was.
  EXPECT_ANY_THROW(deleteKey("missing"));
  EXPECT_EQ(read_file(file()), before);
  holds("{}");
  EXPECT_EQ(getKeybinds(), json::object());
}

TEST_F(Keybinds, NonObjectTopLevelAndMissingFile) {
  // A top-level array is returned as is by getKeybinds, but every write refuses it and leaves the
  // text unchanged.
  holds("[1, 2]");
  EXPECT_EQ(getKeybinds(), json::parse("[1, 2]"));
  EXPECT_ANY_THROW(s("a", 1, ""));
  EXPECT_ANY_THROW(deleteKey("a"));
  EXPECT_ANY_THROW(addKey("a", "k", "c"));
  EXPECT_EQ(read_file(file()), "[1, 2]");
  std::filesystem::remove(file());
  // Without the file, both reading and adding throw.
  EXPECT_ANY_THROW(getKeybinds());
  EXPECT_ANY_THROW(addKey("a", "k", "c"));
}

}  // namespace
}  // namespace quorvel::prefs
