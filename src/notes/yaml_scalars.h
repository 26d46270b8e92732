#pragma once
// How YAML scalars map to JSON values, in both directions. Reading follows
// the YAML 1.1 resolution that common readers apply (python's safe loader
// among them); writing quotes every text that any such reader could take
// for something else.
#include <string>
#include <string_view>

#include "common/json.h"

namespace quorvel::notes {

// Standard tags are this prefix and a kind: "tag:yaml.org,2002:str".
inline constexpr std::string_view kCoreTagPrefix = "tag:yaml.org,2002:";

// The value of an untagged plain scalar: null, a boolean, an integer, a
// float, or else the text itself. Dates stay text: JSON has none.
json resolve_plain_scalar(const std::string& text);

// The value of a scalar carrying one of the standard tags for str, int,
// float, bool or null; throws YamlError for a text that is not of that kind
// and for any other tag.
json construct_tagged_scalar(std::string_view tag, const std::string& text);

// Whether text may be written as a plain scalar and still read back as this
// same text. Errs on the side of quoting.
bool safe_as_plain(std::string_view text);

// A float in a form that every YAML 1.1 and 1.2 reader takes for a float
// with the same value: shortest round-trip digits, always a "." before any
// exponent, a signed exponent.
std::string float_text(double value);

}  // namespace quorvel::notes
