/*
 * Starts the host as a child process with all three standard streams on pipes, gathers its output
 * on two reader threads, and waits until standard error shows the page URL, from which the port
 * and token are taken. output_mutex_ guards both captured texts, and output_changed_ wakes the
 * constructor each time either one grows. BridgeClient then opens a WebSocket to that port with
 * the token and exchanges JSON frames: frames carrying "fn" are page calls that the host sends
 * unasked, and replies meant for another id wait in early_replies_ until call or next_reply asks
 * for them. http_exchange and http_get each send one raw HTTP request on a fresh connection.
 */
#include "support/host_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <stdexcept>

// The POSIX global holding this process's own environment, which the constructor copies for the
// child.
extern char** environ;

namespace quorvel::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

// The child's environment is built in a map from three layers: the test's own variables, then HOME
// and BROWSER, then options.environment. Later layers win, so options.environment {"HOME": "/x"}
// replaces the home argument.
HostProcess::HostProcess(const std::string& home, Options options) {
  std::map<std::string, std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    std::string text(*entry);
    auto eq = text.find('=');
    // Entries without '=' are skipped, and splitting at the first '=' keeps any later '=' inside
    // the value.
    if (eq != std::string::npos) environment[text.substr(0, eq)] = text.substr(eq + 1);
  }
  environment["HOME"] = home;
  environment["BROWSER"] = "true";
  for (const auto& [name, value] : options.environment) environment[name] = value;
  std::vector<std::string> env_texts;
  for (const auto& [name, value] : environment) env_texts.push_back(name + "=" + value);
  std::vector<char*> envp;
  // envp points into the strings of env_texts, so env_texts must not change until posix_spawn has
  // used them.
  for (auto& text : env_texts) envp.push_back(text.data());
  envp.push_back(nullptr);

  int in_pipe[2], out_pipe[2], err_pipe[2];
  // All three pipes are close-on-exec, so the child keeps only the copies that dup2 places on
  // descriptors 0, 1 and 2, because dup2 clears that flag on the new descriptor.
  if (pipe2(in_pipe, O_CLOEXEC) || pipe2(out_pipe, O_CLOEXEC) || pipe2(err_pipe, O_CLOEXEC))
    throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_pipe[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
  if (!options.working_folder.empty())
    posix_spawn_file_actions_addchdir_np(&actions, options.working_folder.c_str());
  // QUORVEL_TEST_HOST lets a run point the tests at another build of the host.
  const char* chosen = std::getenv("QUORVEL_TEST_HOST");
  // An unset or empty QUORVEL_TEST_HOST falls back to the QUORVEL_BINARY macro.
  std::string binary = chosen && *chosen ? chosen : QUORVEL_BINARY;
  char* argv[] = {binary.data(), nullptr};
  // posix_spawn returns an error number instead of setting errno, which is why strerror is given
  // error below.
  int error = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  // The parent has already closed its copies of the child's ends. If out_pipe[1] or err_pipe[1]
  // stayed open here, the readers would never see end of file, because the parent itself would
  // still hold a write end.
  if (error) throw std::runtime_error(std::string("cannot start the host: ") + std::strerror(error));
  // The write end that is kept; closing it gives the host end of file on its input.
  stdin_fd_ = in_pipe[1];
  // Each reader owns its read end and captures this, so the destructor must join both threads
  // before the members go away.
  stdout_reader_ = std::thread([this, fd = out_pipe[0]] { collect(fd, stdout_); });
  stderr_reader_ = std::thread([this, fd = err_pipe[0]] { collect(fd, stderr_); });

  static const std::regex url_line(R"(page at (http://127\.0\.0\.1:(\d+)/index\.html\?token=([0-9a-f]+)))");
  std::unique_lock lock(output_mutex_);
  std::smatch match;
  // The predicate is checked once before waiting and again after each notify from collect, so a
  // URL printed before the wait began is still found. The lock is still held when match is read
  // below, so stderr_ cannot grow and move the text that match points into.
  bool found = output_changed_.wait_for(lock, std::chrono::seconds(20),
                                        [&] { return std::regex_search(stderr_, match, url_line); });
  if (!found) {
    // standard_error locks output_mutex_ itself, and std::mutex is not recursive, so the lock must
    // be released first.
    lock.unlock();
    throw std::runtime_error("the host printed no URL; standard error: " + standard_error());
  }
  url_ = match[1];
  port_ = static_cast<unsigned short>(std::stoi(match[2]));
  token_ = match[3];
}

