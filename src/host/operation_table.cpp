#include "host/operation_table.h"

#include "prefs/event_log.h"
#include "prefs/keybinds.h"
#include "prefs/settings.h"

namespace quorvel::host {

// The one place that lists the operations: name, handler, parameters with
// defaults, in the order they are registered.
OperationTable operation_table() {
  return {
      operation("log", prefs::log, {"file", "info", "other", {"err", false}}),
      operation("jsonmanager", prefs::jsonmanager, {"proc", {"grp", ""}, {"subgrp", ""}, {"setto", ""}}),
      operation("getLastWorkspace", prefs::getLastWorkspace, {}),
      operation("getKeybinds", prefs::getKeybinds, {}),
      operation("s", prefs::s, {"name", "val", {"subgrp", ""}}),
      operation("deleteKey", prefs::deleteKey, {"name"}),
      operation("addKey", prefs::addKey, {"name", "key", "action"}),
  };
}

}  // namespace quorvel::host
