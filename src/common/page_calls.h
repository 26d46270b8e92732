#pragma once
// Calls from the host to the page. They are fire-and-forget: the host never
// waits for the page nor reads a result. The bridge installs the sink at
// start; tests install one that records.
#include <chrono>
#include <functional>
#include <string_view>

#include "common/json.h"

namespace quorvel::page {

using Sink = std::function<void(std::string_view function, const json& args)>;

// Replaces the sink; page calls made with no sink are dropped.
void set_sink(Sink sink);

void call(std::string_view function, json args);

void Out(std::string_view text);
void Out_error(std::string_view text);  // the error form: Out(text, true)
void portData(std::string_view port_line);
void closewindow();

// Waits, at most bound, until the page calls made so far have left the host.
// The bridge installs how; with none installed it returns at once.
void set_flusher(std::function<void(std::chrono::milliseconds bound)> flusher);
void flush(std::chrono::milliseconds bound);

}  // namespace quorvel::page
