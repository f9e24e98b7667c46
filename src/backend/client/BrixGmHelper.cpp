#include "backend/client/BrixGmHelper.h"

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/json/Culture.h"
#include "engine/json/JsonText.h"

namespace BrixelGM {

BrixelLog::BrixLog BrixGmHelper::Log("BrixGmHelper", BrixelLog::DebugLevels::Info);

bool BrixGmHelper::GetServerResult(std::string_view response, Engine::Json& result) {
    Engine::Json parsed = Engine::Json::parse(response, nullptr, false);
    if (parsed.is_discarded()) {
        Log.Error("Response CAN NOT be parsed: " + std::string(response));
        result = nullptr;
        return false;
    }
    result = parsed.is_object() ? std::move(parsed) : Engine::Json(nullptr);

    int code = -1;
    bool hasMember = result.is_object() && result.contains("ServerReturnCode");
    if (hasMember) {
        // A value that does not read as an integer counts as 0 here, and fails.
        std::optional<int32_t> parsed = ServerReturnCode(result);
        if (parsed && *parsed == 0) {
            return true;
        }
        code = parsed.value_or(0);
    }
    std::string message = "Server Error! ServerReturnCode: " + std::to_string(code);
    if (hasMember) {
        message += " result[\"ServerReturnCode\"] = " +
                   Engine::JsonText::ToText(result["ServerReturnCode"]);
    }
    Log.Error(message);
    return false;
}

std::optional<int32_t> BrixGmHelper::ServerReturnCode(const Engine::Json& result) {
    if (!result.is_object()) {
        return std::nullopt;
    }
    auto it = result.find("ServerReturnCode");
    if (it == result.end()) {
        return std::nullopt;
    }
    return Engine::Culture::Invariant().ParseInt(Engine::JsonText::ToText(*it));
}

}  // namespace BrixelGM
