#pragma once
// Key bindings in keybinds.json: stored, changed and given back, never interpreted.
#include "common/json.h"

namespace quorvel::prefs {

json getKeybinds();
// Sets or merges entry name (see the merge rules in keybinds.cpp).
json s(const json& name, const json& val, const json& subgrp);
json deleteKey(const json& name);
json addKey(const json& name, const json& key, const json& action);

}  // namespace quorvel::prefs
