#pragma once
// The command set behind idecmds: classes of static commands found by name at
// call time. A command answers a status code with up to two values.
#include <string>

#include "common/json.h"
#include "common/operation.h"

namespace quorvel::notes {

enum Status { kDone = 1, kNoSuchFile = 2, kFailed = 3, kNoSuchEntry = 4 };

struct CommandResult {
  Status status;
  json a = nullptr;       // a value the command leaves out is null
  json b = nullptr;
  std::string failure{};  // the failure text, for kFailed
};

// Every note and dict command catches its own failures and answers kFailed.
// "delete" is a C++ keyword: those commands are delete_file here and
// "delete" to the page.
namespace idecmds_class {

struct note {
  static CommandResult pull(const json& file, const json& note);
  static CommandResult push(const json& file, const json& note, const json& val);
  static CommandResult clear(const json& file, const json& note);
  static CommandResult delete_file(const json& file);
  static CommandResult clearAll(const json& file);
};

struct dict {
  static CommandResult pull(const json& file);
  static CommandResult push(const json& file, const json& name, const json& disc);
  static CommandResult clear(const json& file, const json& word);
  static CommandResult clearAll(const json& file);
  static CommandResult delete_file(const json& file);
};

struct sys {
  // Sends closewindow, lets it leave the host, and ends the process with 0.
  [[noreturn]] static CommandResult clossApp();
};

}  // namespace idecmds_class

// idecmds(inner, method, ...): runs command method of class inner with the
// further arguments. An unknown class or command throws CallError; a wrong
// number of arguments is answered with status 3 without running the command.
json idecmds(const json& inner, const json& method, const Arguments& rest);

}  // namespace quorvel::notes
