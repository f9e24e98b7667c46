#include "engine/json/JsonParse.h"

#include <nlohmann/json.hpp>

namespace Engine {

Json JsonParse::Outside(std::string_view text, int maxDepth) {
    bool tooDeep = false;
    // Depth counts the containers around this one. The parser keeps its own nesting on
    // the heap; the callback only refuses to keep anything below the limit and notes
    // that the text went there.
    auto limit = [&](int depth, Json::parse_event_t event, Json&) {
        if (depth >= maxDepth && (event == Json::parse_event_t::object_start ||
                                  event == Json::parse_event_t::array_start)) {
            tooDeep = true;
            return false;
        }
        return true;
    };
    Json parsed = Json::parse(text, limit, false);
    if (tooDeep) {
        return Json(Json::value_t::discarded);
    }
    return parsed;
}

}  // namespace Engine
