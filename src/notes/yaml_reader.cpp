#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/mark.h>
#include <yaml-cpp/parser.h>

#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "common/text.h"
#include "notes/yaml_document.h"
#include "notes/yaml_error.h"
#include "notes/yaml_scalars.h"

namespace quorvel::notes {
namespace {

constexpr size_t kBaseNodeBudget = 1'000'000;
constexpr size_t kBaseByteBudget = 64u << 20;

std::string where(const YAML::Mark& mark) {
  return "line " + std::to_string(mark.line + 1) + ", column " + std::to_string(mark.column + 1);
}

// yaml-cpp decodes the escapes \N and \_ to the single bytes 0x85 and 0xA0
// rather than to UTF-8. The text it reads is valid UTF-8, so such a byte can
// only come from those escapes: encode it as the character it stands for.
std::string repaired_escapes(const std::string& text) {
  try {
    check_utf8(text);
    return text;
  } catch (const DecodeError&) {
  }
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    const bool complete = length > 0 && i + length <= text.size() && [&] {
      for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
      return true;
    }();
    if (complete) {
      out.append(text, i, length);
      i += length;
    } else {
      out += static_cast<char>(0xC2);
      out += text[i++];
    }
  }
  check_utf8(out);
  return out;
}

// What building a value has cost: every node made, aliases' copies included,
// and the bytes of every text in them.
struct Cost {
  size_t nodes = 0;
  size_t bytes = 0;
};

// Builds the JSON value from the parser's events. yaml-cpp's own node tree
// shares aliased nodes and lets an alias point into its own anchor; building
// from events lets every alias be expanded as a copy whose cost is counted
// before it is made, and a reference to an unfinished anchor be seen as the
// cycle it is.
class DocumentBuilder : public YAML::EventHandler {
 public:
  explicit DocumentBuilder(size_t text_size)
      : node_budget_(kBaseNodeBudget + text_size), byte_budget_(kBaseByteBudget + text_size) {}

  json take_result() { return std::move(result_); }

  void OnDocumentStart(const YAML::Mark& mark) override {
    if (documents_ > 0) throw YamlError("expected a single document, found another at " + where(mark));
    ++documents_;
  }
  void OnDocumentEnd() override {}

  void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override {
    const Cost before = spent_;
    charge(mark, {1, 0});
    add(mark, nullptr, anchor, before);
  }

  void OnScalar(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                const std::string& parsed) override {
    std::string text;
    try {
      text = repaired_escapes(parsed);
    } catch (const DecodeError& failure) {
      throw YamlError("the scalar at " + where(mark) + " is not valid text: " + failure.what());
    }
    const Cost before = spent_;
    charge(mark, {1, text.size()});
    json value;
    if (tag == "?")
      value = resolve_plain_scalar(text);
    else if (tag == "!")
      value = text;  // quoted, block or explicitly non-specific: always text
    else
      value = construct_tagged_scalar(tag, text);
    add(mark, std::move(value), anchor, before);
  }

  void OnAlias(const YAML::Mark& mark, YAML::anchor_t anchor) override {
    auto found = anchors_.find(anchor);
    if (found == anchors_.end())
      throw YamlError("an alias at " + where(mark) + " refers to the collection that contains it");
    const Cost before = spent_;
    charge(mark, found->second.cost);
    add(mark, found->second.value, 0, before);
  }

  void OnSequenceStart(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                       YAML::EmitterStyle::value) override {
    open(mark, tag, "seq", json::array(), anchor);
  }
  void OnSequenceEnd() override { close(); }

  void OnMapStart(const YAML::Mark& mark, const std::string& tag, YAML::anchor_t anchor,
                  YAML::EmitterStyle::value) override {
    open(mark, tag, "map", json::object(), anchor);
  }
  void OnMapEnd() override { close(); }

 private:
  struct Open {
    json value;
    YAML::anchor_t anchor;
    Cost before;
    YAML::Mark mark;
    std::optional<std::string> pending_key;  // maps only: a key read, its value not yet
  };
  struct Anchored {
    json value;
    Cost cost;
  };

  void charge(const YAML::Mark& mark, Cost cost) {
    spent_.nodes += cost.nodes;
    spent_.bytes += cost.bytes;
    if (spent_.nodes > node_budget_ || spent_.bytes > byte_budget_)
      throw YamlError("the document expands beyond the size the reader accepts (at " + where(mark) + ")");
  }

  void open(const YAML::Mark& mark, const std::string& tag, std::string_view kind, json empty, YAML::anchor_t anchor) {
    if (tag != "?" && tag != "!" && tag != std::string(kCoreTagPrefix) + std::string(kind))
      throw YamlError("the tag '" + tag + "' is not allowed in plain data (at " + where(mark) + ")");
    if (awaiting_key()) throw YamlError("a mapping key at " + where(mark) + " is a collection, not a scalar");
    if (stack_.size() >= kMaxNesting)
      throw YamlError("collections nest deeper than " + std::to_string(kMaxNesting) + " levels at " + where(mark));
    const Cost before = spent_;
    charge(mark, {1, 0});
    stack_.push_back({std::move(empty), anchor, before, mark, std::nullopt});
  }

  void close() {
    Open done = std::move(stack_.back());
    stack_.pop_back();
    add(done.mark, std::move(done.value), done.anchor, done.before);
  }

  bool awaiting_key() const {
    return !stack_.empty() && stack_.back().value.is_object() && !stack_.back().pending_key;
  }

  void add(const YAML::Mark& mark, json value, YAML::anchor_t anchor, Cost before) {
    if (anchor != 0) {
      const Cost cost{spent_.nodes - before.nodes, spent_.bytes - before.bytes};
      charge(mark, cost);  // the stored copy
      anchors_[anchor] = {value, cost};
    }
    if (stack_.empty()) {
      result_ = std::move(value);
      return;
    }
    Open& top = stack_.back();
    if (top.value.is_array()) {
      top.value.push_back(std::move(value));
    } else if (!top.pending_key) {
      top.pending_key = key_text(mark, value);
    } else {
      top.value[*top.pending_key] = std::move(value);  // a repeated key keeps its first place
      top.pending_key.reset();
    }
  }

  static std::string key_text(const YAML::Mark& mark, const json& key) {
    if (key.is_structured()) throw YamlError("a mapping key at " + where(mark) + " is a collection, not a scalar");
    return mapping_key(key);
  }

  size_t node_budget_;
  size_t byte_budget_;
  Cost spent_;
  int documents_ = 0;
  std::vector<Open> stack_;
  std::map<YAML::anchor_t, Anchored> anchors_;
  json result_;
};

}  // namespace

std::string mapping_key(const json& key) {
  if (key.is_string()) return key.get<std::string>();
  if (key.is_structured()) throw YamlError(std::string("a mapping key must be a scalar, not ") + key.type_name());
  return key.dump();
}

json read_yaml_document(std::string_view text) {
  std::istringstream stream{std::string(text)};
  DocumentBuilder builder(text.size());
  try {
    YAML::Parser parser(stream);
    while (parser.HandleNextDocument(builder)) {
    }
  } catch (const YAML::Exception& failure) {
    throw YamlError("not valid YAML at " + where(failure.mark) + ": " + failure.msg);
  }
  return builder.take_result();
}

}  // namespace quorvel::notes
