/*
 * Checks that JsonParse::Outside refuses text that is malformed or nested beyond MaxDepth with a
 * discarded value, and otherwise agrees with the library's own parser.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/json/JsonParse.h"

namespace {

using Engine::JsonParse;

// Depth 2 gives "[[1]]".
std::string Nested(int depth) {
    return std::string(depth, '[') + "1" + std::string(depth, ']');
}

TEST(JsonParse, NestingUpToTheLimitIsKeptDeeperIsMalformed) {
    struct Case {
        std::string text;
        bool readable;
    };
    // An object around the arrays counts as a level too, so MaxDepth arrays inside one are already
    // too deep.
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

TEST(JsonParse, ReadableTextParsesAsTheLibraryWould) {
    const std::string text = R"({"z":1,"a":[true,"x",2.5]})";
    EXPECT_EQ(JsonParse::Outside(text), Engine::Json::parse(text));
    // The first key is still "z", so members keep the order of the text and are not sorted.
    EXPECT_EQ(JsonParse::Outside(text).begin().key(), "z");
}

}  // namespace
