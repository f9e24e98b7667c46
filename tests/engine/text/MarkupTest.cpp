/*
 * Checks that Markup::Strip removes complete known tags, also when unpaired, and leaves other text
 * as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/Markup.h"

namespace {

using Engine::Markup;

TEST(MarkupTest, WholeKnownTagsGoAndEverythingElseStaysText) {
    struct Case {
        std::u32string text;
        std::u32string shown;
    };
    // In the doubled-bracket row the inner tag goes and the outer brackets stay, as the first one
    // opens no known tag.
    const std::vector<Case> cases = {
        {U"<b><color=#02CE55>Allow now</color></b>, so", U"Allow now, so"},
        {U"<i>big</i> <size=40>deal</size>", U"big deal"},
        {U"<color=red>x", U"x"},
        // Not tags: unknown names, an empty or overlong value, no closing bracket.
        {U"a < b and b > a", U"a < b and b > a"},
        {U"<u>under</u>", U"<u>under</u>"},
        {U"<color=>x", U"<color=>x"},
        {U"<color=#" + std::u32string(40, U'F') + U">x",
         U"<color=#" + std::u32string(40, U'F') + U">x"},
        {U"<color=#fff", U"<color=#fff"},
        {U"<b", U"<b"},
        {U"<<b>>", U"<>"},
        {U"", U""},
    };
    for (const Case& c : cases) {
        // The failure message narrows each char32_t to char, which keeps ASCII readable; the
        // comparison uses the full strings.
        EXPECT_EQ(Markup::Strip(c.text), c.shown) << std::string(c.text.begin(), c.text.end());
    }
}

}  // namespace
