#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/render/Bitmap.h"
#include "engine/ui/Rect.h"

namespace Engine::Render {

// The offscreen picture frames are drawn into: an RGBA colour texture and a
// depth buffer of one size, no multisampling (frames read back the same on
// every run). Sized on demand, so a lower quality level draws fewer pixels.
class GlTarget {
public:
    GlTarget() = default;
    GlTarget(const GlTarget&) = delete;
    GlTarget& operator=(const GlTarget&) = delete;
    ~GlTarget();

    // Makes the target `size` pixels (kept when it already is) and draws into it.
    void BindAt(glm::ivec2 size);
    glm::ivec2 Size() const { return _size; }
    // RGB, rows from the top; empty before the target has a size.
    Bitmap Read() const;
    // Scales the picture into `rect` of the window's framebuffer (pixels, origin
    // bottom left) after clearing that framebuffer to black.
    void PresentInto(glm::ivec2 drawableSize, const Ui::Rect& rect) const;

private:
    void Release();

    glm::ivec2 _size{0};
    uint32_t _framebuffer = 0;
    uint32_t _color = 0;
    uint32_t _depth = 0;
};

}  // namespace Engine::Render
