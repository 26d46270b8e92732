// Any bytes as a note or dictionary file: the reader either gives a value or
// refuses the document with a YamlError, within the time and memory limits
// the fuzzer is run with (an alias bomb, deep nesting, huge scalars). A value
// read is written back and read again as the same value.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/json.h"
#include "common/text.h"
#include "notes/yaml_document.h"
#include "notes/yaml_error.h"

namespace {

using quorvel::json;

[[noreturn]] void fail(const char* what, std::string_view input, const std::string& detail) {
  std::fprintf(stderr, "%s\ninput: %.*s\ndetail: %s\n", what, int(input.size()), input.data(), detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string text;
  try {
    text = quorvel::decode_text(bytes);  // as note files are read
  } catch (const quorvel::DecodeError&) {
    return 0;
  }
  json value;
  try {
    value = quorvel::notes::read_yaml_document(text);
  } catch (const quorvel::notes::YamlError&) {
    return 0;
  }
  std::string written;
  try {
    written = quorvel::notes::write_yaml_document(value);
  } catch (const std::exception& failure) {
    fail("a value read cannot be written", bytes, failure.what());
  }
  json again;
  try {
    again = quorvel::notes::read_yaml_document(written);
  } catch (const std::exception& failure) {
    fail("a written document cannot be read", bytes, written + "\n" + failure.what());
  }
  // dump() writes NaN and the infinities as null on both sides, which == would not match.
  if (again.dump() != value.dump()) fail("the value read back differs", bytes, written);
  return 0;
}
