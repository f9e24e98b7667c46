// The backend's graphics level as the live tune reads it from a handshake answer: the
// "qualitySetting" member of the answer, and the whole text taken as that member.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "backend/livetune/BrixGmLiveTune.h"
#include "engine/json/JsonParse.h"
#include "fuzz/FuzzQuiet.h"

namespace {

void Read(const Engine::Json& member) {
    const std::optional<int> level = BrixelGM::BrixGmLiveTune::ReadQualitySetting(member);
    if (!member.is_number_integer()) {
        return;
    }
    // A whole number is taken exactly when it fits an int, and refused otherwise.
    const auto value = member.get<std::int64_t>();
    const bool fits =
        value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
    if (fits != level.has_value() || (level && *level != value)) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::SilenceLog();
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const Engine::Json parsed = Engine::JsonParse::Outside(body);
    Read(parsed);
    if (parsed.is_object()) {
        const auto member = parsed.find(BrixelGM::BrixGmLiveTune::QualitySettingKey);
        if (member != parsed.end()) {
            Read(*member);
        }
    }
    return 0;
}
