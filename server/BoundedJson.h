#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace GmServer {

// Printing and copying a JSON value recurse once per level, so text from
// outside is parsed only up to this many nested arrays and objects.
inline constexpr int MaxJsonDepth = 64;
// An object finds each new member among the ones before it, so an object of
// more members than this is refused: parsing stays linear in the text.
inline constexpr std::size_t MaxJsonMembers = 256;

enum class JsonRefusal { None, TooDeep, TooManyMembers };

// Why a text was refused, in words for an error ("nests deeper than 64 levels"; for
// None, that it is not JSON).
std::string DescribeRefusal(JsonRefusal refusal);

// The parsed value; nothing when the text is not JSON or passes a limit
// (`refusal` then says which).
std::optional<nlohmann::ordered_json> ParseBoundedJson(std::string_view text,
                                                       JsonRefusal* refusal = nullptr);

}  // namespace GmServer
