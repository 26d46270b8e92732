// Any value in a log field: the text form never fails, a text is written
// unchanged (line breaks and bytes that are not UTF-8 included), booleans,
// null and numbers as the log spells them; and an entry is appended as one
// " $<n> $<file> $<info>  $<other> $<err>" line with the next number.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "common/json.h"
#include "common/text.h"
#include "fuzz_home.h"
#include "prefs/event_log.h"

namespace {

using quorvel::json;

[[noreturn]] void fail(const char* what, const json& value, const std::string& text) {
  std::fprintf(stderr, "%s\nvalue: %s\ntext: %s\n", what,
               value.dump(-1, ' ', false, json::error_handler_t::replace).c_str(), text.c_str());
  std::abort();
}

// Host code logs values it did not parse (file names, command output), so
// texts here may hold any bytes.
json any_value(FuzzedDataProvider& input, int depth) {
  switch (input.ConsumeIntegralInRange(0, depth > 0 ? 7 : 5)) {
    case 0: return nullptr;
    case 1: return input.ConsumeBool();
    case 2: return input.ConsumeIntegral<int64_t>();
    case 3: return input.ConsumeIntegral<uint64_t>();
    case 4: return input.ConsumeFloatingPoint<double>();
    case 5: return input.ConsumeRandomLengthString(64);
    case 6: {
      json array = json::array();
      for (int n = input.ConsumeIntegralInRange(0, 4); n > 0; --n) array.push_back(any_value(input, depth - 1));
      return array;
    }
    default: {
      json object = json::object();
      for (int n = input.ConsumeIntegralInRange(0, 4); n > 0; --n)
        object[input.ConsumeRandomLengthString(16)] = any_value(input, depth - 1);
      return object;
    }
  }
}

void check_text_form(const json& value) {
  std::string text;
  try {
    text = quorvel::prefs::log_text(value);
  } catch (const std::exception& failure) {
    fail("the text form failed", value, failure.what());
  }
  switch (value.type()) {
    case json::value_t::string:
      if (text != value.get<std::string>()) fail("a text was not written unchanged", value, text);
      break;
    case json::value_t::boolean:
      if (text != (value.get<bool>() ? "True" : "False")) fail("a boolean was misspelled", value, text);
      break;
    case json::value_t::null:
      if (text != "None") fail("null was misspelled", value, text);
      break;
    case json::value_t::number_integer:
      if (text != std::to_string(value.get<int64_t>())) fail("an integer was misspelled", value, text);
      break;
    case json::value_t::number_unsigned:
      if (text != std::to_string(value.get<uint64_t>())) fail("an integer was misspelled", value, text);
      break;
    case json::value_t::number_float: {
      const double number = value.get<double>();
      if (std::isfinite(number) && std::strtod(text.c_str(), nullptr) != number)
        fail("a number does not read back as itself", value, text);
      break;
    }
    default:
      if (text.empty()) fail("a collection was written as nothing", value, text);
  }
}

std::string read_from(const std::string& path, std::streamoff offset) {
  std::ifstream file(path, std::ios::binary);
  file.seekg(offset);
  return {std::istreambuf_iterator<char>(file), {}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string log_file = quorvel::fuzzing::fuzz_home("all").LFOLDER;
  static unsigned long long last_number = 0;
  FuzzedDataProvider input(data, size);
  json fields[4];
  for (json& field : fields) {
    field = any_value(input, 3);
    check_text_form(field);
  }

  // Keep the log small: the numbers go on rising whatever the file holds.
  if (std::ifstream(log_file, std::ios::binary | std::ios::ate).tellg() > (1 << 20)) ::truncate(log_file.c_str(), 0);
  const std::streamoff before = std::ifstream(log_file, std::ios::binary | std::ios::ate).tellg();
  quorvel::prefs::log(fields[0], fields[1], fields[2], fields[3]);
  const std::string appended = read_from(log_file, before < 0 ? 0 : before);
  const std::string expected = " $" + std::to_string(++last_number) + " $" + quorvel::prefs::log_text(fields[0]) +
                               " $" + quorvel::prefs::log_text(fields[1]) + "  $" +
                               quorvel::prefs::log_text(fields[2]) + " $" + quorvel::prefs::log_text(fields[3]) + "\n";
  if (appended != expected) fail("the entry is not the line form", json::array({fields[0], fields[1], fields[2], fields[3]}), appended);
  return 0;
}
