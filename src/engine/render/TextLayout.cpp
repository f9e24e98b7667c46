#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/text/Markup.h"
#include "engine/text/Utf8.h"

namespace Engine::Render {

namespace {

struct Line {
    std::u32string text;
    float width = 0.0f;  // in lines, without trailing spaces
};

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

// Control characters other than the line break take no room and draw nothing.
bool IsDrawn(char32_t c) {
    return c >= 0x20 && c != 0x7F;
}

float Advance(const FontMetrics& font, char32_t c) {
    return font.Advance(IsSpace(c) ? U' ' : c);
}

// Appends characters to a line, keeping its pen and its width without the
// spaces at its end.
struct LineBuilder {
    const FontMetrics& font;
    Line line;
    float pen = 0.0f;
    bool hasWord = false;

    float PenAfter(std::u32string_view run) const {
        float p = pen;
        char32_t last = line.text.empty() ? 0 : line.text.back();
        for (char32_t c : run) {
            p += (last != 0 ? font.Kerning(last, c) : 0.0f) + Advance(font, c);
            last = c;
        }
        return p;
    }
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

// Lines of the text: its '\n' breaks and, when `maxWidth` (in lines) is given, a
// break before each word that would end past it. A word wider than the whole
// line stays whole on its own line.
std::vector<Line> BreakLines(const FontMetrics& font, std::string_view text,
                             const float* maxWidth) {
    std::u32string decoded = Markup::Strip(Utf8::Decode(text));
    std::vector<Line> lines;
    if (decoded.empty()) {
        return lines;
    }
    decoded.erase(std::remove_if(decoded.begin(), decoded.end(),
                                 [](char32_t c) { return c != U'\n' && !IsDrawn(c); }),
                  decoded.end());
    std::u32string_view rest(decoded);
    while (true) {
        const size_t end = std::min(rest.find(U'\n'), rest.size());
        std::u32string_view paragraph = rest.substr(0, end);
        LineBuilder builder{font, {}};
        size_t i = 0;
        while (i < paragraph.size()) {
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
            if (maxWidth != nullptr && builder.hasWord && !word.empty()) {
                std::u32string run(spaces);
                run += word;
                if (builder.PenAfter(run) > *maxWidth) {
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

int Column(TextAnchor anchor) {
    return static_cast<int>(anchor) % 3;
}
int Row(TextAnchor anchor) {
    return static_cast<int>(anchor) / 3;
}

// Where a line of `width` starts in a span from `left` of `span` wide: 0 at
// the left, 1 centred, 2 at the right.
float LineStart(int column, float left, float span, float width) {
    return left + (span - width) * 0.5f * static_cast<float>(column);
}

// The pens of a line's characters from `pen`, spaces left out: they move the pen and draw nothing.
void PlaceLine(const FontMetrics& font, const Line& line, glm::vec2 pen, float scale,
               std::vector<RenderFrame::GlyphRun::Glyph>& out) {
    char32_t last = 0;
    for (char32_t c : line.text) {
        if (last != 0) {
            pen.x += font.Kerning(last, c) * scale;
        }
        last = c;
        if (!IsSpace(c)) {
            out.push_back({c, pen});
        }
        pen.x += Advance(font, c) * scale;
    }
}

// The box that a label's lines fill: from the leftmost line start to the
// rightmost line end, the lines' height down from their top.
struct BoxBuilder {
    float left = std::numeric_limits<float>::infinity();
    float right = -std::numeric_limits<float>::infinity();

    void Add(float start, float width) {
        left = std::min(left, start);
        right = std::max(right, start + width);
    }
    Ui::Rect Finish(float top, float height) const {
        if (!(left <= right)) {
            return {};
        }
        return {{left, top - height}, {right - left, height}};
    }
};

// Lines that end a hair past an edge (rounding) still fit.
bool Inside(const Ui::Rect& box, const Ui::Rect& rect) {
    constexpr float kSlack = 0.01f;
    return box.min.x >= rect.min.x - kSlack && box.min.y >= rect.min.y - kSlack &&
           box.Max().x <= rect.Max().x + kSlack && box.Max().y <= rect.Max().y + kSlack;
}

bool UsableHeight(float lineHeight) {
    return std::isfinite(lineHeight) && lineHeight > 0.0f;
}

}  // namespace

RenderFrame::GlyphRun TextLayout::InRect(const FontMetrics& font, std::string_view text,
                                         const Ui::Rect& rect, TextAnchor anchor,
                                         float lineHeight) {
    RenderFrame::GlyphRun run;
    if (!UsableHeight(lineHeight)) {
        return run;
    }
    run.lineHeight = lineHeight;
    const float maxWidth = rect.size.x / lineHeight;
    const std::vector<Line> lines = BreakLines(font, text, &maxWidth);
    const float boxHeight = lineHeight * static_cast<float>(lines.size());
    const float top =
        rect.Max().y - (rect.size.y - boxHeight) * 0.5f * static_cast<float>(Row(anchor));
    BoxBuilder box;
    for (size_t i = 0; i < lines.size(); ++i) {
        const float baseline = top - (font.Ascent() + static_cast<float>(i)) * lineHeight;
        const float width = lines[i].width * lineHeight;
        const float start = LineStart(Column(anchor), rect.min.x, rect.size.x, width);
        box.Add(start, width);
        PlaceLine(font, lines[i], {start, baseline}, lineHeight, run.glyphs);
    }
    run.box = box.Finish(top, boxHeight);
    return run;
}

RenderFrame::GlyphRun TextLayout::BestFit(const FontMetrics& font, std::string_view text,
                                          const Ui::Rect& rect, TextAnchor anchor, int smallest,
                                          int largest, float pixelsPerUnit) {
    const auto at = [&](int size) {
        return InRect(font, text, rect, anchor, static_cast<float>(size) * pixelsPerUnit);
    };
    // A box shrinks with the size (lines only break sooner as it grows), so the
    // largest fitting size is found by halving: `low` fits, or is the smallest.
    int low = smallest;
    int high = std::max(largest, smallest);
    while (low < high) {
        const int middle = low + (high - low) / 2 + (high - low) % 2;
        if (Inside(at(middle).box, rect)) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return at(low);
}

RenderFrame::GlyphRun TextLayout::AtOrigin(const FontMetrics& font, std::string_view text,
                                           TextAnchor anchor, RenderFrame::LineAlignment alignment,
                                           float lineHeight, float lineSpacing) {
    RenderFrame::GlyphRun run;
    if (!UsableHeight(lineHeight) || !std::isfinite(lineSpacing)) {
        return run;
    }
    run.lineHeight = lineHeight;
    const std::vector<Line> lines = BreakLines(font, text, nullptr);
    if (lines.empty()) {
        return run;
    }
    const float step = lineHeight * lineSpacing;
    float boxWidth = 0.0f;
    for (const Line& line : lines) {
        boxWidth = std::max(boxWidth, line.width * lineHeight);
    }
    const float boxHeight = lineHeight + step * static_cast<float>(lines.size() - 1);
    const float left = -boxWidth * 0.5f * static_cast<float>(Column(anchor));
    const float top = boxHeight * 0.5f * static_cast<float>(Row(anchor));
    const int column = static_cast<int>(alignment);
    for (size_t i = 0; i < lines.size(); ++i) {
        const float baseline = top - font.Ascent() * lineHeight - step * static_cast<float>(i);
        const float start = LineStart(column, left, boxWidth, lines[i].width * lineHeight);
        PlaceLine(font, lines[i], {start, baseline}, lineHeight, run.glyphs);
    }
    run.box = {{left, top - boxHeight}, {boxWidth, boxHeight}};
    return run;
}

}  // namespace Engine::Render
