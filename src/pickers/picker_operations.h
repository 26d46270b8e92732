#pragma once
// The operations the page calls to show a native picker.
#include "common/json.h"

namespace quorvel::pickers {

// Lets the user choose the workspace folder and remembers it as
// "LastWorkspace". Replies {"success": true, "path": <pick or null>}.
json openFolder();

// Lets the user choose a file. Replies {"success": true, "path": <pick or null>},
// or {"success": false, "message": <failure text>} after logging the failure.
json openFile();

// Empties the picture folder, lets the user choose a picture and copies it
// there. Replies {"success": true, "img": "img/<name>"} or the cancellation.
json displayPic();

}  // namespace quorvel::pickers
