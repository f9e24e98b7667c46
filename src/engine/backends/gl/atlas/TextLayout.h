#pragma once

#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/RenderFrame.h"
#include "engine/backends/gl/atlas/GlyphAtlas.h"
#include "engine/text/TextAnchor.h"
#include "engine/ui/Rect.h"

namespace Engine::Render {

// One glyph placed: its box in layout units (y up) and the atlas points at its
// corners: uvMin at `min` (bottom left), uvMax at `max`, so texture coordinates
// follow the box linearly.
struct GlyphQuad {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
};

// Places UTF-8 text with an atlas's metrics: invalid UTF-8 shows as U+FFFD,
// characters the atlas lacks as its replacement glyph, spaces, line breaks
// and other control characters as no quad.
class TextLayout {
public:
    // A screen label: lines `lineHeight` pixels high laid out in `rect` at
    // `anchor` (the anchor's side also aligns the lines), breaking at '\n' and
    // before a word that would cross the right edge.
    static std::vector<GlyphQuad> InRect(const GlyphAtlas& atlas, std::string_view text,
                                         const Ui::Rect& rect, TextAnchor anchor, float lineHeight);
    // World text: no wrapping; the `anchor` point of the text's box at (0, 0),
    // lines `lineHeight` high, `lineSpacing` times that apart, lined up by `alignment`.
    static std::vector<GlyphQuad> AtOrigin(const GlyphAtlas& atlas, std::string_view text,
                                           TextAnchor anchor, RenderFrame::LineAlignment alignment,
                                           float lineHeight, float lineSpacing);
    // The size of the box of unwrapped text at that line height: the widest
    // line by the number of lines ({0, 0} for empty text).
    static glm::vec2 Measure(const GlyphAtlas& atlas, std::string_view text, float lineHeight);
};

}  // namespace Engine::Render
