#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/backends/gl/atlas/TextLayout.h"

namespace {

using Engine::TextAnchor;
using Engine::Render::GlyphAtlas;
using Engine::Render::GlyphQuad;
using Engine::Render::RenderFrame;
using Engine::Render::TextLayout;
using Engine::Ui::Rect;

constexpr float kLine = 40.0f;

class TextLayoutTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        atlas = GlyphAtlas::Build(GlyphAtlas::DefaultFont(), 24, error).release();
        ASSERT_NE(atlas, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete atlas;
        atlas = nullptr;
    }
    // Where the layout put the pen of a line's first glyph, from its quad.
    static glm::vec2 PenOf(const GlyphQuad& quad, char32_t c, float lineHeight = kLine) {
        return quad.min - atlas->Find(c).offset * lineHeight;
    }
    static void ExpectSame(const std::vector<GlyphQuad>& a, const std::vector<GlyphQuad>& b) {
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_NEAR(a[i].min.x, b[i].min.x, 1e-3f) << i;
            EXPECT_NEAR(a[i].min.y, b[i].min.y, 1e-3f) << i;
            EXPECT_EQ(a[i].uvMin, b[i].uvMin) << i;
        }
    }

    static GlyphAtlas* atlas;
};
GlyphAtlas* TextLayoutTest::atlas = nullptr;

struct AnchorCase {
    TextAnchor anchor;
    float across;  // 0 left, 0.5 centred, 1 right
    float top;     // the line's top in the rectangle below
};

TEST_F(TextLayoutTest, EachAnchorPlacesALabelAtItsPointOfTheRectangle) {
    const Rect rect{{100.0f, 200.0f}, {300.0f, 100.0f}};
    const float width = TextLayout::Measure(*atlas, "LEVEL", kLine).x;
    ASSERT_GT(width, 2.0f * kLine);
    const std::vector<AnchorCase> cases = {
        {TextAnchor::UpperLeft, 0.0f, 300.0f},    {TextAnchor::UpperCenter, 0.5f, 300.0f},
        {TextAnchor::UpperRight, 1.0f, 300.0f},   {TextAnchor::MiddleLeft, 0.0f, 270.0f},
        {TextAnchor::MiddleCenter, 0.5f, 270.0f}, {TextAnchor::MiddleRight, 1.0f, 270.0f},
        {TextAnchor::LowerLeft, 0.0f, 240.0f},    {TextAnchor::LowerCenter, 0.5f, 240.0f},
        {TextAnchor::LowerRight, 1.0f, 240.0f}};
    for (const AnchorCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        const auto quads = TextLayout::InRect(*atlas, "LEVEL", rect, c.anchor, kLine);
        ASSERT_EQ(quads.size(), 5u);
        const glm::vec2 pen = PenOf(quads.front(), U'L');
        EXPECT_NEAR(pen.x, 100.0f + (300.0f - width) * c.across, 1e-3f);
        EXPECT_NEAR(pen.y, c.top - atlas->Ascent() * kLine, 1e-3f);
        // Each glyph keeps its own box, scaled to the line, and its atlas
        // corners map bottom left to the image's lower edge.
        const GlyphAtlas::Glyph& v = atlas->Find(U'V');
        EXPECT_NEAR(quads[2].max.x - quads[2].min.x, v.size.x * kLine, 1e-3f);
        EXPECT_NEAR(quads[2].max.y - quads[2].min.y, v.size.y * kLine, 1e-3f);
        EXPECT_EQ(quads[2].uvMin, glm::vec2(v.uvMin.x, v.uvMax.y));
        EXPECT_EQ(quads[2].uvMax, glm::vec2(v.uvMax.x, v.uvMin.y));
        EXPECT_GT(quads[1].min.x, quads[0].min.x);
    }
}

