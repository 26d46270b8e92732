/*
 * One mutex guards the working folder and the shell choice. Each getter returns a copy taken under
 * the lock, so no caller keeps a reference to either value after the call.
 */
#include "terminal/terminal_state.h"

#include <mutex>
#include <utility>

namespace quorvel::terminal {
namespace {

std::mutex state_mutex;
std::string current_folder;
std::optional<std::string> current_shell;

}  // namespace

std::string virtual_cwd() {
  std::lock_guard guard(state_mutex);
  return current_folder;
}

void set_virtual_cwd(std::string folder) {
  std::lock_guard guard(state_mutex);
  current_folder = std::move(folder);
}

std::optional<std::string> shell() {
  std::lock_guard guard(state_mutex);
  return current_shell;
}

void set_shell(std::optional<std::string> program) {
  std::lock_guard guard(state_mutex);
  current_shell = std::move(program);
}

}  // namespace quorvel::terminal
