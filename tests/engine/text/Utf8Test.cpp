/*
 * Runs Utf8::Decode over a table of byte strings, one named test per row, and compares the code
 * points. Bad input does not fail: its ill-formed parts become replacement characters and the text
 * around them survives.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/text/Utf8.h"

namespace {

using Engine::Utf8;

constexpr char32_t R = Utf8::Replacement;

struct DecodeCase {
    const char* name;
    // A std::string, so that a row can hold a zero byte by giving its length.
    std::string bytes;
    std::u32string expected;
};

// GoogleTest finds this by argument type and prints the row's name in place of its raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.name;
}

class Utf8DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8DecodeTest, DecodesWellFormedTextAndReplacesEachIllFormedPart) {
    EXPECT_EQ(Utf8::Decode(GetParam().bytes), GetParam().expected);
}

// A cut-off but valid start such as E2 82 gives one replacement, while E0 80 AF gives three
// because 80 may not follow E0. The literal before "A" is split, as A would otherwise be read as
// another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Bytes, Utf8DecodeTest,
    testing::Values(DecodeCase{"Empty", "", U""}, DecodeCase{"Ascii", "LEVEL 3", U"LEVEL 3"},
                    DecodeCase{"EmbeddedNul", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
                    DecodeCase{"TwoBytes", "caf\xC3\xA9", U"caf\u00E9"},
                    DecodeCase{"ThreeBytes", "\xE2\x82\xAC", U"\u20AC"},
                    DecodeCase{"FourBytes", "\xF0\x9F\x98\x80", U"\U0001F600"},
                    DecodeCase{"StrayContinuation", "a\x80z", {U'a', R, U'z'}},
                    DecodeCase{"TruncatedAtEnd", "ok\xE2\x82", {U'o', U'k', R}},
                    DecodeCase{"CutShortByAscii",
                               "\xE2\x82"
                               "A",
                               {R, U'A'}},
                    DecodeCase{"CutShortByLead", "\xC3\xC3\xA9", {R, U'\u00E9'}},
                    DecodeCase{"OverlongSlash", "\xC0\xAF", {R, R}},
                    DecodeCase{"OverlongThreeBytes", "\xE0\x80\xAF", {R, R, R}},
                    DecodeCase{"Surrogate", "\xED\xA0\x80", {R, R, R}},
                    DecodeCase{"PastLastCodePoint", "\xF4\x90\x80\x80", {R, R, R, R}},
                    DecodeCase{"NeverValidBytes", "\xFE\xFF", {R, R}}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

}  // namespace
