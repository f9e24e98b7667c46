#include "engine/json/JsonParse.h"

#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {

Json JsonParse::Outside(std::string_view text, int maxDepth, size_t maxMembers) {
    bool refused = false;
    // Members seen in each open container (arrays count nothing), innermost last.
    std::vector<size_t> members;
    // Depth counts the containers around this one. The parser keeps its own nesting on
    // the heap; the callback refuses to keep anything past a limit and notes that the
    // text went there. Once refused, nothing more is kept, so the rest is only scanned.
    auto limit = [&](int depth, Json::parse_event_t event, Json&) {
        if (refused) {
            return false;
        }
        switch (event) {
            case Json::parse_event_t::object_start:
            case Json::parse_event_t::array_start:
                if (depth >= maxDepth) {
                    refused = true;
                    return false;
                }
                members.push_back(0);
                return true;
            case Json::parse_event_t::object_end:
            case Json::parse_event_t::array_end:
                members.pop_back();
                return true;
            case Json::parse_event_t::key:
                if (++members.back() > maxMembers) {
                    refused = true;
                    return false;
                }
                return true;
            default:
                return true;
        }
    };
    Json parsed = Json::parse(text, limit, false);
    if (refused) {
        return Json(Json::value_t::discarded);
    }
    return parsed;
}

}  // namespace Engine
