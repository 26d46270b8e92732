/*
 * Checks that a page argument is a JSON string and returns a reference into value itself, valid
 * only while value lives.
 */
#include "workspace/arguments.h"

#include <stdexcept>

namespace quorvel::workspace {

const std::string& text_argument(const json& value, std::string_view argument_name) {
  if (!value.is_string())
    throw std::invalid_argument(std::string(argument_name) + " must be text, not " + value.type_name());
  return value.get_ref<const std::string&>();
}

}  // namespace quorvel::workspace
