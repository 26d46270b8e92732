// The host's YAML against python's standard reader and writer, both ways.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/path_join.h"
#include "notes/yaml_document.h"
#include "support/temp_home.h"
#include "tricky_texts.h"

namespace quorvel::notes {
namespace {

using quorvel::testing::read_file;
using quorvel::testing::write_file;

// NEL and LS are line breaks to a YAML 1.1 writer but not to a 1.2 reader:
// written raw inside quotes (allow_unicode) they fold differently, so those
// runs leave them out.
bool is_unicode_break(std::string_view text) { return text == "\xc2\x85" || text == "\xe2\x80\xa8"; }

json tricky_document(bool with_unicode_breaks = true) {
  json notes = json::array();
  json words = json::object();
  for (const char* text : testing::kTrickyTexts) {
    if (!with_unicode_breaks && is_unicode_break(text)) continue;
    notes.push_back({{"name", text}, {"content", text}});
    words[text] = text;
  }
  return {{"notes", notes},
          {"words", words},
          {"numbers", {0, -7, 12345678901234567ll, 1.5, -0.25, 1e20, 1e-7, 100.0}},
          {"others", {true, false, nullptr, json::array(), json::object(), {{"nested", {{1, {2, {3}}}}}}}}};
}

class YamlInterop : public ::testing::Test {
 protected:
  quorvel::testing::TempHome home;

  // Runs a python3 snippet with the yaml and json modules and paths in argv.
  void python(const std::string& code, const std::string& in, const std::string& out) {
    const std::string script = home.scratch("step.py");
    write_file(script, "import sys, json, yaml\n" + code + "\n");
    const std::string command = "python3 '" + script + "' '" + in + "' '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
};

TEST_F(YamlInterop, PythonReadsWhatTheHostWrites) {
  const json value = tricky_document();
  const std::string written = home.scratch("host.yaml");
  const std::string read_back = home.scratch("python.json");
  write_file(written, write_yaml_document(value));
  python(
      "v = yaml.safe_load(open(sys.argv[1], encoding='utf-8'))\n"
      "open(sys.argv[2], 'w', encoding='utf-8').write(json.dumps(v, ensure_ascii=False))",
      written, read_back);
  EXPECT_EQ(json::parse(read_file(read_back)), value);
}

TEST_F(YamlInterop, TheHostReadsWhatPythonWrites) {
  for (const std::string options : {"", "allow_unicode=True", "default_flow_style=True", "width=20",
                                    "allow_unicode=True, width=20, indent=4", "default_style='\"'",
                                    "default_style=\"'\""}) {
    SCOPED_TRACE(options);
    const json value = tricky_document(options.find("allow_unicode") == std::string::npos);
    const std::string source = home.scratch("value.json");
    write_file(source, value.dump());
    const std::string dumped = home.scratch("python.yaml");
    python(std::string("v = json.load(open(sys.argv[1], encoding='utf-8'))\n"
                       "open(sys.argv[2], 'w', encoding='utf-8').write(yaml.safe_dump(v, sort_keys=False, ") +
               options + "))",
           source, dumped);
    EXPECT_EQ(read_yaml_document(read_file(dumped)), value);
  }
}

}  // namespace
}  // namespace quorvel::notes