// Checks once without waiting; a host that is still running gets SIGKILL and up to 10 seconds to
// be reaped. The joins return only once both output pipes reach end of file, that is, once every
// process holding their write ends has closed them.
HostProcess::~HostProcess() {
  if (wait_for_exit(0) == -1) {
    ::kill(pid_, SIGKILL);
    wait_for_exit(10000);
  }
  if (stdin_fd_ >= 0) ::close(stdin_fd_);
  stdout_reader_.join();
  stderr_reader_.join();
}

// Reads until end of file or an error, retrying a read that a signal interrupted. The lock is
// taken only for each append, not during the blocking read, so the other reader and the waiting
// constructor are not held up.
void HostProcess::collect(int fd, std::string& into) {
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    std::lock_guard lock(output_mutex_);
    into.append(buffer, static_cast<size_t>(n));
    output_changed_.notify_all();
  }
  ::close(fd);
}

// Returns a copy, so the caller gets a snapshot while the readers go on appending.
std::string HostProcess::standard_output() const {
  std::lock_guard lock(output_mutex_);
  return stdout_;
}

std::string HostProcess::standard_error() const {
  std::lock_guard lock(output_mutex_);
  return stderr_;
}

// Loops because write may take only part of the text; a failed or zero-length write throws.
void HostProcess::write_standard_input(std::string_view text) {
  for (size_t written = 0; written < text.size();) {
    ssize_t n = ::write(stdin_fd_, text.data() + written, text.size() - written);
    if (n <= 0) throw std::runtime_error("cannot write to the host's standard input");
    written += static_cast<size_t>(n);
  }
}

// Setting -1 makes a second call, and the destructor's own check, do nothing.
void HostProcess::close_standard_input() {
  if (stdin_fd_ >= 0) ::close(stdin_fd_);
  stdin_fd_ = -1;
}

