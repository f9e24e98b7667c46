#pragma once

#include <cstdint>
#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace GmServer {

// The value as a 64-bit integer when it is a JSON integer within [min, max];
// a fraction, a string or an out-of-range number gives nothing.
std::optional<std::int64_t> JsonInteger(const nlohmann::ordered_json& value, std::int64_t min,
                                        std::int64_t max);

}  // namespace GmServer
