#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/json/Json.h"
#include "foundation/log/BrixLog.h"

namespace BrixelGM {

// What a handshake answer that passed the response rule carries, read whole before any
// of it is applied.
struct InitializationAnswer {
    int64_t playerId = 0;
    // The object that the string member "gameSettings" holds.
    Engine::Json gameSettings;
    // Id and group, taken only together.
    std::optional<std::pair<int32_t, int32_t>> abTest;
    // Milliseconds after 1970 that a date-time can hold.
    std::optional<int64_t> serverTimeMs;

    // Empty, with an error logged, when the answer lacks what the backend must send
    // ("playerId", "gameSettings"); an optional member that does not read is logged and
    // left out.
    static std::optional<InitializationAnswer> Read(const Engine::Json& response,
                                                    const BrixelLog::BrixLog& log);
};

}  // namespace BrixelGM
