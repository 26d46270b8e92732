#pragma once
// The page bridge: serves the page's folder over HTTP on loopback and carries
// operation calls and page calls over a WebSocket (docs/bridge-protocol.md).
#include <memory>
#include <string>

#include "common/operation.h"

namespace quorvel::bridge {

struct StartSettings {
  std::string start_page = "index.html";
  int window_width = 1200;
  int window_height = 800;
  unsigned short port = 0;  // 0: any free port
  std::string browser_mode = "edge";
};

class Bridge {
 public:
  Bridge(std::string web_folder, OperationTable operations);
  ~Bridge();
  // Serves until no page has been connected for a while after the first one
  // came, then returns.
  void start(const StartSettings& settings);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quorvel::bridge
