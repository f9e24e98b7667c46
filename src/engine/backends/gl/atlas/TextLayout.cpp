/*
 * Turns text into positioned glyph quads in two stages. BreakLines decodes the text and splits it
 * into lines measured in ems, using LineBuilder to follow the pen; PlaceLine then walks each line
 * again, scales by the line height and emits the quads. InRect and AtOrigin differ in whether
 * lines wrap and in how they place the block of lines, and Measure uses the first stage alone.
 * Both walks must add up kerning and advances alike, or the quads would not fit the widths used to
 * align them.
 */
#include "engine/backends/gl/atlas/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/text/Utf8.h"

namespace Engine::Render {

namespace {

// `text` keeps its trailing spaces although `width` leaves them out, so they do not shift a
// centred or right-aligned line.
struct Line {
    std::u32string text;
    float width = 0.0f;  // ems, without trailing spaces
};

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

// Control characters other than the line break take no room and draw nothing.
bool IsDrawn(char32_t c) {
    return c >= 0x20 && c != 0x7F;
}

float Advance(const GlyphAtlas& atlas, char32_t c) {
    return atlas.Find(IsSpace(c) ? U' ' : c).advance;
}

// Appends characters to a line, keeping its pen and its width without the
// spaces at its end.
struct LineBuilder {
    const GlyphAtlas& atlas;
    Line line;
    float pen = 0.0f;
    bool hasWord = false;

