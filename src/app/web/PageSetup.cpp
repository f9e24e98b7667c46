/*
 * Checks the page's JSON text step by step and stops at the first problem, leaving the id at 0 and
 * the key empty, while the tracker URL is set in every case.
 */
#include "app/web/PageSetup.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace BrixelWeb {

PageSetup PageSetup::Parse(std::string_view json, std::string origin) {
    PageSetup setup;
    setup.trackerUrl = std::move(origin);
    if (json.empty()) {
        setup.error = "the page gave no game.json";
        return setup;
    }
    if (json.size() > MaxBytes) {
        setup.error = fmt::format("game.json is longer than {} bytes", MaxBytes);
        return setup;
    }
    // With exceptions turned off, malformed text gives a discarded value, which is not an object,
    // so the next check refuses it too.
    const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
    if (!parsed.is_object()) {
        setup.error = "game.json is not a JSON object";
        return setup;
    }
    const auto id = parsed.find("gameId");
    const auto key = parsed.find("secretKey");
    // Compared as 64 bits, so 2147483648 is refused here instead of being changed by the cast
    // below.
    if (id == parsed.end() || !id->is_number_integer() || id->get<int64_t>() <= 0 ||
        id->get<int64_t>() > INT32_MAX) {
        setup.error = "game.json has no positive whole \"gameId\"";
        return setup;
    }
    if (key == parsed.end() || !key->is_string() || key->get_ref<const std::string&>().empty()) {
        setup.error = "game.json has no \"secretKey\" text";
        return setup;
    }
    setup.gameId = static_cast<int>(id->get<int64_t>());
    setup.secretKey = key->get<std::string>();
    return setup;
}

}  // namespace BrixelWeb
