// Any bytes as a JSON data file: read as the reader reads (strict UTF-8,
// line ends to LF, then JSON), written in the data file form, read again:
// the same value, an ASCII-only text, and writing that again changes nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/json.h"
#include "common/text.h"
#include "prefs/data_file.h"

namespace {

using quorvel::json;

[[noreturn]] void fail(const char* what, std::string_view input, const std::string& written) {
  std::fprintf(stderr, "%s\ninput: %.*s\nwritten: %s\n", what, int(input.size()), input.data(), written.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string text;
  try {
    text = quorvel::decode_text(bytes);
  } catch (const quorvel::DecodeError&) {
    return 0;  // not UTF-8: the reader refuses the file
  }
  quorvel::check_utf8(text);
  if (text.find('\r') != std::string::npos) fail("a CR survived decoding", bytes, text);

  const json document = json::parse(text, nullptr, false);
  if (document.is_discarded()) return 0;

  const std::string written = quorvel::prefs::data_file_text(document);
  for (const char c : written)
    if (static_cast<unsigned char>(c) > 0x7E || (c < 0x20 && c != '\n')) fail("a byte outside printable ASCII was written", bytes, written);
  if (!written.empty() && written.back() == '\n') fail("the form ends with a line end", bytes, written);

  const json again = json::parse(quorvel::decode_text(written), nullptr, false);
  if (again.is_discarded()) fail("the written form does not parse", bytes, written);
  if (again != document) fail("the value read back differs", bytes, written);
  if (quorvel::prefs::data_file_text(again) != written) fail("writing the value read back changes the text", bytes, written);
  return 0;
}
