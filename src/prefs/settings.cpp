/*
 * Keeps the settings store in settings.json and the remembered workspace in info.json. Reads go
 * through read_data_file and changes through update_data_file. jsonmanager picks its work from
 * proc: "s" sets one key inside an existing group, "g" returns one key and "ga" returns the whole
 * object. as_key and group_of check the shape of the file and of the names, throwing
 * invalid_argument or out_of_range, so no reply is built from a malformed file.
 */
#include "prefs/settings.h"

#include <stdexcept>

#include "common/app_paths.h"
#include "common/path_join.h"
#include "prefs/data_file.h"

namespace quorvel::prefs {
namespace {

const std::string& as_key(const json& name) {
  if (!name.is_string()) throw std::invalid_argument("setting names must be text, not " + name.dump());
  return name.get_ref<const std::string&>();
}

// Returns a reference into settings, so an assignment through it changes the loaded object; a
// missing group is an error and is never created.
json& group_of(json& settings, const json& grp) {
  if (!settings.is_object()) throw std::invalid_argument("settings.json does not hold an object");
  auto group = settings.find(as_key(grp));
  if (group == settings.end()) throw std::out_of_range("no settings group " + grp.dump());
  if (!group->is_object()) throw std::invalid_argument("settings group " + grp.dump() + " is not an object");
  return *group;
}

}  // namespace

std::string settings_path() { return join_path(app_paths().DAFOLDER, "settings.json"); }
std::string info_path() { return join_path(app_paths().DAFOLDER, "info.json"); }

json jsonmanager(const json& proc, const json& grp, const json& subgrp, const json& setto) {
  if (proc == "s") {
    update_data_file(settings_path(), [&](json& settings) { group_of(settings, grp)[as_key(subgrp)] = setto; });
    return {{"success", true}};
  }
  json settings = read_data_file(settings_path());
  if (proc == "g") {
    const json& group = group_of(settings, grp);
    auto key = group.find(as_key(subgrp));
    if (key == group.end()) throw std::out_of_range("no setting " + subgrp.dump() + " in group " + grp.dump());
    return *key;
  }
  if (proc == "ga") return settings;
  // Any other proc still reads and parses settings.json before replying null.
  return nullptr;
}

json getLastWorkspace() {
  json info = read_data_file(info_path());
  if (!info.is_object()) throw std::invalid_argument("info.json does not hold an object");
  return info.at("LastWorkspace");
}

void remember_workspace(const json& picked, const std::function<void(const json&)>& before_write) {
  update_data_file(info_path(), [&](json& info) {
    if (!info.is_object()) throw std::invalid_argument("info.json does not hold an object");
    info["LastWorkspace"] = picked;
    before_write(info);
  });
}

}  // namespace quorvel::prefs
