// A handshake answer as the client reads it: the response rule, the members the handshake
// takes (player id, the game settings inside their string, the A/B test, the server
// time) and the game settings merged into the game's own.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "backend/client/BrixGmHelper.h"
#include "backend/client/InitializationAnswer.h"
#include "backend/models/BrixGmGameSettings.h"
#include "engine/clock/DateTime.h"
#include "engine/json/JsonParse.h"
#include "foundation/log/BrixLog.h"
#include "foundation/utils/DateTimeExtensions.h"
#include "fuzz/FuzzQuiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::SilenceLog();
    static const BrixelLog::BrixLog log("HandshakeFuzz", BrixelLog::DebugLevels::Error);
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const Engine::Json parsed = Engine::JsonParse::Outside(body);
    if (!BrixelGM::BrixGmHelper::IsServerSuccess(body, parsed)) {
        return 0;
    }
    const std::optional<BrixelGM::InitializationAnswer> answer =
        BrixelGM::InitializationAnswer::Read(parsed, log);
    if (!answer) {
        return 0;
    }
    BrixelGM::Models::BrixGmGameSettings received;
    BrixelGM::Models::from_json(answer->gameSettings, received);
    BrixelGM::Models::BrixGmGameSettings game("store-id", false, false, true);
    game.CopyFrom(received);
    if (answer->serverTimeMs) {
        const Engine::DateTime serverTime =
            BrixelUtils::DateTimeExtensions::FromUnixTimestamp(*answer->serverTimeMs);
        if (serverTime <= Engine::DateTime::MinValue()) {
            __builtin_trap();  // a server time taken is a real date after 1970
        }
    }
    return 0;
}
