#pragma once
// Every JSON value in the host keeps its members in insertion order.
#include <nlohmann/json.hpp>

namespace quorvel {
using json = nlohmann::ordered_json;
}
