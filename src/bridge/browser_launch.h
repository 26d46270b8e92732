#pragma once
// Opens the start page in a window of its own.
#include <string>

namespace quorvel::bridge {

struct WindowRequest {
  std::string url;
  int width;
  int height;
  std::string mode;  // "edge": Microsoft Edge first
};

// Starts the browser and returns at once; a failure is reported on the
// diagnostic log and the host keeps serving.
void open_window(const WindowRequest& request);

}  // namespace quorvel::bridge
