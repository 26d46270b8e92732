#pragma once
#include <stdexcept>

namespace quorvel::notes {

// A document that is not YAML, not plain data, or beyond the reader's limits;
// or a value that cannot be written as such a document.
class YamlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace quorvel::notes
