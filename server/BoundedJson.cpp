/*
 * Parses JSON under limits on depth and object size, enforced by a callback while the parser runs.
 * The first limit passed is remembered, reaches the caller through `refusal`, and can be put into
 * words by DescribeRefusal.
 */
#include "BoundedJson.h"

#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace GmServer {

std::string DescribeRefusal(JsonRefusal refusal) {
    switch (refusal) {
        case JsonRefusal::TooDeep:
            return fmt::format("nests deeper than {} levels", MaxJsonDepth);
        case JsonRefusal::TooManyMembers:
            return fmt::format("has an object of more than {} members", MaxJsonMembers);
        case JsonRefusal::None:
            break;
    }
    return "is not valid JSON";
}

std::optional<nlohmann::ordered_json> ParseBoundedJson(std::string_view text,
                                                       JsonRefusal* refusal) {
    using Json = nlohmann::ordered_json;
    JsonRefusal refused = JsonRefusal::None;
    // Members of each open container (arrays count none), innermost last.
    std::vector<std::size_t> members;
    // The parser itself keeps its nesting on the heap; past a limit nothing more is
    // built, the rest is only scanned, and the whole text is refused below.
    const Json::parser_callback_t bound = [&](int depth, Json::parse_event_t event, Json&) {
        // Must come first: after a refusal `members` no longer tracks the open containers, so
        // back() and pop_back() must not be reached.
        if (refused != JsonRefusal::None) {
            return false;
        }
        switch (event) {
            case Json::parse_event_t::object_start:
            case Json::parse_event_t::array_start:
                // Depth counts the containers already open, so the outermost has 0 and the 64th
                // level, at 63, is the last accepted.
                if (depth >= MaxJsonDepth) {
                    refused = JsonRefusal::TooDeep;
                    return false;
                }
                members.push_back(0);
                return true;
            case Json::parse_event_t::object_end:
            case Json::parse_event_t::array_end:
                members.pop_back();
                return true;
            case Json::parse_event_t::key:
                // Counts key occurrences, so a repeated key counts again; the 257th is refused.
                if (++members.back() > MaxJsonMembers) {
                    refused = JsonRefusal::TooManyMembers;
                    return false;
                }
                return true;
            default:
                return true;
        }
    };
    // With exceptions off, a syntax error yields a discarded value instead of a throw.
    Json value = Json::parse(text, bound, false);
    if (refusal) {
        *refusal = refused;
    }
    // Both tests are needed: a refusal inside a nested container can still leave a partial outer
    // value that is not discarded.
    if (refused != JsonRefusal::None || value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace GmServer
