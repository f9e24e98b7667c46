#include "BoundedJson.h"

#include <nlohmann/json.hpp>

namespace GmServer {

std::optional<nlohmann::ordered_json> ParseBoundedJson(std::string_view text, bool* tooDeep) {
    using Json = nlohmann::ordered_json;
    bool deep = false;
    // The parser itself keeps its nesting on the heap; a container opened too
    // deep is dropped unbuilt, and the whole text is refused below.
    const Json::parser_callback_t bound = [&deep](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start ||
             event == Json::parse_event_t::array_start) &&
            depth >= MaxJsonDepth) {
            deep = true;
            return false;
        }
        return true;
    };
    Json value = Json::parse(text, bound, false);
    if (tooDeep) {
        *tooDeep = deep;
    }
    if (deep || value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace GmServer
