/*
 * Parses stat text into a JSON object, or throws before StatJson::Parse converts it.
 */
#include "player_state/jexstats/StatJson.h"

#include <nlohmann/json.hpp>

#include "engine/json/JsonParse.h"

namespace Plugins::JexStats {

void StatJson::ParseObject(std::string_view text, Engine::Json& json) {
    json = Engine::JsonParse::Outside(text);
    // Has to precede the object check, since a discarded value is no object either and would get
    // the wrong message.
    if (json.is_discarded()) {
        throw BrixelUtils::ArgumentException(
            "JSON parse error: the text is not JSON, or nests deeper than " +
            std::to_string(Engine::JsonParse::MaxDepth) + " levels");
    }
    if (!json.is_object()) {
        throw BrixelUtils::ArgumentException("JSON must represent an object type.");
    }
}

}  // namespace Plugins::JexStats
