/*
 * Tests the host's guards from outside, through raw HTTP requests and WebSocket handshakes. The
 * bridge needs the start-up token and an acceptable Origin, and every request needs a Host header
 * naming loopback with the host's port. Served paths must stay within the web folder, operations
 * cannot be sent by POST or PUT, the token is printed on one start-up line only, and the listener
 * is bound to loopback. SetUp plants a secret file outside the served folder and a page script
 * inside it, so both leaks and correct serving show up in response bodies.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/path_join.h"
#include "support/host_process.h"
#include "support/temp_home.h"

namespace quorvel::testing {
namespace {

class Security : public ::testing::Test {
 protected:
  void SetUp() override {
    // secret.txt goes in FOLDER while pages are served from WFOLDER, so any body holding SECRET
    // means a path got out.
    write_file(join_path(home.paths().FOLDER, "secret.txt"), "SECRET");
    write_file(join_path(home.paths().WFOLDER, "page.js"), "console.log('page')");
  }
  // The Host value sent by default; tests below show that localhost and [::1] with the port are
  // accepted too.
  std::string host_header() const { return "127.0.0.1:" + std::to_string(host.port()); }
  // The status of a WebSocket handshake with the given target and headers.
  int handshake(const std::string& target, std::map<std::string, std::string> headers) const {
    std::string request = "GET " + target + " HTTP/1.1\r\n";
    // The upgrade headers are set after the caller's, so a case can only change Host and add
    // headers such as Origin. The key is a fixed value because only the status is checked.
    if (!headers.count("Host")) headers["Host"] = host_header();
    headers["Upgrade"] = "websocket";
    headers["Connection"] = "Upgrade";
    headers["Sec-WebSocket-Key"] = "dGhlIHNhbXBsZSBub25jZQ==";
    headers["Sec-WebSocket-Version"] = "13";
    for (const auto& [name, value] : headers) request += name + ": " + value + "\r\n";
    request += "\r\n";
    return http_exchange(host.port(), request).status;
  }
  std::string with_token(const std::string& token) const { return "/bridge?token=" + token; }

  TempHome home;
  HostProcess host{home.home()};
};

TEST_F(Security, HandshakeNeedsTheTokenAndOurOrigin) {
  const std::string port = std::to_string(host.port());
  const std::string token = host.token();
  std::string same_length_wrong = token;
  // A token wrong at index 5 keeps its length, so a length check alone cannot refuse it.
  same_length_wrong[5] = same_length_wrong[5] == 'a' ? 'b' : 'a';
  struct Case {
    std::string target;
    std::map<std::string, std::string> headers;
    int status;
  };
  const Case cases[] = {
      {with_token(token), {}, 101},
      {with_token(token), {{"Origin", "http://127.0.0.1:" + port}}, 101},
      {with_token(token), {{"Origin", "http://localhost:" + port}}, 101},
      {"/bridge", {}, 403},
      {"/bridge?token=", {}, 403},
      {with_token(same_length_wrong), {}, 403},
      {with_token(token.substr(0, 16)), {}, 403},
      {with_token(token + "00"), {}, 403},
      {with_token(token), {{"Origin", "http://evil.example"}}, 403},
      {with_token(token), {{"Origin", "null"}}, 403},
      {with_token(token), {{"Origin", "http://127.0.0.1:" + port + ".evil.example"}}, 403},
      {with_token(token), {{"Origin", "http://localhost:" + port + "0"}}, 403},
      {with_token(token), {{"Origin", "https://127.0.0.1:" + port}}, 403},
      {with_token(token), {{"Host", "evil.example"}}, 403},
      {with_token(token), {{"Host", "localhost.evil.example:" + port}}, 403},
      {with_token(token), {{"Host", "127.0.0.1.evil.example:" + port}}, 403},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target + (c.headers.empty() ? "" : " " + c.headers.begin()->first + ": " + c.headers.begin()->second));
    EXPECT_EQ(handshake(c.target, c.headers), c.status);
  }
}

TEST_F(Security, EveryRequestNeedsOurHostHeader) {
  const std::string port = std::to_string(host.port());
  EXPECT_EQ(http_get(host.port(), "/index.html").status, 200);
  EXPECT_EQ(http_get(host.port(), "/index.html", {{"Host", "localhost:" + port}}).status, 200);
  // IPv6 loopback in brackets is accepted. A Host without the port, with a wrong port, or missing
  // entirely (the HTTP/1.0 request sends no headers) gets 403.
  EXPECT_EQ(http_get(host.port(), "/index.html", {{"Host", "[::1]:" + port}}).status, 200);
  for (const std::string bad : std::vector<std::string>{"evil.example", "localhost.evil.example", "127.0.0.1.evil.example",
                                "evil.example:" + port, "127.0.0.1", "127.0.0.1:1"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(http_get(host.port(), "/index.html", {{"Host", bad}}).status, 403);
  }
  EXPECT_EQ(http_exchange(host.port(), "GET /index.html HTTP/1.0\r\n\r\n").status, 403);
}

TEST_F(Security, NoPathLeavesTheWebFolder) {
  // Covers encoded dots and slashes, backslashes, double encoding, a null byte and doubled
  // slashes. Even "/./index.html", which names a served file, must not get 200. A body holding
  // SECRET or a passwd line ("root:") fails the test.
  const char* targets[] = {
      "/../secret.txt",        "/..%2fsecret.txt",      "/%2e%2e/secret.txt",     "/%2E%2E%2Fsecret.txt",
      "/img/../../secret.txt", "/img/..%2f..%2fsecret.txt", "/..\\secret.txt",   "/..%5csecret.txt",
      "/%2e%2e%5csecret.txt",  "//etc/passwd",          "/%2fetc%2fpasswd",       "/img/%2e%2e/%2e%2e/secret.txt",
      "/%252e%252e/secret.txt", "/index.html%00.js",    "/./index.html",          "/img//../../secret.txt",
  };
  for (const char* target : targets) {
    SCOPED_TRACE(target);
    auto result = http_get(host.port(), target);
    EXPECT_NE(result.status, 200);
    EXPECT_EQ(result.body.find("SECRET"), std::string::npos);
    EXPECT_EQ(result.body.find("root:"), std::string::npos);
  }
  // A link inside the web folder that points outside it must be refused as well.
  std::filesystem::create_symlink(join_path(home.paths().FOLDER, "secret.txt"), join_path(home.paths().WFOLDER, "link.txt"));
  EXPECT_NE(http_get(host.port(), "/link.txt").status, 200);
}

TEST_F(Security, ServesPageFilesWithTheirTypesAndTheClientScript) {
  auto index = http_get(host.port(), "/");
  EXPECT_EQ(index.status, 200);
  EXPECT_EQ(index.headers["Content-Type"], "text/html; charset=utf-8");
  auto script = http_get(host.port(), "/page.js");
  EXPECT_EQ(script.body, "console.log('page')");
  EXPECT_EQ(script.headers["Content-Type"], "text/javascript; charset=utf-8");
  auto client = http_get(host.port(), "/bridge.js");
  EXPECT_EQ(client.status, 200);
  EXPECT_NE(client.body.find("window.quorvel"), std::string::npos);
  // A missing page gets 404, unlike the refused paths above, which only need a status other than
  // 200.
  EXPECT_EQ(http_get(host.port(), "/missing.html").status, 404);
}

TEST_F(Security, OperationsCannotBeSentByPostOrPut) {
  const std::string body = R"({"id": 1, "op": "addKey", "args": ["x", "y", "z"]})";
  // Each method is tried on the bridge target and on a page file. keybinds.json staying empty
  // shows the addKey in the body never ran.
  for (const std::string method : {"POST", "PUT"}) {
    for (const std::string target : std::vector<std::string>{"/bridge?token=" + host.token(), "/index.html"}) {
      std::string request = method + " " + target + " HTTP/1.1\r\nHost: " + host_header() +
                            "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                            "\r\nConnection: close\r\n\r\n" + body;
      EXPECT_NE(http_exchange(host.port(), request).status, 200) << method << " " << target;
    }
  }
  EXPECT_EQ(read_file(join_path(home.paths().DAFOLDER, "keybinds.json")), "{}");
}

TEST_F(Security, TokenAppearsOnlyInTheStartUpLine) {
  BridgeClient page(host);
  // One call is made first, so the log holds an entry from a page call before the token is
  // searched for.
  page.value("log", {"page", "info", "other"});
  for (const char* target : {"/", "/index.html", "/bridge.js", "/page.js"})
    EXPECT_EQ(http_get(host.port(), target).body.find(host.token()), std::string::npos) << target;
  EXPECT_EQ(read_file(home.paths().LFOLDER).find(host.token()), std::string::npos);
  EXPECT_EQ(host.standard_output().find(host.token()), std::string::npos);
  const std::string errors = host.standard_error();
  size_t lines_with_token = 0;
  std::istringstream lines(errors);
  for (std::string line; std::getline(lines, line);) lines_with_token += line.find(host.token()) != std::string::npos;
  // Standard error must hold the token on exactly one line, and no served page, log file or
  // standard output may hold it.
  EXPECT_EQ(lines_with_token, 1u);
}

TEST_F(Security, ListensOnLoopbackOnly) {
  // /proc/net/tcp lists local addresses in hex: 0100007F is 127.0.0.1.
  std::ifstream table("/proc/net/tcp");
  char port_hex[8];
  // The port as four upper-case hex digits, the form /proc/net/tcp uses: port 8080 gives "1F90".
  std::snprintf(port_hex, sizeof port_hex, "%04X", host.port());
  bool found = false;
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    // State 0A marks a listening socket; rows for other ports or states are skipped.
    if (state != "0A" || local.substr(local.find(':') + 1) != port_hex) continue;
    found = true;
    EXPECT_EQ(local.substr(0, local.find(':')), "0100007F");
  }
  EXPECT_TRUE(found);
  std::ifstream table6("/proc/net/tcp6");
  for (std::string line; std::getline(table6, line);)
    EXPECT_EQ(line.find(std::string(":") + port_hex + " 00000000000000000000000000000000:0000 0A"), std::string::npos);
}

}  // namespace
}  // namespace quorvel::testing
