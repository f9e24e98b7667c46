#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace GmServer {

// Printing and copying a JSON value recurse once per level, so text from
// outside is parsed only up to this many nested arrays and objects.
inline constexpr int MaxJsonDepth = 64;

// The parsed value; nothing when the text is not JSON or nests MaxJsonDepth
// levels or deeper (`tooDeep` then says which).
std::optional<nlohmann::ordered_json> ParseBoundedJson(std::string_view text,
                                                       bool* tooDeep = nullptr);

}  // namespace GmServer
