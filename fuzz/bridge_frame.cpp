// Any bytes as a call frame, and any bytes as a call's arguments: the bridge
// answers every frame that carries an id with exactly one well-formed reply
// for that id, and never lets a failure escape.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

#include "bridge/server.h"
#include "common/operation.h"

namespace {

using quorvel::Arguments;
using quorvel::json;
using quorvel::Operation;

// Expected to give [first, second]; expected_value assumes the table's default "fallback" fills a
// missing second argument, e.g. args [5] give [5,"fallback"].
json echo(const json& first, const json& second) { return json::array({first, second}); }

// Returns first, second and then each extra argument in order, e.g. args [1,2,3] give [1,2,3];
// with one argument expected_value assumes null for second, matching its nullptr default.
json gather(const json& first, const json& second, const Arguments& rest) {
  json all = json::array({first, second});
  for (const auto& value : rest) all.push_back(value);
  return all;
}

// Never returns: a string reason becomes a runtime_error, and any other argument throws an int.
json refuse(const json& why) {
  if (why.is_string()) throw std::runtime_error(why.get<std::string>());
  throw 42;  // a failure of no standard type
}

// Built once on the first call and shared by every run, keyed by each operation's name.
const std::unordered_map<std::string, Operation>& operations() {
  static const auto table = [] {
    std::unordered_map<std::string, Operation> by_name;
    for (auto op : {quorvel::operation("echo", echo, {"first", {"second", "fallback"}}),
                    quorvel::operation_with_more("gather", gather, {"first", {"second", nullptr}}),
                    quorvel::operation("refuse", refuse, {"why"})})
      by_name.emplace(op.name, op);
    return by_name;
  }();
  return table;
}

// Prints what failed with the frame and reply, then aborts so the fuzzer records the input as a
// crash.
[[noreturn]] void fail(std::string_view what, std::string_view frame, const std::string& reply) {
  std::fprintf(stderr, "%.*s\nframe: %.*s\nreply: %s\n", int(what.size()), what.data(), int(frame.size()),
               frame.data(), reply.c_str());
  std::abort();
}

// What a call with these arguments must give, when the call is well-formed.
json expected_value(const std::string& name, const json& args) {
  // Pads gather's args to two entries with null, e.g. [5] gives [5,null]; refuse never reaches
  // here because check_frame fails it first.
  if (name == "echo") return json::array({args[0], args.size() > 1 ? args[1] : json("fallback")});
  json all = args;
  if (all.size() < 2) all.push_back(nullptr);
  return all;
}

void check_frame(std::string_view frame) {
  // The frame is parsed separately with exceptions off, so malformed bytes give a discarded value
  // instead of throwing.
  const std::optional<std::string> reply = quorvel::bridge::answer_frame(operations(), frame);
  const json call = json::parse(frame, nullptr, false);
  // Only a JSON object with an "id" member requires a reply; anything else must get none.
  const bool has_id = !call.is_discarded() && call.is_object() && call.contains("id");
  if (!reply) {
    if (has_id) fail("a frame with an id got no reply", frame, "");
    return;
  }
  if (!has_id) fail("a frame without an id got a reply", frame, *reply);
  const json answer = json::parse(*reply, nullptr, false);
  if (answer.is_discarded() || !answer.is_object()) fail("the reply is not a JSON object", frame, *reply);
  // The ids must be equal as JSON values, so 7 and "7" differ.
  if (answer.value("id", json()) != call["id"]) fail("the reply carries another id", frame, *reply);
  const json ok = answer.value("ok", json());
  if (!ok.is_boolean()) fail("the reply has no boolean ok", frame, *reply);
  // On ok false only the error text is checked, not any value.
  if (!ok.get<bool>()) {
    if (!answer.value("error", json()).is_string()) fail("a failed call's reply has no error text", frame, *reply);
    return;
  }
  // From here the call is taken as well-formed, so op is read as a string without a check.
  const json& args = call["args"];
  const std::string name = call["op"].get<std::string>();
  if (name == "refuse") fail("a failing operation was answered as done", frame, *reply);
  if (answer.value("value", json()) != expected_value(name, args)) fail("the reply's value is wrong", frame, *reply);
}

}  // namespace

// Each input is checked as a raw frame and then as the args of an id-7 call to each operation.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check_frame(bytes);
  for (const char* op : {"echo", "gather", "refuse"})
    check_frame(std::string(R"({"id":7,"op":")") + op + R"(","args":)" + std::string(bytes) + "}");
  return 0;
}
