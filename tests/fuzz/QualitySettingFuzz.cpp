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

// A whole number as it stands, or nothing beyond the int range (JSON reads a positive
// number as unsigned, a negative one as signed).
std::optional<int> InIntRange(const Engine::Json& number) {
    if (number.is_number_unsigned()) {
        const auto value = number.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            return std::nullopt;
        }
        return static_cast<int>(value);
    }
    const auto value = number.get<std::int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

void Read(const Engine::Json& member) {
    const std::optional<int> level = BrixelGM::BrixGmLiveTune::ReadQualitySetting(member);
    // A whole number is taken exactly when it fits an int, and refused otherwise.
    if (member.is_number_integer() && level != InIntRange(member)) {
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
