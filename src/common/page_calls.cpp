/*
 * Holds the installed sink and flusher as shared pointers to const, swapped under one mutex.
 * Callers copy the pointer under the lock and run it outside the lock. A replacement can therefore
 * happen while a call runs, and the old function lives until that call ends.
 */
#include "common/page_calls.h"

#include <memory>
#include <mutex>

namespace quorvel::page {
namespace {
std::mutex sink_mutex;
std::shared_ptr<const Sink> current_sink;
std::shared_ptr<const std::function<void(std::chrono::milliseconds)>> current_flusher;
}  // namespace

void set_sink(Sink sink) {
  // An empty function is stored as null, so call and flush test only the pointer.
  auto next = sink ? std::make_shared<const Sink>(std::move(sink)) : nullptr;
  std::lock_guard lock(sink_mutex);
  current_sink = std::move(next);
}

void call(std::string_view function, json args) {
  std::shared_ptr<const Sink> sink;
  {
    std::lock_guard lock(sink_mutex);
    sink = current_sink;
  }
  // With no sink installed the call is dropped silently.
  if (sink) (*sink)(function, args);
}

// Each helper wraps its arguments in a JSON array. Out_error adds true as the second element.
void Out(std::string_view text) { call("Out", json::array({text})); }
void Out_error(std::string_view text) { call("Out", json::array({text, true})); }
void portData(std::string_view port_line) { call("portData", json::array({port_line})); }
void closewindow() { call("closewindow", json::array()); }

void set_flusher(std::function<void(std::chrono::milliseconds)> flusher) {
  auto next = flusher ? std::make_shared<const std::function<void(std::chrono::milliseconds)>>(std::move(flusher))
                      : nullptr;
  std::lock_guard lock(sink_mutex);
  current_flusher = std::move(next);
}

void flush(std::chrono::milliseconds bound) {
  std::shared_ptr<const std::function<void(std::chrono::milliseconds)>> flusher;
  {
    std::lock_guard lock(sink_mutex);
    flusher = current_flusher;
  }
  if (flusher) (*flusher)(bound);
}

}  // namespace quorvel::page
