/*
 * Appends numbered entries to the event log when the log level in settings allows. log renders
 * each field with log_text, then takes the next number and appends the line under log_mutex.
 * log_py and log_error_entry fill in "py" as the file. Numbering starts at 1 in each process.
 */
#include "prefs/event_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "common/app_paths.h"
#include "common/failure.h"
#include "prefs/settings.h"

namespace quorvel::prefs {
namespace {

// The counter's advance and the append are one step under this lock.
std::mutex log_mutex;
// Counts the entries this process has written, so the first entry is 1.
unsigned long long log_counter = 0;

// Level "off" drops every entry, "error" keeps only those whose err counts as true, and any other
// value keeps all. Example: log_py with the default err false is dropped at "error".
bool level_lets_through(const json& level, const json& err) {
  if (level == "off") return false;
  if (level == "error") return counts_as_true(err);
  return true;
}

void append_line(const std::string& path, const std::string& line) {
  // The file is opened anew for each entry with O_APPEND, so every write lands at its current end,
  // and it is created when missing.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) throw_os_error(path);
  // Loops over short writes and retries writes cut by a signal. On any other error the descriptor
  // is closed before the throw.
  for (size_t written = 0; written < line.size();) {
    ssize_t n = ::write(fd, line.data() + written, line.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      int error_number = errno;
      ::close(fd);
      throw OsError(error_number, path);
    }
    written += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) throw_os_error(path);
}

}  // namespace

std::string log_text(const json& value) {
  switch (value.type()) {
    case json::value_t::string: return value.get<std::string>();
    // Booleans and null use the words True, False and None. Numbers use dump.
    case json::value_t::boolean: return value.get<bool>() ? "True" : "False";
    case json::value_t::null: return "None";
    // Host values such as folder trees can hold names that are not UTF-8;
    // in a collection's text such bytes become U+FFFD rather than failing.
    default: return value.dump(-1, ' ', false, json::error_handler_t::replace);
  }
}

// Null, false, zero, empty text and empty collections count as false, and anything else counts as
// true.
bool counts_as_true(const json& value) {
  switch (value.type()) {
    case json::value_t::null: return false;
    case json::value_t::boolean: return value.get<bool>();
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: return value.get<double>() != 0;
    case json::value_t::string: return !value.get_ref<const std::string&>().empty();
    case json::value_t::array:
    case json::value_t::object: return !value.empty();
    default: return true;
  }
}

json log(const json& file, const json& info, const json& other, const json& err) {
  const json level = jsonmanager("g", "app", "log", "");
  if (!level_lets_through(level, err)) return nullptr;
  // The fields are built before taking the lock. Example: info "x", other "" and err false as the
  // third entry give " $3 $py $x  $ $False".
  std::string fields = " $" + log_text(file) + " $" + log_text(info) + "  $" + log_text(other) + " $" + log_text(err) + "\n";
  std::lock_guard guard(log_mutex);
  const unsigned long long number = ++log_counter;
  append_line(app_paths().LFOLDER, " $" + std::to_string(number) + fields);
  return nullptr;
}

void log_py(std::string_view info, const json& other, bool err) { log("py", info, other, err); }

void log_error_entry(const std::exception& failure, std::string_view operation, std::string_view step) {
  log("py", failure_text(failure), failure_trace(failure, operation, step), true);
}

}  // namespace quorvel::prefs
