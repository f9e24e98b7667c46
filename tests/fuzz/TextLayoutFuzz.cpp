// Text layout of any bytes (player names and server texts reach labels): invalid UTF-8,
// control characters and glyphs the atlas lacks all lay out, within the numbers given.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/backends/gl/atlas/GlyphAtlas.h"
#include "engine/backends/gl/atlas/TextLayout.h"
#include "engine/ui/Rect.h"

namespace {

const Engine::Render::GlyphAtlas& Atlas() {
    static const std::unique_ptr<Engine::Render::GlyphAtlas> atlas = [] {
        std::string error;
        auto built =
            Engine::Render::GlyphAtlas::Build(Engine::Render::GlyphAtlas::DefaultFont(), 32, error);
        if (!built) {
            __builtin_trap();  // the font is part of the build's dependencies
        }
        return built;
    }();
    return *atlas;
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
    for (const auto& quad : TextLayout::InRect(Atlas(), text, rect, anchor, 24.0f)) {
        if (!std::isfinite(quad.min.x) || !std::isfinite(quad.max.y)) {
            __builtin_trap();
        }
    }
    (void)TextLayout::AtOrigin(Atlas(), text, anchor, alignment, 1.0f, 1.2f);
    const glm::vec2 box = TextLayout::Measure(Atlas(), text, 24.0f);
    if (!(box.x >= 0.0f && box.y >= 0.0f)) {
        __builtin_trap();
    }
    return 0;
}
