#pragma once
// The settings store (settings.json) and the workspace memory (info.json).
#include <functional>

#include "common/json.h"

namespace quorvel::prefs {

// jsonmanager(proc, grp, subgrp, setto): "g" reads one key, "s" stores one
// key and writes the file, "ga" gives the whole settings object; any other
// proc replies null. settings.json is read first whatever proc is.
json jsonmanager(const json& proc, const json& grp, const json& subgrp, const json& setto);

// The remembered workspace folder: text or null.
json getLastWorkspace();

// The workspace-memory update: sets "LastWorkspace" in info.json to picked.
// before_write sees the changed object before it is written (openFolder logs it).
void remember_workspace(const json& picked, const std::function<void(const json& changed)>& before_write);

std::string settings_path();
std::string info_path();

}  // namespace quorvel::prefs
