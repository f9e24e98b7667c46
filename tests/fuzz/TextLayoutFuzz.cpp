// Text layout of any bytes (player names and server texts reach labels): invalid UTF-8,
// control characters and characters the font lacks all lay out, within the numbers given.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/TextLayout.h"
#include "engine/text/FontMetrics.h"
#include "engine/ui/Rect.h"

namespace {

const Engine::FontMetrics& Font() {
    static const std::unique_ptr<const Engine::FontMetrics> font = [] {
        std::string error;
        auto loaded = Engine::FontMetrics::Load(Engine::FontMetrics::DefaultPath, error);
        if (!loaded) {
            __builtin_trap();  // the metrics are part of the assets
        }
        return loaded;
    }();
    return *font;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    using Engine::Render::TextLayout;
    // The first byte picks the anchor and alignment, the rest is the text.
    const auto anchor = static_cast<Engine::TextAnchor>(data[0] % 9);
    const auto alignment = static_cast<Engine::Render::RenderFrame::LineAlignment>(data[0] / 9 % 3);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const Engine::Ui::Rect rect{{10.0f, 20.0f}, {200.0f, 80.0f}};
    const auto inRect = TextLayout::InRect(Font(), text, rect, anchor, 24.0f);
    for (const auto& glyph : inRect.glyphs) {
        if (!std::isfinite(glyph.pen.x) || !std::isfinite(glyph.pen.y)) {
            __builtin_trap();
        }
    }
    const glm::vec2 box =
        TextLayout::AtOrigin(Font(), text, anchor, alignment, 1.0f, 1.2f).box.size;
    if (!(box.x >= 0.0f && box.y >= 0.0f) || !(inRect.box.size.x >= 0.0f)) {
        __builtin_trap();
    }
    return 0;
}