TEST_F(TextLayoutTest, WrapsBeforeTheWordThatWouldCrossTheRightEdge) {
    const float fits = TextLayout::Measure(*atlas, "one two", kLine).x;
    const float all = TextLayout::Measure(*atlas, "one two three", kLine).x;
    ASSERT_LT(fits + 1.0f, all);
    const Rect narrow{{10.0f, 0.0f}, {fits + 1.0f, 300.0f}};
    const Rect wide{{10.0f, 0.0f}, {10000.0f, 300.0f}};
    struct Case {
        std::string text;
        std::string brokenByHand;
    };
    const std::vector<Case> cases = {
        {"one two three", "one two\nthree"},
        {"one two     three", "one two\nthree"},
        {"one two one two", "one two\none two"},
        {"one\ntwo three", "one\ntwo\nthree"},
        {"incomprehensibilities", "incomprehensibilities"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (TextAnchor anchor : {TextAnchor::UpperLeft, TextAnchor::LowerLeft}) {
            ExpectSame(TextLayout::InRect(*atlas, c.text, narrow, anchor, kLine),
                       TextLayout::InRect(*atlas, c.brokenByHand, wide, anchor, kLine));
        }
    }
    // A right-anchored line ends at the edge whatever its width.
    const auto right =
        TextLayout::InRect(*atlas, "one two three", narrow, TextAnchor::UpperRight, kLine);
    const auto rightLonely =
        TextLayout::InRect(*atlas, "three", narrow, TextAnchor::UpperRight, kLine);
    EXPECT_NEAR(right.back().max.x, rightLonely.back().max.x, 1e-3f);
}

TEST_F(TextLayoutTest, LineBreaksStackLinesAndMeasureCountsThem) {
    EXPECT_EQ(TextLayout::Measure(*atlas, "ab\ncd\n", kLine).y, 3.0f * kLine);
    EXPECT_EQ(TextLayout::Measure(*atlas, "ab\r\ncd", kLine),
              TextLayout::Measure(*atlas, "ab\ncd", kLine));
    const auto quads = TextLayout::InRect(*atlas, "ab\ncd", {{0.0f, 0.0f}, {500.0f, 500.0f}},
                                          TextAnchor::UpperLeft, kLine);
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_NEAR(PenOf(quads[0], U'a').y - PenOf(quads[2], U'c').y, kLine, 1e-3f);
    EXPECT_NEAR(PenOf(quads[0], U'a').x, PenOf(quads[2], U'c').x, 1e-3f);
    // Kerning pulls a pair together.
    EXPECT_LT(TextLayout::Measure(*atlas, "AV", kLine).x,
              TextLayout::Measure(*atlas, "AA", kLine).x);
}

TEST_F(TextLayoutTest, WorldTextSitsItsAnchorAtTheOriginAndAlignsLinesApart) {
    const std::string text = "POWER\n3";
    const glm::vec2 box = TextLayout::Measure(*atlas, text, 1.0f);
    const float wide = TextLayout::Measure(*atlas, "POWER", 1.0f).x;
    const float narrow = TextLayout::Measure(*atlas, "3", 1.0f).x;
    const float spacing = 1.5f;
    const float boxHeight = 1.0f + spacing;
    struct Case {
        TextAnchor anchor;
        RenderFrame::LineAlignment alignment;
        float boxLeft;
        float boxTop;
        float secondLineLeft;  // from the box's left
    };
    using Align = RenderFrame::LineAlignment;
    const std::vector<Case> cases = {
        {TextAnchor::MiddleCenter, Align::Center, -box.x / 2, boxHeight / 2, (wide - narrow) / 2},
        {TextAnchor::UpperLeft, Align::Left, 0.0f, 0.0f, 0.0f},
        {TextAnchor::LowerRight, Align::Right, -box.x, boxHeight, wide - narrow},
        {TextAnchor::LowerCenter, Align::Left, -box.x / 2, boxHeight, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        const auto quads = TextLayout::AtOrigin(*atlas, text, c.anchor, c.alignment, 1.0f, spacing);
        ASSERT_EQ(quads.size(), 6u);
        const glm::vec2 first = PenOf(quads.front(), U'P', 1.0f);
        const glm::vec2 second = PenOf(quads.back(), U'3', 1.0f);
        EXPECT_NEAR(first.x, c.boxLeft, 1e-4f);
        EXPECT_NEAR(first.y, c.boxTop - atlas->Ascent(), 1e-4f);
        EXPECT_NEAR(second.x, c.boxLeft + c.secondLineLeft, 1e-4f);
        EXPECT_NEAR(first.y - second.y, spacing, 1e-4f);
    }
}

TEST_F(TextLayoutTest, EmptyTextAndUnusableSizesDrawNothing) {
    const Rect rect{{0.0f, 0.0f}, {200.0f, 50.0f}};
    for (const char* text : {"", "   ", "\t\n "}) {
        EXPECT_TRUE(
            TextLayout::InRect(*atlas, text, rect, TextAnchor::MiddleCenter, kLine).empty());
        EXPECT_TRUE(TextLayout::AtOrigin(*atlas, text, TextAnchor::MiddleCenter,
                                         RenderFrame::LineAlignment::Center, 1.0f, 1.0f)
                        .empty());
    }
    EXPECT_EQ(TextLayout::Measure(*atlas, "", kLine), glm::vec2(0.0f));
    for (float height : {0.0f, -10.0f, NAN, INFINITY}) {
        EXPECT_TRUE(
            TextLayout::InRect(*atlas, "LEVEL", rect, TextAnchor::MiddleCenter, height).empty());
        EXPECT_TRUE(TextLayout::AtOrigin(*atlas, "LEVEL", TextAnchor::MiddleCenter,
                                         RenderFrame::LineAlignment::Center, height, 1.0f)
                        .empty());
    }
}

TEST_F(TextLayoutTest, InvalidBytesShowTheReplacementGlyphAndNothingBreaks) {
    const Rect rect{{0.0f, 0.0f}, {300.0f, 300.0f}};
    const auto quads = TextLayout::InRect(*atlas,
                                          "A\xFF"
                                          "B\xE2\x82",
                                          rect, TextAnchor::LowerLeft, kLine);
    ASSERT_EQ(quads.size(), 4u);
    const GlyphAtlas::Glyph& replacement = atlas->Find(U'\uFFFD');
    for (size_t i : {1u, 3u}) {
        EXPECT_EQ(quads[i].uvMin, glm::vec2(replacement.uvMin.x, replacement.uvMax.y));
    }

    std::mt19937 random(7);
    std::string noise(4096, '\0');
    for (char& byte : noise) {
        byte = static_cast<char>(random() & 0xFF);
    }
    for (const auto& laid :
         {TextLayout::InRect(*atlas, noise, rect, TextAnchor::MiddleCenter, kLine),
          TextLayout::AtOrigin(*atlas, noise, TextAnchor::LowerRight,
                               RenderFrame::LineAlignment::Right, 1.0f, 1.2f)}) {
        EXPECT_FALSE(laid.empty());
        for (const GlyphQuad& quad : laid) {
            ASSERT_TRUE(std::isfinite(quad.min.x) && std::isfinite(quad.max.y));
            ASSERT_GE(std::min({quad.uvMin.x, quad.uvMin.y, quad.uvMax.x, quad.uvMax.y}), 0.0f);
            ASSERT_LE(std::max({quad.uvMin.x, quad.uvMin.y, quad.uvMax.x, quad.uvMax.y}), 1.0f);
        }
    }
}

}  // namespace