    // Gives the pen position after `run` without changing the line, so BreakLines can try a word
    // before taking it. Kerning against the line's last character is included.
    float PenAfter(std::u32string_view run) const {
        float p = pen;
        char32_t last = line.text.empty() ? 0 : line.text.back();
        for (char32_t c : run) {
            p += (last != 0 ? atlas.Kerning(last, c) : 0.0f) + Advance(atlas, c);
            last = c;
        }
        return p;
    }
    // The width follows the pen only at characters that are not spaces: "ab " with advances of 0.5
    // and no kerning leaves the pen at 1.5 and the width at 1.
    void Append(std::u32string_view run) {
        for (char32_t c : run) {
            pen = PenAfter(std::u32string_view(&c, 1));
            line.text.push_back(c);
            if (!IsSpace(c)) {
                line.width = pen;
                hasWord = true;
            }
        }
    }
};

// Lines of the text: its '\n' breaks and, when `maxWidth` (ems) is given, a
// break before each word that would end past it. A word wider than the whole
// line stays whole on its own line.
std::vector<Line> BreakLines(const GlyphAtlas& atlas, std::string_view text,
                             const float* maxWidth) {
    std::u32string decoded = Utf8::Decode(text);
    std::vector<Line> lines;
    // Tested before control characters are removed: empty text gives no lines, but text of control
    // characters alone gives one empty line.
    if (decoded.empty()) {
        return lines;
    }
    decoded.erase(std::remove_if(decoded.begin(), decoded.end(),
                                 [](char32_t c) { return c != U'\n' && !IsDrawn(c); }),
                  decoded.end());
    std::u32string_view rest(decoded);
    // Each pass takes the text up to the next '\n'. A '\n' at the very end leaves an empty rest,
    // which still makes a line, so "a\n" gives two.
    while (true) {
        const size_t end = std::min(rest.find(U'\n'), rest.size());
        std::u32string_view paragraph = rest.substr(0, end);
        LineBuilder builder{atlas, {}};
        size_t i = 0;
        while (i < paragraph.size()) {
            // Takes the spaces from `i` and the word after them as one step; the word is empty
            // when the paragraph ends in spaces.
            size_t wordStart = i;
            while (wordStart < paragraph.size() && IsSpace(paragraph[wordStart])) {
                ++wordStart;
            }
            size_t wordEnd = wordStart;
            while (wordEnd < paragraph.size() && !IsSpace(paragraph[wordEnd])) {
                ++wordEnd;
            }
            const std::u32string_view spaces = paragraph.substr(i, wordStart - i);
            const std::u32string_view word = paragraph.substr(wordStart, wordEnd - wordStart);
            // Without a word on the line there is nothing to break after, so an overlong word
            // stays where it is. Trailing spaces never cause a break.
            if (maxWidth != nullptr && builder.hasWord && !word.empty()) {
                std::u32string run(spaces);
                run += word;
                if (builder.PenAfter(run) > *maxWidth) {
                    // The spaces before the moved word go to neither line. With a limit of 5 and
                    // advances of 1, "aaa bbb" would end at 7, so "bbb" starts the next line at
                    // pen 0.
                    lines.push_back(std::exchange(builder.line, {}));
                    builder.pen = 0.0f;
                    builder.hasWord = false;
                    builder.Append(word);
                    i = wordEnd;
                    continue;
                }
            }
            builder.Append(spaces);
            builder.Append(word);
            i = wordEnd;
        }
        lines.push_back(std::move(builder.line));
        if (end == rest.size()) {
            break;
        }
        rest.remove_prefix(end + 1);
    }
    return lines;
}

// The anchor's number is taken as row * 3 + column, so 5 means row 1, column 2. Reordering the
// enumerators would move text.
int Column(TextAnchor anchor) {
    return static_cast<int>(anchor) % 3;
}
int Row(TextAnchor anchor) {
    return static_cast<int>(anchor) / 3;
}

// Where a line of `width` starts in a span from `left` of `span` wide: 0 at
// the left, 1 centred, 2 at the right.
float LineStart(int column, float left, float span, float width) {
    // A line wider than the span sticks out: width 120 centred in a span of 100 starts 10 before
    // its left edge.
    return left + (span - width) * 0.5f * static_cast<float>(column);
}

void PlaceLine(const GlyphAtlas& atlas, const Line& line, glm::vec2 pen, float scale,
               std::vector<GlyphQuad>& out) {
    char32_t last = 0;
    for (char32_t c : line.text) {
        if (last != 0) {
            pen.x += atlas.Kerning(last, c) * scale;
        }
        last = c;
        if (IsSpace(c)) {
            pen.x += Advance(atlas, c) * scale;
            continue;
        }
        const GlyphAtlas::Glyph& glyph = atlas.Find(c);
        // A glyph with an empty box gets no quad but still moves the pen.
        if (glyph.size.x > 0.0f && glyph.size.y > 0.0f) {
            GlyphQuad quad;
            quad.min = pen + glyph.offset * scale;
            quad.max = quad.min + glyph.size * scale;
            // The y values are swapped because the quad's `min` is its bottom edge, which matches
            // the larger y in the atlas.
            quad.uvMin = {glyph.uvMin.x, glyph.uvMax.y};
            quad.uvMax = {glyph.uvMax.x, glyph.uvMin.y};
            out.push_back(quad);
        }
        pen.x += glyph.advance * scale;
    }
}

// InRect divides by the line height, so zero and non-finite values must be stopped first.
bool UsableHeight(float lineHeight) {
    return std::isfinite(lineHeight) && lineHeight > 0.0f;
}

}  // namespace

std::vector<GlyphQuad> TextLayout::InRect(const GlyphAtlas& atlas, std::string_view text,
                                          const Ui::Rect& rect, TextAnchor anchor,
                                          float lineHeight) {
    std::vector<GlyphQuad> quads;
    if (!UsableHeight(lineHeight)) {
        return quads;
    }
    // The width in ems, as BreakLines measures: 200 wide at line height 20 is 10.
    const float maxWidth = rect.size.x / lineHeight;
    const std::vector<Line> lines = BreakLines(atlas, text, &maxWidth);
    const float boxHeight = lineHeight * static_cast<float>(lines.size());
    // In a rect from y 0 to 100, a block 40 high has its top at 100, 70 or 40 for rows 0, 1 and 2.
    // A block taller than the rect runs past it.
    const float top =
        rect.Max().y - (rect.size.y - boxHeight) * 0.5f * static_cast<float>(Row(anchor));
    for (size_t i = 0; i < lines.size(); ++i) {
        const float baseline = top - (atlas.Ascent() + static_cast<float>(i)) * lineHeight;
        const float start =
            LineStart(Column(anchor), rect.min.x, rect.size.x, lines[i].width * lineHeight);
        PlaceLine(atlas, lines[i], {start, baseline}, lineHeight, quads);
    }
    return quads;
}

std::vector<GlyphQuad> TextLayout::AtOrigin(const GlyphAtlas& atlas, std::string_view text,
                                            TextAnchor anchor, RenderFrame::LineAlignment alignment,
                                            float lineHeight, float lineSpacing) {
    std::vector<GlyphQuad> quads;
    if (!UsableHeight(lineHeight) || !std::isfinite(lineSpacing)) {
        return quads;
    }
    const std::vector<Line> lines = BreakLines(atlas, text, nullptr);
    // Needed before lines.size() - 1 below, which would wrap around for an empty list.
    if (lines.empty()) {
        return quads;
    }
    const float step = lineHeight * lineSpacing;
    float boxWidth = 0.0f;
    for (const Line& line : lines) {
        boxWidth = std::max(boxWidth, line.width * lineHeight);
    }
    // The first line counts in full and each further one adds a step: three lines of height 2 with
    // spacing 1.5 make 2 + 2 * 3 = 8.
    const float boxHeight = lineHeight + step * static_cast<float>(lines.size() - 1);
    // Shifts the box so that its anchor point falls on the origin: row 0 hangs the text below y 0,
    // row 2 stands it on y 0.
    const float left = -boxWidth * 0.5f * static_cast<float>(Column(anchor));
    const float top = boxHeight * 0.5f * static_cast<float>(Row(anchor));
    // Used as a column by LineStart, so the alignment's values must be 0, 1 and 2 for left, centre
    // and right.
    const int column = static_cast<int>(alignment);
    for (size_t i = 0; i < lines.size(); ++i) {
        const float baseline = top - atlas.Ascent() * lineHeight - step * static_cast<float>(i);
        const float start = LineStart(column, left, boxWidth, lines[i].width * lineHeight);
        PlaceLine(atlas, lines[i], {start, baseline}, lineHeight, quads);
    }
    return quads;
}

// Counts one full line height per line, which matches AtOrigin's box only when lineSpacing is 1.
glm::vec2 TextLayout::Measure(const GlyphAtlas& atlas, std::string_view text, float lineHeight) {
    const std::vector<Line> lines = BreakLines(atlas, text, nullptr);
    float width = 0.0f;
    for (const Line& line : lines) {
        width = std::max(width, line.width);
    }
    return glm::vec2(width, static_cast<float>(lines.size())) * lineHeight;
}

}  // namespace Engine::Render
