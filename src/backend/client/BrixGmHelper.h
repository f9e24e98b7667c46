#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json/Json.h"
#include "foundation/log/BrixLog.h"

namespace BrixelGM {

class BrixGmHelper {
public:
    static BrixelLog::BrixLog Log;

    // The response rule every endpoint shares: true when the body is a JSON object
    // whose "ServerReturnCode" reads as the integer 0. `result` receives the parsed
    // object (null when the body is not an object).
    static bool GetServerResult(std::string_view response, Engine::Json& result);
    // The same rule on a body parsed already (JsonParse::Outside; discarded when it did
    // not parse), for a caller that reads the answer further: each answer is parsed once.
    static bool IsServerSuccess(std::string_view response, const Engine::Json& parsed);
    // The answer's "ServerReturnCode" converted to text and read as a 32-bit integer;
    // empty when the member is missing or does not read.
    static std::optional<int32_t> ServerReturnCode(const Engine::Json& result);

    // A body as a log shows it: at most the first `maxBytes`, control characters
    // escaped, and the whole size when it was cut.
    static constexpr size_t ExcerptBytes = 1024;
    static std::string BodyExcerpt(std::string_view body, size_t maxBytes = ExcerptBytes);
};

}  // namespace BrixelGM
