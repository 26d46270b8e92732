#pragma once
// The real host (build/quorvel) started for a test, and a WebSocket client
// that speaks the bridge protocol to it.
#include <sys/types.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/json.h"

namespace quorvel::testing {

class HostProcess {
 public:
  struct Options {
    std::map<std::string, std::string> environment;  // added to (or replacing in) the test's own
    std::string working_folder;                      // the test's own when empty
  };
  // Starts the host with HOME=home and BROWSER=true and waits for its URL.
  explicit HostProcess(const std::string& home, Options options = {});
  ~HostProcess();
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;

  unsigned short port() const { return port_; }
  const std::string& token() const { return token_; }
  const std::string& url() const { return url_; }
  pid_t pid() const { return pid_; }

  std::string standard_output() const;
  std::string standard_error() const;
  void write_standard_input(std::string_view text);
  void close_standard_input();
  // The exit status once the host has ended (128+signal when killed); -1 when
  // it is still running after timeout_ms.
  int wait_for_exit(int timeout_ms);

 private:
  void collect(int fd, std::string& into);

  pid_t pid_ = -1;
  int stdin_fd_ = -1;
  int exit_status_ = -1;
  unsigned short port_ = 0;
  std::string token_, url_;
  mutable std::mutex output_mutex_;
  std::condition_variable output_changed_;
  std::string stdout_, stderr_;
  std::thread stdout_reader_, stderr_reader_;
};

class BridgeClient {
 public:
  BridgeClient(const HostProcess& host);
  BridgeClient(unsigned short port, const std::string& token);
  ~BridgeClient();

  // Sends a call and returns its reply frame: {"id", "ok", "value" | "error"}.
  json call(const std::string& op, const json& args = json::array());
  // The reply's value; fails the test's expectation by throwing when ok is false.
  json value(const std::string& op, const json& args = json::array());

  // Raw traffic, for tests of the protocol itself.
  void send_text(const std::string& frame);
  // The next frame that is not a page call; nothing on time-out.
  std::optional<json> next_reply(int timeout_ms = 10000);
  // Page calls received so far, in order; wait_for_page_calls reads until count arrived.
  std::vector<json> page_calls();
  bool wait_for_page_calls(size_t count, int timeout_ms = 10000);
  void close();

 private:
  std::optional<json> read_frame(int timeout_ms);

  // The WebSocket lives in the .cpp file so that tests need not compile Beast.
  struct Connection;
  std::unique_ptr<Connection> connection_;
  long long next_id_ = 1;
  std::vector<json> page_calls_;
  std::vector<json> early_replies_;
};

struct HttpResult {
  int status = 0;
  std::string body;
  std::map<std::string, std::string> headers;
};

// One raw HTTP request to the host; request_text is sent as is.
HttpResult http_exchange(unsigned short port, const std::string& request_text);
// GET target with the given headers (Host defaults to 127.0.0.1:<port>).
HttpResult http_get(unsigned short port, const std::string& target, std::map<std::string, std::string> headers = {});

}  // namespace quorvel::testing
