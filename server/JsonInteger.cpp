/*
 * Reads a JSON integer as a signed 64-bit value within the caller's range.
 */
#include "JsonInteger.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace GmServer {

std::optional<std::int64_t> JsonInteger(const nlohmann::ordered_json& value, std::int64_t min,
                                        std::int64_t max) {
    if (!value.is_number_integer()) {
        return std::nullopt;
    }
    // This must precede the signed read, which would turn 18446744073709551615 into -1 and let it
    // pass a range that includes -1.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::nullopt;
    }
    const auto number = value.get<std::int64_t>();
    if (number < min || number > max) {
        return std::nullopt;
    }
    return number;
}

}  // namespace GmServer
