/*
 * Pins down what JsonParse::Outside accepts: nesting and member counts up to their limits, with
 * anything deeper, larger or broken coming back as a discarded value. Nested and Members build
 * texts that sit exactly on a limit or one past it, using the parser's own constants, so the
 * boundary cases move with them. Text within the limits must equal what the library's own parse
 * gives.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/json/JsonParse.h"

namespace {

using Engine::JsonParse;

// Nested(2) gives [[1]]: the number inside adds no level of its own.
std::string Nested(int depth) {
    return std::string(depth, '[') + "1" + std::string(depth, ']');
}

TEST(JsonParse, NestingUpToTheLimitIsKeptDeeperIsMalformed) {
    struct Case {
        std::string text;
        bool readable;
    };
    // The object around Nested(MaxDepth) is a level too, which makes MaxDepth + 1: objects and
    // arrays share one depth count.
    const Case cases[] = {
        {R"({"a":[1,{"b":null}]})", true},
        {Nested(JsonParse::MaxDepth), true},
        {Nested(JsonParse::MaxDepth + 1), false},
        {"{\"a\":" + Nested(JsonParse::MaxDepth) + "}", false},
        // Deep enough to overflow the stack of anything that walks it recursively.
        {Nested(200000), false},
        {std::string(200000, '{'), false},
        {"[1,2", false},
        {"", false},
    };
    for (const Case& c : cases) {
        const Engine::Json parsed = JsonParse::Outside(c.text);
        EXPECT_EQ(!parsed.is_discarded(), c.readable) << c.text.substr(0, 40);
    }
}

// An object of `count` members "k0", "k1", ..., or an array of the same keys.
std::string Members(size_t count, bool asArray = false) {
    std::string text(1, asArray ? '[' : '{');
    for (size_t i = 0; i < count; ++i) {
        // The comma goes before each item but the first, so a count of 2 gives {"k0":0,"k1":0}, or
        // ["k0","k1"] as an array.
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + (asArray ? "\"" : "\":0");
    }
    return text + (asArray ? ']' : '}');
}

TEST(JsonParse, ObjectsUpToTheMemberLimitAreKeptLargerAreMalformed) {
    struct Case {
        std::string text;
        bool readable;
    };
    const Case cases[] = {
        {Members(JsonParse::MaxMembers), true},
        {Members(JsonParse::MaxMembers + 1), false},
        {"[" + Members(JsonParse::MaxMembers + 1) + "]", false},
        {R"({"a":)" + Members(JsonParse::MaxMembers + 1) + "}", false},
        // The same keys as array items, and many objects each within the limit.
        {Members(100000, true), true},
        {"[" + Members(JsonParse::MaxMembers) + "," + Members(JsonParse::MaxMembers) + "]", true},
        // Siblings count apart: each object has its own members.
        {R"({"a":)" + Members(JsonParse::MaxMembers - 1) + R"(,"b":)" +
             Members(JsonParse::MaxMembers - 1) + "}",
         true},
        {Members(100000), false},
    };
    for (const Case& c : cases) {
        const Engine::Json parsed = JsonParse::Outside(c.text);
        EXPECT_EQ(!parsed.is_discarded(), c.readable) << c.text.substr(0, 40);
    }
    EXPECT_EQ(JsonParse::Outside(Members(JsonParse::MaxMembers)).size(), JsonParse::MaxMembers);
}

TEST(JsonParse, ReadableTextParsesAsTheLibraryWould) {
    const std::string text = R"({"z":1,"a":[true,"x",2.5]})";
    EXPECT_EQ(JsonParse::Outside(text), Engine::Json::parse(text));
    // A sorted map would put "a" first, so this holds Json to the order of the text.
    EXPECT_EQ(JsonParse::Outside(text).begin().key(), "z");
}

}  // namespace
