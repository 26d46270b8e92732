/*
 * Checks the YAML reader and writer used for notes: how plain, quoted and tagged scalars resolve,
 * how floats are spelled, and that whole documents round-trip. read_yaml_document turns text into
 * json and throws YamlError on anything it refuses. That includes unsupported tags, recursive or
 * exploding aliases, nesting past kMaxNesting and more than one document. write_yaml_document
 * emits block style in insertion order and must produce text that the reader gives back unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/text.h"
#include "notes/yaml_document.h"
#include "notes/yaml_error.h"
#include "notes/yaml_scalars.h"
#include "tricky_texts.h"

namespace quorvel::notes {
namespace {

// One plain scalar and the json value it must resolve to.
struct ScalarCase {
  const char* text;
  json value;
};

TEST(YamlScalars, PlainScalarsResolveAsAStandardReaderDoes) {
  // Resolution follows the YAML 1.1 words and bases. 017 is octal 15, 0b101 is 5, and 1:30 is base
  // 60, 1*60+30 = 90. 09 is not valid octal and stays text, and 1e5 stays text because it has no
  // dot.
  const ScalarCase cases[] = {
      {"~", nullptr},       {"null", nullptr},   {"Null", nullptr},     {"NULL", nullptr},
      {"yes", true},        {"On", true},        {"FALSE", false},      {"off", false},
      {"y", "y"},           {"n", "n"},          {"nULL", "nULL"},      {"tRue", "tRue"},
      {"12", 12},           {"-12", -12},        {"+1", 1},             {"1_000", 1000},
      {"0x1F", 31},         {"017", 15},         {"0b101", 5},          {"1:30", 90},
      {"09", "09"},         {"0o17", "0o17"},    {"1.5", 1.5},          {"1e5", "1e5"},
      {"1.0e+5", 100000.0}, {"0.", 0.0},         {".5", 0.5},           {"+.5", "+.5"},
      {"1:30.5", 90.5},     {"-0", 0},           {"2001-12-14", "2001-12-14"},
      {"text", "text"},     {"a b: c", "a b: c"},
      {"18446744073709551615", 18446744073709551615ull},
      {"-9223372036854775808", INT64_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const json value = resolve_plain_scalar(c.text);
    EXPECT_EQ(value, c.value);
    // Equality alone could match 12 with 12.0, so the kind of value is compared as well.
    EXPECT_EQ(value.type(), c.value.type());
  }
  // Infinity and NaN are checked by class, since NaN never equals itself.
  EXPECT_TRUE(std::isinf(resolve_plain_scalar("-.Inf").get<double>()));
  EXPECT_TRUE(std::isnan(resolve_plain_scalar(".NaN").get<double>()));
}

TEST(YamlScalars, FloatsAreWrittenSoEveryReaderSeesAFloat) {
  // A float always carries a dot in its mantissa, so 1e20 is written as 1.0e+20 and 100.0 keeps
  // its .0. Exponents keep at least two digits.
  EXPECT_EQ(float_text(1e20), "1.0e+20");
  EXPECT_EQ(float_text(100.0), "100.0");
  EXPECT_EQ(float_text(0.1), "0.1");
  EXPECT_EQ(float_text(-0.0), "-0.0");
  EXPECT_EQ(float_text(1.5e-7), "1.5e-07");
}

TEST(YamlDocument, QuotedAndTaggedScalarsFollowTheirTags) {
  // Quotes and the bare ! tag keep values as strings. !!int '7' and !!bool 'on' convert quoted
  // text, and the literal block keeps its final newline.
  EXPECT_EQ(read_yaml_document("- '12'\n- \"yes\"\n- !!str 1.5\n- ! 12\n- !!int '7'\n- !!float 1\n- !!bool 'on'\n"
                               "- !!null x\n- |\n  lit\n"),
            json({"12", "yes", "1.5", "12", 7, 1.0, true, nullptr, "lit\n"}));
  EXPECT_EQ(read_yaml_document("!!map {a: !!seq [1]}"), json({{"a", {1}}}));
  EXPECT_THROW(read_yaml_document("!!int abc"), YamlError);
}

TEST(YamlDocument, ApplicationTagsAreRefused) {
  // The refused cases are local tags, language object tags, binary, set, timestamp, !!seq on a
  // mapping, a %TAG directive redefining !!, and a verbatim tag.
  for (const char* text : {"!foo x", "a: !!python/object:os.system x", "- !!binary aGk=", "!!set {a: null}",
                           "!!timestamp 2001-12-14", "!!seq {a: 1}", "%TAG !! tag:example.com,2000:\n---\n!!str a",
                           "!<tag:example.com:x> 1"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(read_yaml_document(text), YamlError);
  }
}

TEST(YamlDocument, AliasesExpandAsCopies) {
  // Each alias becomes a separate copy of its anchored value, including nested collections.
  EXPECT_EQ(read_yaml_document("a: &x [1, {k: v}]\nb: *x\nc: &y 2\nd: *y\n"),
            json({{"a", {1, {{"k", "v"}}}}, {"b", {1, {{"k", "v"}}}}, {"c", 2}, {"d", 2}}));
}

// Level 0 holds nine scalars, and each later level refers to the level below fan_out times. So
// alias_bomb(9, 9) would expand to 9^10, about 3.5 billion scalars, and alias_bomb(1, 2) ends with
// "l1: &l1 [*l0,*l0]".
std::string alias_bomb(int levels, int fan_out) {
  std::string text = "l0: &l0 [" + std::string("lol,lol,lol,lol,lol,lol,lol,lol,lol") + "]\n";
  for (int level = 1; level <= levels; ++level) {
    std::string refs;
    for (int i = 0; i < fan_out; ++i) refs += (i ? ",*l" : "*l") + std::to_string(level - 1);
    text += "l" + std::to_string(level) + ": &l" + std::to_string(level) + " [" + refs + "]\n";
  }
  return text;
}

TEST(YamlDocument, HostileDocumentsFailInsteadOfExhaustingTheHost) {
  // Each text must throw instead of expanding, recursing or nesting without bound; the deep cases
  // use 100000 flow brackets and 3000 block sequence dashes.
  const std::string cases[] = {
      alias_bomb(9, 9),                    // a billion laughs
      "&a [*a]",                           // an alias inside its own anchor
      "a: &a {b: *a}",                     //
      "*undefined",                        //
      std::string(100000, '[') + std::string(100000, ']'),
      std::string(100000, '{'),
      [] {
        std::string deep;
        for (int i = 0; i < 3000; ++i) deep += "- ";
        return deep + "x";
      }(),
      "---\na\n---\nb\n",                  // more than one document
      "? [a]\n: b\n",                      // a key that is a collection
  };
  for (const auto& text : cases) {
    SCOPED_TRACE(text.substr(0, 40));
    EXPECT_THROW(read_yaml_document(text), YamlError);
  }
}

TEST(YamlDocument, NestingUpToTheLimitReadsAndWrites) {
  json deep = "leaf";
  // deep holds exactly kMaxNesting arrays around the leaf. One more level must be refused by the
  // writer, and kMaxNesting + 1 flow brackets must be refused by the reader.
  for (size_t i = 0; i < kMaxNesting; ++i) deep = json::array({deep});
  EXPECT_EQ(read_yaml_document(write_yaml_document(deep)), deep);
  EXPECT_THROW(write_yaml_document(json::array({deep})), YamlError);
  EXPECT_THROW(read_yaml_document(std::string(kMaxNesting + 1, '[') + std::string(kMaxNesting + 1, ']')), YamlError);
}

TEST(YamlDocument, WritesBlockStyleInInsertionOrder) {
  const json value = {{{"name", "b"}, {"content", {{"z", 1}, {"a", json::array()}, {"m", json::object()}}}},
                      {{"name", "a"}, {"content", {{1, 2}, {3}}}}};
  // Keys keep their insertion order (z, a, m), and empty collections use flow form. A sequence
  // inside a sequence starts on the same line as its parent's dash.
  EXPECT_EQ(write_yaml_document(value),
            "- name: b\n"
            "  content:\n"
            "    z: 1\n"
            "    a: []\n"
            "    m: {}\n"
            "- name: a\n"
            "  content:\n"
            "    - - 1\n"
            "      - 2\n"
            "    - - 3\n");
  // An empty top-level collection is written in flow form on its own line.
  EXPECT_EQ(write_yaml_document(json::array()), "[]\n");
  EXPECT_EQ(write_yaml_document(json::object()), "{}\n");
}

TEST(YamlDocument, EveryTrickyTextReadsBackUnchanged) {
  json texts = json::array();
  for (const char* text : testing::kTrickyTexts)
    texts.push_back(text);
  json mapping = json::object();
  // Each tricky text serves both as a key and as its own value.
  for (const auto& text : texts) mapping[text.get<std::string>()] = text;
  for (const json& value : {texts, mapping}) EXPECT_EQ(read_yaml_document(write_yaml_document(value)), value);
}

TEST(YamlDocument, LongKeysTakeTheExplicitForm) {
  // The 3000-character key is longer than the 1024 characters a YAML implicit key may have, so it
  // needs the explicit ? form and must still read back.
  const json value = {{std::string(3000, 'k'), "v"}, {"short", {std::string(2000, 'x')}}};
  EXPECT_EQ(read_yaml_document(write_yaml_document(value)), value);
}

TEST(YamlDocument, InvalidUtf8CannotBeWritten) {
  // A lone 0xFF byte is not UTF-8, and the writer throws DecodeError for it.
  EXPECT_THROW(write_yaml_document(json::array({std::string("\xff")})), DecodeError);
}

}  // namespace
}  // namespace quorvel::notes
