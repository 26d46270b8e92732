/*
 * Edits the key bindings in keybinds.json in the data folder. Each change reads, edits and writes
 * the file as one step through update_data_file, after checking that the file holds an object. Any
 * throw inside that step, such as a name that is not text, leaves the file as it was.
 */
#include "prefs/keybinds.h"

#include <stdexcept>

#include "common/app_paths.h"
#include "common/path_join.h"
#include "prefs/data_file.h"

namespace quorvel::prefs {
namespace {

std::string keybinds_path() { return join_path(app_paths().DAFOLDER, "keybinds.json"); }

const std::string& entry_name(const json& name) {
  if (!name.is_string()) throw std::invalid_argument("key-binding names must be text, not " + name.dump());
  return name.get_ref<const std::string&>();
}

void change_keybinds(const std::function<void(json& bindings)>& change) {
  update_data_file(keybinds_path(), [&](json& bindings) {
    if (!bindings.is_object()) throw std::invalid_argument("keybinds.json does not hold an object");
    change(bindings);
  });
}

}  // namespace

json getKeybinds() { return read_data_file(keybinds_path()); }

// With subgrp "" the entry is set to val, or merged one level deep when both are objects:
// {"keyBind":"a","command":"x"} with val {"keyBind":"b"} becomes {"keyBind":"b","command":"x"}.
// Otherwise subgrp names a member of the entry, and the entry is made an object first if it is not
// one.
json s(const json& name, const json& val, const json& subgrp) {
  change_keybinds([&](json& bindings) {
    const std::string& key = entry_name(name);
    if (subgrp == "") {
      auto entry = bindings.find(key);
      if (entry != bindings.end() && entry->is_object() && val.is_object()) {
        // One level deep: members of val replace or join the entry's members.
        for (const auto& [member, value] : val.items()) (*entry)[member] = value;
      } else {
        bindings[key] = val;
      }
      return;
    }
    json& entry = bindings[key];
    if (!entry.is_object()) entry = json::object();
    entry[entry_name(subgrp)] = val;
  });
  return nullptr;
}

json deleteKey(const json& name) {
  change_keybinds([&](json& bindings) {
    // A missing name throws, so nothing is written.
    if (bindings.erase(entry_name(name)) == 0) throw std::out_of_range("no key binding " + name.dump());
  });
  return nullptr;
}

json addKey(const json& name, const json& key, const json& action) {
  // Replaces the whole entry, dropping any other members it had.
  change_keybinds([&](json& bindings) { bindings[entry_name(name)] = json{{"keyBind", key}, {"command", action}}; });
  return nullptr;
}

}  // namespace quorvel::prefs