// The status is cached in exit_status_ because a child can be reaped only once. A timeout of 0
// makes exactly one check. A host killed by SIGKILL (9) reports 128 + 9 = 137.
int HostProcess::wait_for_exit(int timeout_ms) {
  if (exit_status_ != -1) return exit_status_;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int status = 0;
    pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return exit_status_;
    }
    if (std::chrono::steady_clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// io is declared before socket, so socket is destroyed first while its io_context still exists.
struct BridgeClient::Connection {
  asio::io_context io;
  beast::websocket::stream<beast::tcp_stream> socket{io};
};

BridgeClient::BridgeClient(const HostProcess& host) : BridgeClient(host.port(), host.token()) {}

// The connect has a 10-second expiry, and the expiry is then lifted, so later reads are bounded
// only by read_frame's own run_for. The handshake target carries the token. text(true) sends every
// later write as a text frame.
BridgeClient::BridgeClient(unsigned short port, const std::string& token) : connection_(std::make_unique<Connection>()) {
  auto& socket = connection_->socket;
  auto& lowest = beast::get_lowest_layer(socket);
  lowest.expires_after(std::chrono::seconds(10));
  lowest.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  lowest.expires_never();
  socket.read_message_max(1024ull * 1024 * 1024);
  socket.handshake("127.0.0.1:" + std::to_string(port), "/bridge?token=" + token);
  socket.text(true);
}

BridgeClient::~BridgeClient() { close(); }

// Sends a normal close frame and ignores any error. Resetting connection_ makes later calls,
// including the one from the destructor, return at once.
void BridgeClient::close() {
  if (!connection_) return;
  beast::error_code ignored;
  connection_->socket.close(beast::websocket::close_code::normal, ignored);
  connection_.reset();
}

void BridgeClient::send_text(const std::string& frame) { connection_->socket.write(asio::buffer(frame)); }

// Gives a read with a time limit by starting an async read and running the io_context for at most
// timeout_ms. restart is needed because an earlier run leaves the context stopped. On time-out,
// the cancel followed by run() lets the handler finish with an abort, so the lambda never touches
// these locals after return. A failed read and a time-out both give nothing, and json::parse
// throws on text that is not JSON.
std::optional<json> BridgeClient::read_frame(int timeout_ms) {
  beast::flat_buffer buffer;
  beast::error_code error;
  bool done = false;
  auto& io = connection_->io;
  connection_->socket.async_read(buffer, [&](beast::error_code e, size_t) {
    error = e;
    done = true;
  });
  io.restart();
  io.run_for(std::chrono::milliseconds(timeout_ms));
  if (!done) {
    // Abandon the read: the connection cannot be used after a cancelled read.
    beast::get_lowest_layer(connection_->socket).cancel();
    io.restart();
    io.run();
    return std::nullopt;
  }
  if (error) return std::nullopt;
  return json::parse(beast::buffers_to_string(buffer.data()));
}

// Replies held back by call or wait_for_page_calls come first, oldest first. Otherwise the time
// left is worked out again on each pass, so all reads together stay within timeout_ms, and page
// calls met on the way are stored.
std::optional<json> BridgeClient::next_reply(int timeout_ms) {
  if (!early_replies_.empty()) {
    json reply = early_replies_.front();
    early_replies_.erase(early_replies_.begin());
    return reply;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    auto frame = read_frame(static_cast<int>(left.count()));
    if (!frame) return std::nullopt;
    // A frame counts as a page call when it is an object with an "fn" key.
    if (frame->is_object() && frame->contains("fn")) {
      page_calls_.push_back(*frame);
      continue;
    }
    return frame;
  }
}

// Ids count up from 1 for each client. Each read may take 60 seconds, so the total wait has no
// limit while other frames keep arriving. Page calls go to page_calls_, and replies with other ids
// go to early_replies_ for later calls.
json BridgeClient::call(const std::string& op, const json& args) {
  const long long id = next_id_++;
  send_text(json{{"id", id}, {"op", op}, {"args", args}}.dump());
  for (size_t i = 0; i < early_replies_.size(); ++i) {
    if (early_replies_[i]["id"] == id) {
      json reply = early_replies_[i];
      early_replies_.erase(early_replies_.begin() + static_cast<long>(i));
      return reply;
    }
  }
  for (;;) {
    auto frame = read_frame(60000);
    if (!frame) throw std::runtime_error("no reply to " + op);
    if (frame->contains("fn")) {
      page_calls_.push_back(*frame);
      continue;
    }
    if ((*frame)["id"] == id) return *frame;
    early_replies_.push_back(*frame);
  }
}

// ok must be exactly true; a reply such as {"id":3,"ok":false,"error":"x"} throws with the whole
// reply in the message.
json BridgeClient::value(const std::string& op, const json& args) {
  json reply = call(op, args);
  if (reply["ok"] != true) throw std::runtime_error(op + " failed: " + reply.dump());
  return reply["value"];
}

std::vector<json> BridgeClient::page_calls() { return page_calls_; }

// Returns true at once if count calls are already stored. Frames that are not page calls are kept
// as early replies, so call and next_reply still find them.
bool BridgeClient::wait_for_page_calls(size_t count, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (page_calls_.size() < count) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    auto frame = read_frame(static_cast<int>(left.count()));
    if (!frame) return false;
    if (frame->contains("fn")) page_calls_.push_back(*frame);
    else early_replies_.push_back(*frame);
  }
  return true;
}

// Parses one response whose body may be up to 64 MiB. A connection or parse error returns status 0
// with an empty body and no headers. A header that repeats keeps only its last value.
HttpResult http_exchange(unsigned short port, const std::string& request_text) {
  asio::io_context io;
  tcp::socket socket(io);
  socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  asio::write(socket, asio::buffer(request_text));
  beast::flat_buffer buffer;
  beast::http::response_parser<beast::http::string_body> parser;
  parser.body_limit(64 * 1024 * 1024);
  beast::error_code error;
  beast::http::read(socket, buffer, parser, error);
  HttpResult result;
  if (error) return result;
  auto response = parser.release();
  result.status = static_cast<int>(response.result_int());
  result.body = response.body();
  for (const auto& field : response) result.headers[std::string(field.name_string())] = std::string(field.value());
  return result;
}

HttpResult http_get(unsigned short port, const std::string& target, std::map<std::string, std::string> headers) {
  // The check is case-sensitive, so a caller's "host" is sent next to the default Host.
  // Connection: close is always added last.
  if (!headers.count("Host")) headers["Host"] = "127.0.0.1:" + std::to_string(port);
  std::string request = "GET " + target + " HTTP/1.1\r\n";
  for (const auto& [name, value] : headers) request += name + ": " + value + "\r\n";
  request += "Connection: close\r\n\r\n";
  return http_exchange(port, request);
}

}  // namespace quorvel::testing
