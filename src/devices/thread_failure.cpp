#include "devices/thread_failure.h"

#include <string>

#include "common/failure.h"
#include "common/page_calls.h"
#include "prefs/event_log.h"

namespace quorvel::devices {

void report_thread_failure(const std::exception& failure, std::string_view log_info) {
  const std::string text = failure_text(failure);
  try {
    page::Out_error(text);
  } catch (...) {
    // the page is out of reach; the log entry may still get through
  }
  try {
    prefs::log_py(log_info, text, true);
  } catch (...) {
    // nothing is left to tell; the thread ends all the same
  }
}

}  // namespace quorvel::devices
