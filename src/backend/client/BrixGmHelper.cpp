#include "backend/client/BrixGmHelper.h"

#include <algorithm>
#include <optional>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/json/Culture.h"
#include "engine/json/JsonParse.h"
#include "engine/json/JsonText.h"

namespace BrixelGM {

BrixelLog::BrixLog BrixGmHelper::Log("BrixGmHelper", BrixelLog::DebugLevels::Info);

bool BrixGmHelper::GetServerResult(std::string_view response, Engine::Json& result) {
    // Nesting past the limit counts as unparsable, so nothing below recurses without bound.
    Engine::Json parsed = Engine::JsonParse::Outside(response);
    const bool success = IsServerSuccess(response, parsed);
    result = parsed.is_object() ? std::move(parsed) : Engine::Json(nullptr);
    return success;
}

bool BrixGmHelper::IsServerSuccess(std::string_view response, const Engine::Json& parsed) {
    if (parsed.is_discarded()) {
        if (Log.WillPrint(BrixelLog::DebugLevels::Error)) {
            Log.Error("Response CAN NOT be parsed: " + BodyExcerpt(response));
        }
        return false;
    }
    int code = -1;
    const bool hasMember = parsed.is_object() && parsed.contains("ServerReturnCode");
    if (hasMember) {
        // A value that does not read as an integer counts as 0 here, and fails.
        std::optional<int32_t> read = ServerReturnCode(parsed);
        if (read && *read == 0) {
            return true;
        }
        code = read.value_or(0);
    }
    std::string message = "Server Error! ServerReturnCode: " + std::to_string(code);
    if (hasMember) {
        message += " result[\"ServerReturnCode\"] = " +
                   BodyExcerpt(Engine::JsonText::ToText(parsed["ServerReturnCode"]));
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

std::string BrixGmHelper::BodyExcerpt(std::string_view body, size_t maxBytes) {
    // With a limit of 1024 and a two-byte character at offsets 1023 and 1024, body[1024] is a
    // continuation byte, so length drops to 1023 and the whole character is left out.
    size_t length = std::min(body.size(), maxBytes);
    // Never cut a UTF-8 sequence in two.
    while (length < body.size() && length > 0 &&
           (static_cast<unsigned char>(body[length]) & 0xC0) == 0x80) {
        --length;
    }
    std::string excerpt;
    excerpt.reserve(length + 32);
    for (char c : body.substr(0, length)) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\n':
                excerpt += "\\n";
                break;
            case '\r':
                excerpt += "\\r";
                break;
            case '\t':
                excerpt += "\\t";
                break;
            default:
                // The unsigned copy matters: as a negative char, a UTF-8 byte from 0x80 up would
                // test below 0x20 and be escaped.
                if (byte < 0x20 || byte == 0x7F) {
                    excerpt += fmt::format("\\x{:02X}", byte);
                } else {
                    excerpt += c;
                }
        }
    }
    if (length < body.size()) {
        excerpt += fmt::format("... ({} bytes in all)", body.size());
    }
    return excerpt;
}

}  // namespace BrixelGM
