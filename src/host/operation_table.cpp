/*
 * Builds the table that maps each page operation name to its handler and its named parameters. A
 * parameter given with a value, such as err with false or oldName with the empty text, carries a
 * default; a bare name carries none. idecmds is registered through operation_with_more, since its
 * handler takes inner and method plus a list of further arguments.
 */
#include "host/operation_table.h"

#include "devices/firmware_upload.h"
#include "devices/port_list.h"
#include "devices/serial_monitors.h"
#include "devices/test_stream.h"
#include "devices/upload_command.h"
#include "notes/commands.h"
#include "notes/note_files.h"
#include "pickers/picker_operations.h"
#include "prefs/event_log.h"
#include "prefs/keybinds.h"
#include "prefs/settings.h"
#include "terminal/terminal.h"
#include "workspace/file_operations.h"
#include "workspace/file_types.h"

namespace quorvel::host {

// The one place that lists the operations: name, handler, parameters with
// defaults, in the order they are registered.
OperationTable operation_table() {
  // Parameters are listed in the handler's own order. For example, readDevice lists port_in then
  // baud, as devices::readDevice(port_in, baud) takes them. Similar operations do not share names:
  // readDevice has port_in while readPort and upload have port.
  return {
      operation("log", prefs::log, {"file", "info", "other", {"err", false}}),
      operation("openFolder", pickers::openFolder, {}),
      operation("openFile", pickers::openFile, {}),
      operation("saveFile", workspace::saveFile, {"content", "file_path"}),
      operation("listFiles", workspace::listFiles, {"directory"}),
      operation("moveFile", workspace::moveFile, {"initfile", "onfile"}),
      operation("loadFile", workspace::loadFile, {"file_path"}),
      operation("makeFile", workspace::makeFile, {"path", "fileName"}),
      operation("makeFolder", workspace::makeFolder, {"path"}),
      operation("readFile", workspace::readFile, {"path", "name"}),
      operation("fileInfo", workspace::fileInfo, {"path"}),
      operation("renameFile", workspace::renameFile, {"newName", "oldPath", {"oldName", ""}}),
      operation("deleteFile", workspace::deleteFile, {"path"}),
      operation("newNote", notes::newNote, {"fileName"}),
      operation("listNotes", notes::listNotes, {}),
      operation("saveNote", notes::saveNote, {"name", "content"}),
      operation("listDict", notes::listDict, {}),
      operation("saveDict", notes::saveDict, {"name", "content"}),
      operation("newDict", notes::newDict, {"fileName"}),
      operation("displayPic", pickers::displayPic, {}),
      operation("UploadToDevice", devices::UploadToDevice, {"chip", "port", "firmware"}),
      operation("readDevice", devices::readDevice, {"port_in", "baud"}),
      operation("stopread", devices::stopread, {"port_in"}),
      operation("run_command", terminal::run_command, {"cmd", {"sudo_password", ""}}),
      operation("get_cwd", terminal::get_cwd, {}),
      operation("getPorts", devices::getPorts, {}),
      operation("readPort", devices::readPort, {"port", "baud"}),
      operation("upload", devices::upload, {"port", "baud", "firmware"}),
      operation("test", devices::test, {}),
      operation("jsonmanager", prefs::jsonmanager, {"proc", {"grp", ""}, {"subgrp", ""}, {"setto", ""}}),
      operation("getLastWorkspace", prefs::getLastWorkspace, {}),
      operation("getKeybinds", prefs::getKeybinds, {}),
      operation("s", prefs::s, {"name", "val", {"subgrp", ""}}),
      operation("deleteKey", prefs::deleteKey, {"name"}),
      operation("addKey", prefs::addKey, {"name", "key", "action"}),
      operation("startshell", terminal::startshell, {"currentdict"}),
      operation("GetCmdForFile", workspace::GetCmdForFile, {"filename"}),
      operation_with_more("idecmds", notes::idecmds, {"inner", "method"}),
  };
}

}  // namespace quorvel::host
