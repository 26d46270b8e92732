#pragma once
// The numbered event log, notes.txt in the app-data folder.
#include <exception>
#include <string>
#include <string_view>

#include "common/json.h"

namespace quorvel::prefs {

// log(file, info, other, err): appends " $<n> $<file> $<info>  $<other> $<err>"
// unless the log level in settings.json holds it back. Replies null.
json log(const json& file, const json& info, const json& other, const json& err);

// An entry of the host's own ("py").
void log_py(std::string_view info, const json& other, bool err = false);

// The error entry of a caught failure: info the failure text, other the trace
// naming the operation and the step where it arose, err true.
void log_error_entry(const std::exception& failure, std::string_view operation, std::string_view step);

// How a value is written in a log field.
std::string log_text(const json& value);

// Whether an err value counts as true.
bool counts_as_true(const json& value);

}  // namespace quorvel::prefs
