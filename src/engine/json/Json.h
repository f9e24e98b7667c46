#pragma once

#include <nlohmann/json_fwd.hpp>

namespace Engine {

// The JSON value of the engine: objects keep their members in insertion order, so
// serialised records list their fields in declaration order.
using Json = nlohmann::ordered_json;

}  // namespace Engine
