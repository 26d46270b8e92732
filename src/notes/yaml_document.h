#pragma once
// Note and dictionary files as YAML: one document of plain data read into a
// JSON value, and a JSON value written back as a block-style document.
#include <cstddef>
#include <string>
#include <string_view>

#include "common/json.h"

namespace quorvel::notes {

// Collections may nest this deep, in files read and in values written.
inline constexpr size_t kMaxNesting = 200;

// Reads one document of mappings, sequences and scalars with the standard
// tags only. No document (empty text, only comments) reads as null. Aliases
// are expanded within a budget of nodes and text bytes that grows with the
// text's size, so an alias bomb, an alias cycle or nesting past kMaxNesting
// throws YamlError instead of exhausting memory or the stack.
json read_yaml_document(std::string_view text);

// Writes value in block style, keys in their order, empty collections as []
// and {}, every text quoted where a reader could take it for anything else.
// Throws YamlError for nesting past kMaxNesting, DecodeError for a text that
// is not valid UTF-8.
std::string write_yaml_document(const json& value);

// A scalar as a mapping key: JSON keys are texts, so a number, boolean or
// null becomes its JSON spelling, as a JSON writer prints such a key. Throws
// YamlError for a collection.
std::string mapping_key(const json& key);

}  // namespace quorvel::notes
