/*
 * Puts shell scripts in a folder on PATH, so tests can stand in for programs and afterwards see
 * which ran and with what arguments. ScopedEnvironment sets one variable and, on destruction, puts
 * back the former value or removes the variable. FakePrograms holds one for PATH, so the folder
 * leaves the search path along with it. Each script records its arguments in <name>.args before
 * running its body.
 */
#include "support/fake_programs.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "common/path_join.h"
#include "support/temp_home.h"

namespace quorvel::testing {
namespace {

std::optional<std::string> environment_value(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? std::optional<std::string>(value) : std::nullopt;
}

void put_environment(const std::string& name, const std::optional<std::string>& value) {
  if (value)
    ::setenv(name.c_str(), value->c_str(), 1);
  else
    ::unsetenv(name.c_str());
}

std::string search_path_with(const std::string& folder, bool alone) {
  // Alone, the folder is the whole search path, so no program outside it is found.
  if (alone) return folder;
  std::optional<std::string> current = environment_value("PATH");
  return current ? folder + ":" + *current : folder;
}

}  // namespace

ScopedEnvironment::ScopedEnvironment(std::string name, std::optional<std::string> value)
    : name_(std::move(name)), former_(environment_value(name_)) {
  put_environment(name_, value);
}

ScopedEnvironment::~ScopedEnvironment() { put_environment(name_, former_); }

FakePrograms::FakePrograms(std::string folder, bool alone)
    : folder_((std::filesystem::create_directories(folder), std::move(folder))),
      path_("PATH", search_path_with(folder_, alone)) {}

void FakePrograms::add(const std::string& name, std::string_view body) const {
  const std::string path = path_of(name);
  // printf repeats its format for each argument, so each one ends in a NUL byte; with no arguments
  // it prints once, leaving one empty argument. The record is written before the body runs,
  // whatever the body then does.
  write_file(path, "#!/bin/sh\nprintf '%s\\000' \"$@\" > '" + path + ".args'\n" + std::string(body) + "\n");
  ::chmod(path.c_str(), 0755);
}

std::vector<std::string> FakePrograms::arguments_of(const std::string& name) const {
  std::vector<std::string> arguments;
  // A script that never ran has no record and gives no arguments.
  if (!ran(name)) return arguments;
  const std::string recorded = read_file(path_of(name) + ".args");
  for (size_t start = 0; start < recorded.size();) {
    // Each piece runs up to its NUL, so "a\0bc\0" gives "a" and "bc".
    size_t end = recorded.find('\0', start);
    arguments.push_back(recorded.substr(start, end - start));
    start = end + 1;
  }
  return arguments;
}

// The record file is the proof of a run, since the script writes it first.
bool FakePrograms::ran(const std::string& name) const { return exists(path_of(name) + ".args"); }

std::string FakePrograms::path_of(const std::string& name) const { return join_path(folder_, name); }

}  // namespace quorvel::testing
