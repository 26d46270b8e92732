/*
 * call_operation checks the argument count against the declared parameters and fills trailing
 * defaults before invoking. operation_with_more builds an operation whose handler gets two fixed
 * arguments and the rest as a list.
 */
#include "common/operation.h"

namespace quorvel {

json call_operation(const Operation& op, Arguments args) {
  const size_t declared = op.parameters.size();
  size_t required = declared;
  while (required > 0 && op.parameters[required - 1].fallback) --required;
  if (args.size() < required) {
    // args.size() is the index of the first missing parameter.
    throw CallError(op.name + "() missing required argument '" + op.parameters[args.size()].name + "'");
  }
  if (args.size() > declared && !op.takes_more) {
    throw CallError(op.name + "() takes " + std::to_string(declared) + " arguments but " +
                    std::to_string(args.size()) + " were given");
  }
  for (size_t i = args.size(); i < declared; ++i) args.push_back(*op.parameters[i].fallback);
  return op.invoke(args);
}

Operation operation_with_more(const char* name, json (*handler)(const json&, const json&, const Arguments&),
                              std::vector<Parameter> parameters) {
  if (parameters.size() != 2) throw std::logic_error(std::string("parameter list of ") + name);
  return {name, std::move(parameters), true, [handler](const Arguments& args) {
            // The count check together with the fallback filling guarantees at least two arguments
            // here.
            Arguments rest(args.begin() + 2, args.end());
            return handler(args[0], args[1], rest);
          }};
}

}  // namespace quorvel
