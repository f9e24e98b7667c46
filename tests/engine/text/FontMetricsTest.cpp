/*
 * Checks that a JSON font description becomes metrics measured in line heights, and that bad
 * descriptions are refused with a telling reason. Each text goes through
 * Engine::JsonParse::Outside and then FontMetrics::Parse, which gives back either an object or
 * null with the error string filled. The last test works on the default font instead, which is
 * looked up under the asset root. That root is global state, so the test saves it first and puts
 * it back as its last step.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/json/JsonParse.h"
#include "engine/log/LogCapture.h"
#include "engine/text/FontMetrics.h"
#include "support/TempDir.h"

namespace {

using Engine::FontMetrics;

// A small font: a line of 2000 units, '?' and ' ' and "AV" that kern.
const char* kSmallFont = R"({
    "lineHeight": 2000, "ascender": 1600,
    "advances": [[32, 500], [63, 1000], [65, 1200], [86, 1100]],
    "kerning": [[65, 86, -200]]
})";

std::unique_ptr<const FontMetrics> Parse(const std::string& text, std::string& error) {
    return FontMetrics::Parse(Engine::JsonParse::Outside(text), error);
}

TEST(FontMetricsTest, LengthsAreInLinesAndMissingCharactersMoveAsTheQuestionMark) {
    std::string error;
    const auto font = Parse(kSmallFont, error);
    ASSERT_NE(font, nullptr) << error;
    // Font units are divided by the line height: 1600 / 2000 = 0.8 here, 1200 / 2000 = 0.6 for 'A'
    // and -200 / 2000 = -0.1 for the kerning below.
    EXPECT_FLOAT_EQ(font->Ascent(), 0.8f);
    EXPECT_FLOAT_EQ(font->Advance(U'A'), 0.6f);
    EXPECT_FLOAT_EQ(font->Advance(U' '), 0.25f);
    EXPECT_FLOAT_EQ(font->Advance(U'\u2603'), font->Advance(U'?'));
    EXPECT_FLOAT_EQ(font->Kerning(U'A', U'V'), -0.1f);
    // Pairs are ordered: the font lists A before V only, and an unlisted pair kerns by exactly
    // nothing.
    EXPECT_EQ(font->Kerning(U'V', U'A'), 0.0f);
    EXPECT_EQ(font->CodePoints(), (std::vector<char32_t>{U' ', U'?', U'A', U'V'}));
}

TEST(FontMetricsTest, RefusesFilesThatAreNotMetricsWithOneReason) {
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    // Valid lists for the cases whose fault lies in the header, so that nothing else can be the
    // reason for the refusal.
    const std::string rows = R"("advances": [[32, 500], [63, 1000]], "kerning": [])";
    const std::vector<Case> cases = {
        {"not an object", "[1, 2]", "not an object"},
        {"no line", R"({"ascender": 10, )" + rows + "}", "lineHeight"},
        {"a line of zero", R"({"lineHeight": 0, "ascender": 0, )" + rows + "}", "lineHeight"},
        {"a fractional line", R"({"lineHeight": 2.5, "ascender": 1, )" + rows + "}", "lineHeight"},
        {"an ascender above the line", R"({"lineHeight": 100, "ascender": 101, )" + rows + "}",
         "ascender"},
        {"no kerning list", R"({"lineHeight": 100, "ascender": 80, "advances": []})",
         "\"kerning\""},
        {"a short row", R"({"lineHeight": 100, "ascender": 80, "advances": [[32]], "kerning": []})",
         "advance 0"},
        {"a code point past Unicode",
         R"({"lineHeight": 100, "ascender": 80, "advances": [[1114112, 5]], "kerning": []})",
         "advance 0"},
        {"a negative advance",
         R"({"lineHeight": 100, "ascender": 80, "advances": [[32, -5]], "kerning": []})",
         "advance 0"},
        {"a kerning of text",
         R"({"lineHeight": 100, "ascender": 80, "advances": [], "kerning": [[65, 86, "x"]]})",
         "kerning 0"},
        {"a character twice",
         R"({"lineHeight": 100, "ascender": 80, "advances": [[32, 5], [63, 5], [32, 6]],
             "kerning": []})",
         "twice"},
        {"no question mark",
         R"({"lineHeight": 100, "ascender": 80, "advances": [[32, 5]], "kerning": []})", "'?'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(Parse(c.text, error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }

    nlohmann::ordered_json huge = Engine::JsonParse::Outside(kSmallFont);
    // The inclusive bound adds MaxKerningPairs + 1 pairs to the one already there. Each has a
    // different second character, so no pair repeats.
    for (size_t i = 0; i <= FontMetrics::MaxKerningPairs; ++i) {
        huge["kerning"].push_back({65, 100000 + i, 1});
    }
    std::string error;
    EXPECT_EQ(FontMetrics::Parse(huge, error), nullptr);
    EXPECT_NE(error.find("at most"), std::string::npos) << error;
}

TEST(FontMetricsTest, TheDefaultFontIsReadOncePerAssetRootAndAMissingOneIsSaidOnce) {
    ASSERT_NE(FontMetrics::Default(), nullptr);
    EXPECT_EQ(FontMetrics::Default(), FontMetrics::Default());

    const std::filesystem::path previous = Engine::Assets::Root();
    TestSupport::TempDir empty;
    Engine::Assets::SetRoot(empty.Path());
    Engine::LogCapture logs;
    // Both calls miss, yet the log below may hold a single error: the failure is remembered for
    // this root.
    EXPECT_EQ(FontMetrics::Default(), nullptr);
    EXPECT_EQ(FontMetrics::Default(), nullptr);
    EXPECT_EQ(logs.Count(Engine::LogChannel::Error, "Fonts/DejaVuSans-Bold.json"), 1u);

    std::filesystem::create_directories(empty.Path() / "Fonts");
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is copied.
    std::ofstream(empty.Path() / "Fonts" / "DejaVuSans-Bold.json") << kSmallFont;
    TestSupport::TempDir other;
    std::filesystem::copy(empty.Path(), other.Path(), std::filesystem::copy_options::recursive);
    // The font now lies under both roots, but the first has already been asked and failed. The
    // copy is a root not asked before, so this lookup has to read the file.
    Engine::Assets::SetRoot(other.Path());
    ASSERT_NE(FontMetrics::Default(), nullptr);
    EXPECT_FLOAT_EQ(FontMetrics::Default()->Advance(U'A'), 0.6f);
    Engine::Assets::SetRoot(previous);
}

}  // namespace
