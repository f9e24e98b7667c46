#include "backend/client/InitializationAnswer.h"

#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "backend/client/BrixGm.h"
#include "engine/clock/DateTime.h"
#include "engine/json/Culture.h"
#include "engine/json/JsonParse.h"

namespace BrixelGM {

namespace {

// A whole number given as a JSON integer, a real number (rounded, halves to even) or
// numeric text; empty for anything else, null included.
std::optional<int64_t> ReadWholeNumber(const Engine::Json& value) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        if (number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<int64_t>(number);
    }
    if (value.is_number_integer()) {
        return value.get<int64_t>();
    }
    if (value.is_number_float()) {
        const double rounded = std::nearbyint(value.get<double>());
        // 2^63 itself does not fit; every double below it does.
        if (std::isfinite(rounded) && std::fabs(rounded) < 9.2233720368547758e18) {
            return static_cast<int64_t>(rounded);
        }
        return std::nullopt;
    }
    if (value.is_string()) {
        return Engine::Culture::Invariant().ParseInt64(value.get_ref<const std::string&>());
    }
    return std::nullopt;
}

std::optional<int32_t> ReadInt(const Engine::Json& value) {
    std::optional<int64_t> number = ReadWholeNumber(value);
    if (!number || *number < std::numeric_limits<int32_t>::min() ||
        *number > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(*number);
}

// Milliseconds after 1970 that a date-time can hold: 0 and below name no server time
// (the date utility turns them into the smallest date).
std::optional<int64_t> ReadServerTime(const Engine::Json& value) {
    constexpr int64_t kLatest = (Engine::DateTime::MaxTicks - Engine::DateTime::UnixEpochTicks) /
                                Engine::DateTime::TicksPerMillisecond;
    std::optional<int64_t> milliseconds = ReadWholeNumber(value);
    if (!milliseconds || *milliseconds <= 0 || *milliseconds > kLatest) {
        return std::nullopt;
    }
    return milliseconds;
}

}  // namespace

std::optional<InitializationAnswer> InitializationAnswer::Read(const Engine::Json& response,
                                                               const BrixelLog::BrixLog& log) {
    if (!response.is_object()) {
        return std::nullopt;
    }
    InitializationAnswer answer;
    if (auto it = response.find("playerId"); it != response.end() && it->is_number_integer()) {
        answer.playerId = it->get<int64_t>();
    }
    if (answer.playerId == 0) {
        log.Error("Initialization response has NO valid playerId!", "InitializeRoutine");
        return std::nullopt;
    }
    if (auto it = response.find(BrixGm::GameSettingsKey); it != response.end() && it->is_string()) {
        answer.gameSettings = Engine::JsonParse::Outside(it->get_ref<const std::string&>());
    }
    if (!answer.gameSettings.is_object()) {
        log.Error("Initialization response has NO valid gameSettings!", "InitializeRoutine");
        return std::nullopt;
    }
    if (auto id = response.find("abTestId"); id != response.end()) {
        auto group = response.find("abTestGroup");
        const std::optional<int32_t> abTestId = ReadInt(*id);
        const std::optional<int32_t> abTestGroup =
            group == response.end() ? std::nullopt : ReadInt(*group);
        if (abTestId && abTestGroup) {
            answer.abTest.emplace(*abTestId, *abTestGroup);
        } else {
            log.Error("Initialization response has a MALFORMED A/B test! It is left out.",
                      "InitializeRoutine");
        }
    }
    if (auto it = response.find(BrixGm::ServerTimeKey); it != response.end()) {
        answer.serverTimeMs = ReadServerTime(*it);
        if (!answer.serverTimeMs) {
            log.Error(
                "Initialization response has a MALFORMED serverTime! The device clock is used.",
                "InitializeRoutine");
        }
    }
    return answer;
}

}  // namespace BrixelGM
