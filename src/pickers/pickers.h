#pragma once
// The native pickers: each shows the system's own dialog (or asks on the
// console) and gives the chosen path as text, or null when cancelled.
#include "common/json.h"

namespace quorvel::pickers {

json open_native_folder_dialog();
json open_native_file_dialog();
// Offers pictures; only on macOS is the chosen name checked for a picture suffix.
json open_native_pic_file_dialog();
// With multiple, an array of paths (or null) instead of one path.
json open_native_file_ports_dialog(bool multiple = false);

}  // namespace quorvel::pickers
