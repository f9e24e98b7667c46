#pragma once

#include <string_view>

#include "engine/render/RenderFrame.h"
#include "engine/text/FontMetrics.h"
#include "engine/text/TextAnchor.h"
#include "engine/ui/Rect.h"

namespace Engine::Render {

// Places UTF-8 text with a font's metrics, before any renderer sees it, so the
// box of every label is known without drawing: invalid UTF-8 shows as U+FFFD,
// spaces, line breaks and other control characters as no glyph, markup tags
// (Markup) as nothing.
class TextLayout {
public:
    // A screen label: lines `lineHeight` pixels high laid out in `rect` at
    // `anchor` (the anchor's side also aligns the lines), breaking at '\n' and
    // before a word that would cross the right edge. A word wider than the
    // rectangle stays whole, and lines do not stop at its bottom: the run's
    // box shows where they went.
    static RenderFrame::GlyphRun InRect(const FontMetrics& font, std::string_view text,
                                        const Ui::Rect& rect, TextAnchor anchor, float lineHeight);
    // A screen label at the largest whole size from `largest` down to `smallest`
    // (in units of `pixelsPerUnit` pixels) whose lines stay inside `rect`; at
    // `smallest` when none does.
    static RenderFrame::GlyphRun BestFit(const FontMetrics& font, std::string_view text,
                                         const Ui::Rect& rect, TextAnchor anchor, int smallest,
                                         int largest, float pixelsPerUnit);
    // World text: no wrapping; the `anchor` point of the text's box at (0, 0),
    // lines `lineHeight` high, `lineSpacing` times that apart, lined up by `alignment`.
    static RenderFrame::GlyphRun AtOrigin(const FontMetrics& font, std::string_view text,
                                          TextAnchor anchor, RenderFrame::LineAlignment alignment,
                                          float lineHeight, float lineSpacing);
};

}  // namespace Engine::Render
