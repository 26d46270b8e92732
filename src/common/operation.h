#pragma once
// An operation is a free function of positional JSON parameters, registered
// by name. The bridge checks the argument count and fills defaults before it
// calls one; a failure the operation does not catch leaves as an exception.
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/json.h"

namespace quorvel {

struct Parameter {
  Parameter(const char* parameter_name) : name(parameter_name) {}
  Parameter(const char* parameter_name, json default_value) : name(parameter_name), fallback(std::move(default_value)) {}
  std::string name;
  std::optional<json> fallback;  // applies when the page leaves the argument out
};

using Arguments = std::vector<json>;

struct Operation {
  std::string name;
  std::vector<Parameter> parameters;
  bool takes_more = false;  // accepts any number of arguments after its parameters
  std::function<json(const Arguments&)> invoke;
};

using OperationTable = std::vector<Operation>;

// A call that cannot run: unknown name or wrong argument count.
class CallError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Checks the count, applies defaults and runs the operation.
json call_operation(const Operation& operation, Arguments args);

namespace detail {
template <typename... Params, size_t... I>
json invoke_positional(json (*handler)(Params...), const Arguments& args, std::index_sequence<I...>) {
  return handler(args[I]...);
}
}  // namespace detail

// Registers json handler(const json&, ...) with one parameter per argument.
template <typename... Params>
Operation operation(const char* name, json (*handler)(Params...), std::vector<Parameter> parameters) {
  if (parameters.size() != sizeof...(Params)) throw std::logic_error(std::string("parameter list of ") + name);
  return {name, std::move(parameters), false, [handler](const Arguments& args) {
            return detail::invoke_positional(handler, args, std::index_sequence_for<Params...>{});
          }};
}

// Registers json handler(const json&, const json&, const Arguments& rest):
// two parameters, then any number of further arguments passed on as they come.
Operation operation_with_more(const char* name, json (*handler)(const json&, const json&, const Arguments&),
                              std::vector<Parameter> parameters);

}  // namespace quorvel
