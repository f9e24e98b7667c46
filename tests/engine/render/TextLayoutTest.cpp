/*
 * Tests how text becomes positioned glyphs: anchoring in a rectangle, wrapping, choosing a size
 * that fits, markup, line stacking, text placed around the origin, and bad input. The fixture
 * loads the default font, and expected positions are worked out from that font's own ascent,
 * advances and kerning, so they don't hold numbers tied to one typeface. Many tests lay out two
 * texts that should look alike and compare the runs glyph by glyph. The y axis runs up throughout,
 * so a rectangle's top is its Max().y and later lines have smaller y.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/render/TextLayout.h"
#include "engine/text/FontMetrics.h"

namespace {

using Engine::FontMetrics;
using Engine::TextAnchor;
using Engine::Render::RenderFrame;
using Engine::Render::TextLayout;
using Engine::Ui::Rect;
using GlyphRun = RenderFrame::GlyphRun;

// The line height used by most of the tests, in the same units as their rectangles. The font's
// metrics are fractions of it: a pen offset is the metric times 40.
constexpr float kLine = 40.0f;

// Each test gets a freshly loaded font. A fatal failure in SetUp makes the framework skip the test
// body, so the tests may dereference the font without checking it.
class TextLayoutTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        font = FontMetrics::Load(FontMetrics::DefaultPath, error);
        ASSERT_NE(font, nullptr) << error;
    }
    // The width of unwrapped text at a line height.
    float WidthOf(std::string_view text, float lineHeight = kLine) const {
        // Text at the origin has no rectangle to wrap in, so the box is as wide as the text itself
        // unless it holds line breaks.
        return TextLayout::AtOrigin(*font, text, TextAnchor::UpperLeft,
                                    RenderFrame::LineAlignment::Left, lineHeight, 1.0f)
            .box.size.x;
    }
    // The count is asserted first because the loop indexes both runs. Positions get a small
    // tolerance, since two ways to the same place may round differently. Box sizes are compared
    // but not box corners; the pens show whether the text as a whole has moved.
    static void ExpectSame(const GlyphRun& a, const GlyphRun& b) {
        ASSERT_EQ(a.glyphs.size(), b.glyphs.size());
        for (size_t i = 0; i < a.glyphs.size(); ++i) {
            EXPECT_EQ(a.glyphs[i].codePoint, b.glyphs[i].codePoint) << i;
            EXPECT_NEAR(a.glyphs[i].pen.x, b.glyphs[i].pen.x, 1e-3f) << i;
            EXPECT_NEAR(a.glyphs[i].pen.y, b.glyphs[i].pen.y, 1e-3f) << i;
        }
        EXPECT_NEAR(a.box.size.x, b.box.size.x, 1e-3f);
        EXPECT_NEAR(a.box.size.y, b.box.size.y, 1e-3f);
    }

    std::unique_ptr<const FontMetrics> font;
};

// Expected place of a single line. The fraction is the share of the free width that lies to the
// left of the text.
struct AnchorCase {
    TextAnchor anchor;
    float across;  // 0 left, 0.5 centred, 1 right
    float top;     // the line's top in the rectangle below
};

TEST_F(TextLayoutTest, EachAnchorPlacesALabelAtItsPointOfTheRectangle) {
    const Rect rect{{100.0f, 200.0f}, {300.0f, 100.0f}};
    const float width = WidthOf("LEVEL");
    ASSERT_GT(width, 2.0f * kLine);
    const std::vector<AnchorCase> cases = {
        {TextAnchor::UpperLeft, 0.0f, 300.0f},    {TextAnchor::UpperCenter, 0.5f, 300.0f},
        {TextAnchor::UpperRight, 1.0f, 300.0f},   {TextAnchor::MiddleLeft, 0.0f, 270.0f},
        {TextAnchor::MiddleCenter, 0.5f, 270.0f}, {TextAnchor::MiddleRight, 1.0f, 270.0f},
        {TextAnchor::LowerLeft, 0.0f, 240.0f},    {TextAnchor::LowerCenter, 0.5f, 240.0f},
        {TextAnchor::LowerRight, 1.0f, 240.0f}};
    for (const AnchorCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        const GlyphRun run = TextLayout::InRect(*font, "LEVEL", rect, c.anchor, kLine);
        ASSERT_EQ(run.glyphs.size(), 5u);
        EXPECT_EQ(run.lineHeight, kLine);
        // The free width is shared out by the anchor. If the word were 120 wide, its left edge
        // would be at 100, 190 or 280.
        const float left = 100.0f + (300.0f - width) * c.across;
        EXPECT_NEAR(run.glyphs[0].pen.x, left, 1e-3f);
        // A pen sits on the baseline, which lies the font's ascent below the top of the line.
        EXPECT_NEAR(run.glyphs[0].pen.y, c.top - font->Ascent() * kLine, 1e-3f);
        // Each pen moves by the character's advance and the pair's kerning.
        const float step = (font->Advance(U'L') + font->Kerning(U'L', U'E')) * kLine;
        EXPECT_NEAR(run.glyphs[1].pen.x - run.glyphs[0].pen.x, step, 1e-3f);
        EXPECT_NEAR(run.box.min.x, left, 1e-3f);
        EXPECT_NEAR(run.box.Max().y, c.top, 1e-3f);
        EXPECT_NEAR(run.box.size.x, width, 1e-3f);
        EXPECT_NEAR(run.box.size.y, kLine, 1e-3f);
    }
}

TEST_F(TextLayoutTest, WrapsBeforeTheWordThatWouldCrossTheRightEdge) {
    // The narrow rectangle is derived from the font: one unit wider than "one two", so rounding
    // can't push that text over the edge. The assertion makes sure that "one two three" is still
    // too wide, or nothing would wrap.
    const float fits = WidthOf("one two");
    const float all = WidthOf("one two three");
    ASSERT_LT(fits + 1.0f, all);
    const Rect narrow{{10.0f, 0.0f}, {fits + 1.0f, 300.0f}};
    // Starts at the same left edge and has the same height as the narrow one, so that pens can be
    // compared directly, but it is too wide for these texts to wrap in. Lines there end only at
    // the breaks written by hand.
    const Rect wide{{10.0f, 0.0f}, {10000.0f, 300.0f}};
    struct Case {
        std::string text;
        std::string brokenByHand;
    };
    // Spaces at a wrap vanish, however many there are. A written break starts the measuring again,
    // so "two three" wraps on its own line. A single word has no place to break and stays whole.
    const std::vector<Case> cases = {
        {"one two three", "one two\nthree"},
        {"one two     three", "one two\nthree"},
        {"one two one two", "one two\none two"},
        {"one\ntwo three", "one\ntwo\nthree"},
        {"incomprehensibilities", "incomprehensibilities"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A lower anchor places the first line by the number of lines below it, so an extra empty
        // line that an upper anchor would hide shifts the pens here.
        for (TextAnchor anchor : {TextAnchor::UpperLeft, TextAnchor::LowerLeft}) {
            ExpectSame(TextLayout::InRect(*font, c.text, narrow, anchor, kLine),
                       TextLayout::InRect(*font, c.brokenByHand, wide, anchor, kLine));
        }
    }
    // A right-anchored line ends at the edge whatever its width.
    const GlyphRun right =
        TextLayout::InRect(*font, "one two three", narrow, TextAnchor::UpperRight, kLine);
    // A pen marks where its glyph starts, so the line's end is the last pen plus that character's
    // advance.
    EXPECT_NEAR(right.glyphs.back().pen.x + font->Advance(U'e') * kLine, narrow.Max().x, 1e-3f);
    EXPECT_NEAR(right.box.Max().x, narrow.Max().x, 1e-3f);
}

TEST_F(TextLayoutTest, TheBoxShowsWhereLinesLeaveTheRectangle) {
    // Room for exactly two lines: y runs from 100 to 180.
    const Rect rect{{0.0f, 100.0f}, {WidthOf("one two") + 1.0f, kLine * 2.0f}};
    // The tolerance matters because a box may touch the edge exactly, as two lines of 40 do in a
    // height of 80.
    const auto inside = [&rect](const Rect& box) {
        return box.min.x >= rect.min.x - 1e-3f && box.min.y >= rect.min.y - 1e-3f &&
               box.Max().x <= rect.Max().x + 1e-3f && box.Max().y <= rect.Max().y + 1e-3f;
    };
    struct Case {
        std::string text;
        TextAnchor anchor;
        bool fits;
    };
    // Three lines are 120 high. From an upper anchor they span 60 to 180 and cross the bottom;
    // around the middle at 140 they span 80 to 200 and cross both edges.
    const std::vector<Case> cases = {
        {"one two", TextAnchor::MiddleCenter, true},
        {"one two three", TextAnchor::UpperLeft, true},
        // A third line goes below an upper label and out both sides of a middle one.
        {"one two three four", TextAnchor::UpperLeft, false},
        {"one two three four", TextAnchor::MiddleCenter, false},
        // A word wider than the rectangle stays whole and crosses its edge.
        {"incomprehensibilities", TextAnchor::MiddleLeft, false},
        {"incomprehensibilities", TextAnchor::MiddleCenter, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(inside(TextLayout::InRect(*font, c.text, rect, c.anchor, kLine).box), c.fits);
    }
}

TEST_F(TextLayoutTest, BestFitTakesTheLargestWholeSizeWhoseLinesStayInside) {
    // The height of 60 limits a single line, while the width of 300 limits long text.
    const Rect rect{{0.0f, 0.0f}, {300.0f, 60.0f}};
    const auto inside = [&rect](const Rect& box) {
        return box.min.x >= rect.min.x - 0.01f && box.Max().x <= rect.Max().x + 0.01f &&
               box.min.y >= rect.min.y - 0.01f && box.Max().y <= rect.Max().y + 0.01f;
    };
    struct Case {
        std::string text;
        int smallest;
        int largest;
        float pixelsPerUnit;
    };
    // Sizes are in units, and the line height is size times pixels per unit. At 0.5 a size of 41
    // gives a line height of 20.5, so whole sizes don't mean whole pixels. A single "0" can't
    // reach 64 at a scale of 1, because the rectangle is only 60 high.
    const std::vector<Case> cases = {
        {"2147483647", 10, 64, 1.0f},
        {"2147483647", 10, 64, 0.5f},
        {"0", 10, 64, 1.0f},
        {"A new version is available", 8, 80, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " at " + std::to_string(c.pixelsPerUnit));
        const GlyphRun run = TextLayout::BestFit(*font, c.text, rect, TextAnchor::MiddleLeft,
                                                 c.smallest, c.largest, c.pixelsPerUnit);
        const float size = run.lineHeight / c.pixelsPerUnit;
        EXPECT_FLOAT_EQ(size, std::round(size)) << "a whole size";
        EXPECT_GE(size, static_cast<float>(c.smallest));
        EXPECT_LE(size, static_cast<float>(c.largest));
        EXPECT_TRUE(inside(run.box));
        // Proves that the size is the largest: the next whole size, laid out in the same
        // rectangle, must leave it. At the upper limit there is no next size to try.
        if (size < static_cast<float>(c.largest)) {
            EXPECT_FALSE(inside(TextLayout::InRect(*font, c.text, rect, TextAnchor::MiddleLeft,
                                                   (size + 1.0f) * c.pixelsPerUnit)
                                    .box))
                << "one size larger would still fit";
        }
    }
    // Where nothing fits, the smallest size, whose lines leave the rectangle.
    const GlyphRun tooLong = TextLayout::BestFit(*font, std::string(200, 'W'), rect,
                                                 TextAnchor::MiddleLeft, 20, 64, 1.0f);
    // Two hundred letters without a space can't wrap, so even size 20 is too wide. The text is
    // still laid out at that size and not dropped.
    EXPECT_EQ(tooLong.lineHeight, 20.0f);
    EXPECT_FALSE(inside(tooLong.box));
    // Sizes at the ends of the integers stay sizes.
    const GlyphRun widest = TextLayout::BestFit(*font, "0", rect, TextAnchor::MiddleLeft, 1,
                                                std::numeric_limits<int>::max(), 1.0f);
    // With the largest integer as the limit, the rectangle's height of 60 decides. The lower bound
    // of 50 shows that the search really climbed and didn't stay at its smallest size of 1.
    EXPECT_TRUE(inside(widest.box));
    EXPECT_GT(widest.lineHeight, 50.0f);
    // Both limits are the largest integer, where adding one would overflow. A float can't hold
    // 2147483647 and rounds it to 2147483648, so the expected value goes through the same cast.
    EXPECT_EQ(
        TextLayout::BestFit(*font, "0", rect, TextAnchor::MiddleLeft,
                            std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 1.0f)
            .lineHeight,
        static_cast<float>(std::numeric_limits<int>::max()));
    // A largest size below the smallest is the smallest.
    EXPECT_EQ(TextLayout::BestFit(*font, "0", rect, TextAnchor::MiddleLeft, 30, 5, 1.0f).lineHeight,
              30.0f);
}

TEST_F(TextLayoutTest, MarkupTagsTakeNoRoomAndDrawNothing) {
    // Wide enough that neither text wraps. Centring makes the check strict: if a tag took up
    // width, the first pen would already be off.
    const Rect rect{{0.0f, 0.0f}, {2000.0f, 100.0f}};
    ExpectSame(
        TextLayout::InRect(*font, "<b><color=#02CE55>Allow now</color></b>, later", rect,
                           TextAnchor::MiddleCenter, kLine),
        TextLayout::InRect(*font, "Allow now, later", rect, TextAnchor::MiddleCenter, kLine));
}

TEST_F(TextLayoutTest, LineBreaksStackLinesAndKerningPullsPairsTogether) {
    const Rect rect{{0.0f, 0.0f}, {500.0f, 500.0f}};
    // A break at the end of the text opens one more, empty line, which counts in the box: three
    // lines of 40 make 120.
    EXPECT_NEAR(
        TextLayout::InRect(*font, "ab\ncd\n", rect, TextAnchor::UpperLeft, kLine).box.size.y,
        3.0f * kLine, 1e-3f);
    // A carriage return before the line feed adds neither a glyph nor a line.
    ExpectSame(TextLayout::InRect(*font, "ab\r\ncd", rect, TextAnchor::UpperLeft, kLine),
               TextLayout::InRect(*font, "ab\ncd", rect, TextAnchor::UpperLeft, kLine));
    const GlyphRun run = TextLayout::InRect(*font, "ab\ncd", rect, TextAnchor::UpperLeft, kLine);
    // The break itself is no glyph, so index 2 is the "c" that starts the second line.
    ASSERT_EQ(run.glyphs.size(), 4u);
    EXPECT_NEAR(run.glyphs[0].pen.y - run.glyphs[2].pen.y, kLine, 1e-3f);
    EXPECT_NEAR(run.glyphs[0].pen.x, run.glyphs[2].pen.x, 1e-3f);
    // Negative kerning draws the V closer to the A, and the measured width takes it into account.
    EXPECT_LT(font->Kerning(U'A', U'V'), 0.0f);
    EXPECT_LT(WidthOf("AV"), WidthOf("AA"));
}

TEST_F(TextLayoutTest, WorldTextSitsItsAnchorAtTheOriginAndAlignsLinesApart) {
    // The second line is one character long, so its single pen is also the line's left edge. With
    // a line height of 1 and a step of 1.5 between lines, the box is 1 + 1.5 = 2.5 high.
    const std::string text = "POWER\n3";
    const float wide = WidthOf("POWER", 1.0f);
    const float narrow = WidthOf("3", 1.0f);
    const float spacing = 1.5f;
    const float boxHeight = 1.0f + spacing;
    // Box edges are relative to the origin, where the anchor point sits. The anchor moves the box
    // as a whole, and the alignment shifts lines inside it.
    struct Case {
        TextAnchor anchor;
        RenderFrame::LineAlignment alignment;
        float boxLeft;
        float boxTop;
        float secondLineLeft;  // from the box's left
    };
    using Align = RenderFrame::LineAlignment;
    // MiddleCenter puts the top at 2.5 / 2 = 1.25, and LowerRight puts it at 2.5 with the box to
    // the left of the origin. The last case mixes a centred anchor with left alignment, to show
    // that the two work independently.
    const std::vector<Case> cases = {
        {TextAnchor::MiddleCenter, Align::Center, -wide / 2, boxHeight / 2, (wide - narrow) / 2},
        {TextAnchor::UpperLeft, Align::Left, 0.0f, 0.0f, 0.0f},
        {TextAnchor::LowerRight, Align::Right, -wide, boxHeight, wide - narrow},
        {TextAnchor::LowerCenter, Align::Left, -wide / 2, boxHeight, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        const GlyphRun run =
            TextLayout::AtOrigin(*font, text, c.anchor, c.alignment, 1.0f, spacing);
        ASSERT_EQ(run.glyphs.size(), 6u);
        const glm::vec2 first = run.glyphs.front().pen;
        const glm::vec2 second = run.glyphs.back().pen;
        // The first line is the widest and fills the box, so it starts at the box's left edge
        // whatever the alignment.
        EXPECT_NEAR(first.x, c.boxLeft, 1e-4f);
        EXPECT_NEAR(first.y, c.boxTop - font->Ascent(), 1e-4f);
        EXPECT_NEAR(second.x, c.boxLeft + c.secondLineLeft, 1e-4f);
        // Lines step by the spacing argument, not by the line height of 1.
        EXPECT_NEAR(first.y - second.y, spacing, 1e-4f);
        EXPECT_NEAR(run.box.min.x, c.boxLeft, 1e-4f);
        EXPECT_NEAR(run.box.Max().y, c.boxTop, 1e-4f);
        EXPECT_NEAR(run.box.size.y, boxHeight, 1e-4f);
    }
}

TEST_F(TextLayoutTest, EmptyTextAndUnusableSizesDrawNothing) {
    const Rect rect{{0.0f, 0.0f}, {200.0f, 50.0f}};
    // Whitespace moves the pen or breaks the line but leaves no glyph in the run.
    for (const char* text : {"", "   ", "\t\n "}) {
        EXPECT_TRUE(
            TextLayout::InRect(*font, text, rect, TextAnchor::MiddleCenter, kLine).glyphs.empty());
        EXPECT_TRUE(TextLayout::AtOrigin(*font, text, TextAnchor::MiddleCenter,
                                         RenderFrame::LineAlignment::Center, 1.0f, 1.0f)
                        .glyphs.empty());
    }
    // NaN fails every ordered comparison and infinity passes a test for being positive, so a plain
    // check against zero would not cover this list.
    for (float height : {0.0f, -10.0f, NAN, INFINITY}) {
        EXPECT_TRUE(TextLayout::InRect(*font, "LEVEL", rect, TextAnchor::MiddleCenter, height)
                        .glyphs.empty());
        EXPECT_TRUE(TextLayout::AtOrigin(*font, "LEVEL", TextAnchor::MiddleCenter,
                                         RenderFrame::LineAlignment::Center, height, 1.0f)
                        .glyphs.empty());
    }
}

TEST_F(TextLayoutTest, InvalidBytesShowTheReplacementCharacterAndNothingBreaks) {
    const Rect rect{{0.0f, 0.0f}, {300.0f, 300.0f}};
    // The literal is split because a hex escape takes as many hex digits as follow, and B is one.
    // The lone 0xFF becomes one replacement character. 0xE2 0x82 starts a three-byte sequence that
    // the end of the text cuts short, and its two bytes give one replacement between them: A,
    // U+FFFD, B, U+FFFD.
    const GlyphRun run = TextLayout::InRect(*font,
                                            "A\xFF"
                                            "B\xE2\x82",
                                            rect, TextAnchor::LowerLeft, kLine);
    ASSERT_EQ(run.glyphs.size(), 4u);
    for (size_t i : {1u, 3u}) {
        EXPECT_EQ(run.glyphs[i].codePoint, U'\uFFFD');
    }

    // A fixed seed and a generator whose output the standard defines give the same noise in each
    // run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string noise(4096, '\0');
    for (char& byte : noise) {
        byte = static_cast<char>(random() & 0xFF);
    }
    for (const GlyphRun& laid :
         {TextLayout::InRect(*font, noise, rect, TextAnchor::MiddleCenter, kLine),
          TextLayout::AtOrigin(*font, noise, TextAnchor::LowerRight,
                               RenderFrame::LineAlignment::Right, 1.0f, 1.2f)}) {
        EXPECT_FALSE(laid.glyphs.empty());
        for (const GlyphRun::Glyph& glyph : laid.glyphs) {
            ASSERT_TRUE(std::isfinite(glyph.pen.x) && std::isfinite(glyph.pen.y));
            // Control characters lie below 0x20. The noise may contain them, but they must not
            // come out as glyphs.
            ASSERT_GE(glyph.codePoint, 0x20u);
        }
        EXPECT_TRUE(std::isfinite(laid.box.size.x) && std::isfinite(laid.box.size.y));
    }
}

}  // namespace
